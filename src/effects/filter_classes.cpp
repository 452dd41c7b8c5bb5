/*
 * Constructs image filters by registered name and turns their stored inputs into a recipe that
 * pairs a kernel with its samplers, values and region rule; no pixel is computed here.
 * filter_with_name finds the table row and fills the class's kernel slot. outputImage later reads
 * that slot without loading it, so a construction through filter_with_name has to come first.
 * Slots, test hooks, observer and sink share one registry behind one non-recursive mutex, which is
 * why callbacks are copied under the lock and called after it is released.
 */
#include "effects/filter_classes.h"

#include <cinttypes>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

namespace {

// Class-wide state: each class's kernel slot, filled by its first
// construction that finds the kernel and then kept; and the test hooks.
struct ClassState {
    const FilterKernel* slot = nullptr;
    int loads = 0;
    bool hidden = false;
    const FilterKernel* replacement = nullptr;
};

struct Registry {
    std::mutex lock;
    ClassState classes[kFilterClassCount];
    std::function<void(const char*)> observer;
    std::function<void(const std::string&)> sink;
};

Registry& registry() {
    // Built on first use, so callers running during static initialisation still find a constructed
    // registry.
    static Registry r;
    return r;
}

// The distance from the table's first row is the index into classes, so row must point into that
// table and not at a copy.
int index_of(const FilterClassRow* row) { return int(row - filter_class_rows()); }

// The kernel of a class as the slot would receive it now.
const FilterKernel* find_kernel(const FilterClassRow* row, const ClassState& c) {
    // Hiding wins over a replacement: a class with both hooks set finds no kernel.
    if (c.hidden) return nullptr;
    if (c.replacement) return c.replacement;
    return builtin_filter_kernel(row->registeredName);
}

// On a miss this returns null and leaves *index untouched, so callers start it at 0.
const FilterInputRow* input_row(const FilterClassRow& row, std::string_view key, int* index) {
    for (int i = 0; i < row.inputCount; ++i)
        if (key == row.inputs[i].key) {
            *index = i;
            return &row.inputs[i];
        }
    return nullptr;
}

}  // namespace

const char* filter_category_name(FilterCategory c) {
    switch (c) {
        case FilterCategory::Colour: return "CICategoryColorAdjustment";
        case FilterCategory::Geometry: return "CICategoryGeometryAdjustment";
        case FilterCategory::Generator: return "CICategoryGenerator";
        case FilterCategory::Video: return "CICategoryVideo";
        case FilterCategory::Still: return "CICategoryStillImage";
        case FilterCategory::Interlaced: return "CICategoryInterlaced";
        case FilterCategory::NonSquare: return "CICategoryNonSquarePixels";
    }
    return "";
}

const char* attr_type_name(AttrType t) {
    switch (t) {
        case AttrType::Scalar: return "CIAttributeTypeScalar";
        case AttrType::Position: return "CIAttributeTypePosition";
        case AttrType::Position3: return "CIAttributeTypePosition3";
        case AttrType::Rectangle: return "CIAttributeTypeRectangle";
    }
    return "";
}

EffectValue AttrValue::value() const {
    EffectValue e;
    e.kind = kind;
    e.count = count;
    for (int i = 0; i < 4; ++i) e.v[i] = v[i];
    return e;
}

void set_effect_diagnostic_sink(std::function<void(const std::string&)> sink) {
    std::lock_guard<std::mutex> hold(registry().lock);
    registry().sink = std::move(sink);
}

void effect_diagnostic(const char* format, ...) {
    char line[512];
    va_list args;
    va_start(args, format);
    // Text beyond 511 characters is cut off, since the last byte holds the terminator.
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    std::function<void(const std::string&)> sink;
    {
        std::lock_guard<std::mutex> hold(registry().lock);
        // Working on a copy lets the sink itself write a diagnostic or replace the sink without
        // deadlocking.
        sink = registry().sink;
    }
    if (sink)
        sink(line);
    else
        std::fputs(line, stderr);
}

float clamped_displacement(float amount) {
    // NaN needs its own test because fmin and fmax return the other operand, which would turn NaN
    // into 4096.
    if (std::isnan(amount)) return 0.0f;
    return std::fmax(-kMaxDisplacement, std::fmin(kMaxDisplacement, amount));
}

// Grows dest on every side by d, the first component of the user info, where outputImage puts the
// clamped amount plus 1. An amount of 10 gives d = 11, so a 100 by 50 region at 0, 0 becomes 122
// by 72 at -11, -11.
EffectRect roi_grown(int /*index*/, const EffectRect& dest, const EffectValue& userInfo) {
    const double d = userInfo.component(0);
    effect_diagnostic(" %s %f %f \n", "Turbulence ROI r width + height", double(float(dest.w)), double(float(dest.h)));
    return {dest.x - d, dest.y - d, dest.w + 2 * d, dest.h + 2 * d};
}

// The width of the image in the user info decides, not that of dest. Up to and including 1280 the
// answer is dest; above it, index 0 gets the left half of the image's extent and any other index
// the right half, whatever dest is. A 1920 by 1080 extent at 0, 0 gives 960 by 1080 at x = 0 and
// at x = 960. Without an image, dest comes back and nothing is logged.
EffectRect roi_split_halves(int index, const EffectRect& dest, const EffectValue& userInfo) {
    if (userInfo.kind != EffectValue::Kind::Image || !userInfo.image) return dest;
    const EffectExtent& e = userInfo.image->extent;
    // The whole plane is split at x = 0 into two unbounded halves.
    const double ex = e.wholePlane ? -HUGE_VAL : e.rect.x, ey = e.wholePlane ? -HUGE_VAL : e.rect.y;
    // An infinite width exceeds 1280, so a whole-plane image takes the split branch.
    const float ew = e.wholePlane ? HUGE_VALF : float(e.rect.w), eh = e.wholePlane ? HUGE_VALF : float(e.rect.h);
    if (ew <= 1280.0f) {
        effect_diagnostic(" %s %f %f \n", "USE 1 IMAGES ", double(ew), double(eh));
        effect_diagnostic(" %s %f %f \n", "regionOf r width + height", double(float(dest.w)), double(float(dest.h)));
        return dest;
    }
    if (index == 0) {
        effect_diagnostic(" %s %f %f \n", "USE 2 IMAGES ", double(ew), double(eh));
        effect_diagnostic(" %s %f %f \n", "regionOf origin ", double(float(dest.x)), double(float(dest.y)));
        effect_diagnostic(" %s %f %f \n", "regionOf width + height", double(float(dest.w)), double(float(dest.h)));
        if (e.wholePlane) return {-HUGE_VAL, -HUGE_VAL, HUGE_VAL, HUGE_VAL};
        return {ex, ey, double(ew) * 0.5, double(eh)};
    }
    if (e.wholePlane) return {0, -HUGE_VAL, HUGE_VAL, HUGE_VAL};
    return {ex + double(ew) * 0.5, ey, double(ew) * 0.5, double(eh)};
}

EffectFilter::EffectFilter(const FilterClassRow* row) : row_(row) {}

int EffectFilter::set(std::string_view key, EffectValue v) {
    int i = 0;
    if (!input_row(*row_, key, &i)) return 0;
    inputs_[i] = std::move(v);
    return 1;
}

EffectValue EffectFilter::value(std::string_view key) const {
    // Tested ahead of the table, and each read builds a new recipe from the current inputs.
    if (key == "outputImage") return EffectValue::of(outputImage());
    int i = 0;
    if (!input_row(*row_, key, &i)) return EffectValue::number(0);
    return inputs_[i];
}

void EffectFilter::setDefaults() {
    for (int i = 0; i < row_->inputCount; ++i)
        if (row_->inputs[i].attributes) inputs_[i] = row_->inputs[i].defaultValue.value();
}

std::map<std::string, InputAttributes> EffectFilter::customAttributes() const {
    std::map<std::string, InputAttributes> out;
    for (int i = 0; i < row_->inputCount; ++i) {
        const FilterInputRow& in = row_->inputs[i];
        if (!in.attributes) continue;
        InputAttributes a;
        a.defaultValue = in.defaultValue.value();
        a.type = in.type;
        // An absent range leaves its optionals empty, which keeps "no bound" distinct from a bound
        // of 0.
        if (in.slider.present) {
            a.sliderMin = in.slider.low;
            a.sliderMax = in.slider.high;
        }
        if (in.value.present) {
            a.min = in.value.low;
            a.max = in.value.high;
        }
        if (in.hasIdentity) a.identity = in.identity;
        out.emplace(in.key, a);
    }
    return out;
}

EffectImageRef EffectFilter::outputImage() const {
    const FilterKernel* kernel = filter_class_kernel(row_->registeredName);
    if (!kernel) return nullptr;
    auto img = std::make_shared<EffectImage>();
    img->kind = EffectImage::Kind::Kernel;
    img->kernel = kernel;
    // Samplers and values are numbered separately, each in row order: the arguments Sampler,
    // Input, Half fill inputs[0], values[0] and values[1]. Reordering a row therefore changes
    // which slot a kernel reads.
    for (int a = 0; a < row_->argCount; ++a) {
        const KernelArgRow& arg = row_->args[a];
        int i = 0;
        const FilterInputRow* in = arg.key ? input_row(*row_, arg.key, &i) : nullptr;
        switch (arg.from) {
            case ArgFrom::Sampler:
                if (!in || inputs_[i].kind != EffectValue::Kind::Image || !inputs_[i].image) return nullptr;
                img->inputs[img->samplerCount++] = inputs_[i].image;
                break;
            case ArgFrom::Input:
                // An unset input falls back to its table default, or to 0 when it has no
                // attributes. The row's key has to name an input of the class.
                img->values[img->valueCount++] = !inputs_[i].is_null() ? inputs_[i]
                                                 : in->attributes     ? in->defaultValue.value()
                                                                      : EffectValue::number(0);
                break;
            case ArgFrom::ExtentWidth: {
                // Relies on an earlier Sampler argument with the same key, since that case is the
                // one that returns null for an empty image.
                const EffectExtent& e = inputs_[i].image->extent;
                img->values[img->valueCount++] = EffectValue::number(e.wholePlane ? HUGE_VALF : float(e.rect.w));
                break;
            }
            case ArgFrom::Half:
                img->values[img->valueCount++] = EffectValue::number(0.5f);
                break;
        }
    }
    // Definition takes the first sampler's extent, so such a row needs at least one Sampler
    // argument.
    img->extent = row_->option == OutputOption::Definition ? img->inputs[0]->extent : kWholePlane;
    int i = 0;
    switch (row_->option) {
        case OutputOption::UserInfoNumber: {
            // The comma runs the lookup first, which writes i, and then uses i as the subscript.
            const EffectValue& amt = inputs_[(input_row(*row_, "inputDisplaceAmt", &i), i)];
            const float a = amt.is_null() ? 1.0f : amt.component(0);
            // An unset amount counts as 1 and gives 2; an amount of 5000 is clamped to 4096 and
            // gives 4097.
            img->userInfo = EffectValue::number(clamped_displacement(a) + 1.0f);
            break;
        }
        case OutputOption::UserInfoImage:
            // roi_split_halves reads the extent of this image to choose between one region and
            // two.
            img->userInfo = EffectValue::of(img->inputs[0]);
            break;
        default:
            break;
    }
    if (row_->roi == RoiKind::Grown) img->roi = roi_grown;
    if (row_->roi == RoiKind::SplitHalves) img->roi = roi_split_halves;
    img->samplerLogs[0] = samplerLogs[0];
    img->samplerLogs[1] = samplerLogs[1];
    return img;
}

std::shared_ptr<EffectFilter> filter_with_name(std::string_view registeredName) {
    const FilterClassRow* row = filter_class_named(registeredName);
    if (!row) return nullptr;
    Registry& r = registry();
    std::function<void(const char*)> observer;
    const FilterKernel* kernel = nullptr;
    {
        std::lock_guard<std::mutex> hold(r.lock);
        observer = r.observer;
        ClassState& c = r.classes[index_of(row)];
        // A filled slot is never searched for again, while a failed search leaves it empty for the
        // next construction to retry.
        if (!c.slot) {
            c.slot = find_kernel(row, c);
            if (c.slot) ++c.loads;
        }
        kernel = c.slot;
    }
    // Runs before the instance exists, so constructions that end in null for want of a kernel are
    // observed too.
    if (observer) observer(row->registeredName);
    auto filter = std::make_shared<EffectFilter>(row);
    // Classes without this flag still return an instance when no kernel is found; its outputImage
    // is then null.
    if (row->nullWithoutKernel && !kernel) {
        // The address is only a number here: the instance is already gone.
        const auto address = static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(filter.get()));
        filter.reset();
        effect_diagnostic(" %s %llu \n", "can't find kernel ", address);
        return nullptr;
    }
    return filter;
}

const FilterKernel* filter_class_kernel(std::string_view registeredName) {
    const FilterClassRow* row = filter_class_named(registeredName);
    if (!row) return nullptr;
    std::lock_guard<std::mutex> hold(registry().lock);
    return registry().classes[index_of(row)].slot;
}

// Takes effect only while the slot is empty. A kernel already loaded stays in use until
// reset_filter_kernel_slots, which also clears this flag, so hide after resetting.
void hide_filter_kernel(std::string_view registeredName, bool hidden) {
    const FilterClassRow* row = filter_class_named(registeredName);
    if (!row) return;
    std::lock_guard<std::mutex> hold(registry().lock);
    registry().classes[index_of(row)].hidden = hidden;
}

// Only the pointer is kept, and slots and recipes go on to share it, so the kernel must outlive
// them. Like hiding, it does not touch a slot already filled.
void replace_filter_kernel(std::string_view registeredName, const FilterKernel* kernel) {
    const FilterClassRow* row = filter_class_named(registeredName);
    if (!row) return;
    std::lock_guard<std::mutex> hold(registry().lock);
    registry().classes[index_of(row)].replacement = kernel;
}

// The observer and the sink stay installed.
void reset_filter_kernel_slots() {
    std::lock_guard<std::mutex> hold(registry().lock);
    for (ClassState& c : registry().classes) c = ClassState{};
}

// Answers 0 or 1 between resets, because only filling an empty slot counts as a load.
int filter_kernel_loads(std::string_view registeredName) {
    const FilterClassRow* row = filter_class_named(registeredName);
    if (!row) return 0;
    std::lock_guard<std::mutex> hold(registry().lock);
    return registry().classes[index_of(row)].loads;
}

void set_filter_construction_observer(std::function<void(const char*)> observer) {
    std::lock_guard<std::mutex> hold(registry().lock);
    registry().observer = std::move(observer);
}

// The program's own filter classes: one table row each (names, categories,
// output option, region-of-interest rule, inputs with their attributes,
// kernel arguments), one registry that constructs them by name, and the
// instance that holds inputs by key and builds its output as a recipe.
//
// Kernels are C++ functions found by the class's registered name. A class
// loads its kernel into a class-wide slot at its first construction and
// keeps it; when none is found the slot stays empty and the next
// construction tries again.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "effects/effect_image.h"

enum class FilterCategory : uint8_t { Colour, Geometry, Generator, Video, Still, Interlaced, NonSquare };
const char* filter_category_name(FilterCategory c);  // the platform's constant, "CICategoryColorAdjustment" ...

enum class OutputOption : uint8_t {
    None,               // defined over the whole plane
    Definition,         // defined where the first sampler's image is
    UserInfoNumber,     // user info: the displacement amount + 1
    UserInfoImage,      // user info: the input image
};

enum class RoiKind : uint8_t { Destination, Grown, SplitHalves, NoImageInput };

enum class AttrType : uint8_t { Scalar, Position, Position3, Rectangle };
const char* attr_type_name(AttrType t);  // "CIAttributeTypeScalar" ...

enum class InputKind : uint8_t { Image, Number, Vector, Colour };

// A constant value of a table row.
struct AttrValue {
    EffectValue::Kind kind;
    int count;
    float v[4];
    EffectValue value() const;
};
inline constexpr AttrValue num(float x) { return {EffectValue::Kind::Number, 1, {x, 0, 0, 0}}; }
inline constexpr AttrValue vec(float x, float y) { return {EffectValue::Kind::Vector, 2, {x, y, 0, 0}}; }
inline constexpr AttrValue vec(float x, float y, float z) { return {EffectValue::Kind::Vector, 3, {x, y, z, 0}}; }
inline constexpr AttrValue vec(float x, float y, float z, float w) { return {EffectValue::Kind::Vector, 4, {x, y, z, w}}; }
inline constexpr AttrValue rgba(float r, float g, float b, float a) { return {EffectValue::Kind::Colour, 4, {r, g, b, a}}; }

struct FloatRange {
    bool present;
    float low, high;
};
inline constexpr FloatRange kNoRange{false, 0, 0};
inline constexpr FloatRange range(float low, float high) { return {true, low, high}; }

struct FilterInputRow {
    const char* key;
    InputKind kind;
    bool attributes;  // false: no entry in customAttributes (images, premul's mode)
    AttrValue defaultValue;
    AttrType type;
    FloatRange slider;  // kCIAttributeSliderMin / Max
    FloatRange value;   // kCIAttributeMin / Max
    bool hasIdentity;
    float identity;
};

// Where each kernel argument comes from.
enum class ArgFrom : uint8_t {
    Sampler,      // a sampler of the image input `key`
    Input,        // the value of input `key` (its default when null)
    ExtentWidth,  // the width of the extent of input `key`, as a number
    Half,         // the number 0.5
};
struct KernelArgRow {
    ArgFrom from;
    const char* key;
};

inline constexpr int kMaxFilterInputs = 9;
inline constexpr int kMaxKernelArgs = 12;

struct FilterClassRow {
    const char* className;
    const char* registeredName;
    FilterCategory categories[5];
    int categoryCount;
    OutputOption option;
    RoiKind roi;
    bool nullWithoutKernel;  // the noise generators test their kernel at construction
    FilterInputRow inputs[kMaxFilterInputs];
    int inputCount;
    KernelArgRow args[kMaxKernelArgs];
    int argCount;
};

inline constexpr int kFilterClassCount = 17;
// The classes in the order of their table (Composer first, Grad last).
const FilterClassRow* filter_class_rows();
// The row registered under name; null for any other name.
const FilterClassRow* filter_class_named(std::string_view registeredName);

// customAttributes: one entry per input that has attributes.
struct InputAttributes {
    EffectValue defaultValue;
    AttrType type;
    std::optional<float> sliderMin, sliderMax, min, max, identity;
    bool operator==(const InputAttributes&) const = default;
};

class EffectFilter {
public:
    explicit EffectFilter(const FilterClassRow* row);
    const FilterClassRow& row() const { return *row_; }

    // Sets input key to v: 1 when the class has that input; an unknown key
    // changes nothing and answers 0. Any kind of value is kept as given.
    int set(std::string_view key, EffectValue v);
    // The value stored under key; "outputImage" builds the output; an
    // unknown key answers the number 0.
    EffectValue value(std::string_view key) const;
    // Every input with attributes takes its default; images stay as they are.
    void setDefaults();
    std::map<std::string, InputAttributes> customAttributes() const;
    // The output recipe; null when the class has no kernel or an image
    // input it samples is empty.
    EffectImageRef outputImage() const;

    // Tests: sampler read counters given to the images this instance builds.
    SamplerReads* samplerLogs[2] = {nullptr, nullptr};

private:
    const FilterClassRow* row_;
    EffectValue inputs_[kMaxFilterInputs];
};

// Constructs the filter registered under name (the class's first
// construction loads its kernel). Null for an unknown name, and for a noise
// generator whose kernel is not found (which writes its diagnostic line).
std::shared_ptr<EffectFilter> filter_with_name(std::string_view registeredName);

// The kernel in the class-wide slot of the class registered under name, or null.
const FilterKernel* filter_class_kernel(std::string_view registeredName);

// The built-in kernel of a registered name, or null.
const FilterKernel* builtin_filter_kernel(std::string_view registeredName);

// Region-of-interest rules (diagnostic lines included).
EffectRect roi_grown(int index, const EffectRect& dest, const EffectValue& userInfo);
EffectRect roi_split_halves(int index, const EffectRect& dest, const EffectValue& userInfo);

// The displacement amount a value gives, as the grown region and the
// kernel use it: within ±4,096, NaN giving 0.
float clamped_displacement(float amount);
inline constexpr float kMaxDisplacement = 4096.0f;

// Diagnostics of the filter classes go to one sink, standard error unless
// a test replaces it (null puts standard error back).
void set_effect_diagnostic_sink(std::function<void(const std::string&)> sink);
// Writes one line formatted as printf would.
void effect_diagnostic(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Test hooks: a kernel hidden (not found) or replaced by another for one
// registered name; the class-wide slots emptied and the loads counted.
void hide_filter_kernel(std::string_view registeredName, bool hidden);
void replace_filter_kernel(std::string_view registeredName, const FilterKernel* kernel);  // null: the built-in
void reset_filter_kernel_slots();  // empties every slot, clears hooks and counts
int filter_kernel_loads(std::string_view registeredName);
// Called with the registered name of every construction, in order.
void set_filter_construction_observer(std::function<void(const char*)> observer);

// The platform's filters the effect catalogue and the generators ask for by
// name: one row each (its keys, kinds, defaults and the value range applied
// when a number is used) and one pixel rule, pinned in a comment at its
// kernel. A name without a row yields no filter.
#pragma once

#include <memory>
#include <string_view>

#include "effects/effect_image.h"
#include "effects/filter_classes.h"

class PlatformFilter;
using PlatformBuild = EffectImageRef (*)(const PlatformFilter& f);

struct PlatformInputRow {
    const char* key;
    AttrValue defaultValue;  // kind Image: an image input without default
    FloatRange range;        // numbers: clamped into it at use, NaN giving the default
};

inline constexpr int kMaxPlatformInputs = 6;
struct PlatformFilterRow {
    const char* name;
    PlatformInputRow inputs[kMaxPlatformInputs];
    int inputCount;
    PlatformBuild build;  // null: the filter has no pixel rule here and yields no picture
};

// Every row, and its count.
const PlatformFilterRow* platform_filter_rows();
int platform_filter_count();

class PlatformFilter {
public:
    explicit PlatformFilter(const PlatformFilterRow* row);
    const PlatformFilterRow& row() const { return *row_; }
    // Every input takes its default (images stay as they are).
    void setDefaults();
    // 1 when the filter has the key ("inputImage" included); else 0.
    int set(std::string_view key, EffectValue v);
    EffectValue value(std::string_view key) const;
    // The recipe of the output; null without a pixel rule or without a
    // needed image.
    EffectImageRef outputImage() const;

    // A number input as used: its range applied, NaN and a missing value
    // giving the default.
    float number(std::string_view key) const;
    // Component i of an input (its default when null), finite or 0.
    float component(std::string_view key, int i) const;
    EffectImageRef image(std::string_view key) const;

private:
    const PlatformFilterRow* row_;
    EffectValue values_[kMaxPlatformInputs + 1];  // the last: "inputImage"
};

// The filter of that name with no values set; null for a name without a row.
std::shared_ptr<PlatformFilter> platform_filter_named(std::string_view name);

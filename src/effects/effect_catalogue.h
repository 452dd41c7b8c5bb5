// The catalogue of numbered image effects and generators: each builds a
// short chain of steps on the platform's filters (asked for by name) and on
// the kept instances of the own filters, and answers the chain's last
// output as a recipe. The steps go to an EffectSteps: the live one makes
// real filters; tests record them.
#pragma once

#include <cstdint>
#include <memory>

#include "effects/effect_image.h"

// Four 32-bit floats: origin and size.
struct EffectRectF {
    float x, y, w, h;
};

enum class KeptSlot : uint8_t {
    Compose, Gamma3, Remap3, AlphaKeyer, Illum, IllumB, Turbulences, Mirrors, AffineFeedBack, AffineMirFeedBack,
    Premul, Noise, FractNoise, StarNoise, CloudsNoise, Grad,
};
const char* kept_slot_name(KeptSlot slot);  // "ZRCI_Composeinstance" ...

// One filter of a chain: values set by key, then its output taken.
class EffectStep {
public:
    virtual ~EffectStep() = default;
    virtual void set(const char* key, const EffectValue& v) = 0;
    virtual EffectImageRef output() = 0;
};

class EffectSteps {
public:
    virtual ~EffectSteps() = default;
    // A new platform filter with its defaults set; null for an unknown name.
    virtual std::unique_ptr<EffectStep> platform(const char* name) = 0;
    // The kept instance (no defaults); null when it is missing.
    virtual std::unique_ptr<EffectStep> kept(KeptSlot slot) = 0;
    virtual bool has_kept(KeptSlot slot) = 0;
    virtual double scale();  // S: gQZ's effect scale
};

// The steps on the real filters and gQZ's scale.
EffectSteps& live_effect_steps();

// Effect `effect` on input with parameters P, reference rectangle R (null:
// none) and time t; null for 0, 12, 53 and above, and when a step fails.
EffectImageRef CIFilterImage(uint16_t effect, const EffectImageRef& input, const float* P, const EffectRectF* R,
                             double t);
EffectImageRef filter_image_with(EffectSteps& steps, uint16_t effect, const EffectImageRef& input, const float* P,
                                 const EffectRectF* R, double t);

// Generator `generator` with parameters P over r at time t; null for 13 to
// 17, 20 and above, and when a step fails.
EffectImageRef CIGenerateImage(uint16_t generator, const float* P, EffectRectF r, double t);
EffectImageRef generate_image_with(EffectSteps& steps, uint16_t generator, const float* P, EffectRectF r, double t);

inline constexpr uint16_t kEffectCount = 53;  // effects are numbered below this

// The display text of entry index + 2 of string list `list` into text (a
// length-prefixed buffer of 256 bytes), for the pop-up menus; lists 178 to
// 182 leave the text as it is, and an index below 0 gives the empty text.
// Returns text.
unsigned char* CIFilter_GetFilterEffectName(uint16_t list, int16_t index, unsigned char text[256]);

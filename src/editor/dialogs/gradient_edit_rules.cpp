/*
 * Holds the changes the gradient editor makes to a palette, as functions on palettes and curves
 * that need no window. gradient_action sorts a command into a kind of work, and the caller then
 * drives AmountDrag, picks a resample size or applies the operation once. The curves are a second
 * form of the same colours at four times the scale, so whichever side was edited last must be
 * converted to the other. Colour counts are limited before they are used as indexes.
 */
#include "editor/dialogs/gradient_edit_rules.h"

#include <algorithm>

#include "colour/palette_channels.h"
#include "colour/palette_library.h"
#include "colour/palette_operations.h"
#include "platform/four_char_code.h"

namespace {

// This is 4 × 255, so it has to change together with kCurveScale.
constexpr int kCurveTop = 1020;
constexpr double kCurveScale = 4.0;
constexpr int32_t kGreyBlendCommand = 32;
constexpr int32_t kResampleCommand = 24;
constexpr int32_t kContrastCommand = 2;

bool dragged_operation(int32_t command) {
    return (command >= kPaletteHue && command <= kPaletteShift) || (command >= kPaletteRed && command <= kPaletteBlue);
}

}  // namespace

int gradient_count(int32_t count) { return std::clamp<int32_t>(count, kGradientFewest, kGradientMost); }

void gradient_one_fewer(cpalette* p) { p->count = std::max(kGradientFewest, gradient_count(p->count) - 1); }

void gradient_one_more(cpalette* p) {
    // The count is limited before it is raised, so a palette of 0 colours goes to 3, and the third
    // colour repeats the second.
    const int n = std::min(kGradientMost, gradient_count(p->count) + 1);
    p->count = n;
    if (n >= 3) p->colours[n - 1] = p->colours[n - 2];
}

void curves_from_palette(const cpalette* p, GradientCurves* curves) {
    // The count is limited in a copy so that the caller's palette stays as it was.
    cpalette limited = *p;
    limited.count = std::clamp<int32_t>(p->count, 0, kGradientMost);
    unsigned short r[kPaletteSlots] = {}, g[kPaletteSlots] = {}, b[kPaletteSlots] = {};
    getvec_cpalette(&limited, r, g, b, kCurveScale);
    for (int i = 0; i < kPaletteSlots; ++i) {
        curves->red[i] = int16_t(std::min<int>(r[i], kCurveTop));
        curves->green[i] = int16_t(std::min<int>(g[i], kCurveTop));
        curves->blue[i] = int16_t(std::min<int>(b[i], kCurveTop));
    }
}

void palette_from_curves(cpalette* p, GradientCurves* curves) {
    // Every slot is limited, not just those in use, and the limited values stay in the caller's
    // curves.
    for (int16_t* curve : {curves->red, curves->green, curves->blue})
        for (int i = 0; i < kPaletteSlots; ++i) curve[i] = int16_t(std::clamp<int>(curve[i], 0, kCurveTop));
    const int n = std::clamp<int32_t>(p->count, 0, kGradientMost);
    buildvec_cpalette(p, curves->red, curves->green, curves->blue, n, 1.0 / kCurveScale);
}

void keep_one_channel(const cpalette* before, cpalette* working, int channel) {
    // Colours past the shorter count stay as the operation left them: going from 5 colours to 12,
    // the first 5 are mixed and the other 7 keep all their new channels.
    const int n = std::min(palette_count(working->count), palette_count(before->count));
    for (int i = 0; i < n; ++i) {
        normalcolor c = before->colours[i];
        if (channel == 0) c.red = working->colours[i].red;
        else if (channel == 1) c.green = working->colours[i].green;
        else c.blue = working->colours[i].blue;
        // Alpha comes from the operation's result whichever channel is kept.
        c.alpha = working->colours[i].alpha;
        working->colours[i] = c;
    }
}

GradientAction gradient_action(int32_t command, bool control) {
    // This test stands first so that the contrast command with control becomes the blend, whatever
    // the later tests would make of its number.
    if (command == kGreyBlendCommand || (command == kContrastCommand && control)) return GradientAction::kGreyBlend;
    if (dragged_operation(command)) return GradientAction::kAmountDrag;
    if (command == kResampleCommand) return GradientAction::kResample;
    if (command == int32_t(fourcc("ok  "))) return GradientAction::kEnd;
    return GradientAction::kOnce;
}

void grey_ramp(const cpalette* working, cpalette* ramp) {
    *ramp = *working;
    const int n = palette_count(ramp->count);
    if (n < 1) return;
    ramp->colours[0] = normalcolor{255, 0, 0, 0};
    ramp->colours[n - 1] = normalcolor{255, 255, 255, 255};
    // Only the two ends are set above; the ramp operation fills the colours between them.
    transform_cpalette(ramp, ramp, kPaletteRamp, 0);
}

void AmountDrag::begin(int x, short operation, const cpalette* target) {
    drag = DragValue{128, x, 0, 255};
    // No amount in 0..255 equals −1, so the first move recomputes the target even when the mouse
    // has not moved.
    value = -1;
    op = operation;
    atPress = *target;
}

bool AmountDrag::move(int x, const cpalette* source, cpalette* target) {
    const int v = drag.at(x);
    if (v == value) return false;
    value = v;
    // The blend mixes into what the target already holds, so without this each step of the drag
    // would add to the last.
    if (op == kPaletteBlend) *target = atPress;
    transform_cpalette(source, target, op, v);
    return true;
}

int resample_choice_count(int listed) { return std::clamp(listed, 1, kResampleChoicesMost); }

int resample_colours(int choice) {
    static constexpr int kSizes[kResampleChoicesMost] = {3, 5, 7, 9, 12, 16, 24};
    return choice >= 1 && choice <= kResampleChoicesMost ? kSizes[choice - 1] : 0;
}

// Entry 0 is tested before Option, so storing works the same with the key down. Entry 1 is slot 0
// and entry 39 is slot 38. Storing and emptying change the library and leave the working palette's
// colours to the caller as they were.
LibraryPick library_pick(cpalettelib* library, cpalette* working, int entry, bool option) {
    if (entry < 0 || entry >= kLibraryPopUpEntries) return LibraryPick::kNothing;
    if (entry == 0) {
        store_cpalette(library, working, kLibraryStoreSlots);
        return LibraryPick::kStored;
    }
    const int slot = entry - 1;
    if (option) {
        delete_cpalette(library, slot);
        return LibraryPick::kEmptied;
    }
    const cpalette& chosen = library->palettes[slot];
    if (chosen.count <= 0) return LibraryPick::kEmpty;
    *working = chosen;
    // A slot holding a single colour is picked with a count of 2, the fewest the editor works on.
    working->count = gradient_count(chosen.count);
    return LibraryPick::kPicked;
}

// What the gradient editor does to its working palette, apart from the
// window: the colour count buttons, the channel curves, the operations with
// their dragged amount, the one-channel variant, the resample choices and
// the palette library pop-up. The dialog calls these and only draws.
#pragma once

#include <cstdint>

#include "colour/palette.h"
#include "editor/drag_value.h"

inline constexpr int kGradientFewest = 2;
inline constexpr int kGradientMost = 63;
// The library pop-up: "Store gradation", then slots 0..38.
inline constexpr int kLibraryPopUpEntries = 40;
inline constexpr short kLibraryStoreSlots = 39;
inline constexpr int kResampleChoicesMost = 7;

// The count the editor works on: 2 or less becomes 2, above 63 becomes 63.
int gradient_count(int32_t count);

// Item 2: one colour fewer, never below 2.
void gradient_one_fewer(cpalette* p);
// Item 3: one colour more, at most 63; the new last colour repeats the one
// before it (at 63 colour 62 takes colour 61), counts below 3 copy nothing.
void gradient_one_more(cpalette* p);

// The three channel curves, 4 × each channel (0..1020).
struct GradientCurves {
    int16_t red[kPaletteSlots];
    int16_t green[kPaletteSlots];
    int16_t blue[kPaletteSlots];
};
// Curves from the palette's colours in use (a count above 63 read as 63).
void curves_from_palette(const cpalette* p, GradientCurves* curves);
// The palette rebuilt from the curves (opaque colours, the count kept); the
// curve values are brought into 0..1020 first, as a byte would wrap.
void palette_from_curves(cpalette* p, GradientCurves* curves);

// Option: only the channel last edited (0 red, 1 green, 2 blue) keeps the
// operation's result; the two others come back from before.
void keep_one_channel(const cpalette* before, cpalette* working, int channel);

// What a command of the editor does.
enum class GradientAction {
    kAmountDrag,   // an operation whose amount is dragged
    kGreyBlend,    // the grey ramp blended in by a dragged amount (operation 16)
    kResample,     // the resample pop-up
    kEnd,          // 'ok  '
    kOnce,         // the operation applied once with amount 0
};
// control: the secondary button or the Control key at the click.
GradientAction gradient_action(int32_t command, bool control);

// The grey ramp the blend starts from: black to white over the palette's count.
void grey_ramp(const cpalette* working, cpalette* ramp);

// The dragged amount of an operation: base 128 at the press, 0..255,
// re-anchoring at the ends. The blend (16) starts over from the target as
// it was at the press each time; the others recompute from the source.
struct AmountDrag {
    DragValue drag;
    int value;
    short op;
    cpalette atPress;
    // Starts at x; the target as it is now is kept for the blend.
    void begin(int x, short operation, const cpalette* target);
    // The amount at x; when it changed, target is recomputed from source and
    // true returned.
    bool move(int x, const cpalette* source, cpalette* target);
};

// The number of resample choices from the first string of list 148, into 1..7.
int resample_choice_count(int listed);
// Choice 1..7 → 3, 5, 7, 9, 12, 16 or 24 colours; any other: 0 (none).
int resample_colours(int choice);

// The library pop-up's answer for entry 0..39 (−1: nothing chosen).
enum class LibraryPick {
    kNothing,
    kStored,   // the working palette went into the library
    kEmptied,  // Option: the slot was emptied
    kEmpty,    // an empty slot: a beep, nothing changes
    kPicked,   // the working palette became the slot's copy
};
LibraryPick library_pick(cpalettelib* library, cpalette* working, int entry, bool option);

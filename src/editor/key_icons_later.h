// Keyframe icons of a window whose renders take events are rendered when
// the event loop is idle at its top level, one icon per turn, each with the
// window's abort check: opening a document whose work multiplies, or
// editing it, never waits for its icons (one block of a 32 × 32 icon can
// take seconds). An icon keeps its last picture (grey when it has none)
// until rendered.
#pragma once

class IB_MainDoc;
struct sfuncSystem;

// Leaves the icon of key k (every used key when k < 0) of the document's
// world to be rendered later; false when the window renders its icons at
// once (no abort check that takes events, or no event loop), and then
// nothing is left.
bool render_key_icons_later(IB_MainDoc* doc, const sfuncSystem* world, short k);

// True while an icon is left to be rendered.
bool key_icons_due();

// The window goes: its icons are no longer due.
void forget_key_icons(const IB_MainDoc* doc);

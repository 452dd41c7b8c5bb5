// The records of window items: the description block every item keeps, the
// full record a layout file gives for each item, and the working colours an
// item is drawn with.
#pragma once

#include <cairo.h>

#include <cstdint>

#include "colour/drawing.h"
#include "colour/palette.h"
#include "platform/geometry.h"

// A point in window pixels, vertical first as the rectangles are.
struct Point {
    int16_t v;
    int16_t h;
};

// The item kinds of layout records.
enum ItemKind : uint8_t {
    kItemBox = 0,
    kItemText = 1,
    kItemTextButton = 2,
    kItemEditText = 3,
    kItemPictButton = 4,
    kItemScroller = 5,
    kItemCheckbox = 6,
    kItemRadioButtons = 7,
    kItemPopMenu = 8,
    kItemColorPop = 9,
    kItemCustom = 10,
    kItemNumber = 11,
    kItemMultiVector = 12,
    kItemGradation = 13,
    kItemEditor = 14,
};
inline constexpr int kItemKinds = 15;
inline constexpr int kItemTextMax = 63;  // characters of an item's text

// Font size, font number, style and alignment byte.
using e_uitextinfos = TextStyle;
// The picture style handed to the picture helpers.
using uiPictStyle = ItemDisplay;

// What every item keeps of its record: the fields from the layer byte
// through the text.
struct e_uiteminfos {
    uint8_t layer = 0;
    uint8_t kind = 0;
    int8_t frameStyle = 0;
    int8_t colourScheme = 0;
    int8_t resizeRule = 0;
    uint8_t displayVariant = 0;
    int8_t state = 1;  // 1 shown and active, 0 inactive, 2 hidden, −1 active
    uint8_t highlight = 0;
    uint8_t transparency = 0;
    uint8_t placement = 0;
    uint8_t redrawPending = 0;
    uint8_t changed = 0;
    int16_t classWord = 0;
    int16_t resourceNumber = 0;
    cairo_surface_t* cachedPicture = nullptr;  // owned by the item
    normalcolor colour1 = {};
    normalcolor colour2 = {};
    Rect rect = {};
    unsigned char text[64] = {};  // length-prefixed, at most 63 characters
};

// One item as a layout file describes it.
struct e_uiallinfos {
    e_uiteminfos info;
    e_uitextinfos textStyle = {};
    int32_t command = 0;
    uint8_t reserved[4] = {};
    int16_t entries = 0;
    uint8_t kindByte1 = 0;
    uint8_t kindByte2 = 0;
    // Class-specific words as their 32 bits (number items: floats).
    uint32_t kindWord1 = 0;
    uint32_t kindWord2 = 0;
    int16_t valueType = 0;
    int16_t spare = 0;
};

// The working colours of the item being drawn.
struct uiWorkColor {
    normalcolor face;
    normalcolor edge;
    normalcolor relief;
    normalcolor bar;  // set by the items that draw rails and bars
};

// An empty or upside-down rectangle: items draw nothing into it.
inline bool empty_rect(Rect r) { return r.bottom <= r.top || r.right <= r.left; }

inline bool is_field_kind(uint8_t kind) { return kind == kItemEditText || kind == kItemNumber; }

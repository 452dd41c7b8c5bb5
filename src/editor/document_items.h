// The items of the document window's layout (128): their numbers, the
// commands the window gives them, and what hovering one shows in the help
// line and which cursor it sets.
#pragma once

#include <cstdint>
#include <string>

inline constexpr short kDocumentLayout = 128;
inline constexpr int kDocumentItems = 74;  // items 0..73

// Items the window's code addresses by number.
enum DocumentItem : short {
    kItemTreeBackdrop = 0,
    kItemTreeButtons = 4,
    kItemRenderPicture = 9,
    kItemMutations = 10,
    kItemPresets = 12,
    kItemShadingColour1 = 13,
    kItemShaderIcons = 16,
    kItemSlider1 = 24,
    kItemEditParameter1 = 27,
    kItemLock1 = 30,
    kItemKeyStrip = 33,
    kItemSoundTree = 39,
    kItemParameterOptions = 43,
    kItemReplace = 44,
    kItemInsert = 45,
    kItemEditTree = 46,
    kItemTreeView = 47,
    kItemPaletteBox = 48,
    kItemPalette = 49,
    kItemEnvelopes = 54,
    kItemTransportBox = 56,
    kItemRandomPathTime = 63,
    kItemDuration = 64,  // the time field: shows the time, a drag sets the duration
    kItemRenderView = 70,
    kItemHelpLine = 71,
    kItemMode = 72,
    kItemOption = 73,
};

// The backdrop of the tree view, and while a compiled tree is in edit.
inline constexpr short kTreeBackdropPicture = 1320, kCompiledBackdropPicture = 1321;
// The parameter-options button at edit option 0, and at the others.
inline constexpr short kOptionsPicture = 1260, kOptionsOtherPicture = 1261;
// The random-path time runs over 0..800.
inline constexpr float kRandomPathTimeMax = 800.0f;

// The command each button item sends (0: the item sends none).
int32_t document_item_command(short item);

// What decides an item's hover text and cursor: the modifier keys of the
// last event and the document's state.
struct HoverFacts {
    bool shift = false, option = false, command = false, control = false;
    bool soundTree = false;
    int keyCount = 0;
    int32_t frameCount = 0;     // the animation's length
    double frameRate = 0.0;     // frames per second
    std::string parameterText;  // the full text of the slider's parameter (Mac Roman)
    std::string treeViewText;   // what the tree view says of the point (Mac Roman)
};

// The help line's text (Mac Roman bytes, empty for none) and the cursor
// number for the pointer over an item.
struct ItemHover {
    std::string text;
    short cursor = 0;
};
ItemHover document_item_hover(short item, const HoverFacts& facts);
// "Duration " and the animation's length as minutes:seconds:frames (Mac Roman).
std::string duration_text(int32_t frameCount, double frameRate);

/*
 * Turns the bytes of a window layout into records and the records into item objects. parse_layout
 * checks the sizes, reads the header for the version and item count, and lets ReadUITEMdata decode
 * each record by that version. make_item then builds an object from one record through
 * kItemKindTable. The table is indexed by the kind byte, so its rows must stay in the order of the
 * ItemKind values.
 */
#include "ui/toolkit/layout_file.h"

#include <cmath>
#include <cstring>

#include "colour/palette_io.h"
#include "ui/toolkit/uitem.h"

namespace {

// Gives every item class a maker of the same signature, so the table can hold them side by side.
// The caller owns the new item.
template <class Item>
std::unique_ptr<uitem> make(const e_uiallinfos& record) {
    return std::make_unique<Item>(record);
}

// Each read moves the reader on, so the order of these statements is the order of the sides in the
// file.
Rect read_rect(ByteReader& in) {
    Rect r;
    r.top = in.i16();
    r.left = in.i16();
    r.bottom = in.i16();
    r.right = in.i16();
    return r;
}

// Copies the bits instead of converting the value: 1.0f becomes 0x3F800000. A pointer cast would
// break the aliasing rules.
uint32_t float_word(float f) {
    uint32_t w;
    std::memcpy(&w, &f, sizeof w);
    return w;
}

}  // namespace

// clang-format off
const ItemKindRow kItemKindTable[kItemKinds] = {
    // kind, class, least entries, class word, keeps command, number look, number limits, own text, drops command
    {kItemBox,          "uitem_Box",          0,  0, false, false, false, false, false, make<uitem_Box>},
    {kItemText,         "uitem_text",         0,  0, false, false, false, false, false, make<uitem_text>},
    {kItemTextButton,   "uitem_textButton",   0,  0, true,  false, false, false, false, make<uitem_textButton>},
    {kItemEditText,     "uitem_editText",     0,  0, false, false, false, true,  false, make<uitem_editText>},
    {kItemPictButton,   "uitem_pictButton",   0,  0, true,  false, false, false, false, make<uitem_pictButton>},
    {kItemScroller,     "uitem_scroller",     0,  0, false, false, true,  false, false, make<uitem_scroller>},
    {kItemCheckbox,     "uitem_checkbox",     0,  0, false, false, true,  false, false, make<uitem_checkbox>},
    {kItemRadioButtons, "uitem_radiobuttons", 2,  0, false, false, false, false, false, make<uitem_radiobuttons>},
    {kItemPopMenu,      "uitem_popmenu",      0,  0, false, false, false, false, true,  make<uitem_popmenu>},
    {kItemColorPop,     "uitem_colorpop",     0,  0, false, false, false, false, false, make<uitem_colorpop>},
    {kItemCustom,       "uitem_custom",       0,  0, false, false, false, false, false, make<uitem_custom>},
    {kItemNumber,       "uitem_number",       0,  0, false, true,  true,  false, false, make<uitem_number>},
    {kItemMultiVector,  "uitem_multivector",  2,  0, false, false, true,  false, false, make<uitem_multivector>},
    {kItemGradation,    "uitem_cgradation",   2, -1, false, false, true,  false, false, make<uitem_cgradation>},
    {kItemEditor,       "uitem_xeditor",      0,  0, false, false, false, false, false, make<uitem_xeditor>},
};
// clang-format on

float kind_word_float(uint32_t word) {
    float f;
    std::memcpy(&f, &word, sizeof f);
    return f;
}

// Positions are counted from where the reader stands on entry. The seeks step over bytes that are
// not kept and leave the reader just past the header.
short ReadUISETHeader(ByteReader& in, UISETHeader* out) {
    const size_t start = in.offset();
    out->firstWord = in.i16();
    out->count = in.i16();
    out->layered = in.i16();
    out->version = in.i16();
    out->contentWidth = in.i16();
    out->contentHeight = in.i16();
    out->bounds = read_rect(in);
    for (auto& mask : out->masks) in.bytes(mask, 4);
    for (auto& c : out->colours) {
        c = read_normalcolor(in);
        c.alpha = 255;  // the file's alpha byte means nothing
    }
    in.seek(start + 62);
    out->texturePreset = in.i16();
    in.seek(start + 76);
    in.bytes(out->name, 64);
    in.seek(start + kLayoutHeaderBytes);
    return out->version;
}

// A record that does not fit leaves the defaults in out, which are kind 0 and state 1, and reports
// nothing. parse_layout therefore compares the count with the file size beforehand.
void ReadUITEMdata(std::span<const uint8_t> file, short version, size_t offset, e_uiallinfos* out) {
    *out = e_uiallinfos{};
    ByteReader in(file);
    if (!in.seek(offset) || in.remaining() < kLayoutRecordBytes) return;
    e_uiteminfos& info = out->info;
    info.layer = in.u8();
    const uint8_t kind = in.u8();
    info.kind = kind;
    info.frameStyle = in.i8();
    info.colourScheme = in.i8();
    info.resizeRule = in.i8();
    // Held back with byte8, because what the two mean depends on the version tested below.
    const uint8_t byte5 = in.u8();
    info.transparency = in.u8();
    info.placement = in.u8();
    const int8_t byte8 = in.i8();
    in.skip(1);
    info.resourceNumber = in.i16();
    info.colour1 = read_normalcolor(in);
    info.colour2 = read_normalcolor(in);
    info.rect = read_rect(in);
    out->textStyle.size = in.i8();
    out->textStyle.family = in.u8();
    out->textStyle.faceEffect = in.u8();
    out->textStyle.placement = in.u8();
    const int32_t command = in.i32();
    // Negative counts mean nothing; they read as none.
    const int16_t entries = in.i16();
    out->entries = entries < 0 ? 0 : entries;
    out->kindByte1 = in.u8();
    out->kindByte2 = in.u8();
    out->kindWord1 = in.u32();
    out->kindWord2 = in.u32();
    in.skip(8);
    in.bytes(info.text, 64);
    // A larger length byte would send readers of the text past its 64 bytes.
    if (info.text[0] > kItemTextMax) info.text[0] = kItemTextMax;

    info.state = 1;
    info.highlight = 0;

    if (version >= 2) {
        out->valueType = byte8;
        info.displayVariant = byte5;
    } else {
        // Before version 2 one signed byte carries two values. For a number item 7 gives value
        // type 1 and variant 2; for an editor it gives value type 1 and variant 3.
        const int v = static_cast<int8_t>(byte5);
        out->valueType = static_cast<int16_t>(v % 3);
        if (kind == kItemNumber) info.displayVariant = static_cast<uint8_t>(v / 3);
        else if (kind == kItemEditor) info.displayVariant = static_cast<uint8_t>(v % 4);
        else info.displayVariant = byte5;
    }

    // An unknown kind has no row, so its command stays 0; the kind itself is kept, and make_item
    // turns it into a box.
    const ItemKindRow* row = kind < kItemKinds ? &kItemKindTable[kind] : nullptr;
    if (row && row->keepsCommand) out->command = command;
    if (row && row->numberLook) {
        info.colour1 = kNumberFieldColour1;
        info.colour2 = kNumberFieldColour2;
        out->textStyle.family = 1;
    }
    // A number item's limits must be numbers: what is not becomes 0 and 1.
    if (row && row->numberLimits) {
        if (!std::isfinite(kind_word_float(out->kindWord1))) out->kindWord1 = float_word(0.0f);
        if (!std::isfinite(kind_word_float(out->kindWord2))) out->kindWord2 = float_word(1.0f);
    }
    // Has to follow the version step, which settles displayVariant.
    if (kind == kItemBox && info.displayVariant == 0) info.colourScheme = 2;
}

bool parse_layout(std::span<const uint8_t> file, ParsedLayout* out, std::string* error) {
    // Also keeps the unsigned subtraction for held from wrapping round.
    if (file.size() < kLayoutHeaderBytes) {
        *error = "The window layout is shorter than its 140-byte header; the file is damaged.";
        return false;
    }
    ByteReader in(file);
    ParsedLayout layout;
    const short version = ReadUISETHeader(in, &layout.header);
    const int count = layout.header.count;
    // Rounds down, so a partial record at the end does not count.
    const size_t held = (file.size() - kLayoutHeaderBytes) / kLayoutRecordBytes;
    // Tested before the cast to size_t, which would turn −1 into a huge count and lead to the
    // wrong message.
    if (count < 0) {
        *error = "The window layout claims a negative number of items; the file is damaged.";
        return false;
    }
    if (size_t(count) > held) {
        *error = "The window layout claims " + std::to_string(count) + " items but holds " + std::to_string(held) +
                 "; the file is damaged.";
        return false;
    }
    layout.records.resize(size_t(count));
    // Filled in a local layout that is moved out at the end, so a failed parse leaves *out as it
    // was.
    for (int i = 0; i < count; ++i)
        ReadUITEMdata(file, version, kLayoutHeaderBytes + kLayoutRecordBytes * size_t(i), &layout.records[size_t(i)]);
    *out = std::move(layout);
    return true;
}

// Corrects the caller's record in place before building, so the record afterwards shows the values
// the item was made from. Radio buttons with 1 entry, for example, are raised to 2.
std::unique_ptr<uitem> make_item(e_uiallinfos* record) {
    if (record->info.kind >= kItemKinds) record->info.kind = kItemBox;
    const ItemKindRow& row = kItemKindTable[record->info.kind];
    if (record->entries < row.leastEntries) record->entries = row.leastEntries;
    // A class word of 0 in the table means the record keeps its own.
    if (row.classWord) record->info.classWord = row.classWord;
    if (row.dropsCommandData) record->command = 0;
    record->info.highlight = 0;
    // Each item owns its cached picture, so a pointer carried over in a reused record would give
    // one surface two owners. The same fields are cleared again on the finished item, whatever its
    // constructor set.
    record->info.cachedPicture = nullptr;
    std::unique_ptr<uitem> item = row.make(*record);
    item->info.highlight = 0;
    item->info.cachedPicture = nullptr;
    return item;
}

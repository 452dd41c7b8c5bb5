/*
 * Answers two questions about an item of the document window from its number: which command it
 * stands for, and which hover text and cursor it shows. Commands come from one constant table.
 * Hovers are sought in a table of fixed texts, then in a table of string-list entries, and last in
 * a switch for the items whose text depends on the facts the caller passes in. No state is kept
 * between calls.
 */
#include "editor/document_items.h"

#include <algorithm>
#include <cmath>

#include "media/time_codes.h"
#include "platform/four_char_code.h"
#include "platform/string_list.h"

namespace {

// The array reference takes exactly four characters and the terminator, so a code of another
// length does not compile.
constexpr int32_t cmd(const char (&code)[5]) { return int32_t(fourcc(code)); }

// Cursors of drags: a sideways drag, the replacing and the deleting click.
constexpr short kDragCursor = 131, kReplaceCursor = 132, kDeleteCursor = 134;

// Lists of the tree-editing menus whose entries double as hover texts.
constexpr short kInsertList = 143, kReplaceList = 133;

struct CommandRow {
    short item;
    int32_t command;
};
// Plain numbers and four-character codes share the one int32_t. The search stops at the first
// match, so an item may have only one row.
constexpr CommandRow kCommands[] = {
    {5, cmd("open")},  {6, cmd("sava")},  {7, cmd("rndS")},  {8, cmd("rndM")},  {9, cmd("rndr")},
    {10, cmd("evol")}, {11, 54},          {12, 1179},        {17, 55},          {18, 56},
    {19, 57},          {20, 58},          {21, 59},          {22, 1164},        {23, 1170},
    {27, 1185},        {28, 1186},        {29, 1187},        {34, 1188},        {35, 1189},
    {36, cmd("kf40")}, {37, cmd("kf42")}, {38, cmd("kf41")}, {40, cmd("o134")}, {41, cmd("o136")},
    {42, cmd("o135")}, {43, cmd("popt")}, {44, 1171},        {45, cmd("stis")}, {46, cmd("sted")},
    {50, cmd("o119")}, {51, cmd("o125")}, {52, cmd("o121")}, {53, cmd("o120")}, {54, cmd("pcur")},
    {57, cmd("kply")}, {58, cmd("k112")}, {59, cmd("rply")}, {60, cmd("r117")}, {61, cmd("r114")},
    {62, cmd("r115")}, {64, 1178},        {65, cmd("rset")}, {66, cmd("zoOM")}, {67, cmd("o130")},
    {68, cmd("o131")}, {69, 1169},
};

// Items whose hover text is one fixed text with the arrow.
struct TextRow {
    short item;
    const char* text;
    short cursor;
};
// These rows are searched before the switch, so a row added here hides a case for the same item
// there. The texts are Mac Roman: \xC9 is the ellipsis, and the space after it ends the hex
// escape.
constexpr TextRow kTexts[] = {
    {5, "Open structure", 0},
    {6, "Save structure", 0},
    {10, "Mutations Dialog (Ctrl+F)", 0},
    {12, "Choose structure", 0},
    {17, "Choose Pict/Movie", 0},
    {30, "Lock parameter", 0},
    {31, "Lock parameter", 0},
    {32, "Lock parameter", 0},
    {39, "Modes", 0},
    {40, "Randomize All (r)", 0},
    {41, "Randomize colors", 0},
    {42, "Randomize parameters", 0},
    {43, "Parameters options", 0},
    {44, "Replace components", 0},
    {45, "Insert components", 0},
    {46, "Edit Tree", 0},
    {49, "Set color", 0},
    {51, "Edit Gradation", 0},
    {57, "Animate keyframes", 0},
    {58, "Interpolate keyframes", kDragCursor},
    {59, "Random Path Animation", 0},
    {60, "Random Path Scroll", kDragCursor},
    {61, "Stop", 0},
    {62, "Pause", 0},
    {63, "Random Path Time", 0},
    {65, "Center View", 0},
    {66, "Zoom in/out", kDragCursor},
    {67, "Zoom in", 0},
    {68, "Zoom out", 0},
    {69, "Animation & Camera Setup\xC9 (Ctrl+E)", 0},
};

// Items whose hover text is an entry of a string list.
struct ListRow {
    short item;
    short list;
    short entry;
};
constexpr ListRow kListTexts[] = {
    {18, kInsertList, 6}, {19, kInsertList, 9},   {20, kInsertList, 8},
    {21, kReplaceList, 2}, {22, kInsertList, 16}, {23, kInsertList, 18},
};

// The list entry arrives as a Pascal string: s[0] holds the length, at most 255, which is why 256
// bytes are enough.
std::string list_text(short list, short entry) {
    unsigned char s[256];
    GetIndString(s, list, entry);
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

}  // namespace

std::string duration_text(int32_t frameCount, double frameRate) {
    // A zero, negative, infinite or NaN rate becomes 0, which the next lines turn into 0 ms
    // instead of a division by zero.
    const double rate = std::isfinite(frameRate) && frameRate > 0.0 ? frameRate : 0.0;
    // Hundredths of a frame per second keep fractional rates: 29.97 becomes 2997.
    const long rate100 = long(std::lround(rate * 100.0));
    // 100 frames at 25 per second give 4000 ms; a negative frame count counts as 0.
    const double ms = rate > 0.0 ? double(std::max<int32_t>(frameCount, 0)) * 1000.0 / rate : 0.0;
    TimeCode t{};
    // The cap comes before the conversion because a tiny rate can make ms huge or infinite, and a
    // double out of range has no defined integer value.
    msToSMPTE(&t, long(std::min(ms, 1e12)), rate100);
    unsigned char s[256];
    SMPTEToString(t, s);
    return "Duration " + std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

int32_t document_item_command(short item) {
    for (const CommandRow& r : kCommands)
        if (r.item == item) return r.command;
    // 0 means the item has no command here, as for 33, which has a hover text but no row.
    return 0;
}

ItemHover document_item_hover(short item, const HoverFacts& f) {
    for (const TextRow& r : kTexts)
        if (r.item == item) return {r.text, r.cursor};
    for (const ListRow& r : kListTexts)
        if (r.item == item) return {list_text(r.list, r.entry), 0};
    switch (item) {
    case 7:
        return {f.option ? "Full screen animation preview (a)" : "Render full screen (v) ", 0};
    case 8:
        // Option alone changes nothing here; the sound text needs a sound tree as well.
        return {f.option && f.soundTree ? "Save sound file (x)" : "Save Quicktime Movie (x)", 0};
    case 9:
        return {f.option && f.soundTree ? "Save sound file (x)" : "Save Picture", 0};
    case 16:
        return {f.soundTree ? "Choose Sound mode" : "Choose Color Shader", 0};
    case 24:
    case 25:
    case 26:
        return {f.control ? "Reset Parameter" : f.parameterText, 0};
    case 27:
    case 28:
    case 29:
        // Command is tested first, so it wins when Control is held too.
        return {f.command ? "Ramp Parameter" : f.control ? "Reset Parameter" : "Edit Parameter", 0};
    case 33:
        // With Command and Option both down, the click is announced as replacing, not deleting.
        if (f.command) return {"Replace keyframe", kReplaceCursor};
        if (f.option) return {"Delete keyframe", kDeleteCursor};
        return {"Select keyframe", 0};
    case 38:
        return {f.shift ? "Clear All keyframes" : "Clear keyframe", 0};
    case 47:
        return {f.treeViewText, 0};
    case 50:
        // Text and cursor change together here, so the whole hover is chosen at once.
        return f.option ? ItemHover{"Delete colors", kDeleteCursor} : ItemHover{"Choose colors", 0};
    case 52:
        return {f.option ? "Gradient saturation" : "Gradient hues", kDragCursor};
    case 53:
        return {f.option ? "Gradient blur" : "Gradient contrast", kDragCursor};
    case 54:
        return {f.keyCount > 0 ? "Keyframes Parameters " : "Edit Parameter", 0};
    case 64:
        return {duration_text(f.frameCount, f.frameRate), kDragCursor};
    default:
        return {};
    }
}

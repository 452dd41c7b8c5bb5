/*
 * Holds the items of one window layout and routes reading, binding, resizing, pointer, keyboard
 * and drawing work to them. A layout is parsed completely before Adopt replaces the old items with
 * the new ones. Later calls address items by their record number, and an invalid number is
 * ignored. Setters store a value and either mark the item for a later redraw or draw it at once.
 * Layer masks and item states decide what is drawn and hit, while focus, hovered and the typing
 * buffer carry input state from one event to the next.
 */
#include "ui/toolkit/item_container.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/app_infos.h"
#include "platform/error_report.h"
#include "platform/file_access.h"
#include "platform/number_text.h"
#include "platform/numeric.h"
#include "platform/string_list.h"
#include "ui/toolkit/item_frames.h"
#include "ui/toolkit/layout_file.h"
#include "ui/toolkit/screen_devices.h"
#include "ui/toolkit/shared_item_drawing.h"

// Edits the length-prefixed text in place; a result of 1 means the new text is to be taken.
int (*gStringDialogHook)(unsigned char* text) = nullptr;

namespace {

// Rectangle arithmetic is 16-bit: sums wrap.
int16_t wrap16(int v) { return static_cast<int16_t>(static_cast<uint16_t>(v)); }
// Half of a 16-bit sum, rounded toward minus infinity.
int16_t half_sum(int16_t a, int16_t b) { return static_cast<int16_t>(wrap16(a + b) >> 1); }
// Width and height wrap as well: edges at -20000 and 20000 give -25536 instead of 40000.
int16_t width_of(Rect r) { return wrap16(r.right - r.left); }
int16_t height_of(Rect r) { return wrap16(r.bottom - r.top); }

void offset_rect(Rect* r, int dh, int dv) {
    r->top = wrap16(r->top + dv);
    r->bottom = wrap16(r->bottom + dv);
    r->left = wrap16(r->left + dh);
    r->right = wrap16(r->right + dh);
}

// Left and top edges belong to the rectangle, right and bottom do not, so a point on a shared edge
// hits one item.
bool in_rect(Point p, Rect r) { return r.top <= p.v && p.v < r.bottom && r.left <= p.h && p.h < r.right; }

// A value typed into the focused field is confirmed when the keyboard
// leaves it (Tab, a click elsewhere) as Return confirms it: its ".." goes
// and the owner follows the value.
void confirm_typing(uiset& set) {
    const short f = set.focus;
    if (set.typingLength <= 0 || f < 0 || f >= set.count || size_t(f) >= set.items.size()) return;
    if (set.items[size_t(f)]->info.kind == kItemEditor) return;
    set.emptyTypingBuffer();
    set.Drawuitem(f);
    if (set.owner) set.owner->Refresh();
}

// The 64 bytes hold a length byte and the text, so kItemTextMax may be at most 63. Longer text is
// cut without notice.
void copy_text_clipped(unsigned char dst[64], const unsigned char* text) {
    const int n = std::min<int>(text[0], kItemTextMax);
    dst[0] = static_cast<unsigned char>(n);
    std::memcpy(dst + 1, text + 1, size_t(n));
}

// Compares with b as it would be stored after clipping; a longer text that differs only past
// kItemTextMax counts as the same.
bool same_text(const unsigned char a[64], const unsigned char* b) {
    const int n = std::min<int>(b[0], kItemTextMax);
    return a[0] == n && std::memcmp(a + 1, b + 1, size_t(n)) == 0;
}

}  // namespace

// The overlap must have an area: spans 0 to 10 and 10 to 20 merely touch and give 0.
int Rect_Intersect(const Rect* a, const Rect* b) {
    return std::max(a->top, b->top) < std::min(a->bottom, b->bottom) &&
                   std::max(a->left, b->left) < std::min(a->right, b->right)
               ? 1
               : 0;
}

uiset::~uiset() { Killuiset(); }

// ---- Reading ---------------------------------------------------------------

int uiset::Create(short layoutNumber, ItemOwner* newOwner) {
    // The owner is kept even when the layout then cannot be read.
    owner = newOwner;
    frefinfos fref{};
    fref.parent = gAppInfos.resourcesFolder;
    static const unsigned char prefix[] = "\003UI_";
    std::memcpy(fref.name, prefix, sizeof prefix - 1);
    return Readuitems(&fref, layoutNumber, true);
}

// Reads the whole file into memory, then parses it. The present items are replaced only after
// parsing succeeds, so a failure returns 0 and leaves them as they were. With makeName the name is
// built from the number, for example "UI_12"; otherwise the caller's name is used.
int uiset::Readuitems(frefinfos* fref, short layoutNumber, bool makeName) {
    if (makeName) {
        static const unsigned char prefix[] = "\003UI_";
        std::memcpy(fref->name, prefix, sizeof prefix - 1);
        ConcatNumber(fref->name, layoutNumber);
    }
    // The name is length-prefixed, so the text for the messages is built from its length byte.
    fref->folderFlag = 0;
    const int fork = xEFile_Open(fref);
    const std::string shown(reinterpret_cast<const char*>(fref->name + 1), fref->name[0]);
    if (fork <= 0) {
        KV_report_error("The window layout \"" + shown + "\" cannot be opened; reinstall the program.");
        return 0;
    }
    // A layout is a few kilobytes; one far larger is not one.
    constexpr int32_t kMostBytes = int32_t(kLayoutHeaderBytes + kLayoutRecordBytes * 32767);
    std::vector<uint8_t> bytes;
    int32_t got = 0;
    for (;;) {
        const int32_t chunk = 65536;
        // Room for a full chunk is made before each read. A file of 70000 bytes takes two reads,
        // 65536 and then 4464, and the short second one ends the loop.
        bytes.resize(size_t(got) + chunk);
        const int32_t n = PBfFile_Read(fork, chunk, bytes.data() + got, got);
        if (n < 0) {
            // The file is closed on this path too, before the message is shown.
            PBfFile_Close(fork);
            KV_report_error("The window layout \"" + shown + "\" cannot be read.");
            return 0;
        }
        got += n;
        if (n < chunk || got > kMostBytes) break;
    }
    PBfFile_Close(fork);
    // Cuts off the unused rest of the last chunk, so the parser sees just the bytes that were
    // read.
    bytes.resize(size_t(got));
    ParsedLayout layout;
    std::string error;
    if (!parse_layout(bytes, &layout, &error)) {
        KV_report_error("The window layout \"" + shown + "\": " + error);
        return 0;
    }
    Adopt(std::move(layout));
    return 1;
}

// The same as Readuitems for a layout already in memory; the message carries no file name.
int uiset::ReadLayoutBytes(std::span<const uint8_t> file) {
    ParsedLayout layout;
    std::string error;
    if (!parse_layout(file, &layout, &error)) {
        KV_report_error(error);
        return 0;
    }
    Adopt(std::move(layout));
    return 1;
}

// Clears the old items first, then sets the defaults, the header's values and finally the items.
// Command procedure, focus and typing state are reset, so callers must bind their callbacks again
// after a layout is adopted.
void uiset::Adopt(ParsedLayout&& layout) {
    Killuiset();
    // Initial state.
    currentState = 0;
    buttonLayout = 0;
    static const uint8_t laterMasks[4][4] = {{0, 5, 255, 255}, {0, 6, 255, 255}, {0, 7, 255, 255}, {0, 8, 255, 255}};
    // States 4 to 7 get fixed masks that show layer 0 with one of the layers 5 to 8; the header's
    // masks are copied in further down, from state 0 on.
    std::memcpy(masks[4], laterMasks, sizeof laterMasks);
    emptyTypingBuffer();
    focus = lastActed = hovered = -1;
    hover = -1;
    optionClick = 0;
    drawMode = 1;
    pictStyle = {};
    pictStyle.tintRed = gAppInfos.uiColour[1];
    pictStyle.tintGreen = gAppInfos.uiColour[2];
    pictStyle.tintBlue = gAppInfos.uiColour[3];
    commandProc = nullptr;
    // Header.
    const UISETHeader& h = layout.header;
    firstWord = h.firstWord;
    layered = h.layered;
    // The content size becomes the window's least size: like a stored window
    // rectangle, it is held within the screen's work area.
    const Rect area = MainDisplayRect();
    // A stored width of 2000 on a work area 1440 wide becomes 1440; a negative one becomes 0.
    contentWidth = int16_t(std::clamp<int>(h.contentWidth, 0, area.right - area.left));
    contentHeight = int16_t(std::clamp<int>(h.contentHeight, 0, area.bottom - area.top));
    bounds = h.bounds;
    std::memcpy(masks[0], h.masks, sizeof h.masks);
    std::copy(std::begin(h.colours), std::end(h.colours), uiColours);
    texturePreset = h.texturePreset;
    std::memcpy(name, h.name, sizeof name);
    // One item per record, numbered as the records.
    items.reserve(layout.records.size());
    // Items are added in record order, because the record's position is the number the other
    // methods use.
    for (size_t i = 0; i < layout.records.size(); ++i) items.push_back(Newuitem(long(i), &layout.records[i]));
    count = static_cast<int16_t>(items.size());
}

std::unique_ptr<uitem> uiset::Newuitem(long, e_uiallinfos* record) { return make_item(record); }

// ---- Access and binding ------------------------------------------------------

uitem* uiset::Getuitem(short n) const { return valid(n) ? items[size_t(n)].get() : nullptr; }

Rect uiset::GetuitemBox(short n) const { return valid(n) ? items[size_t(n)]->info.rect : Rect{}; }

void uiset::invalidate(Rect r) const {
    if (owner) owner->invalidate(r);
}

// Does not draw: it flags the item and invalidates its rectangle, leaving the drawing to the
// owner's next redraw.
void uiset::markItem(uitem* item) const {
    item->info.redrawPending = 1;
    invalidate(item->info.rect);
}

void uiset::SetuitemBox(short n, Rect r) {
    if (!valid(n)) return;
    items[size_t(n)]->info.rect = r;
    markItem(items[size_t(n)].get());
}

void uiset::Offsetuitems(short dh, short dv) {
    for (short n = 0; n < count && valid(n); ++n) {
        offset_rect(&items[size_t(n)]->info.rect, dh, dv);
        markItem(items[size_t(n)].get());
    }
    // The total box moves along, so it still encloses the items without being computed again.
    offset_rect(&bounds, dh, dv);
}

// Besides storing the procedure, hands data to the items that have a command; items with a
// negative command keep the data they have.
void uiset::SetCallBackCmdptr(ItemCommandProc proc, char* data) {
    commandProc = proc;
    for (short n = 0; valid(n); ++n) {
        uitem* item = items[size_t(n)].get();
        const int32_t command = item->GetOpcode();
        if (command >= 0) item->SetOpcode(command, data);
    }
}

// The owner's window serves as the data that goes with the command, or null without an owner;
// SetOpcodeNptr takes other data.
void uiset::SetOpcode(short n, int32_t command) {
    if (!valid(n)) return;
    items[size_t(n)]->SetOpcode(command, reinterpret_cast<char*>(owner ? owner->window() : nullptr));
}

void uiset::SetOpcodeNptr(short n, int32_t command, char* data) {
    if (valid(n)) items[size_t(n)]->SetOpcode(command, data);
}

void uiset::SetuitemDataPointer(short n, char* data) {
    if (!valid(n)) return;
    uitem* item = items[size_t(n)].get();
    if (item->info.kind == kItemEditText) {
        auto* field = static_cast<uitem_editText*>(item);
        // Without a string of the owner's the field edits its own text again.
        field->textPointer = data ? reinterpret_cast<unsigned char*>(data) : field->info.text;
    } else {
        item->SetDataPointer(data);
    }
}

// A custom item gets the procedure, then default data if it has none, and is then called at once
// with -1; the data must be in place before that call. The other kinds listed just store the
// procedure, and the rest ignore it.
void uiset::SetCustomProc(short n, ItemProc proc) {
    if (!valid(n)) return;
    uitem* item = items[size_t(n)].get();
    switch (item->info.kind) {
        case kItemCustom:
            item->procedure = proc;
            if (!item->data) item->data = reinterpret_cast<char*>(owner ? owner->window() : nullptr);
            if (proc) proc(&item->info, item->data, -1, nullptr);
            break;
        case kItemScroller:
        case kItemCheckbox:
        case kItemRadioButtons:
        case kItemPopMenu:
        case kItemNumber:
        case kItemMultiVector:
        case kItemGradation:
            item->procedure = proc;
            break;
        default:
            break;
    }
}

void uiset::Setminmax(short n, float min, float max) {
    if (valid(n)) items[size_t(n)]->Setminmax(min, max);
}

void uiset::SetuitemEntries(short n, short entries) {
    if (!valid(n)) return;
    items[size_t(n)]->SetEntries(entries);
    markItem(items[size_t(n)].get());
}

void uiset::SetuitemResID(short n, short resource) {
    if (!valid(n)) return;
    uitem* item = items[size_t(n)].get();
    if (item->info.resourceNumber == resource) return;
    item->SetResID(resource);
    // The cached picture belongs to the old number and would otherwise go on being drawn. An
    // unchanged number returned above and keeps its cache.
    if (item->info.cachedPicture) cairo_surface_destroy(item->info.cachedPicture);
    item->info.cachedPicture = nullptr;
    markItem(item);
}

// Sets the display variant; the item's kind, which decides how it behaves, stays as it is.
void uiset::SetuitemKind(short n, short variant) {
    if (!valid(n)) return;
    items[size_t(n)]->info.displayVariant = static_cast<uint8_t>(variant);
    markItem(items[size_t(n)].get());
}

// Does not mark the item, so the new scheme shows the next time something else redraws it.
void uiset::SetuitemAltStyle(short n, short scheme) {
    if (valid(n)) items[size_t(n)]->info.colourScheme = static_cast<int8_t>(scheme);
}

void uiset::SetuitemColors(short n, const normalcolor* c1, const normalcolor* c2) {
    if (!valid(n)) return;
    uitem* item = items[size_t(n)].get();
    // A null colour leaves that colour as it is.
    if (c1) item->info.colour1 = *c1;
    if (c2) item->info.colour2 = *c2;
    markItem(item);
}

// Stores the text without comparing and only marks the item, where SetuitemName skips an unchanged
// text and may draw straight away.
void uiset::SetuitemNameNR(short n, const unsigned char* text) {
    if (!valid(n) || !text) return;
    if (auto* t = dynamic_cast<uitem_text*>(items[size_t(n)].get())) t->longText.clear();
    copy_text_clipped(items[size_t(n)]->info.text, text);
    markItem(items[size_t(n)].get());
}

void uiset::SetuitemName(short n, const unsigned char* text) {
    if (!valid(n) || !text) return;
    uitem* item = items[size_t(n)].get();
    auto* textItem = dynamic_cast<uitem_text*>(item);
    const bool hadLong = textItem && !textItem->longText.empty();
    // An item with a long text holds the beginning of it here, so equal short texts do not mean
    // that the shown text is equal; such an item is updated in any case.
    if (!hadLong && same_text(item->info.text, text)) return;
    if (textItem) textItem->longText.clear();
    copy_text_clipped(item->info.text, text);
    // An item whose state is not 1 takes the text but is not redrawn by this call.
    if (item->info.state != 1) return;
    // Scheme 6 items wait for the owner's redraw; the others are drawn immediately.
    if (item->info.colourScheme == 6) markItem(item);
    else Drawuitem(n);
}

// Keeps up to 255 bytes, the most a length byte can state. Text that fits the normal field, or an
// item that is no text item, goes through SetuitemName, which also removes an earlier long text.
void uiset::SetuitemLongName(short n, const std::string& text) {
    if (!valid(n)) return;
    uitem* item = items[size_t(n)].get();
    auto* textItem = dynamic_cast<uitem_text*>(item);
    const std::string whole = text.substr(0, 255);
    if (!textItem || whole.size() <= size_t(kItemTextMax)) {
        unsigned char p[256];
        p[0] = uint8_t(whole.size());
        std::memcpy(p + 1, whole.data(), whole.size());
        SetuitemName(n, p);
        return;
    }
    if (textItem->longText == whole) return;
    textItem->longText = whole;
    textItem->longTextShortened = false;
    // The normal field keeps the first kItemTextMax bytes, so code that reads just that field
    // still finds the start of the text.
    item->info.text[0] = uint8_t(kItemTextMax);
    std::memcpy(item->info.text + 1, whole.data(), size_t(kItemTextMax));
    if (item->info.state != 1) return;
    if (item->info.colourScheme == 6) markItem(item);
    else Drawuitem(n);
}

bool uiset::uitemTextShortened(short n) const {
    if (!valid(n)) return false;
    const auto* t = dynamic_cast<const uitem_text*>(items[size_t(n)].get());
    return t && !t->longText.empty() && t->longTextShortened;
}

std::string uiset::GetuitemFullName(short n) const {
    if (!valid(n)) return {};
    const uitem* item = items[size_t(n)].get();
    // A long text wins over the shortened start of it in the normal field.
    if (const auto* t = dynamic_cast<const uitem_text*>(item); t && !t->longText.empty()) return t->longText;
    return std::string(reinterpret_cast<const char*>(item->info.text + 1), item->info.text[0]);
}

void uiset::SetuitemResName(short n, short listID, short index) {
    if (!valid(n)) return;
    unsigned char text[256];
    GetIndString(text, listID, index);
    uitem* item = items[size_t(n)].get();
    if (same_text(item->info.text, text)) return;
    copy_text_clipped(item->info.text, text);
    Drawuitem(n);
}

// Despite its name, show = true makes the item visible. That sets state 1 whatever the state was,
// so it also ends any other state; hiding sets state 2 and does nothing when the item is already
// hidden.
void uiset::Hideuitem(short n, bool show) {
    if (!valid(n)) return;
    uitem* item = items[size_t(n)].get();
    if (show) {
        item->info.state = 1;
        markItem(item);
    } else if (item->info.state != 2) {
        item->info.state = 2;
        markItem(item);
    }
}

// With n of 0 or more the state is stored as given. A negative n addresses the four kinds of input
// item tested below, and there any non-zero state is stored as 1.
void uiset::Enableuitem(short n, signed char state) {
    if (n >= 0) {
        if (!valid(n)) return;
        uitem* item = items[size_t(n)].get();
        if (item->info.state != state) {
            item->info.state = state;
            markItem(item);
        }
        return;
    }
    for (auto& item : items) {
        const uint8_t k = item->info.kind;
        if (k != kItemEditText && k != kItemNumber && k != kItemPopMenu && k != kItemColorPop) continue;
        if (item->info.state == state) continue;
        item->info.state = state ? 1 : 0;
        markItem(item.get());
    }
}

int uiset::uitemchanged(short n) const { return valid(n) && items[size_t(n)]->info.changed ? 1 : 0; }

// A negative n marks the items of the kinds below; the set differs from Enableuitem's, with
// multi-vectors in place of colour pops.
void uiset::Invaluitem(short n) {
    if (n >= 0) {
        if (valid(n)) markItem(items[size_t(n)].get());
        return;
    }
    for (auto& item : items) {
        const uint8_t k = item->info.kind;
        if (k == kItemPopMenu || k == kItemEditText || k == kItemNumber || k == kItemMultiVector) markItem(item.get());
    }
}

void uiset::Killuiset() {
    // Items get to release what they hold before the list drops them.
    for (auto& item : items) item->Killuitem();
    background.drop();
    items.clear();
    count = 0;
    // Stored item numbers would otherwise point into a list that is now empty.
    focus = lastActed = hover = hovered = -1;
}

// ---- Layers and layout -------------------------------------------------------

int uiset::isinlayer(unsigned char layer) const {
    // A set without layers shows every item regardless of its layer.
    if (!layered) return 1;
    // A state shows up to four layers: state 4 has the mask 0, 5, 255, 255, so items on layers 0
    // and 5 are in view.
    const uint8_t* mask = masks[std::clamp<int>(currentState, 0, 7)];
    return mask[0] == layer || mask[1] == layer || mask[2] == layer || mask[3] == layer ? 1 : 0;
}

void uiset::CompTotalBox() {
    // Starts inverted so that the first counted item sets all four edges. When no item counts, the
    // box stays inverted.
    Rect b = {32767, 32767, -32767, -32767};
    for (auto& item : items) {
        const e_uiteminfos& i = item->info;
        // Rule 12 items take their size from the window itself, so counting them would make the
        // box as large as the window and spoil the centring in ResizeUI.
        if (i.state == 2 || i.resizeRule == 12 || !isinlayer(i.layer)) continue;
        b.top = std::min(b.top, i.rect.top);
        b.left = std::min(b.left, i.rect.left);
        b.bottom = std::max(b.bottom, i.rect.bottom);
        b.right = std::max(b.right, i.rect.right);
    }
    bounds = b;
}

int uiset::SwitchState(unsigned char state) {
    if (!layered) return 0;
    // A state above 7 becomes 7, as there are eight masks.
    currentState = state > 7 ? 7 : state;
    CompTotalBox();
    for (auto& item : items)
        if (isinlayer(item->info.layer)) item->info.state = 1;
    invalidate(bounds);
    return 1;
}

// Mode 1 applies the resize rules, mode 0 centres the whole set in r, and mode 2 does both in that
// order. Another mode only recomputes the total box and remembers r.
void uiset::ResizeUI(Rect r, short mode, ResizeProc procedure) {
    const Rect L = layoutRect;
    if (mode == 1 || mode == 2) {
        for (auto& item : items) {
            // Moves the items so that the old layout's corner is at 0, 0, which the proportional
            // rules need to relate positions to its width.
            offset_rect(&item->info.rect, -L.left, -L.top);
            markItem(item.get());
        }
        offset_rect(&bounds, -L.left, -L.top);
        short dv = wrap16(height_of(r) - height_of(L));
        short dh = wrap16(width_of(r) - width_of(L));
        const int16_t wr = width_of(r), wl = width_of(L);
        for (short n = 0; valid(n); ++n) {
            // The procedure may change dh and dv, and a change stays in force for the items after
            // this one. Item 0 is not offered to it.
            if (n != 0 && procedure) procedure(this, n, &dh, &dv);
            uitem* item = items[size_t(n)].get();
            markItem(item);
            Rect& x = item->info.rect;
            // The item before has already been through its rule in this pass, so rules 7 and 8
            // follow its new place; item order in the layout matters.
            const Rect* prev = n > 0 ? &items[size_t(n) - 1]->info.rect : nullptr;
            switch (item->info.resizeRule) {
                case 1: x.left = wrap16(x.left + dh), x.right = wrap16(x.right + dh); break;
                case 2: x.top = wrap16(x.top + dv), x.bottom = wrap16(x.bottom + dv); break;
                case 3: offset_rect(&x, dh, dv); break;
                case 4: x.right = wrap16(x.right + dh); break;
                case 5: x.bottom = wrap16(x.bottom + dv); break;
                case 6: x.right = wrap16(x.right + dh), x.bottom = wrap16(x.bottom + dv); break;
                // Takes its rows from the item before and grows to the right by dh.
                case 7:
                    if (prev) x.top = prev->top, x.bottom = prev->bottom, x.right = wrap16(x.right + dh);
                    break;
                case 8:
                    if (prev) {
                        x.left = prev->left, x.right = prev->right;
                        // Starts two pixels under the item before and shares its columns.
                        x.top = wrap16(prev->bottom + 2);
                        x.bottom = wrap16(x.bottom + dv);
                    }
                    break;
                case 9: x.top = wrap16(x.top + dv), x.bottom = wrap16(x.bottom + dv), x.right = wrap16(x.right + dh); break;
                case 10:
                case 11: {
                    // The shift is the distance between the two centres: from 0 to 400 to 0 to 500
                    // gives 250 - 200 = 50.
                    const int16_t s = wrap16(half_sum(r.left, r.right) - half_sum(L.left, L.right));
                    x.left = wrap16(x.left + s), x.right = wrap16(x.right + s);
                    if (item->info.resizeRule == 11) x.top = wrap16(x.top + dv), x.bottom = wrap16(x.bottom + dv);
                    break;
                }
                case 12: x = {wrap16(r.top + 2), wrap16(r.left + 2), wrap16(r.bottom - 2), wrap16(r.right - 2)}; break;
                // Proportional rules, in single precision; a layout without
                // width gives no proportion and leaves the item.
                case 13:
                    if (wl > 0) {
                        const float k = float(x.left) / float(wl);
                        // Moves the item and keeps its width. With left 100 and the width going
                        // from 400 to 600, k is 0.25 and the shift 150 - 100 + 0.5, cut to 50.
                        const int16_t t = sat_trunc_i16(double(float(wr) * k - float(x.left) + 0.5f));
                        x.left = wrap16(x.left + t), x.right = wrap16(x.right + t);
                    }
                    break;
                case 14:
                    // Scales the right edge and leaves the left one: 200 becomes 300 when the
                    // width goes from 400 to 600.
                    if (wl > 0) x.right = sat_trunc_i16(double(float(wr) * float(x.right) / float(wl) + 0.5f));
                    break;
                case 15:
                    if (wl > 0) {
                        x.right = wrap16(x.right + dh);
                        x.left = sat_trunc_i16(double(float(wr) * float(x.left) / float(wl) + 0.5f));
                    }
                    break;
                default: break;
            }
        }
    }
    // The rules have changed the items, so the box must be computed again before the set is
    // centred by it.
    CompTotalBox();
    if (mode == 0 || mode == 2) {
        int16_t sv = wrap16(half_sum(r.top, r.bottom) - half_sum(bounds.top, bounds.bottom));
        int16_t sh = wrap16(half_sum(r.left, r.right) - half_sum(bounds.left, bounds.right));
        // A set larger than r would be pushed out at the top by centring. For bounds from 0 to 500
        // in 0 to 400, sv is -50 and is held to -4, so the top stays within reach.
        if (wrap16(bounds.top + sv) < -4) sv = wrap16(-4 - bounds.top);
        if (wrap16(bounds.left + sh) < -4) sh = wrap16(-4 - bounds.left);
        Offsetuitems(sh, sv);
    }
    // Stored last, because the differences above are taken against the old rectangle; the next
    // resize starts from this one.
    layoutRect = r;
}

// ---- Mouse and keys ------------------------------------------------------------

// The topmost control under p, scanning from the last item; lowestPassive
// gets the lowest-numbered box or text under p (−1 when none).
short uiset::scanHit(Point p, short* lowestPassive) const {
    *lowestPassive = -1;
    // Draw paints in ascending order, so the last item lies on top and is tested first.
    for (short n = short(items.size()) - 1; n >= 0; --n) {
        if (n >= count) continue;
        const e_uiteminfos& i = items[size_t(n)]->info;
        // States 1 and -1 can be hit; hidden items and those of other layers let the point through
        // to what lies below.
        if (!isinlayer(i.layer) || (i.state != 1 && i.state != -1) || !in_rect(p, i.rect)) continue;
        if (i.kind > kItemText) return n;
        *lowestPassive = n;
    }
    return -1;
}

short uiset::GetHit(Point p, uitem** out) {
    short passive;
    const short n = scanHit(p, &passive);
    if (n >= 0) {
        if (out) *out = items[size_t(n)].get();
        return n;
    }
    // A box or text gives its number but no pointer, so callers can tell it from a control.
    if (out) *out = nullptr;
    return passive;
}

short uiset::Act(Point p) {
    if (owner) owner->resetTextFont();
    lastActed = -1;
    short passive;
    const short n = scanHit(p, &passive);
    // Boxes and texts do not react to a click.
    if (n < 0) return -1;
    // Holds while the item handles this click and is cleared afterwards; Option counts only
    // without Command and Control.
    optionClick = gAppInfos.optionKey && !gAppInfos.commandKey && !gAppInfos.controlKey ? 1 : 0;
    uitem* item = items[size_t(n)].get();
    // Must run before Selectitem moves the focus, since it confirms the field that still has it.
    if (n != focus) confirm_typing(*this);
    Selectitem(item, n, 0);
    lastActed = n;
    item->Act(this, p);
    optionClick = 0;
    return n;
}

int uiset::IdleHit(Point p, short n) {
    if (!valid(n) || !in_rect(p, items[size_t(n)]->info.rect)) return 0;
    items[size_t(n)]->Idle(this, p);
    return 1;
}

// An item leaving its hover look is drawn again with what lies under it:
// the hover drawing may have painted where the plain look paints nothing
// (an icon's transparent corners), and drawing the item alone would leave
// that on the screen.
void uiset::redrawAfterHover(short n) {
    const Rect r = items[size_t(n)]->info.rect;
    Draw(&r);
    if (owner) owner->flush();
}

void uiset::PreHilite(Point p) {
    if (!context()) return;
    short passive;
    const short control = scanHit(p, &passive);
    // hover names whatever lies under the pointer, boxes and texts included, whereas hovered names
    // the control that wears the hover look.
    hover = control >= 0 ? control : passive;
    if (control >= 0) {
        uitem* item = items[size_t(control)].get();
        const uint8_t k = item->info.kind;
        if (item->info.colourScheme != 1 &&
            (k == kItemPictButton || k == kItemGradation || k == kItemTextButton || k == kItemEditor)) {
            // The pointer is still on the same control, so there is nothing to draw again.
            if (hovered == control) return;
            if (valid(hovered) && items[size_t(hovered)]->info.kind != kItemEditor) {
                items[size_t(hovered)]->info.highlight = 0;
                redrawAfterHover(hovered);
            }
            // An item that is already highlighted keeps its look.
            if (item->info.highlight) return;
            item->PreHilite(this);
            hovered = control;
            if (owner) owner->flush();
            return;
        }
    }
    // The pointer is over nothing that takes a hover look, so the last control to have one goes
    // back to plain.
    if (hovered >= 0) {
        if (valid(hovered) && items[size_t(hovered)]->info.kind != kItemEditor) {
            uitem* old = items[size_t(hovered)].get();
            old->info.highlight = 0;
            redrawAfterHover(hovered);
        }
        hovered = -1;
    }
}

void uiset::emptyTypingBuffer() {
    typingLength = 0;
    typingTail = 0;
    typingBuffer[0] = 0;
}


// The first text or number field of the current layers with state 1 from
// start on, cyclically; −1 when there is none.
short uiset::nextField(short start) const {
    if (count <= 0 || items.empty()) return -1;
    const short total = std::min<short>(count, short(items.size()));
    for (short k = 0; k < total; ++k) {
        // With 5 items and start 3 the order is 3, 4, 0, 1, 2: one full round that tests start
        // first.
        const short n = short((start + k) % total);
        const e_uiteminfos& i = items[size_t(n)]->info;
        if (is_field_kind(i.kind) && isinlayer(i.layer) && i.state == 1) return n;
    }
    return -1;
}

short uiset::GetNextNumberItem(uitem** out) {
    const short total = std::min<short>(count, short(items.size()));
    if (total <= 0) return -1;
    // The search begins behind the focus, so the focused field comes last and is returned when it
    // is the sole one. With an empty set the function has returned above without writing to out.
    const short start = focus < 0 ? 0 : short((focus + 1) % total);
    const short n = nextField(start);
    if (out) *out = n >= 0 ? items[size_t(n)].get() : nullptr;
    return n;
}

// Tab moves the focus, Return and Enter confirm a field, and other keys go to the focused item. An
// active editor receives Tab, Return and Enter itself. The result is 1 when the key was used.
int uiset::Key(signed char key) {
    int result = 0;
    uitem* focused = valid(focus) ? items[size_t(focus)].get() : nullptr;
    if (key == 9) {
        if (focused && focused->info.kind == kItemEditor && focused->info.state == 1) {
            focused->Key(this, 9);
            result = 1;
        } else {
            // Confirms the old field while it still has the focus, then moves on.
            confirm_typing(*this);
            uitem* next = nullptr;
            const short n = GetNextNumberItem(&next);
            // Selectitem gives 0 for the field that already has the focus, so Tab with a single
            // field counts as not used.
            if (n >= 0) result = Selectitem(next, n, 9) == 1 ? 1 : 0;
        }
        emptyTypingBuffer();
    } else if (key == 13 || key == 3) {
        result = 1;
        if (focus < 0) {
            // nothing has the focus
        } else if (!focused) {
            emptyTypingBuffer();
        } else if (focused->info.kind == kItemEditor && focused->info.state == 1) {
            focused->Key(this, key);
        } else {
            // Emptied before the redraw, so that the field is drawn as confirmed.
            emptyTypingBuffer();
            // Return also gives up the focus, while Enter confirms and stays in the field.
            if (key == 13) {
                if (focused->info.kind != kItemEditor) focused->info.highlight = 0;
                Drawuitem(focus);
                if (owner) owner->Refresh();
                focus = -1;
                undoField = -1;
            } else {
                Drawuitem(focus);
                if (owner) owner->Refresh();
            }
        }
    } else {
        if (!focused || focused->info.state != 1) {
            keyResult = 0;
            return 0;
        }
        // Called ahead of the item's own Key, while the field still holds its value from before
        // this key.
        focused->info.highlight = 1;
        noteFieldUndo();
        result = focused->Key(this, key);
    }
    // Keeps the item's own result, which the return value reduces to 0 or 1.
    keyResult = static_cast<int16_t>(result);
    if (result && context() && owner) owner->flush();
    return result ? 1 : 0;
}

// Gives the focus to a text field, number field or editor and returns 1 when it moved. keyFlag is
// 0 for a click and 9 for Tab.
int uiset::Selectitem(uitem* item, short n, signed char keyFlag) {
    if (!item) return 0;
    // Comes before the focus test, so an Option-click opens the string dialog on the focused field
    // too. The text is edited in the shared buffer and taken back, clipped, when the hook returns
    // 1.
    if (gAppInfos.optionKey && item->info.kind == kItemEditText) {
        unsigned char* shared = gAppInfos.textBuffer;
        std::memcpy(shared, item->info.text, size_t(item->info.text[0]) + 1);
        if (gStringDialogHook && gStringDialogHook(shared) == 1) copy_text_clipped(item->info.text, shared);
    }
    if (n == focus) return 0;
    const uint8_t k = item->info.kind;
    if (k != kItemEditText && k != kItemNumber && k != kItemEditor) return 0;
    item->info.highlight = 1;
    if (k == kItemEditor) {
        // Only a click calls the editor's select; with Tab it gets the focus alone.
        if (keyFlag == 0) item->select(this);
    } else if (context()) {
        drawMode = -1;
        item->Draw(this);
    }
    // The old item is deselected while focus still names it; the number changes after that.
    if (valid(focus)) items[size_t(focus)]->deselect(this);
    focus = n;
    undoField = -1;
    if (context() && owner) owner->flush();
    return 1;
}

void uiset::Unselectall() {
    // Every field, item 0 included, loses its selection.
    for (short n = 0; valid(n); ++n) {
        uitem* item = items[size_t(n)].get();
        if (!is_field_kind(item->info.kind) || !item->info.highlight) continue;
        item->info.highlight = 0;
        // A field on a layer out of view loses its highlight without being drawn.
        if (isinlayer(item->info.layer)) Drawuitem(n);
    }
    focus = -1;
    undoField = -1;
}

// Follows a press on OK or Cancel until the button is released. It returns 1 when the release is
// inside the pressed button; which is then 1 for OK and 2 for Cancel.
int uiset::ActokCancel(Point p, short* which) {
    *which = 0;
    Rect r;
    short pressedIcon, releasedIcon, code;
    if (in_rect(p, okRect)) {
        // Icon numbers below 0 name cells of the picture sheets: OK is icon 5 pressed and 4
        // released.
        r = okRect, pressedIcon = -5, releasedIcon = -4, code = 1;
    } else if (in_rect(p, cancelRect)) {
        r = cancelRect, pressedIcon = -7, releasedIcon = -6, code = 2;
    } else {
        return 0;
    }
    *which = code;
    EDraw_PictItem(owner, r, pressedIcon, &pictStyle, 0);
    bool pressed = true;
    // ButtonTrue updates p while the button is held; the icon is drawn again only when the pointer
    // crosses the button's edge.
    while (owner && owner->ButtonTrue(&p)) {
        if (in_rect(p, r)) {
            *which = code;
            if (!pressed) EDraw_PictItem(owner, r, pressedIcon, &pictStyle, 0);
            pressed = true;
        } else if (pressed) {
            // Leaving OK turns the answer into 2, and coming back restores 1.
            if (code == 1) *which = 2;
            EDraw_PictItem(owner, r, releasedIcon, &pictStyle, 0);
            pressed = false;
        }
    }
    return in_rect(p, r) ? 1 : 0;
}

// ---- Drawing -------------------------------------------------------------------

void uiset::Draw(const Rect* r) {
    // With a rectangle, clips to it, repaints the background and draws the items that touch it.
    // Without one, draws the items over what is there, with neither background nor clip.
    cairo_t* ctx = context();
    if (r && ctx) {
        redrawRect = *r;
        cairo_save(ctx);
        cairo_new_path(ctx);
        cairo_rectangle(ctx, r->left, r->top, r->right - r->left, r->bottom - r->top);
        cairo_clip(ctx);
        // Presets run in groups of 32: 1 to 32 give group 0 and 33 to 64 group 1. Preset 0 or one
        // above 128 falls back to the plain colour.
        const int group = texturePreset > 0 ? (texturePreset - 1) / 32 : -1;
        if (group >= 0 && group <= 3) {
            drawTexturedBackground(ctx, short(group));
        } else {
            fill_rect(ctx, *r, uiColours[0]);
        }
    } else if (r) {
        redrawRect = *r;
    }
    drawMode = 1;
    if (ctx) {
        for (short n = 0; valid(n); ++n) {
            uitem* item = items[size_t(n)].get();
            if (!isinlayer(item->info.layer) || item->info.state == 2) continue;
            if (r && !Rect_Intersect(&item->info.rect, r)) continue;
            item->Draw(this);
        }
    }
    if (r && ctx) cairo_restore(ctx);
    // Drawn after the clip is lifted, so a button the rectangle touches is painted whole.
    if (buttonLayout && ctx) {
        if (!r || Rect_Intersect(&okRect, r)) EDraw_PictItem(owner, okRect, -4, &pictStyle, 0);
        if (!r || Rect_Intersect(&cancelRect, r)) EDraw_PictItem(owner, cancelRect, -6, &pictStyle, 0);
    }
}

// The texture covers the window's content; it is rendered once and kept
// until the preset, the tint or the content's size changes, so that the
// redraw of a small area only paints that area.
void uiset::drawTexturedBackground(cairo_t* ctx, short group) {
    const normalcolor tintColour = uiColours[0];
    const float tint[4] = {tintColour.red / 255.0f, tintColour.green / 255.0f, tintColour.blue / 255.0f,
                           tintColour.alpha / 255.0f};
    // The position within the group sets the strength: preset 40 is in group 1 with 7 / 32 =
    // 0.21875.
    const float amount = float((texturePreset - 1) % 32) / 32.0f;
    const Rect content = owner->contentRect();
    const BackgroundKey key{texturePreset, content.right - content.left, content.bottom - content.top, tintColour};
    const BackgroundKey& k = backgroundKey;
    // The kept picture is dropped before the new key is stored, so it is not taken for one made
    // with the new settings.
    if (k.preset != key.preset || k.width != key.width || k.height != key.height || k.tint.alpha != key.tint.alpha ||
        k.tint.red != key.tint.red || k.tint.green != key.tint.green || k.tint.blue != key.tint.blue)
        background.drop();
    backgroundKey = key;
    background.draw(ctx, content, [&](cairo_t* c) { ui_draw_texture_preset(c, group, tint, content, amount); });
}

void uiset::DrawFlush(const Rect* r) {
    Draw(r);
    if (context() && owner) owner->flush();
}

void uiset::Drawuitemptr(uitem* item) {
    if (!item || !context()) return;
    // An opaque item covers its whole rectangle and can be drawn alone. One that is not, or is
    // hidden, has its rectangle redrawn with background and neighbours; Draw skips hidden items,
    // which is how a hidden one disappears.
    if (item->isopaque() && item->info.state != 2) {
        drawMode = 0;
        item->Draw(this);
    } else {
        const Rect r = item->info.rect;
        Draw(&r);
    }
}

void uiset::Drawuitem(short n) {
    if (!valid(n) || !context()) return;
    Drawuitemptr(items[size_t(n)].get());
    owner->flush();
}

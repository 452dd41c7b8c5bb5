// The item container of a window or dialog: filled from a layout file, it
// shows its items by layer states, finds the item under the mouse, routes
// clicks, keys and hover, keeps the keyboard focus and the typing buffer,
// binds items to the owner's variables, redraws items and the background,
// and lays the items out again when the window is resized.
//
// Items are addressed by number, 0 to count − 1; every per-item operation
// given another number, or called on a container without items, does nothing.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/file_refs.h"
#include "ui/toolkit/item_owner.h"
#include "ui/toolkit/item_records.h"
#include "ui/toolkit/uitem.h"

struct ParsedLayout;

// The command callback that buttons call: 0 when handled.
using ItemCommandProc = int16_t (*)(Edoc* owner, int32_t command, char* data);
// Called for each item while resizing; may change dh and dv for it and the later items.
using ResizeProc = void (*)(class uiset* set, short itemNumber, short* dh, short* dv);

// The text-entry dialog the Option-click on a text field runs on the
// application's shared text buffer: 1 when confirmed. Set by the dialog.
extern int (*gStringDialogHook)(unsigned char* text);

// The editing keys of a text or number field (field_editing.cpp).
enum class FieldEdit : uint8_t { None, SelectAll, Copy, Cut, Paste, Undo, Start, End };

class uiset {
public:
    int16_t firstWord = 0;
    int16_t count = 0;
    int16_t layered = 0;
    int16_t currentState = 0;
    int16_t contentWidth = 0;
    int16_t contentHeight = 0;
    Rect bounds = {};
    Rect okRect = {};
    Rect cancelRect = {};
    uint8_t buttonLayout = 0;
    uint8_t masks[8][4] = {};
    unsigned char name[64] = {};
    ItemOwner* owner = nullptr;
    ItemCommandProc commandProc = nullptr;
    std::vector<std::unique_ptr<uitem>> items;
    // Digits typed into a number field (at most 15) or characters into a
    // text field (at most 31), length-prefixed.
    unsigned char typingBuffer[32] = {};
    int16_t typingLength = 0;
    // Typed characters after the caret (Home puts it before them all).
    int16_t typingTail = 0;
    // What the focused field held before its first edit, for Undo.
    int16_t undoField = -1;
    unsigned char undoText[256] = {};
    double undoValue = 0;
    int16_t focus = -1;
    int16_t lastActed = -1;
    int16_t hover = -1;
    int16_t hovered = -1;
    uint8_t optionClick = 0;
    int8_t drawMode = 1;
    normalcolor uiColours[5] = {};
    uiWorkColor workColours = {};
    Rect layoutRect = {};
    Rect redrawRect = {};
    int16_t keyResult = 0;
    int16_t texturePreset = 0;
    uiPictStyle pictStyle = {};
    // The textured background as last drawn, and what it was drawn from.
    KeptPicture background;
    struct BackgroundKey {
        int16_t preset;
        int32_t width, height;
        normalcolor tint;
    } backgroundKey = {};

    uiset() = default;
    ~uiset();
    uiset(const uiset&) = delete;
    uiset& operator=(const uiset&) = delete;

    // Reading layouts. Create reads the file "UI_" + number from the
    // application's resources folder. A file that cannot be opened or is
    // refused leaves the container as it was (the reason in KV_last_error).
    int Create(short layoutNumber, ItemOwner* newOwner);
    int Readuitems(frefinfos* fref, short layoutNumber, bool makeName);
    // The same from the file's bytes.
    int ReadLayoutBytes(std::span<const uint8_t> file);
    // Takes a parsed layout: initial state, header, one item per record.
    void Adopt(ParsedLayout&& layout);
    std::unique_ptr<uitem> Newuitem(long index, e_uiallinfos* record);

    cairo_t* context() const { return owner ? owner->context() : nullptr; }

    // Access and binding.
    uitem* Getuitem(short n) const;
    Rect GetuitemBox(short n) const;
    void SetuitemBox(short n, Rect r);
    void Offsetuitems(short dh, short dv);
    void SetCallBackCmdptr(ItemCommandProc proc, char* data);
    void SetOpcode(short n, int32_t command);
    void SetOpcodeNptr(short n, int32_t command, char* data);
    void SetuitemDataPointer(short n, char* data);
    void SetCustomProc(short n, ItemProc proc);
    void Setminmax(short n, float min, float max);
    void SetuitemEntries(short n, short entries);
    void SetuitemResID(short n, short resource);
    void SetuitemKind(short n, short variant);
    void SetuitemAltStyle(short n, short scheme);
    void SetuitemColors(short n, const normalcolor* c1, const normalcolor* c2);
    void SetuitemNameNR(short n, const unsigned char* text);
    void SetuitemName(short n, const unsigned char* text);
    // A text item's text longer than its record holds (Mac Roman), drawn
    // fitted to its box (see uitem_text::longText); the record keeps its
    // beginning. SetuitemName and SetuitemNameNR replace it.
    void SetuitemLongName(short n, const std::string& text);
    // The whole text the item shows (Mac Roman): its long text or its own.
    std::string GetuitemFullName(short n) const;
    // True when the item's long text was last drawn shortened.
    bool uitemTextShortened(short n) const;
    void SetuitemResName(short n, short listID, short index);
    void Hideuitem(short n, bool show);
    void Enableuitem(short n, signed char state);
    int uitemchanged(short n) const;
    void Invaluitem(short n);
    void Killuiset();

    // Layers and layout.
    int isinlayer(unsigned char layer) const;
    void CompTotalBox();
    int SwitchState(unsigned char state);
    void ResizeUI(Rect r, short mode, ResizeProc procedure);

    // Mouse and keys.
    short GetHit(Point p, uitem** out);
    short Act(Point p);
    int IdleHit(Point p, short n);
    void PreHilite(Point p);
    int Key(signed char key);
    // An editing key on the focused text or number field: 1 when one took it.
    int EditFocusedField(FieldEdit edit);
    // Keeps what the focused field holds for Undo, once per focus.
    void noteFieldUndo();
    short GetNextNumberItem(uitem** out);
    int Selectitem(uitem* item, short n, signed char keyFlag);
    void Unselectall();
    int ActokCancel(Point p, short* which);

    // Drawing.
    void Draw(const Rect* r);
    void DrawFlush(const Rect* r);
    void Drawuitem(short n);
    void Drawuitemptr(uitem* item);

    // Frames and colours of items.
    void getmaincolors(const e_uiteminfos* item, short unused = 0);
    Rect drauibounds(const e_uiteminfos* item, Rect r, short style);
    Rect getuibounds(const e_uiteminfos* item, Rect r, short style) const;
    short GetAltHilit(short pressed, short scheme, short state);
    void DrawRedRailBox(cairo_t* ctx, Rect r, uiWorkColor* colours, short position, short variant, short style,
                        signed char state);

    // Marks the rectangle for redraw in the owner's window.
    void invalidate(Rect r) const;
    void emptyTypingBuffer();

private:
    bool valid(short n) const { return n >= 0 && n < count && size_t(n) < items.size(); }
    short scanHit(Point p, short* lowestPassive) const;
    void markItem(uitem* item) const;
    short nextField(short start) const;
    void redrawAfterHover(short n);
    void drawTexturedBackground(cairo_t* ctx, short group);
};

// Typed characters of number fields: the value after the key; the key result
// of the container says what happened (0 nothing, 1 typed or changed, 2
// doubled or halved).
double char2double(uiset* set, char key, double value);
int32_t char2int32(uiset* set, char key, int32_t value);

// 1 when the rectangles share a non-empty area.
int Rect_Intersect(const Rect* a, const Rect* b);

// The item classes of windows. `uitem` is the interface between the container
// and its items: 21 operations in a fixed order. Each kind has its class;
// until a class gets its own drawing and behaviour it keeps its kind and
// record and draws as a box: its frame and its face.
#pragma once

#include <cstdint>
#include <string>

#include "ui/toolkit/cell_grid.h"
#include "ui/toolkit/item_records.h"
#include "ui/toolkit/kept_picture.h"
#include "ui/toolkit/number_values.h"
#include "ui/toolkit/vector_pads.h"

class uiset;
class Edoc;

// The procedure of custom items and of the number family:
// (item, data, message, point); message −1 installed, 0 click, 1 draw, 10 hover.
using ItemProc = void (*)(e_uiteminfos* item, char* data, short message, Point* p);

class uitem {
public:
    explicit uitem(const e_uiallinfos& record);
    virtual ~uitem() = default;

    virtual void Killuitem();
    virtual void Draw(uiset* set);
    virtual void Act(uiset* set, Point p);
    virtual int Key(uiset* set, signed char key);
    virtual void Idle(uiset* set, Point p);
    virtual void PreHilite(uiset* set);
    virtual void SetTFontlook(signed char size, signed char font, signed char style);
    virtual void SetTstyle(signed char style);
    virtual void SetDefaults();
    virtual void SetResID(short resource);
    virtual void SetEntries(short count);
    virtual void Setminmax(float min, float max);
    virtual int32_t GetOpcode();
    virtual void SetOpcode(int32_t opcode, char* data);
    virtual void SetDataPointer(char* data);
    virtual e_uitextinfos* GetTinf();
    virtual void* GetNinf();
    virtual void deselect(uiset* set);
    virtual void select(uiset* set);
    virtual bool isopaque();
    virtual void Msg(char* text, short a, short b, short c);

    e_uiteminfos info;
    // The whole record, for the classes that take more of it.
    e_uiallinfos record;
    // The item's procedure and its data (custom items and the number family).
    ItemProc procedure = nullptr;
    char* data = nullptr;
};

// True while the container still holds the item and its window is not
// closing: a command may have closed the window or emptied the container,
// and then the item is gone (compared by address only).
bool item_still_held(const uiset* set, const uitem* item);

// Boxes: frame, colour fill, gradients, texture or picture (uitem_box.cpp).
class uitem_Box : public uitem {
public:
    using uitem::uitem;
    ~uitem_Box() override;
    void Killuitem() override;
    void Draw(uiset* set) override;
    void SetDefaults() override;
    void SetResID(short resource) override;
    bool isopaque() override;
    // Display variants 10 and above draw the image this points to, owned elsewhere.
    cairo_surface_t** imageReference = nullptr;
    // What the effects drew for a radial (6) or texture (8) box, kept until
    // what it was drawn from changes, so redraws only paint it again.
    struct EffectKey {
        uint8_t variant;
        int32_t width, height;  // a 16-bit rectangle may be 65,535 wide
        int16_t resource;
        normalcolor colour1, colour2;
    };
    KeptPicture effect;
    EffectKey effectKey = {};

private:
    void drawEffect(cairo_t* ctx, Rect inner);
};

class uitem_text : public uitem {
public:
    explicit uitem_text(const e_uiallinfos& record);
    void SetTFontlook(signed char size, signed char font, signed char style) override;
    void SetTstyle(signed char style) override;
    e_uitextinfos* GetTinf() override;
    bool isopaque() override;
    void Act(uiset* set, Point p) override;
    void Draw(uiset* set) override;
    void SetDefaults() override;
    e_uitextinfos textStyle;
    // A text longer than the record holds (Mac Roman, up to 255 bytes),
    // drawn instead of it on one line, shortened between words with an
    // ellipsis when the box is too narrow; empty for none.
    std::string longText;
    bool longTextShortened = false;  // as last drawn

protected:
    // Draws the frame: the inner rectangle and the text's colour (the UI
    // colour while hovered); false when there is nothing to draw into.
    bool drawFrame(uiset* set, Rect* inner, normalcolor* colour);
};

// Push buttons with a text: the command goes to the owner on the press
// (uitem_text_button.cpp).
class uitem_textButton : public uitem_text {
public:
    explicit uitem_textButton(const e_uiallinfos& record);
    void Act(uiset* set, Point p) override;
    void PreHilite(uiset* set) override;
    void SetDefaults() override;
    int32_t GetOpcode() override { return opcode; }
    void SetOpcode(int32_t command, char* commandData) override;
    int32_t opcode;
    char* opcodeData = nullptr;
};

// Editable text fields (uitem_edit_text.cpp).
class uitem_editText : public uitem_text {
public:
    explicit uitem_editText(const e_uiallinfos& record);
    void Draw(uiset* set) override;
    void Act(uiset* set, Point p) override;
    int Key(uiset* set, signed char key) override;
    void SetDefaults() override;
    // The string shown and edited: the item's own text until the owner binds one.
    unsigned char* textPointer;
};

// Buttons drawn from pictures (uitem_pict_button.cpp).
class uitem_pictButton : public uitem {
public:
    explicit uitem_pictButton(const e_uiallinfos& record);
    void Draw(uiset* set) override;
    void Act(uiset* set, Point p) override;
    void PreHilite(uiset* set) override;
    void SetDefaults() override;
    bool isopaque() override;
    int32_t GetOpcode() override { return opcode; }
    void SetOpcode(int32_t command, char* commandData) override;
    int32_t opcode;
    char* opcodeData = nullptr;
};

// Number fields with their slider (uitem_number.cpp); the base of the
// scrollers, check boxes, choosers, vectors and gradations.
class uitem_number : public uitem_text {
public:
    explicit uitem_number(const e_uiallinfos& record);
    void Draw(uiset* set) override;
    void Act(uiset* set, Point p) override;
    int Key(uiset* set, signed char key) override;
    void SetDefaults() override;
    void SetEntries(short count) override { entries = count; }
    void Setminmax(float min, float max) override;
    void SetDataPointer(char* pointer) override { data = pointer; }
    void* GetNinf() override { return &data; }

    // The built-in slider: mode 1 draws it and answers 1; mode 0 follows the
    // mouse from the click when it lies on the slider's track (answers 1),
    // else answers 0 at once.
    int Scroller(uiset* set, Rect slider, Rect field, char* variable, short mode, short scheme);
    // The variable and the range the layout gives.
    NumberRef variable() const { return {data, valueType}; }
    NumberRange range() const { return {minimum, maximum, valueFormat}; }
    // The field (the whole item from display variant 4 on) and the slider.
    void parts(Rect* field, Rect* slider) const;
    // The whole item drawn again over the container's background, flushed.
    void redraw(uiset* set);
    // Follows the mouse from the click on the rail, writing the variable and
    // redrawing at each move (Option: optionShift); the last position.
    int32_t followRail(uiset* set, const RailGeometry& rail, int32_t pos, int optionShift);
    // An integer field with arrows (extras 1 or 3).
    bool integerArrows() const;

    int16_t entries;
    uint8_t valueFormat;
    uint8_t extras;  // 1 arrows, 2 label, 3 both
    float minimum;
    float maximum;
    int16_t valueType;
    int16_t spare = 0;
    Point mouse = {};  // the click being handled, where the slider looks start
    int8_t pressedArrow = 0;  // while an arrow is held: 1 the left, 2 the right
};

// The field of a number item: frame, text and integer arrows.
void drawvarpointervalue(uiset* set, uitem_number* item, char* data);
// The field's text in the inner rectangle, by the item's state.
void Draw_FloatItem(uiset* set, uitem_number* item, Rect* inner, double value);
void Draw_intItem(uiset* set, uitem_number* item, Rect* inner, int32_t value);
// Integer arrows: 0 both in their colour, 1 the left one pressed, 2 the right one.
void Draw_intItemArrows(uiset* set, Rect inner, short which);

// The arrow boxes and the rail of a scroller look.
struct ScrollerParts {
    Rect leftBox, rightBox;
    RailGeometry rail;
};

// Stand-alone sliders in three looks (uitem_scroller.cpp).
class uitem_scroller : public uitem_number {
public:
    using uitem_number::uitem_number;
    void Draw(uiset* set) override;
    void Act(uiset* set, Point p) override;
    void SetDefaults() override;
    // Draws (mode 1) or follows the mouse (mode 0); the final position, and
    // in result 1 or 2 when the left or right arrow was pressed.
    int32_t Do_ScrollItem(uiset* set, Rect r, int32_t pos, short mode, short* result);
    int32_t Do_pictScrollItem(uiset* set, Rect r, int32_t pos, short mode, short* result);
    int32_t Do_RedScrollItem(uiset* set, int32_t pos, short mode, short* result);

private:
    int32_t run(uiset* set, short mode, short* result);
    // A click on the rail follows the mouse; one in an arrow box presses it
    // and answers it in result.
    int32_t trackLook(uiset* set, const ScrollerParts& parts, int32_t pos, int optionShift, short* result);
};
// The rail of the scroll-bar look with its knob at x.
void DrawHRailBox(cairo_t* ctx, Rect r, const uiWorkColor* colours, short knob, short style);

// Check boxes, toggles and picture selectors on a 16-bit variable
// (uitem_checkbox.cpp).
class uitem_checkbox : public uitem_number {
public:
    using uitem_number::uitem_number;
    void Draw(uiset* set) override;
    void Act(uiset* set, Point p) override;
    void SetDefaults() override;
};

// The choice base: nothing of its own.
class uitem_chooser : public uitem_number {
public:
    explicit uitem_chooser(const e_uiallinfos& record);
    void Draw(uiset*) override {}
    void Act(uiset*, Point) override {}
    void SetDefaults() override {}
};

// Groups of radio buttons laid out as a grid of cells (uitem_radiobuttons.cpp).
class uitem_radiobuttons : public uitem_chooser {
public:
    explicit uitem_radiobuttons(const e_uiallinfos& record);
    void Draw(uiset* set) override;
    void Act(uiset* set, Point p) override;
    void SetDefaults() override;
    void SetEntries(short count) override;
    void DrawAllitems(uiset* set, BoxArray* grid, short chosen);
    void DrawPictitem(uiset* set, BoxArray* grid, short index, short framed, bool chosen);
    void Draw_RadioTlistItem(uiset* set, Rect* cell, short index, signed char chosen);
    // The grid of the entries in the item (the frame drawn when it has one).
    BoxArray grid(uiset* set);
    // Cell i's rectangle and the cell under p, by the variant's order.
    Rect cell(const BoxArray& g, short i) const;
    short hit(const BoxArray& g, Point p) const;

private:
    // While the mouse is followed, the cell drawn as chosen.
    bool tracking_ = false;
    short trackedCell_ = -1;
};
// One radio button: its icon and the entry's text of the string list.
void Draw_RadioItem(uiset* set, e_uiteminfos* item, e_uitextinfos* style, Rect* cell, short listID, short index,
                    bool chosen);

// Drawn as boxes (frame and face) until their classes draw themselves.
// Vectors edited as bars, curves, colour bars, a disk pad or lit spheres
// (uitem_multivector.cpp). The spare word is the busy flag of a drag.
class uitem_multivector : public uitem_number {
public:
    using uitem_number::uitem_number;
    void Draw(uiset* set) override;
    void Act(uiset* set, Point p) override;
    int Key(uiset*, signed char) override { return 0; }
    void SetDefaults() override;
    // Draws (drawFlag 1) or follows the mouse from the click (0).
    void Common(uiset* set, Rect inner, short drawFlag, Point* click);
    // 16-bit bars: drawn when click is null, else tracked.
    void do_intvec(uiset* set, Rect area, BarColourProc proc, Point* click);

private:
    void setFourthColour(uiset* set);
    BarColourProc barProc() const { return reinterpret_cast<BarColourProc>(reinterpret_cast<void (*)()>(procedure)); }
};
// An array of colours as a gradient edited colour by colour, or a grid of
// cells to choose from (uitem_cgradation.cpp). The class word is the cell chosen.
class uitem_cgradation : public uitem_number {
public:
    using uitem_number::uitem_number;
    void Draw(uiset* set) override;
    void Act(uiset* set, Point p) override;
    void PreHilite(uiset* set) override;
    int Key(uiset*, signed char) override { return 0; }

private:
    void paintCell(uiset* set, const BoxArray& grid, short i, bool selected);
};

// The procedure of a custom-list pop-up: (pop-up window, item, rectangle,
// index, message, data); installed with SetCustomProc through
// popup_list_proc_as_item_proc.
using PopUpListProc = void (*)(Edoc* window, uitem* item, Rect* r, short index, short message, void* data);
// Through the generic function pointer type: each procedure is called only
// through its own type.
inline ItemProc popup_list_proc_as_item_proc(PopUpListProc proc) {
    return reinterpret_cast<ItemProc>(reinterpret_cast<void (*)()>(proc));
}

// Pop-up menus bound to a 16-bit variable: string-list menus, picture grids
// and custom lists (uitem_popmenu.cpp).
class uitem_popmenu : public uitem_text {
public:
    explicit uitem_popmenu(const e_uiallinfos& record);
    void Draw(uiset* set) override;
    void Act(uiset* set, Point p) override;
    void SetDefaults() override;
    void SetEntries(short count) override { entries = count; }
    void SetDataPointer(char* pointer) override { data = pointer; }
    void* GetNinf() override { return &data; }

    void Draw_textpopItem(uiset* set, Rect* inner, short value);
    short PopUpDlog(uiset* set, Rect* item, Point where, short resource, short current, short variant, short notify);
    short UserPopUpDlog(uiset* set, Rect* item, Point where, short resource, short current, short variant,
                        short notify);
    void ActDirect(uiset* set, Point where, short* value);

    int16_t entries;
    uint8_t kindByte1;
    uint8_t kindByte2;
    uint32_t kindWord1;
    uint32_t disableMask;  // bit i − 1 greys entry i of a string-list menu

private:
    int16_t value() const;
    PopUpListProc listProc() const { return reinterpret_cast<PopUpListProc>(reinterpret_cast<void (*)()>(procedure)); }
};

// A swatch bound to one colour, with an opacity strip from display variant
// 1 on (uitem_colorpop.cpp).
class uitem_colorpop : public uitem {
public:
    using uitem::uitem;
    void Draw(uiset* set) override;
    void Act(uiset* set, Point p) override;
    void SetDefaults() override;
    void SetDataPointer(char* pointer) override { data = pointer; }
};

// Items whose drawing, clicks and hover go to the owner's procedure
// (uitem_custom.cpp).
class uitem_custom : public uitem {
public:
    explicit uitem_custom(const e_uiallinfos& record);
    void Draw(uiset* set) override;
    void Act(uiset* set, Point p) override;
    void Idle(uiset* set, Point p) override;
    void SetDefaults() override;
    void SetDataPointer(char* pointer) override { data = pointer; }
};

// The editor an editor item of display variant 4 and above hosts.
class EditorDelegate {
public:
    virtual ~EditorDelegate() = default;
    virtual void Refresh() = 0;
    virtual void Act(Point p) = 0;
    virtual int Key(signed char key) = 0;
    virtual void Draw(const Rect* r) = 0;
    virtual void Idle(Point p) = 0;
};

// The editor of an editor item of display variant 3 and below: a nested
// container with its focus flag and procedures.
struct EditorRecord {
    uiset* nested = nullptr;
    int16_t focus = 0;
    void (*act)(EditorRecord* record, Point p) = nullptr;
    int16_t (*key)(Edoc* owner, signed char key, EditorRecord* record) = nullptr;
    void (*idle)(EditorRecord* record, Point p) = nullptr;
};

// Items that host an editor and hand it drawing, clicks, keys and hover
// (uitem_xeditor.cpp).
class uitem_xeditor : public uitem {
public:
    using uitem::uitem;
    void Draw(uiset* set) override;
    void Act(uiset* set, Point p) override;
    int Key(uiset* set, signed char key) override;
    void Idle(uiset* set, Point p) override;
    void PreHilite(uiset* set) override;
    void SetDefaults() override;
    void select(uiset* set) override;
    void deselect(uiset* set) override;
    // The form used is chosen by the display variant: the object from 4 on.
    EditorDelegate* delegateObject = nullptr;
    EditorRecord* delegateRecord = nullptr;

private:
    bool objectForm() const { return info.displayVariant >= 4; }
    void redrawFrame(uiset* set);
    void forwardIdle(Point p);
};

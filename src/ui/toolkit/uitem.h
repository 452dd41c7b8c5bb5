// The item classes of windows. `uitem` is the interface between the container
// and its items: 21 operations in a fixed order. Each kind has its class;
// until a class gets its own drawing and behaviour it keeps its kind and
// record and draws as a box: its frame and its face.
#pragma once

#include <cstdint>

#include "ui/toolkit/item_records.h"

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
    cairo_surface_t* effectPicture = nullptr;
    EffectKey effectKey = {};
    bool effectPictureOpaque = false;

private:
    void drawEffect(cairo_t* ctx, Rect inner);
    void dropEffectPicture();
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
};

// Items that send a command.
class uitem_textButton : public uitem_text {
public:
    explicit uitem_textButton(const e_uiallinfos& record);
    // Drawn as a box (frame and face) until the class draws itself.
    void Draw(uiset* set) override { uitem::Draw(set); }
    int32_t GetOpcode() override { return opcode; }
    void SetOpcode(int32_t command, char* commandData) override;
    int32_t opcode;
    char* opcodeData = nullptr;
};

class uitem_editText : public uitem_text {
public:
    explicit uitem_editText(const e_uiallinfos& record);
    // Drawn as a box (frame and face) until the class draws itself.
    void Draw(uiset* set) override { uitem::Draw(set); }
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

class uitem_number : public uitem_text {
public:
    using uitem_text::uitem_text;
    // Drawn as a box (frame and face) until the class draws itself.
    void Draw(uiset* set) override { uitem::Draw(set); }
    void SetDataPointer(char* pointer) override { data = pointer; }
};
class uitem_scroller : public uitem_number {
public:
    using uitem_number::uitem_number;
};
class uitem_checkbox : public uitem_number {
public:
    using uitem_number::uitem_number;
};
class uitem_chooser : public uitem_number {
public:
    using uitem_number::uitem_number;
};
class uitem_radiobuttons : public uitem_chooser {
public:
    using uitem_chooser::uitem_chooser;
};
class uitem_multivector : public uitem_number {
public:
    using uitem_number::uitem_number;
};
class uitem_cgradation : public uitem_number {
public:
    using uitem_number::uitem_number;
};

class uitem_popmenu : public uitem_text {
public:
    using uitem_text::uitem_text;
    // Drawn as a box (frame and face) until the class draws itself.
    void Draw(uiset* set) override { uitem::Draw(set); }
    void SetDataPointer(char* pointer) override { data = pointer; }
};

class uitem_colorpop : public uitem {
public:
    using uitem::uitem;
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

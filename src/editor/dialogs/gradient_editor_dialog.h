// The gradient editor (layout 1031): a working copy of one palette with its
// red, green and blue curves, the palette operations (some by a dragged
// amount), resampling, and the palette library: store, pick, delete, read
// and write its file. The caller's palette takes the result only on OK; the
// library changes at once.
#pragma once

#include <cstdint>

#include "colour/palette.h"
#include "editor/dialogs/gradient_edit_rules.h"
#include "ui/toolkit/dialog_frame.h"

inline constexpr short kGradientEditorLayout = 1031;
inline constexpr short kResampleList = 148;

class IB_GradEdit_dlog : public IBbasedlog {
public:
    IB_GradEdit_dlog();

    Point position{};
    cpalettelib* library = nullptr;
    cpalette* target = nullptr;
    cpalette working{};
    GradientCurves curves{};
    int16_t channel = 0;

    // Binds the items to the working palette and the curves.
    void SetupUiset();
    // The curves and entry counts from the working palette.
    void UpdateUiset();
    // The amount drag of an operation from source into target.
    void colortransform(const cpalette* source, cpalette* targetPalette, short operation);
    int Run();
    long mouse(Point where) override;
    void idle(Point where) override;

private:
    void readLibrary();
    void writeLibrary();
};

int do_GradEdit_dlog(cpalette* palette, cpalettelib* library, Point where);
int16_t do_GradEdit_Command(Edoc* dialog, int32_t command, char* data);
// The library pop-up at the mouse: 1 when a library palette was copied into palette.
int ChooseColorGrad(uiset* items, cpalettelib* library, cpalette* palette, Rect box);

void install_gradient_editor();

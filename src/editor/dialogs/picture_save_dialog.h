// The picture save options (layout 1025): the picture's size, free or from
// a preset, its file format, one picture per keyframe, and a still preview
// at the chosen aspect. OK writes the preset, size and per-key switch into
// the render settings; the format and the remembered custom size are
// written as soon as they change, whatever the answer.
#pragma once

#include <cstdint>

#include "editor/dialogs/dialog_previews.h"
#include "editor/dialogs/picture_save_rules.h"
#include "ui/toolkit/dialog_frame.h"

struct sfuncSystem;

inline constexpr short kPictureSaveLayout = 1025;

class savepict_dlog : public IBbasedlog {
public:
    savepict_dlog();

    sfuncSystem* world = nullptr;
    uint8_t* settings = nullptr;  // the render settings in the preferences
    PictureSaveValues values;
    int16_t format = 0;           // item 6, written back at once
    DialogStill preview;          // item 8's still

    // Item 8 renders its still again.
    void renewPreview();

    void SetupUiset();
    int Run();
    void Refresh() override;
    void CallbackDraw() override;
    long key(signed char c, int16_t* answerOut) override;
    long mouse(Point where) override;
    void idle(Point where) override;

private:
    void sizeEdited();
};

// 1 on OK, 0 otherwise (also when the dialog cannot be built).
int do_savepict_dlog(sfuncSystem* world, uint8_t* renderSettings);
// Command 7 redraws the preview; 'ok  ' ends the loop; 0 for every command.
int16_t do_savepict_Command(Edoc* dialog, int32_t command, char* data);
void savepict_previewproc(e_uiteminfos* item, char* data, short message, Point* p);

// The animation and camera set-up (layout 1124): the length and frame
// rate, the animation mode and time curve, the camera path options, the
// random motion's timing, the view, and one camera value of every key at a
// time as an envelope, with a still, a four-frame and a played preview.
// Everything it edits lives in the world; node parameters, palette and
// colour function are put back when it closes, since previews change them.
#pragma once

#include <cstdint>

#include "editor/dialogs/anim_setup_rules.h"
#include "editor/dialogs/dialog_previews.h"
#include "ui/toolkit/dialog_frame.h"
#include "ui/toolkit/kept_picture.h"

struct sfuncSystem;

inline constexpr short kAnimSetupLayout = 1124;

class AnimSetup_dlog : public IBbasedlog {
public:
    AnimSetup_dlog();

    sfuncSystem* world = nullptr;
    AnimSetupValues values;
    int32_t framePreviews = 0;  // four-frame previews drawn
    DialogStill still;   // item 38's picture
    KeptPicture frames;  // item 39's

    // Item 38 or 39 renders again.
    void renewPreview(short item);

    void SetupUiset();
    void GetCamValues();
    void findRanges();
    int Run();
    void Refresh() override;
    void CallbackDraw() override;
    long key(signed char c, int16_t* answerOut) override;
    long mouse(Point where) override;
    void idle(Point where) override;

    int keyCount() const;
    // The follow-up of an item whose value changed (clicked or typed).
    void followUp(short item);
    void setState();
    // Scale (23) or offset (26) by dragging from the item.
    void dragEnvelope(bool scale);
};

// 1 on OK, else 0.
int do_AnimSetup_dlog();
// Commands 13, 20..23, 26, 35..37 and 'ok  '; −9874 for others and without a dialog.
int16_t do_AnimSetup_Command(Edoc* dialog, int32_t command, char* data);
void camEnvelopproc(e_uiteminfos* item, char* data, short message, Point* p);
void Mpreviewproc(e_uiteminfos* item, char* data, short message, Point* p);
void previewframesproc(e_uiteminfos* item, char* data, short message, Point* p);

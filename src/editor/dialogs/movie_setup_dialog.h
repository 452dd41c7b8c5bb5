// The movie export set-up (layout 1030): output kind, size or standard
// format, frame rate, the range as frames and time codes, compression and
// the sound track, with a still and a played preview. The movie settings
// are edited on a decoded copy written back by OK and "OK without
// rendering"; the compression settings and the sound file's name are
// written as soon as they are chosen.
#pragma once

#include <cstdint>

#include "editor/dialogs/dialog_previews.h"
#include "editor/dialogs/movie_setup_rules.h"
#include "platform/file_refs.h"
#include "ui/toolkit/dialog_frame.h"

struct sfuncSystem;

inline constexpr short kMovieSetupLayout = 1030;

class QTsetup_dlog : public IBbasedlog {
public:
    QTsetup_dlog();

    sfuncSystem* world = nullptr;
    uint8_t* settings = nullptr;  // the render settings in the preferences
    MovieSetupValues values;
    unsigned char state = 0;
    DialogStill still;  // item 33's picture

    // Item 33 renders its still again.
    void renewStill();

    void SetupUiset();
    void UpdateValues();
    void updatemainmode();
    void updatesfps();
    void updateFramesSE(int which);
    int Run();
    void Refresh() override;
    void CallbackDraw() override;
    long mouse(Point where) override;
    void idle(Point where) override;

    MovieSetupContext setupContext() const;
    // What OK and play hand the world and the audio graph.
    void storeIntoWorld();
    void renewTexts();

private:
    void setRanges(int16_t largestSide);
    void drawItems(std::initializer_list<short> list);
};

// 1 on OK; 0 on Cancel, Escape and "OK without rendering" (which keeps the
// settings without exporting).
int do_QTsetup_dlog(sfuncSystem* world, uint8_t* renderSettings);
int16_t do_QTsetup_Command(Edoc* dialog, int32_t command, char* data);
void QTpreviewproc(e_uiteminfos* item, char* data, short message, Point* p);

// The sound file chosen in the dialog during this run: the preferences keep
// only its name. Empty until one is chosen.
extern FSRef gMovieSoundTrack;

// The picture and movie input set-up dialog (layout 1033): one of the
// world's eight input slots (chosen by item 5's pop-up), its 160 × 120
// preview (20), replace (11) and delete (13), and for a movie the playback
// mode (1), the start time (2, 3, 4, or set from the position 6 by item 8),
// de-interlacing (19) and the animation length matched to it (14).
#pragma once

#include <cstdint>

#include "editor/dialogs/movie_input_rules.h"
#include "ui/toolkit/dialog_frame.h"

class inputmoviesetup_dlog : public IBbasedlog {
public:
    inputmoviesetup_dlog();

    PMinput* input = nullptr;
    sfuncSystem* world = nullptr;
    int16_t slot = 0;
    int16_t playMode = 0;
    TimeCode startTime{};
    int16_t deinterlace = 0;
    double position = 0;
    int32_t startFrame = 0;

    void SetupUiset();
    void UpdateValues();
    // 1 when the dialog ended with OK.
    int Run();
    // Draws the preview for message 1 (the start frame) or 33 (the position).
    void DrawPreview(short message);
    // Draws the newest preview once the current events are handled.
    void AskPreview(short message);
    void CallbackDraw() override;
    void Refresh() override;
    long key(signed char c, int16_t* answerOut) override;
    long mouse(Point where) override;
    void idle(Point where) override;
    void DisplayMessage(const unsigned char* text);

    // The commands 5, 8, 11, 13, 14.
    void ChooseSlot();
    void SetStart();
    void Replace();
    void Delete();
    void MatchLength();

private:
    void startChanged();
    void showSlot(short s);
    short pendingPreview = 0;
};

// 1 when confirmed with OK, else 0.
int do_inputmoviesetup_dlog(sfuncSystem* world);
// Commands 5, 8, 11, 13, 14 and 'ok  '; −9874 for others and without a dialog.
int16_t do_inputmoviesetup_Command(Edoc* dialog, int32_t command, char* data);
void previewmovieproc(e_uiteminfos* item, char* data, short message, Point* p);
// The slot pop-up's entries: a 64 × 48 thumbnail and the slot's name.
void myChannelPopUp(Edoc* window, uitem* item, Rect* r, short slot, short message, void* data);

// Fills the document commands' picture and movie input entry.
void install_movie_input_dialog();

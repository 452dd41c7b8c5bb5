// The master inputs dialog (layout 1034): how master inputs 3 to 8 are fed
// (the mode, item 4), the six values the modes use (A..F, items 2, 6, 9, 12,
// 15, 18, live in the world while edited), the tempo of the time cycles
// (39), and where live audio comes from: an input device and channel (23,
// 24) or a sound file (28, 29), chosen by item 30, with the analysis gain
// (22) and smoothing (38). A change of mode or source stores everything at
// once; the rest is stored on OK.
#pragma once

#include <cstdint>

#include "editor/dialogs/master_input_rules.h"
#include "platform/file_refs.h"
#include "ui/toolkit/dialog_frame.h"

struct sfuncSystem;

class masterinput_dlog : public IBbasedlog {
public:
    masterinput_dlog();

    sfuncSystem* world = nullptr;
    InputDeviceList devices{};
    bool devicesBuilt = false;
    unsigned char channelNames[kMaxChannelNames][256] = {};
    long channelCount = 0;
    MasterInputFields fields;

    void SetupUiset();
    void UpdateValues();
    // Stores the fields in the world and the preferences.
    void StoreSettings();
    // 1 when the dialog ended with OK.
    int Run();
    void CallbackDraw() override;
    void Refresh() override;
    long key(signed char c, int16_t* answerOut) override;
    long mouse(Point where) override;
    void idle(Point where) override;

private:
    void buildChannels();
    void tempoChanged();
};

// 1 when confirmed with OK, else 0.
int do_masterinput_dlog(sfuncSystem* world);
// Command 29 (choose the sound file) and 'ok  '; −9874 for others and
// without a dialog.
int16_t do_masterinput_Command(Edoc* dialog, int32_t command, char* data);
void myAudioInputpop(Edoc* window, uitem* item, Rect* r, short index, short message, void* data);
void myAISourcepop(Edoc* window, uitem* item, Rect* r, short index, short message, void* data);

// The sound-file chooser of command 29: 1 with the file chosen. Tests
// replace it.
extern int (*gMasterSoundFileDialog)(FSRef* chosen);
// The sound file chosen last in this run (the preferences keep its name only).
const FSRef& master_sound_file();

// Fills the document commands' and the tree Edit menu's master-input entries.
void install_master_input_dialog();

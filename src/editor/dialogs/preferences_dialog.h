// The preferences dialog (layout 1029): the noise octave count (applied to
// the world at once), the sound pitch, the seed of the random tables (at
// once with Option, or rebuilt from the stored seed by item 17), the frame
// size and its standard format, the preview reduction and the mouse-wheel
// option. Its result tells the document window what to do: 0 nothing
// (cancelled), 1 nothing more, 2 render again, 3 lay the window out again.
#pragma once

#include <cstdint>

#include "engine/evaluation/video_format.h"
#include "ui/toolkit/dialog_frame.h"

inline constexpr short kPreferencesLayout = 1029;

class preferences_dlog : public IBbasedlog {
public:
    preferences_dlog();

    int32_t changed = 0;   // 1 once the world's rendering changed (octaves, tables)
    int16_t octaves = 0;   // edited copies
    int16_t seed = 0;
    int16_t reduction = 0;
    int16_t pitch = 0;          // the preferences' pitch, written back at once
    VideoFormatRecord format{};  // the preferences' format record, written back at once
    uint8_t formatBefore[kVideoFormatBytes] = {};  // the record at opening, put back by Cancel

    // Binds the items and copies the record's sizes and rate.
    void SetupUiset();
    // Fills and runs the dialog; the result above.
    int Run();
    void Refresh() override;
    void CallbackDraw() override;
    long key(signed char c, int16_t* answerOut) override;
    long mouse(Point where) override;
    void idle(Point where) override;

private:
    void writeInPlace();
};

int do_preferences_dlog();
// Command 17 rebuilds the random tables from the stored seed; 'ok  ' and
// the close box end the loop; −9874 for others and a null dialog.
int16_t do_preferences_Command(Edoc* dialog, int32_t command, char* data);

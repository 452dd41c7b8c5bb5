// The window of a long export: the picture growing (when there is one) and,
// under it, a band with a bar of how far the export is, what it does ("Frame
// 37 of 100") and a Cancel button. Movies, picture sequences, pictures and
// sound files all show their progress through it, and it takes the events
// that came meanwhile, so the program stays responsive and a click on Cancel
// or a press of Escape stops the export.
#pragma once

#include <cairo.h>

#include <memory>
#include <string>

#include "platform/geometry.h"
#include "platform/inner_loops.h"

class IBPopUpdlog;
class Edoc;

inline constexpr int kProgressBandHeight = 26;
inline constexpr int kProgressCancelWidth = 64;
// The band is never narrower than this, so that its text and button fit
// beside a small picture.
inline constexpr int kProgressLeastWidth = 320;

// The window's size for a picture shown w × h (0 × 0: the band alone).
Rect export_progress_window(int w, int h);
// Where the picture of w × h stands in that window, centred above the band.
Rect export_progress_picture(int w, int h);

class ExportProgress {
public:
    // A centred temporary window for a picture shown w × h, with the band under it.
    ExportProgress(int w, int h);
    ~ExportProgress();
    ExportProgress(const ExportProgress&) = delete;
    ExportProgress& operator=(const ExportProgress&) = delete;

    cairo_t* context() const;
    // Where the picture is shown, in the window.
    Rect pictureRect() const { return picture_; }
    // The Cancel button, in the window.
    Rect cancelRect() const;
    // Draws the band (done 0..1), then takes the events that came: true when
    // the user asked to stop since the band first showed (a press on Cancel,
    // or of Escape), or said yes when asked whether Quit may stop it; true
    // from then on, with nothing asked again. A band opened while a Quit (or
    // a window's close) waits or runs never shows: true at its first look,
    // asking nothing, so the export ends before it has written anything.
    bool show(double done, const std::string& text);
    Edoc* window() const;

private:
    // A press on Cancel or of Escape since the last look.
    bool stopAsked();

    // Quit (or the document window's close) asked meanwhile: the user is
    // asked whether the export may stop.
    bool quitMayStop();

    InnerLoopScope loop_{InnerLoop::kExport};
    std::unique_ptr<IBPopUpdlog> window_;
    Rect picture_{};
    int width_ = 0;
    // The presses on the window and of Escape already looked at.
    unsigned presses_ = 0, escapes_ = 0;
    // The user asked to stop (or let a Quit or a close stop) the export.
    bool stopping_ = false;
};

// What the band of the export running now last showed, or of the last
// export once it has closed (the editor's probe reports it); progress is
// null when no export runs.
struct ExportProgressShown {
    const ExportProgress* progress = nullptr;
    double done = 0;
    std::string text;
};
const ExportProgressShown& export_progress_shown();

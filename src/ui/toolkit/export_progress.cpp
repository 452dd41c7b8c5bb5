#include "ui/toolkit/export_progress.h"

#include <algorithm>

#include "engine/evaluation/render_job.h"
#include "platform/message_boxes.h"
#include "ui/toolkit/event_loop_hooks.h"
#include "ui/toolkit/slider_tracking.h"  // point_in
#include "ui/toolkit/temp_window.h"
#include "ui/toolkit/twindow.h"
#include "ui/toolkit/window_host.h"

namespace {

constexpr short kPopUpClass = 3;
ExportProgressShown gShown;

}  // namespace

const ExportProgressShown& export_progress_shown() { return gShown; }

Rect export_progress_window(int w, int h) {
    const int width = std::clamp(std::max(w, kProgressLeastWidth), 0, 32767);
    const int height = std::clamp(std::max(h, 0), 0, 32767 - kProgressBandHeight) + kProgressBandHeight;
    return Rect{0, 0, int16_t(height), int16_t(width)};
}

Rect export_progress_picture(int w, int h) {
    const Rect r = export_progress_window(w, h);
    const int width = r.right;
    const int left = (width - std::clamp(w, 0, width)) / 2;
    return Rect{0, int16_t(left), int16_t(r.bottom - kProgressBandHeight), int16_t(left + std::clamp(w, 0, width))};
}

ExportProgress::ExportProgress(int w, int h) {
    Rect r = export_progress_window(w, h);
    width_ = r.right;
    picture_ = export_progress_picture(w, h);
    // An export that would begin while a Quit or a window's close waits or
    // runs is stopped as its Cancel would stop it, unshown and unasked: the
    // Quit that ended the window before it (its settings, answered Cancel)
    // was the user's answer already.
    if (loop_.ended_before_begun()) {
        stopping_ = true;
        return;
    }
    window_.reset(OpenTempWindow(kPopUpClass, &r, 1, 0));
    if (window_) window_->openContext();
    // Over the document it exports, where its Cancel can be reached.
    if (window_ && window_->host) window_->host->standAbove(gCurDoc);
    // Only what comes once the band shows may stop the export: the click
    // that began it (OK in a dialog) is no press on Cancel.
    if (window_ && window_->host) presses_ = window_->host->pressesOn(nullptr);
    escapes_ = gEscapePressesSeen ? gEscapePressesSeen() : 0;
    gShown = ExportProgressShown{this, 0.0, std::string()};
}

ExportProgress::~ExportProgress() {
    // What it showed last stays for the probe.
    if (gShown.progress == this) gShown.progress = nullptr;
}

cairo_t* ExportProgress::context() const { return window_ ? window_->ctx : nullptr; }

Edoc* ExportProgress::window() const { return window_.get(); }

Rect ExportProgress::cancelRect() const {
    const int top = picture_.bottom;
    return Rect{int16_t(top + 3), int16_t(width_ - kProgressCancelWidth + 3), int16_t(top + kProgressBandHeight - 3),
                int16_t(width_ - 3)};
}

bool ExportProgress::show(double done, const std::string& text) {
    if (loop_.ended_before_begun()) return true;
    done = std::clamp(done, 0.0, 1.0);
    gShown.done = done;
    gShown.text = text;
    if (cairo_t* c = context()) {
        const double band = picture_.bottom, width = width_;
        cairo_save(c);
        cairo_set_source_rgb(c, 0, 0, 0);
        cairo_rectangle(c, 0, band, width, kProgressBandHeight);
        cairo_fill(c);
        const double barWidth = std::max(0.0, width - kProgressCancelWidth);
        cairo_set_source_rgb(c, 0.15, 0.3, 0.6);
        cairo_rectangle(c, 0, band, barWidth * done, kProgressBandHeight);
        cairo_fill(c);
        const Rect b = cancelRect();
        cairo_set_source_rgb(c, 0.75, 0.75, 0.75);
        cairo_rectangle(c, b.left, b.top, b.right - b.left, b.bottom - b.top);
        cairo_fill(c);
        cairo_set_source_rgb(c, 0, 0, 0);
        cairo_move_to(c, b.left + 7, band + kProgressBandHeight - 8);
        cairo_show_text(c, "Cancel");
        // The text stays on the bar's side of the button.
        cairo_rectangle(c, 0, band, barWidth, kProgressBandHeight);
        cairo_clip(c);
        cairo_set_source_rgb(c, 1, 1, 1);
        cairo_move_to(c, 6, band + kProgressBandHeight - 8);
        cairo_show_text(c, text.c_str());
        cairo_restore(c);
        window_->flush();
    }
    // The events that came meanwhile, in one poll: a key tapped within it
    // stays down in the key table until the next, for the export's own check.
    if (gFetchEventsHook) gFetchEventsHook();
    else if (window_ && window_->host) window_->host->pollEvents();
    // Once the user has said stop, that is the answer for this export until
    // it has ended: the blocks under way still finish and look at the band
    // meanwhile, and a Quit or a close that asked must not ask again.
    if (!stopping_) stopping_ = stopAsked() || quitMayStop();
    return stopping_;
}

bool ExportProgress::quitMayStop() {
    if (!loop_.end_asked()) return false;
    // Asked once per Quit (or close): the question's own loop keeps the
    // export where it is.
    const char* question = loop_.end_asked_for() == LoopRequest::kClose
                               ? "Korvane was asked to close the window while an export runs. Stop the export and close?"
                               : "Korvane was asked to quit while an export runs. Stop the export and quit?";
    if (ask_warning_text(question)) return true;
    // An Escape that answered the question Cancel was its own, not the
    // export's: kept, the export goes on.
    if (gEscapePressesSeen) escapes_ = gEscapePressesSeen();
    inner_loop_end_refused();
    return false;
}

bool ExportProgress::stopAsked() {
    bool stop = false;
    // Every press of Escape counts, however short: it is counted as it
    // comes, not read from the keys as they are now.
    if (gEscapePressesSeen) {
        const unsigned escapes = gEscapePressesSeen();
        stop = escapes != escapes_;
        escapes_ = escapes;
    }
    if (window_ && window_->host) {
        Point where{};
        const unsigned presses = window_->host->pressesOn(&where);
        stop = stop || (presses != presses_ && point_in(where, cancelRect()));
        presses_ = presses;
    }
    return stop;
}

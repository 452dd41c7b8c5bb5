// The feedback window of movie, picture-sequence and sound exports: a
// document window that shows each frame in its preview rectangle and the
// progress text in the band at its bottom (orange on dark red).
#pragma once

#include "media/movie_export.h"

class Edoc;

class ExportFeedbackWindow final : public ExportFeedback {
public:
    explicit ExportFeedbackWindow(Edoc* window) : window_(window) {}
    // Draws the frame (when given) and the text; stopping is left to the abort key.
    int show(const AccessPix* frame, const Rect& previewrect, const unsigned char* text) override;

private:
    Edoc* window_;
};

/*
 * Paints an export's frame, when there is one, and then its progress text into a window it does
 * not own, drawing nothing if the window or its context is missing.
 */
#include "ui/toolkit/export_feedback_window.h"

#include "colour/pixel_buffer.h"
#include "platform/float_rect.h"
#include "ui/toolkit/edoc.h"

int ExportFeedbackWindow::show(const AccessPix* frame, const Rect& previewrect, const unsigned char* text) {
    if (!window_ || !window_->context()) return 0;
    if (frame && frame->base) {
        // Edges become origin and size: left 10 and right 330 give x 10, width 320.
        const FloatRect box{float(previewrect.left), float(previewrect.top), float(previewrect.right - previewrect.left),
                            float(previewrect.bottom - previewrect.top)};
        QZ_DrawAccessPix(frame, window_->context(), box);
    }
    // normalcolor is {alpha, red, green, blue}.
    window_->TextDisplay(text, normalcolor{128, 0, 0, 32}, normalcolor{255, 255, 128, 0});
    return 0;
}

// Temporary windows without items: pop-up menus of items, the colour pop-up,
// previews and full-screen windows. Whoever opens one deletes it.
#pragma once

#include "ui/toolkit/edoc.h"
#include "ui/toolkit/interface_pictures.h"  // QZ_LoadUIImage

class IBPopUpdlog : public Edoc {
public:
    IBPopUpdlog(short windowClass, normalcolor colour);
    ~IBPopUpdlog() override;

    void* timer = nullptr;  // a timer a user installs on the window, removed with it
    int32_t words[4] = {};

    // Sizes and shows the window: centred without a point, else just below
    // the point and kept on the point's screen; its edge stroked dark grey.
    void SetWindowShow(const Point* where, short width, short height);
    // Shows the interface picture in the window, its top-left at (1, margin).
    void SetWindowPictSize(short picture, const Point* where, short margin, short extraWidth, short extraHeight);
    void CallbackColorPaint(char* data, const Rect* r, normalcolor colour);

    // Removes the timer; set by the interface library.
    static inline void (*removeTimer)(void* timer) = nullptr;
};

// Makes a temporary window of the class with black content and shows it by
// the placement: 2 the main display below its top, 3 and 1 centred with r's
// size, a picture sized to it and centred, others at r. r becomes the port.
IBPopUpdlog* OpenTempWindow(short windowClass, Rect* r, short placement, short picture);

// Where drawn text fell against the box it was drawn for, recorded while
// the check is on (tests, and the editor's probe for screenshot tests): a
// label wider or taller than its item is cut or runs into its neighbours.
// The text drawing helpers note what they draw. Main thread only.
#pragma once

#include <string>
#include <vector>

struct DrawnText {
    std::string text;  // UTF-8
    double boxLeft = 0, boxTop = 0, boxRight = 0, boxBottom = 0;
    double inkLeft = 0, inkTop = 0, inkRight = 0, inkBottom = 0;  // in the same user space
    // True when the ink leaves the box by more than the tolerance (pixels).
    bool overflows(double tolerance = 0.5) const {
        return inkLeft < boxLeft - tolerance || inkRight > boxRight + tolerance || inkTop < boxTop - tolerance ||
               inkBottom > boxBottom + tolerance;
    }
};

// Turning the record on or off empties it.
void record_drawn_texts(bool on);
bool drawn_texts_recorded();
std::vector<DrawnText>& drawn_texts();
// Keeps the text while the record is on (a long record keeps its first texts).
void note_drawn_text(DrawnText text);

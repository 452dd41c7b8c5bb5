/*
 * Logs drawn texts in memory while recording is switched on.
 */
#include "colour/drawn_texts.h"

namespace {
bool gRecordTexts = false;
std::vector<DrawnText> gDrawnTexts;
constexpr size_t kMostKept = 50000;
}  // namespace

void record_drawn_texts(bool on) {
    gRecordTexts = on;
    // Switching off clears too, so read the log first.
    gDrawnTexts.clear();
}

bool drawn_texts_recorded() { return gRecordTexts; }

std::vector<DrawnText>& drawn_texts() { return gDrawnTexts; }

void note_drawn_text(DrawnText text) {
    // At 50000 entries, further texts are dropped.
    if (gRecordTexts && gDrawnTexts.size() < kMostKept) gDrawnTexts.push_back(std::move(text));
}

// Whether the document changed: rather than a mark in every command, item
// and dialog, what Save would write is compared before and after each thing
// the user does in the window, so no change can slip by unmarked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class IB_MainDoc;
struct sfuncSystem;

// The bytes Save would write for the world now (the document record with
// the preferences' sound settings, then the compiled trees), leaving the
// world as it was: the renumbering and recounting a save does are undone.
std::vector<uint8_t> document_bytes(sfuncSystem* world);

// Writes those bytes as the whole file at path: a copy of the document
// that leaves the world as it was (the undo copy, the probe's). False, the
// error said, when the file cannot be written.
bool save_document_copy(sfuncSystem* world, const std::string& path);

// Marks the window's document modified when, at the end of the scope, what
// Save would write differs from what it would have written at its start.
// Watches nothing when the document is already modified, while the window
// renders or exports (the world is in use), and when the scope replaced the
// document (a new one, one opened or saved: that sets its own state).
class DocumentChangeWatch {
public:
    explicit DocumentChangeWatch(IB_MainDoc* doc);
    ~DocumentChangeWatch();
    DocumentChangeWatch(const DocumentChangeWatch&) = delete;
    DocumentChangeWatch& operator=(const DocumentChangeWatch&) = delete;

private:
    IB_MainDoc* doc_;
    uint32_t generation_ = 0;
    bool watching_ = false;
    std::vector<uint8_t> before_;
};

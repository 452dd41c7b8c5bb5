// A world of its own for a file read beside the document shown: an open
// dialog's preview, or a batch looking at what its documents read before it
// writes anything. The document, the clipboards, undo and the sound
// runtime's copy of the world never change.
#pragma once

#include <memory>

struct sfuncSystem;

class ScratchWorld {
public:
    // A copy of the program's world (its tables, lanes and settings) asking
    // nothing for a moved input and with no sound runtime; null (get())
    // when there is no program world or the copy cannot be had.
    ScratchWorld();
    // Everything a read allocated in it is freed with it.
    ~ScratchWorld();
    ScratchWorld(const ScratchWorld&) = delete;
    ScratchWorld& operator=(const ScratchWorld&) = delete;
    sfuncSystem* get() { return world_.get(); }
    // Emptied, its inputs freed and showing the program's pictures.
    void clear();

private:
    std::unique_ptr<sfuncSystem> world_;
};

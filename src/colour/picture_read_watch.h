// A picture read that takes a while leaves the program answering: the
// decoder runs on a thread of its own while the thread that asked for the
// picture looks through the program's watch (its events fetched, a Quit or
// Escape taken), which may stop the read. The decoder's source then gives
// no more bytes, so the decoder ends at its next read. A read shorter than
// a moment is only waited for: the events wait for it, as they always have.
#pragma once

#include <atomic>
#include <functional>

#include <cairo.h>

struct PictureReadWatch {
    void (*begin)() = nullptr;  // the read has run a moment
    bool (*look)() = nullptr;   // every few milliseconds after: true stops the read
    void (*end)() = nullptr;    // the read has ended, stopped or not
};

// Installs the watch for the reads asked on the calling thread (the
// program's main thread); reads on other threads are not watched.
void set_picture_read_watch(const PictureReadWatch& watch);

// While one stands, the picture reads asked on its thread (a worker's, which
// no watch looks at) stop once *stop is set, as when the watch stops them:
// the worker's cancel reaches the decoder too.
class PictureReadStopScope {
public:
    explicit PictureReadStopScope(const std::atomic<bool>* stop);
    ~PictureReadStopScope();
    PictureReadStopScope(const PictureReadStopScope&) = delete;
    PictureReadStopScope& operator=(const PictureReadStopScope&) = delete;

private:
    const std::atomic<bool>* kept_;
};

// Runs read, which reads through a source stopped by the word it is given,
// watched when asked on the watch's thread (not inside a watched read).
// *stopped: the watch (or the thread's stop word) asked the read to stop.
cairo_surface_t* watched_picture_read(const std::function<cairo_surface_t*(const std::atomic<bool>& stop)>& read,
                                      bool* stopped);

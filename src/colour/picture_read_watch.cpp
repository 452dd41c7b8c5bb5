/*
 * Runs a picture read on a worker thread while the asking thread waits, calls the watch's hooks
 * and passes a stop on through an atomic flag. With a stop scope standing, no watch set, a watched
 * read under way or another thread asking, the read runs directly on its caller.
 */
#include "colour/picture_read_watch.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

// A read shorter than this is not watched; past it the watch looks at this pace.
constexpr auto kQuietTime = std::chrono::milliseconds(250);
constexpr auto kLookPace = std::chrono::milliseconds(20);

PictureReadWatch gWatch;
thread_local const std::atomic<bool>* tStop = nullptr;
std::thread::id gWatchThread;
// Keeps a read asked from inside a hook from starting a second watch.
bool gWatching = false;

// The read's end, as the worker tells it.
struct Ending {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;

    void finish() {
        {
            // Without the lock, the notice could fall between the waiter's check and its sleep and
            // be missed.
            std::lock_guard<std::mutex> hold(mutex);
            done = true;
        }
        ended.notify_all();
    }
    // True once the read has ended, waiting for it up to `most`.
    bool wait(std::chrono::milliseconds most) {
        std::unique_lock<std::mutex> hold(mutex);
        return ended.wait_for(hold, most, [this] { return done; });
    }
};

}  // namespace

// Keeping the former word lets scopes nest.
PictureReadStopScope::PictureReadStopScope(const std::atomic<bool>* stop) : kept_(tStop) { tStop = stop; }
PictureReadStopScope::~PictureReadStopScope() { tStop = kept_; }

void set_picture_read_watch(const PictureReadWatch& watch) {
    gWatch = watch;
    gWatchThread = std::this_thread::get_id();
}

cairo_surface_t* watched_picture_read(const std::function<cairo_surface_t*(const std::atomic<bool>& stop)>& read,
                                      bool* stopped) {
    *stopped = false;
    if (tStop) {
        cairo_surface_t* image = read(*tStop);
        *stopped = tStop->load();
        return image;
    }
    std::atomic<bool> stop{false};
    if (!gWatch.look || gWatching || std::this_thread::get_id() != gWatchThread) return read(stop);
    Ending ending;
    cairo_surface_t* image = nullptr;
    std::thread worker;
    try {
        worker = std::thread([&] {
            image = read(stop);
            ending.finish();
        });
    } catch (const std::system_error&) {
        return read(stop);
    }
    // A 100 ms read calls no hook; a 300 ms one gets begin at 250, then looks about every 20.
    if (!ending.wait(std::chrono::duration_cast<std::chrono::milliseconds>(kQuietTime))) {
        gWatching = true;
        if (gWatch.begin) gWatch.begin();
        // After a stop, look is not called again, but the wait lasts until the read returns.
        while (!ending.wait(kLookPace))
            if (!stop.load() && gWatch.look()) stop.store(true);
        if (gWatch.end) gWatch.end();
        gWatching = false;
    }
    // The worker may still be notifying, so ending must outlive it.
    worker.join();
    *stopped = stop.load();
    return image;
}

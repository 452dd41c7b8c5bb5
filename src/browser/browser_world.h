// The browser's worlds and what it does with a document in one: emptying a
// world before a read, the worker's own world, and reading a document and
// rendering it as the development renderer does.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "colour/access_pix.h"
#include "treefiles/sound_settings.h"

struct sfuncSystem;

namespace browser {

// Seconds the preview of the selected document may take before it is given up.
inline constexpr double kRenderSeconds = 20.0;
// The work a thumbnail may cost, in seconds of one processor: its render is
// given up once it has taken that much of all the processors it uses, so a
// folder of documents whose work multiplies does not hold the machine.
inline constexpr double kThumbnailWorkSeconds = 8.0;
// The reason of a thumbnail given up for its budget, as the page shows it.
inline constexpr char kTooSlowToPreview[] = "too slow to preview";

// What kept a document's picture from showing. read_and_render alone
// decides it, and failure_label alone says what a slot shows for it.
enum class Failure : uint8_t {
    kNone,         // drawn
    kUnreadable,   // the reader refused the file (its version, its bytes)
    kTooSlow,      // its render ran out of its time
    kNotRendered,  // read, but its render failed (memory, a refused input)
    kCoreBusy,     // another render held the render core: nothing is wrong with the document
    kStopped,      // stopped from outside (a new page or selection, a pause, quit)
};

// What a slot or the preview says of a document that shows no picture;
// empty for a failure that is only a wait (busy, stopped), never shown.
std::string failure_label(Failure failure);

// The wall-clock seconds a thumbnail rendered in that many bands may take.
double thumbnail_seconds(int bands);

// A rendered picture that owns its pixels.
struct Picture {
    AccessPix pix{};
    Picture() = default;
    Picture(Picture&& other) noexcept;
    Picture& operator=(Picture&& other) noexcept;
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    ~Picture();
    bool empty() const { return pix.base == nullptr; }
};

// Empties the world's tree and compiled trees and gives each of the eight
// picture/movie inputs the default picture again.
void Korvane_kill(sfuncSystem* world);

// A full world of its own (tables, lanes, palette library as the program's
// world has them) that never becomes the program's world. Made on the thread
// that owns `from`.
std::unique_ptr<sfuncSystem> make_second_world(sfuncSystem* from);

// How a document is read and drawn: the thumbnail (the slot's size, no
// antialias) or the preview (twice the size, antialiased).
enum class RenderKind : uint8_t { kThumbnail, kPreview };

// Empties the world, reads the document into it (its settings into sound
// when not null) and renders it at width × height for a thumbnail, twice
// that for a preview. True with the picture in out; false with the reader's
// or the render's reason (kTooSlowToPreview for a thumbnail past its
// budget) and, when failure is not null, what kind of failure it was. Stops
// early, between blocks, when *cancel becomes true (false, empty reason,
// kStopped). Messages and beeps go where the calling thread sends them.
bool read_and_render(sfuncSystem* world, const std::string& path, int width, int height, RenderKind kind,
                     soundsettings* sound, const std::atomic<bool>* cancel, Picture* out, std::string* reason,
                     Failure* failure = nullptr);

// The same read alone (the world keeps the document): 1 read, else the reason.
bool read_document(sfuncSystem* world, const std::string& path, soundsettings* sound, std::string* reason);

// The document's version word, or 0 when it has none (not a regular file,
// shorter than two bytes).
int document_version(const std::string& path);

// Writes the document in the world back over path in the current format
// with its settings (atomic). False when the name cannot be kept or the
// write fails.
bool rewrite_document(sfuncSystem* world, const std::string& path, const soundsettings& sound);

}  // namespace browser

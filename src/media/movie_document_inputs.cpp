/*
 * Sorts a document's input files into movies (1), picture lists (2) and neither (0), and opens one
 * into an input slot. The public function at the end puts the two file-local functions into a
 * global hook table, through which they are reached. Opening applies the same test as sorting, so
 * the kind reported and the way a file is opened agree.
 */
#include "media/movie_document_inputs.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/core/world.h"
#include "media/image_lists.h"
#include "media/movie_input.h"
#include "platform/file_refs.h"
#include "platform/mac_roman.h"
#include "platform/numeric.h"
#include "treefiles/document_file.h"

namespace {

// Linux has no file type codes: these endings name movies.
constexpr const char* kMovieEndings[] = {"mov", "mp4", "m4v", "mkv", "webm", "dv", "avi", "mpg", "mpeg", "ogv"};

// Takes the text after the last dot: "Clip.01.MOV" gives "mov". A name without a dot gives an
// empty string, which matches no movie ending.
std::string lower_ending(const std::string& name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return {};
    std::string ending = name.substr(dot + 1);
    // tolower is undefined for negative values, which the bytes of non-ASCII names can be as plain
    // char.
    std::transform(ending.begin(), ending.end(), ending.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ending;
}

std::string name_of(const frefinfos* file) {
    std::string utf8;
    PSTRING_2_HFS(file->name, &utf8);
    return utf8;
}

int kind_of_input(const frefinfos* file) {
    const std::string ending = lower_ending(name_of(file));
    for (const char* movie : kMovieEndings)
        if (ending == movie) return 1;
    // The list test takes a mutable pointer, so it gets a copy and the caller's reference stays as
    // it was.
    frefinfos probe = *file;
    return ILIST_haslistimages(&probe) ? 2 : 0;
}

// A failed open returns -1 before the slot is touched; on success the record stays alive in the
// slot.
int install_input(sfuncSystem* world, PMinput* slot, const frefinfos* file) {
    const bool isMovie = kind_of_input(file) == 1;
    auto* record = new MovieInfosRecord;
    FSRef ref{frefinfos_path(file)};
    // The record owns the list reference, also when the install fails.
    frefinfos* list = isMovie ? nullptr : new frefinfos(*file);
    if (QZ_installMovie(record, &ref, list, false, isMovie) != 0) {
        QZ_releaseMovie(record);
        delete record;
        return -1;
    }
    slot->movie = record;
    slot->pix = record->pix;
    slot->kind = record->kind;
    slot->timeScale = record->timescale;
    slot->frameRate = record->fps;
    slot->depthCopy = record->depth;
    slot->frameCount = record->framecount;
    if (!isMovie) {
        // A picture list plays at 25 pictures a second whatever the
        // animation's rate: its frames are counted in the animation's frames.
        const double rate = world->anim.frameRate >= 1.0 ? world->anim.frameRate : 1.0;
        slot->frameCount = std::max<int32_t>(1, sat_trunc_i32(record->framecount * 25.0 / rate));
    }
    return 0;
}

}  // namespace

void install_movie_document_inputs() {
    gMovieInputHooks.kindOf = kind_of_input;
    gMovieInputHooks.install = install_input;
}

/*
 * Registers with a RunNames the paths a render takes its input from, each with a phrase saying
 * what the file is. The phrases are put together by the small helpers from a quoted name and, when
 * given, the document's name. The document entry point adds the document itself and then hands its
 * world to the input walk; a document's sound named only by text goes through a separate path
 * builder.
 */
#include "media/render_reads.h"

#include <cstring>
#include <filesystem>
#include <string>

#include "engine/core/world.h"
#include "media/image_lists.h"
#include "media/movie_input.h"
#include "media/sound_runtime.h"
#include "platform/derived_names.h"
#include "platform/file_refs.h"
#include "platform/mac_roman.h"

namespace {

std::string in_quotes(const std::string& utf8) { return "\"" + visible_name(utf8) + "\""; }

std::string quoted_name(const unsigned char* name) {
    std::string utf8;
    PSTRING_2_HFS(name, &utf8);
    return in_quotes(utf8);
}

std::string of_document(const std::string& documentName) {
    return documentName.empty() ? " of the document" : " of the document " + in_quotes(documentName);
}

}  // namespace

void run_reads_render_inputs(RunNames* names, const sfuncSystem* world, const std::string& documentName) {
    if (!names || !world) return;
    for (const PMinput& in : world->inputs) {
        if (in.kind == 0 || in.kind == kKindBorrowedPicture) continue;
        const std::string what = "the input " + quoted_name(in.name) + of_document(documentName);
        names->reads(in.file.path(), what);
        // For an owned picture the pointer is not read as a movie record, so only the slot's own
        // file is added.
        const auto* movie = in.kind == kKindOwnedPicture ? nullptr : static_cast<const MovieInfosRecord*>(in.movie);
        if (!movie) continue;
        names->reads(movie->fileref.path, what);
        if (!movie->listref) continue;
        // A list reads its pictures by number, from 0 to its count.
        frefinfos picture = *movie->listref;
        for (int32_t n = 0; n <= movie->framecount; ++n)
            if (ILIST_setImageNumber(picture.name, n))
                names->reads(frefinfos_path(&picture),
                             "a picture of the list input " + quoted_name(in.name) + of_document(documentName));
    }
    const auto* sound = static_cast<const IBAUgraph*>(world->soundRuntime);
    if (sound && sound->soundFileFlag)
        names->reads(frefinfos_path(&sound->sourceInfos.file),
                     "the sound file " + quoted_name(sound->sourceInfos.file.name) + of_document(documentName));
}

void run_reads_document(RunNames* names, const std::string& document, const sfuncSystem* world) {
    if (!names) return;
    names->reads(document, "the document " + in_quotes(std::filesystem::path(document).filename().string()));
    // A null world still leaves the document itself registered.
    run_reads_render_inputs(names, world);
}

std::string document_sound_path(const std::string& document, const std::string& soundName) {
    // "/a/b/doc" gives "/a/b/" plus the name, "/doc" gives "/" plus the name, and a bare "doc"
    // gives "./" plus the name.
    const size_t slash = document.find_last_of('/');
    return (slash == std::string::npos ? std::string(".") : document.substr(0, slash)) + "/" + soundName;
}

void run_reads_document_sound(RunNames* names, const std::string& document, const std::string& soundName) {
    // An empty name would otherwise register the folder's path as a sound file.
    if (!names || soundName.empty()) return;
    names->reads(document_sound_path(document, soundName),
                 "the sound file " + in_quotes(soundName) + of_document(std::filesystem::path(document).filename().string()));
}

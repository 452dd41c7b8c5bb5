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

std::string quoted_name(const unsigned char* name) {
    std::string utf8;
    PSTRING_2_HFS(name, &utf8);
    return "\"" + visible_name(utf8) + "\"";
}

}  // namespace

void run_reads_render_inputs(RunNames* names, const sfuncSystem* world) {
    if (!names || !world) return;
    for (const PMinput& in : world->inputs) {
        if (in.kind == 0 || in.kind == kKindBorrowedPicture) continue;
        const std::string what = "the input " + quoted_name(in.name) + " of the document";
        names->reads(in.file.path(), what);
        const auto* movie = in.kind == kKindOwnedPicture ? nullptr : static_cast<const MovieInfosRecord*>(in.movie);
        if (!movie) continue;
        names->reads(movie->fileref.path, what);
        if (!movie->listref) continue;
        // A list reads its pictures by number, from 0 to its count.
        frefinfos picture = *movie->listref;
        for (int32_t n = 0; n <= movie->framecount; ++n)
            if (ILIST_setImageNumber(picture.name, n))
                names->reads(frefinfos_path(&picture), "a picture of the list input " + quoted_name(in.name));
    }
    const auto* sound = static_cast<const IBAUgraph*>(world->soundRuntime);
    if (sound && sound->soundFileFlag)
        names->reads(frefinfos_path(&sound->sourceInfos.file),
                     "the sound file " + quoted_name(sound->sourceInfos.file.name) + " of the document");
}

void run_reads_document(RunNames* names, const std::string& document, const sfuncSystem* world) {
    if (!names) return;
    names->reads(document, "the document \"" + visible_name(std::filesystem::path(document).filename().string()) + "\"");
    run_reads_render_inputs(names, world);
}

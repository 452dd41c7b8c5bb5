/*
 * Empties picture/movie input records, letting the kind tag decide how the pixels or movie are let
 * go.
 */
#include "engine/core/pm_input_services.h"

#include "colour/pixel_buffer.h"
#include "engine/core/world.h"

MovieReleaseProc gReleaseMovieHook = nullptr;

void clear_PMinput(PMinput* input) {
    if (input->kind == kKindOwnedPicture) {
        if (input->pix.base) QZ_DisposeAccessPix(&input->pix);
        input->pix.base = nullptr;
    } else if (input->kind == kKindBorrowedPicture) {
        input->pix.base = nullptr;
    } else if (input->kind != 0 && input->frameCount > 0) {
        if (gReleaseMovieHook) gReleaseMovieHook(input);
    }
    // The tag is cleared after the branches that test it; a second call then finds 0 and releases
    // nothing.
    input->kind = 0;
    input->file.clear();
    input->namesMissingFile = 0;
}

void init_PMinput(sfuncSystem* world) {
    for (PMinput& input : world->inputs) input = PMinput{};
}

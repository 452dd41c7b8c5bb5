/*
 * Brings a cleared world to a working state and offers the services that reseed its tables and
 * supply its pictures. Korvane_worldinit publishes the world pointer, which
 * Korvane_opendefaultpicture later reads, so it has to run first.
 */
#include "engine/core/world_init.h"

#include <cstring>
#include <string>

#include "colour/palette_library.h"
#include "colour/picture_files.h"
#include "platform/app_infos.h"
#include "engine/shading/geographic_colours.h"
#include "engine/animation/keyframe_store.h"
#include "engine/editing/tree_lifecycle.h"
#include "engine/core/world.h"
#include "engine/core/world_tables.h"
#include "platform/c_random.h"
#include "platform/file_refs.h"
#include "platform/mem_pool.h"
#include "platform/message_boxes.h"
#include "platform/pascal_string.h"
#include "engine/core/pm_input_services.h"

void Korvane_worldinit(sfuncSystem* world, void*, char programFlag) {
    gKorvaneWorld = world;
    world->programFlag = static_cast<uint8_t>(programFlag);

    world->paletteLib = static_cast<cpalettelib*>(AddMemObject(&gMemPool, kPaletteLibraryBlock));
    // The library is initialised before the file is read into it, so a missing file leaves the
    // built-ins in place.
    init_cpalettelib(world->paletteLib);
    FSRef found;
    if (MakeFileFSRef(&gAppInfos.resourcesFolder, kPalettesFileName, &found)) {
        world->palettesFile.keep(found.path);
        read_cpalettelib(world->paletteLib, found.path);
    }
    if (MakeFileFSRef(&gAppInfos.presetsFolder, kStructuresPresetsName, &found))
        world->structuresPresets.keep(found.path);
    else if (programFlag == 1)
        do_warning_dlog(kWarningLayout, kMessagePresetsMissing, 0);

    world->samplesPerCall = kBlock;
    arb_Init(world);
    arb_presetinit(world, 2, 0);
    arb_init_Tables(world);
    Anim_Init(&world->anim);
    write_geographic_colours(world);
    world->askMissingInputs = 0;
}

void SetRndTempTables(sfuncSystem* world, int seed) {
    // Seeding must come before the rebuild, which draws on the generator; seeds 0 and −5 both give
    // the tables of 7778.
    KV_srandom(static_cast<uint32_t>(seed >= 1 ? seed : kDefaultSeed));
    arb_init_Tables(world);
}

int Korvane_opendefaultpicture(void*) {
    sfuncSystem* world = gKorvaneWorld;
    // Cleared before loading, so a failed load leaves no old pixel pointer behind.
    world->defaultPicture.base = nullptr;
    unsigned char name[256];
    pstring_from_c(name, kDefaultPictureName);
    frefinfos file{};
    xEFILE_make(&gAppInfos.resourcesFolder, name, &file);
    return QZ_LoadImageToAccessPix(&world->defaultPicture, &file, false);
}

void Korvane_UseXInput(PMinput* input, const AccessPix* picture, const unsigned char* name) {
    clear_PMinput(input);
    // The first byte is the length, so "Main" copies 5 bytes.
    if (name) std::memcpy(input->name, name, size_t(name[0]) + 1);
    input->kind = kKindBorrowedPicture;
    // Copies the picture's description, not its pixels, so the caller must keep them alive while
    // the input uses them.
    input->pix = *picture;
    input->frameCount = 0;
}

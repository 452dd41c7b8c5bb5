#include "engine/core/program_startup.h"

#include <cstdint>
#include <new>

#include "platform/app_infos.h"
#include "engine/evaluation/render_settings.h"
#include "engine/core/world.h"
#include "engine/core/world_init.h"
#include "platform/atomic_save.h"
#include "platform/mem_pool.h"
#include "platform/string_list.h"

namespace {

// The pool hands out 16-byte aligned blocks; the world's lane records want
// their cache lines, so the block is taken larger and aligned up.
sfuncSystem* world_from_pool() {
    constexpr size_t kAlign = alignof(sfuncSystem);
    auto* block = static_cast<uint8_t*>(AddMemObject(&gMemPool, unsigned(sizeof(sfuncSystem) + kAlign)));
    const uintptr_t aligned = (reinterpret_cast<uintptr_t>(block) + kAlign - 1) & ~uintptr_t(kAlign - 1);
    return new (reinterpret_cast<void*>(aligned)) sfuncSystem{};
}

}  // namespace

FSRef structures_presets_search_folder() { return FSRef{resources_folder()}; }

sfuncSystem* Korvane_StartUp(ProgramKind program, int seed, uint8_t* renderSettings) {
    const bool korvane = program == ProgramKind::kKorvane;
    ignore_file_size_signal();
    // A save of the settings or an undo copy killed mid-way left its
    // temporary file in the program's own folders.
    for (UserFolder folder : {UserFolder::kConfig, UserFolder::kData, UserFolder::kState})
        remove_stale_temporaries(app_user_folder(folder).path);
    // The application record's folders, as the interface library's start fills them.
    gAppInfos.resourcesFolder = FSRef{resources_folder()};
    gAppInfos.presetsFolder = structures_presets_search_folder();
    if (renderSettings) Korvane_DefaultPrefs(renderSettings);

    sfuncSystem* world = world_from_pool();
    Korvane_worldinit(world, renderSettings, korvane ? 1 : 0);
    world->askMissingInputs = korvane ? 1 : 0;
    if (!korvane) world->programFlag = 1;
    Korvane_opendefaultpicture(nullptr);
    for (PMinput& input : world->inputs) Korvane_UseXInput(&input, &world->defaultPicture, nullptr);
    // The sound-band values stay 0 until live sound analysis exists.
    if (korvane) SetRndTempTables(world, seed);
    return world;
}

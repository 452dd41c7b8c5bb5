/*
 * Lists the preset documents of a folder and opens one of them in a document window, drawn at
 * random or picked by the user. Both routes take their paths from world_presets, which reads the
 * folder afresh on each call. The random route empties the world and loads into it directly, while
 * the pop-up route leaves the replacing to the document.
 */
#include "editor/structure_presets.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "editor/document_window.h"
#include "engine/core/world.h"
#include "engine/editing/tree_lifecycle.h"
#include "engine/shading/colour_functions.h"
#include "platform/file_refs.h"
#include "platform/mac_roman.h"
#include "treefiles/document_file.h"

int (*gPresetsPopUp)(const std::vector<std::string>& names, Point where) = nullptr;

std::vector<std::string> preset_files(const std::string& folder) {
    std::vector<std::string> names;
    // With an error_code a missing or unreadable folder ends the loop instead of throwing, and the
    // names found so far are still returned.
    std::error_code ec;
    if (folder.empty()) return names;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (file_type_of_name(name) != kDocumentType || !it->is_regular_file(ec)) continue;
        names.push_back(name);
    }
    // Sorted before the cut, so the files that remain do not depend on the order in which the
    // directory lists them.
    std::sort(names.begin(), names.end());
    if (names.size() > kMaxPresets) names.resize(kMaxPresets);
    std::vector<std::string> paths;
    for (const std::string& n : names) paths.push_back((std::filesystem::path(folder) / n).string());
    return paths;
}

std::vector<std::string> world_presets(const sfuncSystem* world) {
    return world ? preset_files(world->structuresPresets.path()) : std::vector<std::string>{};
}

int KVarb_presetSelect(IB_MainDoc* document, sfuncSystem* world, bool randomise) {
    if (!world) return 0;
    // A preset is a document of its own, not a change of the one shown.
    if (document) document->DocumentReplaced();
    const std::vector<std::string> presets = world_presets(world);
    if (presets.empty() || !document) {
        arb_presetinit(world, 2, 0);
        return 0;
    }
    // With 5 presets a draw of 13 gives index 3. The list is known not to be empty here, so the
    // modulo has a divisor.
    const size_t k = size_t(random() & 0xFFFF) % presets.size();
    arb_setColorfunc(world, world->colorFuncIndex, true);
    arb_Clear(world, 1, 1);
    const int r = document->DoOpenDirectST(FSRef{presets[k]}, nullptr, false, randomise ? 4 : 3);
    // The world was emptied before the load, so after a failure there is no earlier tree to fall
    // back on.
    if (r != 1) arb_presetinit(world, 2, 0);
    // A new document either way: the preset's or the default tree.
    document->file.state = kDocNew;
    HFS_2_PSTRING("Untitled", document->file.name);
    document->SetTitleFromFile();
    return r == 1 ? 1 : 0;
}

int ChoosePresetStruct(IB_MainDoc* document, Point where) {
    const std::vector<std::string> presets = world_presets(gKorvaneWorld);
    std::vector<std::string> names;
    // Built in the order of the paths, so the index chosen among the names also selects the path.
    for (const std::string& p : presets) names.push_back(std::filesystem::path(p).filename().string());
    const int chosen = gPresetsPopUp && !names.empty() ? gPresetsPopUp(names, where) : -1;
    if (chosen < 0 || size_t(chosen) >= presets.size()) return 0;
    if (!document) return 1;
    return document->ReplaceByPreset(presets[size_t(chosen)]);
}

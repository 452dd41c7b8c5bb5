// The structure presets: the documents in the "Structures Presets" folder,
// opened as a new untitled document at random or from a pop-up.
#pragma once

#include <string>
#include <vector>

#include "ui/toolkit/item_records.h"

class IB_MainDoc;
struct sfuncSystem;

inline constexpr size_t kMaxPresets = 48;

// The documents (.korv, .elev) of the folder, regular files only, in UTF-8
// name order, at most 48; their paths.
std::vector<std::string> preset_files(const std::string& folder);
// The presets of the world's folder.
std::vector<std::string> world_presets(const sfuncSystem* world);

// Opens a preset chosen as (random() & 0xFFFF) mod count as the document's
// new untitled tree (randomised when `randomise`); without presets or a
// document, or when the preset cannot be read, the tree becomes the
// default one-node tree. 1 when a preset was opened.
int KVarb_presetSelect(IB_MainDoc* document, sfuncSystem* world, bool randomise);

// The pop-up of the preset names at the point: the index chosen, or −1.
// Installed with the pop-up menus; without it nothing is chosen.
extern int (*gPresetsPopUp)(const std::vector<std::string>& names, Point where);

// The presets pop-up; the chosen one replaces the document as
// IB_MainDoc::ReplaceByPreset does (asking about the changes first). 1 when
// one was chosen (and, with a document, opened).
int ChoosePresetStruct(IB_MainDoc* document, Point where);

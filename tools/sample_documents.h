// Small documents for trying the browser and for its tests: each a flat
// colour of its own (an " Ax+By+C" tree at its own constant), some with a
// compiled tree, an animation or a sound, and the folder of samples that
// `make browse` shows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct gfunc;
struct sfuncSystem;
struct smalltree;

// Appends a node bound to (type, id) at the level with the fathers given
// (without them, its own inputs), numbered by its place.
gfunc* add_node(smalltree* t, int16_t type, int16_t id, uint8_t level, gfunc* f1 = nullptr, gfunc* f2 = nullptr);

struct SampleDocument {
    int colour = 0;         // which constant the tree gives
    bool compiled = false;  // a compiled-tree holder added to the tree
    bool animated = false;  // two keyframes over twelve frames
    bool sound = false;     // the tree makes sound
};

// The document's bytes, made in `scratch` (a world with tables; its tree is
// replaced).
std::vector<uint8_t> sample_document_bytes(sfuncSystem* scratch, const SampleDocument& d);

// Writes the bytes to path; false when that fails.
bool write_sample_file(const std::string& path, const std::vector<uint8_t>& bytes);

// The samples: "Colours" (40 documents, two pages), "Deeper/Inner" (a
// folder whose documents are one level down), "Animated", "Sound" and
// "Broken" (documents that cannot be read). False when a write fails.
bool write_sample_folder(sfuncSystem* scratch, const std::string& folder);

// Small documents for trying the browser and for its tests: each a flat
// colour of its own (an " Ax+By+C" tree at its own constant), some with a
// compiled tree, an animation or a sound; the showcase documents and
// structure presets; and the folder of samples that `make browse` shows.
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
// "Broken" (documents that cannot be read), and "Tour": the showcase
// documents below. False when a write fails.
bool write_sample_folder(sfuncSystem* scratch, const std::string& folder);

// Documents that show what the program does, each from a tree written out
// here: noises, tilings, space transforms, a city texture, an animation with
// keys and a document with sound. The structure presets are the still ones.
struct ShowcaseDocument {
    const char* name;  // file name without its ending
    bool preset;       // also shipped as a structure preset
    // Builds the document's tree, palette and settings into the world; false
    // when a component it names is not in the registry.
    bool (*build)(sfuncSystem* world);
};
const std::vector<ShowcaseDocument>& showcase_documents();

// The document's bytes, made in `scratch`; empty when it cannot be built.
std::vector<uint8_t> showcase_document_bytes(sfuncSystem* scratch, const ShowcaseDocument& d);

// Writes every showcase document (presetsOnly: those shipped as structure
// presets) into the folder as "<name>.korv". False when one fails.
bool write_showcase_folder(sfuncSystem* scratch, const std::string& folder, bool presetsOnly);

/*
 * Builds each document as a live tree in the caller's scratch world, has arb_write_bytes turn it
 * into bytes and clears the world again, so whatever the caller had there is lost. The plain
 * samples come from a few flags, the showcase documents from a table of builder functions that
 * look components up by name. The folder writers run them one after another in the same world, so
 * each document must reset what the one before it set. A failed write is remembered but does not
 * stop the rest.
 */
#include "sample_documents.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "colour/palette_builtins.h"
#include "engine/animation/keyframe_store.h"
#include "engine/core/component_row.h"
#include "engine/core/node.h"
#include "engine/core/registry.h"
#include "engine/core/tree_traversal.h"
#include "engine/core/world.h"
#include "engine/editing/tree_lifecycle.h"
#include "engine/shading/colour_functions.h"
#include "treefiles/compiled_tree_files.h"
#include "treefiles/document_file.h"

namespace fs = std::filesystem;

// The count before the increment is both the slot and the uid, so the first node added to an empty
// tree gets 0.
gfunc* add_node(smalltree* t, int16_t type, int16_t id, uint8_t level, gfunc* f1, gfunc* f2) {
    gfunc* n = &t->nodes[t->count];
    setFunc(n, type, id, 0);
    n->uid = t->count;
    n->level = level;
    n->tree = t;
    n->fathers[0] = f1;
    n->fathers[1] = f2;
    // A given father is read at its output 1; 6 and 7 stand for the node's own two inputs. With
    // only f1 given the pair is 1 and 7.
    n->selectors[0] = f1 ? 1 : 6;
    n->selectors[1] = f2 ? 1 : 7;
    if (level > t->outputLevel) t->outputLevel = level;
    ++t->count;
    return n;
}

std::vector<uint8_t> sample_document_bytes(sfuncSystem* w, const SampleDocument& d) {
    arb_Clear(w, 1, 1);
    arb_presetinit(w, kF21, 0);
    gfunc* node = &w->nodes[0];
    node->params[2] = 0.37 * d.colour;
    // A palette of one colour: whatever value the tree gives shows as it.
    const normalcolor colour{255, uint8_t(d.colour * 53), uint8_t(255 - d.colour * 29), uint8_t(d.colour * 97)};
    // Both entries are equal, so there is nothing to blend between. The colour's bytes wrap at
    // 256: for colour 5 the product with 53 is 265, stored as 9. As 53, 29 and 97 are odd, no two
    // colours from 0 to 255 share a value.
    w->tables.palette.count = 2;
    w->tables.palette.colours[0] = w->tables.palette.colours[1] = colour;
    if (d.compiled) {
        gfunc* holder = add_node(w, kF21, kHolderId, 0);
        if (smalltree* inner = smalltree_Allocate(w, holder)) add_node(inner, kF21, 1, 0);
        add_node(w, kF22, 0, 1, node, holder);
    }
    // Zeroed even for a still document, so that keys set for an earlier one cannot be written with
    // this one.
    w->anim.keyCount = 0;
    w->anim.frameCount = 0;
    if (d.animated) {
        w->anim.keyCount = 2;
        w->anim.keys[0].used = 1;
        w->anim.keys[1].used = 1;
        w->anim.frameCount = 12;
        w->anim.frameRate = 12;
        w->anim.mode = 1;
    }
    w->soundMode = d.sound ? 1 : 0;
    std::vector<uint8_t> bytes = arb_write_bytes(w, nullptr);
    arb_Clear(w, 1, 1);
    return bytes;
}

// A failed open leaves the stream in a failed state, in which write does nothing and the result is
// false.
bool write_sample_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

namespace {

// The id of the component of that display name in the family, −1 when none.
short component_id(short type, const char* name) {
    const FamilyTable* family = family_table(type);
    if (!family) return -1;
    // The match is exact, blanks included, and gives the row's id rather than its index.
    for (int i = 0; i < family->rowCount; ++i)
        if (family->rows[i].name && std::strcmp(family->rows[i].name, name) == 0) return family->rows[i].id;
    return -1;
}

// A one-node tree of the named component with the built-in palette.
gfunc* one_node(sfuncSystem* w, short type, const char* name, short palette) {
    // Looked up before the preset is made, so an unknown name leaves the world as it was.
    const short id = component_id(type, name);
    if (id < 0) return nullptr;
    arb_presetinit(w, type, id);
    define_cpalette(&w->tables.palette, palette);
    return &w->nodes[0];
}

// The named two-output space transform on the top row feeding both inputs
// of the named component below it.
gfunc* transformed(sfuncSystem* w, const char* transform, short type, const char* name, short palette) {
    gfunc* top = one_node(w, kF22, transform, palette);
    const short id = component_id(type, name);
    if (!top || id < 0) return nullptr;
    gfunc* son = add_node(w, type, id, 1, top, top);
    // add_node set both selectors to 1; without this the second input would repeat the transform's
    // first output instead of taking its second.
    son->selectors[0] = 1;
    son->selectors[1] = 2;
    arb_ServiceChanges(w, 0);
    w->selected = 1;
    return son;
}

bool perlin(sfuncSystem* w) { return one_node(w, kF21, " Perlin noise", 1); }
bool ridged(sfuncSystem* w) { return one_node(w, kF24, " Ridged noise ", 2); }
bool hexagons(sfuncSystem* w) { return transformed(w, " Hexagonal tiles", kF21, " Perlin noise", 3); }
bool mirrors(sfuncSystem* w) { return transformed(w, " Hexagonal Mirrors", kF21, " Perlin noise", 4); }
bool twirl(sfuncSystem* w) { return transformed(w, " Twirl", kF21, " Hexa grid", 5); }
bool turbulence(sfuncSystem* w) { return transformed(w, " 2D turbulence", kF21, " Hexa sines", 0); }
bool city(sfuncSystem* w) { return one_node(w, kF24, " City Blocks ", 1); }

// A twirl whose strength and camera change between two keys.
bool animated_twirl(sfuncSystem* w) {
    gfunc* son = transformed(w, " Twirl", kF21, " Perlin noise", 2);
    if (!son) return false;
    Anim_Init(&w->anim);
    Anim_Add_KeyFrame(w);
    // The pointer returned above is the lower node; the twirl itself is in slot 0. It must change
    // between the two key calls, or both keys would hold the same state.
    gfunc* top = &w->nodes[0];
    top->params[0] += 2.0;
    // Halving all four edges shrinks the view towards the origin: −2 to 2 becomes −1 to 1, which
    // shows the picture at twice the size.
    for (double* edge : {&w->viewX0, &w->viewX1, &w->viewY0, &w->viewY1}) *edge *= 0.5;
    Anim_Add_KeyFrame(w);
    w->anim.mode = 1;
    w->anim.frameCount = 48;
    w->anim.frameRate = 12;
    return true;
}

// A noise that the sound runtime plays as well as draws.
bool sounding(sfuncSystem* w) {
    if (!one_node(w, kF21, " Hexa sines", 3)) return false;
    w->soundMode = 1;
    return true;
}

}  // namespace

// Built on the first call and kept, so the reference stays valid. Each name also becomes a file
// name, so it must be unique and fit for one.
const std::vector<ShowcaseDocument>& showcase_documents() {
    static const std::vector<ShowcaseDocument> documents = {
        {"Perlin noise", true, perlin},
        {"Ridged noise", true, ridged},
        {"Hexagonal tiles of noise", true, hexagons},
        {"Hexagonal mirrors of noise", true, mirrors},
        {"Twirled hexagon grid", true, twirl},
        {"Turbulent hexa sines", true, turbulence},
        {"City blocks", true, city},
        {"Animated twirl", false, animated_twirl},
        {"Sounding hexa sines", false, sounding},
    };
    return documents;
}

std::vector<uint8_t> showcase_document_bytes(sfuncSystem* w, const ShowcaseDocument& d) {
    arb_Clear(w, 1, 1);
    Anim_Init(&w->anim);
    w->soundMode = 0;
    // The builders give up before they touch animation or sound, so clearing a half-built tree is
    // enough here.
    if (!d.build(w)) {
        arb_Clear(w, 1, 1);
        return {};
    }
    std::vector<uint8_t> bytes = arb_write_bytes(w, nullptr);
    arb_Clear(w, 1, 1);
    Anim_Init(&w->anim);
    w->soundMode = 0;
    return bytes;
}

bool write_showcase_folder(sfuncSystem* w, const std::string& folder, bool presetsOnly) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    bool ok = true;
    for (const ShowcaseDocument& d : showcase_documents()) {
        if (presetsOnly && !d.preset) continue;
        const std::vector<uint8_t> bytes = showcase_document_bytes(w, d);
        if (bytes.empty()) std::fprintf(stderr, "sample \"%s\" names a component that is not there\n", d.name);
        // Empty bytes skip the write, so no empty file is left behind, and &= lets the loop go on
        // to the other documents.
        ok &= !bytes.empty() && write_sample_file((fs::path(folder) / (std::string(d.name) + ".korv")).string(), bytes);
    }
    return ok;
}

bool write_sample_folder(sfuncSystem* w, const std::string& folder) {
    std::error_code ec;
    const fs::path root(folder);
    for (const char* sub : {"Colours", "Deeper/Inner", "Animated", "Sound", "Broken"})
        fs::create_directories(root / sub, ec);
    bool ok = true;
    char name[32];
    for (int k = 0; k < 40; ++k) {
        std::snprintf(name, sizeof name, "colour %02d.korv", k + 1);
        // Every tenth document holds a compiled tree: k = 3, 13, 23 and 33, which are the files
        // numbered 04, 14, 24 and 34.
        ok &= write_sample_file((root / "Colours" / name).string(), sample_document_bytes(w, {k, k % 10 == 3}));
    }
    for (int k = 0; k < 3; ++k) {
        std::snprintf(name, sizeof name, "inner %d.korv", k + 1);
        ok &= write_sample_file((root / "Deeper/Inner" / name).string(), sample_document_bytes(w, {40 + k}));
    }
    ok &= write_sample_file((root / "Animated/animated.korv").string(), sample_document_bytes(w, {44, false, true}));
    ok &= write_sample_file((root / "Sound/sound.korv").string(), sample_document_bytes(w, {46, false, true, true}));
    // Ten zero bytes read as document version 0, which is below the first valid one. The file
    // beside it is a readable document.
    ok &= write_sample_file((root / "Broken/broken.korv").string(), std::vector<uint8_t>(10, 0));
    ok &= write_sample_file((root / "Broken/whole.korv").string(), sample_document_bytes(w, {48}));
    ok &= write_showcase_folder(w, (root / "Tour").string(), false);
    return ok;
}

#include "sample_documents.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/core/node.h"
#include "engine/core/registry.h"
#include "engine/core/tree_traversal.h"
#include "engine/core/world.h"
#include "engine/editing/tree_lifecycle.h"
#include "engine/shading/colour_functions.h"
#include "treefiles/compiled_tree_files.h"
#include "treefiles/document_file.h"

namespace fs = std::filesystem;

gfunc* add_node(smalltree* t, int16_t type, int16_t id, uint8_t level, gfunc* f1, gfunc* f2) {
    gfunc* n = &t->nodes[t->count];
    setFunc(n, type, id, 0);
    n->uid = t->count;
    n->level = level;
    n->tree = t;
    n->fathers[0] = f1;
    n->fathers[1] = f2;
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
    w->tables.palette.count = 2;
    w->tables.palette.colours[0] = w->tables.palette.colours[1] = colour;
    if (d.compiled) {
        gfunc* holder = add_node(w, kF21, kHolderId, 0);
        if (smalltree* inner = smalltree_Allocate(w, holder)) add_node(inner, kF21, 1, 0);
        add_node(w, kF22, 0, 1, node, holder);
    }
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

bool write_sample_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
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
        ok &= write_sample_file((root / "Colours" / name).string(), sample_document_bytes(w, {k, k % 10 == 3}));
    }
    for (int k = 0; k < 3; ++k) {
        std::snprintf(name, sizeof name, "inner %d.korv", k + 1);
        ok &= write_sample_file((root / "Deeper/Inner" / name).string(), sample_document_bytes(w, {40 + k}));
    }
    ok &= write_sample_file((root / "Animated/animated.korv").string(), sample_document_bytes(w, {44, false, true}));
    ok &= write_sample_file((root / "Sound/sound.korv").string(), sample_document_bytes(w, {46, false, true, true}));
    ok &= write_sample_file((root / "Broken/broken.korv").string(), std::vector<uint8_t>(10, 0));
    ok &= write_sample_file((root / "Broken/whole.korv").string(), sample_document_bytes(w, {48}));
    return ok;
}

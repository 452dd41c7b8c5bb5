// Writes the seed documents of the document reader's fuzz target: one per
// readable version (15..23), with two compiled-tree holders (one with a
// tree, one without), keyframes, sound settings and a picture input. With a
// second folder, also the documents that stress the render target's loops:
// loopers, holders nested three deep at their most passes, and huge
// parameters on the octave noises.
// Usage: document_seeds <folder> [<stress folder>]
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/registry.h"
#include "engine/core/tree_traversal.h"
#include "engine/core/world_tables.h"
#include "engine/editing/tree_lifecycle.h"
#include "treefiles/compiled_tree_files.h"
#include "treefiles/document_file.h"
#include "treefiles/tree_file_form.h"
#include "sample_documents.h"

namespace {

void set(unsigned char* p, const char* s) {
    p[0] = static_cast<unsigned char>(std::strlen(s));
    std::memcpy(p + 1, s, p[0]);
}

void write(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A fresh world with tables, as documents are read into.
std::unique_ptr<sfuncSystem> fresh_world() {
    auto world = std::make_unique<sfuncSystem>();
    gKorvaneWorld = world.get();
    arb_Init(world.get());
    arb_init_Tables(world.get());
    return world;
}

void write_stress_documents(const std::string& folder) {
    {
        // Loopers: the iteration starter and its end around noise, and the colour looper.
        auto w = fresh_world();
        gfunc* start = add_node(w.get(), kF11, 28, 0);
        start->params[1] = 1e300;
        gfunc* noise = add_node(w.get(), kF21, 52, 1, start, start);
        gfunc* end = add_node(w.get(), kF11, 29, 2, noise);
        gfunc* looper = add_node(w.get(), kF23, 44, 3, end, end);
        looper->params[1] = 1e300;
        write(folder + "/loopers.bin", arb_write_bytes(w.get(), nullptr));
        arb_ClearAuxMemory(w.get(), 1);
    }
    {
        // Holders nested three deep, each asking for more passes than allowed.
        auto w = fresh_world();
        gfunc* holder = add_node(w.get(), kF21, kHolderId, 0);
        for (int depth = 0; depth < 3; ++depth) {
            holder->params[1] = 1e6;
            smalltree* inner = smalltree_Allocate(w.get(), holder);
            gfunc* noise = add_node(inner, kF21, 52, 0);
            holder = add_node(inner, kF21, kHolderId, 0);
            add_node(inner, kF21, 4, 1, noise, holder);
            set(inner->name, "Nested");
        }
        write(folder + "/nested_holders.bin", arb_write_bytes(w.get(), nullptr));
        arb_ClearAuxMemory(w.get(), 1);
    }
    {
        // Huge and tiny parameters on the octave noises, the most octaves a lane may ask.
        auto w = fresh_world();
        w->lanes[0].fractal.octaves = 200;
        gfunc* a = add_node(w.get(), kF21, 52, 0);
        a->params[0] = 1e300, a->params[1] = 1e300, a->params[2] = 0;
        gfunc* b = add_node(w.get(), kF21, 53, 0);
        b->params[0] = -1e300, b->params[1] = -1e300, b->params[2] = 1e-300;
        add_node(w.get(), kF21, 4, 1, a, b);
        write(folder + "/huge_parameters.bin", arb_write_bytes(w.get(), nullptr));
        arb_ClearAuxMemory(w.get(), 1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s <folder> [<stress folder>]\n", argv[0]);
        return 2;
    }
    auto world = std::make_unique<sfuncSystem>();
    gKorvaneWorld = world.get();
    sfuncSystem* w = world.get();
    arb_Init(w);
    arb_init_Tables(w);
    gfunc* a = add_node(w, kF21, 1, 0);
    gfunc* h1 = add_node(w, kF21, kHolderId, 0);
    add_node(w, kF21, kHolderId, 0);
    gfunc* pic = add_node(w, kF21, 30, 0);
    pic->slot = 1;
    add_node(w, kF22, 0, 1, a, h1);
    smalltree* inner = smalltree_Allocate(w, h1);
    add_node(inner, kF21, 1, 0);
    set(inner->name, "Inner");
    w->anim.keyCount = 2;
    w->anim.keys[0].used = 1;
    w->anim.keys[1].used = 1;
    w->anim.frameCount = 100;
    w->anim.frameRate = 29.97;
    w->inputs[1].kind = kKindOwnedPicture;
    set(w->inputs[1].name, "picture.png");
    soundsettings sound{};
    set(sound.name, "tune.wav");
    sound.firstValue = 0.5;
    sound.pitch = 7;
    std::vector<uint8_t> doc = arb_write_bytes(w, &sound);
    for (int version = kFirstReadableVersion; version <= kLastDocumentVersion; ++version) {
        std::vector<uint8_t> bytes = doc;
        if (version <= 17) {  // the older, shorter record with four input slots
            std::vector<uint8_t> old(doc.begin(), doc.begin() + 19316);
            old.resize(kOldDocumentRecordBytes, 0);
            std::memcpy(&old[19316], &doc[19316], 4);
            std::memcpy(&old[19320], &doc[19324], 16);
            std::memcpy(&old[19336], &doc[19356], 4 * 70);
            std::memcpy(&old[19616], &doc[19916], 9340);
            old.insert(old.end(), doc.begin() + kDocumentRecordBytes, doc.end());
            bytes = old;
        }
        bytes[0] = 0;
        bytes[1] = static_cast<uint8_t>(version);
        std::ofstream out(std::string(argv[1]) + "/v" + std::to_string(version) + ".bin", std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    arb_ClearAuxMemory(w, 1);
    if (argc == 3) write_stress_documents(argv[2]);
    return 0;
}

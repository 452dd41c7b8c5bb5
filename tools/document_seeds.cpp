// Writes the seed documents of the document reader's fuzz target: one per
// readable version (15..23), with two compiled-tree holders (one with a
// tree, one without), keyframes, sound settings and a picture input.
// Usage: document_seeds <folder>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/registry.h"
#include "engine/editing/tree_lifecycle.h"
#include "engine/core/tree_traversal.h"
#include "engine/core/world_tables.h"
#include "treefiles/compiled_tree_files.h"
#include "treefiles/document_file.h"
#include "treefiles/tree_file_form.h"

namespace {

gfunc* add(smalltree* t, int16_t type, int16_t id, uint8_t level, gfunc* f1 = nullptr, gfunc* f2 = nullptr) {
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

void set(unsigned char* p, const char* s) {
    p[0] = static_cast<unsigned char>(std::strlen(s));
    std::memcpy(p + 1, s, p[0]);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    auto world = std::make_unique<sfuncSystem>();
    gKorvaneWorld = world.get();
    sfuncSystem* w = world.get();
    arb_Init(w);
    arb_init_Tables(w);
    gfunc* a = add(w, kF21, 1, 0);
    gfunc* h1 = add(w, kF21, kHolderId, 0);
    add(w, kF21, kHolderId, 0);
    gfunc* pic = add(w, kF21, 30, 0);
    pic->slot = 1;
    add(w, kF22, 0, 1, a, h1);
    smalltree* inner = smalltree_Allocate(w, h1);
    add(inner, kF21, 1, 0);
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
    return 0;
}

#include "editor/document_changes.h"

#include <algorithm>
#include <array>

#include "editor/doc_files.h"
#include "editor/document_window.h"
#include "editor/view_render.h"
#include "engine/core/node.h"
#include "engine/core/world.h"
#include "engine/evaluation/evaluation_preparation.h"
#include "platform/atomic_save.h"
#include "treefiles/document_file.h"

namespace {

// What writing the bytes changes in a tree besides derived flags: its
// nodes' unique ids and the layout flag.
struct TreeMarks {
    smalltree* tree = nullptr;
    std::array<int16_t, kMaxNodes> uids{};
    uint8_t layoutChanged = 0;
};

TreeMarks keep_marks(smalltree* tree) {
    TreeMarks m;
    m.tree = tree;
    for (int k = 0; k < kMaxNodes; ++k) m.uids[size_t(k)] = tree->nodes[k].uid;
    m.layoutChanged = tree->layoutChanged;
    return m;
}

void restore_marks(const TreeMarks& m) {
    for (int k = 0; k < kMaxNodes; ++k) m.tree->nodes[k].uid = m.uids[size_t(k)];
    m.tree->layoutChanged = m.layoutChanged;
}

// The flags writing recounts in the world, kept as they were: a watch must
// not tidy the world behind the back of the code it watches.
struct WorldFlags {
    std::array<uint8_t, kPMInputs> used{};
    decltype(sfuncSystem::pictureNodeCount) pictureNodeCount{};
    decltype(sfuncSystem::holderCount) holderCount{};
    decltype(sfuncSystem::masterIndex) masterIndex{};
    decltype(sfuncSystem::outputRowCount) outputRowCount{};
    decltype(sfuncSystem::alphaOutput) alphaOutput{};
    decltype(sfuncSystem::colorFuncIndex) colorFuncIndex{};
    std::array<uint8_t, kMaxOutputRow> outputRowKinds{};
};

WorldFlags keep_flags(const sfuncSystem* w) {
    WorldFlags f;
    for (int k = 0; k < kPMInputs; ++k) f.used[size_t(k)] = uint8_t(w->inputs[k].used);
    f.pictureNodeCount = w->pictureNodeCount;
    f.holderCount = w->holderCount;
    f.masterIndex = w->masterIndex;
    f.outputRowCount = w->outputRowCount;
    f.alphaOutput = w->alphaOutput;
    f.colorFuncIndex = w->colorFuncIndex;
    std::copy(std::begin(w->outputRowKinds), std::end(w->outputRowKinds), f.outputRowKinds.begin());
    return f;
}

void restore_flags(const WorldFlags& f, sfuncSystem* w) {
    for (int k = 0; k < kPMInputs; ++k) w->inputs[k].used = f.used[size_t(k)];
    w->pictureNodeCount = f.pictureNodeCount;
    w->holderCount = f.holderCount;
    w->masterIndex = f.masterIndex;
    w->outputRowCount = f.outputRowCount;
    w->alphaOutput = f.alphaOutput;
    w->colorFuncIndex = f.colorFuncIndex;
    std::copy(f.outputRowKinds.begin(), f.outputRowKinds.end(), std::begin(w->outputRowKinds));
}

}  // namespace

std::vector<uint8_t> document_bytes(sfuncSystem* world) {
    if (!world) return {};
    std::vector<TreeMarks> kept{keep_marks(world)};
    for (int n = 0; n < world->count && n < kMaxNodes; ++n)
        if (smalltree* inner = world->nodes[n].innerTree; inner && world->nodes[n].id == kHolderId)
            kept.push_back(keep_marks(inner));
    const WorldFlags flags = keep_flags(world);
    const soundsettings sound = prefs_sound_settings();
    std::vector<uint8_t> bytes = arb_write_bytes(world, &sound);
    for (const TreeMarks& m : kept) restore_marks(m);
    restore_flags(flags, world);
    return bytes;
}

namespace {

// The document's bytes as a render leaves it, the world left as it was: a
// render's preparation gives the inputs a node does not have their default
// master inputs, which the document saves (binding the node clears them
// again), so a command that renders a document just read for the first
// time (Copy Pict behind a file handed over) would otherwise look like a
// change of it.
std::vector<uint8_t> settled_document_bytes(sfuncSystem* world) {
    std::vector<std::pair<gfunc*, std::array<int16_t, kMaxInputs>>> kept;
    auto settle = [&kept](smalltree* tree) {
        for (int n = 0; n < tree->count && n < kMaxNodes; ++n) {
            gfunc* node = &tree->nodes[n];
            kept.emplace_back(node, std::array<int16_t, kMaxInputs>{});
            std::copy(std::begin(node->selectors), std::end(node->selectors), kept.back().second.begin());
            settle_master_selectors(node);
        }
    };
    settle(world);
    for (int n = 0; n < world->count && n < kMaxNodes; ++n)
        if (smalltree* inner = world->nodes[n].innerTree; inner && world->nodes[n].id == kHolderId) settle(inner);
    std::vector<uint8_t> bytes = document_bytes(world);
    // Last first: a tree held by two holders is put back as it was before both.
    for (auto it = kept.rbegin(); it != kept.rend(); ++it)
        std::copy(it->second.begin(), it->second.end(), it->first->selectors);
    return bytes;
}

}  // namespace

bool save_document_copy(sfuncSystem* world, const std::string& path) {
    return world && atomic_save(path, document_bytes(world));
}

DocumentChangeWatch::DocumentChangeWatch(IB_MainDoc* doc) : doc_(doc) {
    if (!doc_ || !gKorvaneWorld || document_modified(doc_->file.state) || doc_->busy || window_render_running())
        return;
    watching_ = true;
    generation_ = doc_->documentGeneration;
    before_ = settled_document_bytes(gKorvaneWorld);
}

DocumentChangeWatch::~DocumentChangeWatch() {
    if (!watching_ || !gKorvaneWorld || doc_->busy || window_render_running()) return;
    if (doc_->documentGeneration != generation_ || document_modified(doc_->file.state)) return;
    if (settled_document_bytes(gKorvaneWorld) != before_) doc_->MarkModified();
}

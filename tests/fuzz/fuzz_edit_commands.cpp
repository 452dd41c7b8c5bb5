// The structural edit commands on trees made from the input: a small tree
// (records, links, levels drawn from the bytes, checked and repaired as any
// untrusted form is), a command, a node, a second node and an argument. No
// command crashes or reads outside the block; a refusal leaves the tree's
// form byte for byte; an accepted edit leaves a form that needs no repair.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/core/family_shape.h"
#include "engine/core/tree_file_record.h"
#include "engine/core/world.h"
#include "engine/editing/editor_services.h"
#include "engine/editing/form_check.h"
#include "engine/editing/tree_file_bridge.h"
#include "engine/editing/tree_lifecycle.h"
#include "platform/sys_beep.h"
#include "treefiles/edit_commands.h"

namespace {

// Seventeen families, picked by a byte modulo the table's size, so byte 17 wraps round to kF11.
constexpr int16_t kTypes[] = {kF11, kF12, kF13, kF14, kF21, kF22, kF23, kF24, kF25,
                              kF31, kF32, kF33, kF34, kF41, kF42, kF43, kF44};
// Input bytes per node: type, id, level and column take one each, then four father links and four
// selectors.
constexpr size_t kRecordBytes = 12;

void silent(short) {}
// Answers the connect dialog without a user: it links the son's first inlet to the father's outlet
// 1. With no father it still returns 1 but leaves the son untouched.
short answer_ok(filegfunc* son, filegfunc* father, short, short) {
    if (father) {
        son->fathers[0] = father->uid;
        son->selectors[0] = 1;
    }
    return 1;
}

// Snapshots go through the file form, so two trees can be compared byte for byte. The form lives
// on the heap only for the call.
std::vector<uint8_t> form_bytes(smalltree* tree) {
    auto form = std::make_unique<filesmalltree>();
    arb_2_farb(tree, form.get(), tree->keyCount);
    return filesmalltree_encode(*form);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The world and the hooks are set up once and shared by every input, so each run has to
    // rebuild the tree before it uses it.
    static auto* world = [] {
        auto* w = new sfuncSystem{};
        gKorvaneWorld = w;
        arb_Init(w);
        SetBeepHook(silent);
        SetConnectDialogHook(answer_ok);
        return w;
    }();
    static auto* form = new filesmalltree{};
    gKorvaneWorld = world;
    if (size < 5) return 0;
    const std::span<const EditCommand> commands = edit_commands();
    const EditCommand& command = commands[data[0] % commands.size()];
    // Both indices run from −1 to 32: byte 0 gives −1, which node_at turns into a null node, and
    // byte 33 gives 32.
    const int nodeIndex = data[1] % 34 - 1, secondIndex = data[2] % 34 - 1;
    const int arg = static_cast<int8_t>(data[3]);
    const bool compiled = data[4] & 1;
    data += 5;
    size -= 5;

    *form = filesmalltree{};
    form->version = 23;
    const size_t n = std::min<size_t>(size / kRecordBytes, kMaxNodes);
    if (n == 0) return 0;
    form->count = static_cast<int16_t>(n);
    for (size_t k = 0; k < n; ++k) {
        const uint8_t* b = data + k * kRecordBytes;
        filegfunc& r = form->nodes[k];
        r.type = kTypes[b[0] % std::size(kTypes)];
        r.id = b[1] & 0x80 ? int16_t{kHolderId} : int16_t(b[1] % 64);
        // The uid equals the record's position, so a drawn link of 5 names record 5. A link may
        // also be −1 or name a uid at or above n, which is left to the form check.
        r.uid = static_cast<int16_t>(k);
        r.level = static_cast<uint8_t>(b[2] % 15);
        r.column = b[3];
        for (int i = 0; i < kMaxInputs; ++i) {
            r.fathers[i] = static_cast<int16_t>(b[4 + i] % 34) - 1;
            r.selectors[i] = static_cast<int16_t>(b[8 + i] % 18);
        }
    }
    // Only a refusal ends the run here; a form that was repaired goes on to be built.
    if (check_filesmalltree(form) == kFormRefused) return 0;
    if (arb_rebuild(form, world, 23) == kFormRefused) return 0;
    arb_ServiceChanges(world, 1);

    gCurstree = compiled ? world : nullptr;
    gCurstreeEdit = compiled ? 1 : 0;
    gCurstreefather = nullptr;
    // Emptied before the command, so that anything stored afterwards was put there by this run.
    structural_undo_store() = StructuralUndo{};
    const auto node_at = [&](int i) -> gfunc* { return i >= 0 && i < kMaxNodes ? &world->nodes[i] : nullptr; };
    const std::vector<uint8_t> before = form_bytes(world);
    const short done = command.run(world, node_at(nodeIndex), node_at(secondIndex), arg);
    if (!done) {
        if (form_bytes(world) != before) std::abort();
        // A refused command must leave no undo stored either; the table's first command is exempt.
        if (structural_undo_store().stored && command.run != commands[0].run) std::abort();
    } else {
        arb_2_farb(world, form, world->keyCount);
        // Stricter than the check on the input: a result that merely needed repair aborts too.
        if (check_filesmalltree(form) != 0) std::abort();
    }
    gCurstree = nullptr;
    gCurstreeEdit = 0;
    return 0;
}

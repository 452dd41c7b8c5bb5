// The structural edit commands by name, as the tests, the fuzz target and the
// edit tool run them: a node, a second node (the father of a relink) and an
// integer (step, variant or first selector).
#include "treefiles/edit_commands.h"

#include <cstring>
#include <iterator>

#include "engine/core/tree.h"
#include "engine/editing/editor_services.h"
#include "treefiles/structural_edits.h"

namespace {

// Each entry holds a lambda without captures, so it converts to the plain function pointer in
// EditCommand and adapts one uniform call to the command's own parameters. Only
// farb_RecConnectfather and farb_Changefather read the second node, and farb_completeOutput reads
// neither. Where a command takes a short, the integer is narrowed on the way in, so 65537 arrives
// as 1; farb_InsertAfter gets the full int.
constexpr EditCommand kCommands[] = {
    {"farb_sendLR", [](smalltree* t, gfunc* n, gfunc*, int a) { return farb_sendLR(t, n, static_cast<short>(a)); }},
    {"farb_sendmainout", [](smalltree* t, gfunc* n, gfunc*, int) { return farb_sendmainout(t, n); }},
    {"farb_sendUp", [](smalltree* t, gfunc* n, gfunc*, int) { return farb_sendUp(t, n); }},
    {"farb_sendDown", [](smalltree* t, gfunc* n, gfunc*, int) { return farb_sendDown(t, n); }},
    {"farb_UICompact", [](smalltree* t, gfunc* n, gfunc*, int) { return farb_UICompact(t, n); }},
    {"farb_ChangeMasterInput",
     [](smalltree* t, gfunc* n, gfunc*, int a) {
         // The command also needs to know whether a compiled tree is open, and the uniform call
         // has no argument for that. It is asked from the editor at each call, so the same
         // arguments can act differently as the editor's state changes.
         return farb_ChangeMasterInput(t, n, compiled_tree_open_for_editing() ? 1 : 0, static_cast<short>(a));
     }},
    {"farb_Disconnect", [](smalltree* t, gfunc* n, gfunc*, int) { return farb_Disconnect(t, n); }},
    {"farb_DeleteComp", [](smalltree* t, gfunc* n, gfunc*, int) { return farb_DeleteComp(t, n); }},
    {"farb_RemoveBridge", [](smalltree* t, gfunc* n, gfunc*, int) { return farb_RemoveBridge(t, n); }},
    {"farb_RecConnectfather", [](smalltree* t, gfunc* n, gfunc* s, int) { return farb_RecConnectfather(t, n, s); }},
    {"farb_Changefather", [](smalltree* t, gfunc* n, gfunc* s, int) { return farb_Changefather(t, n, s); }},
    {"farb_AddBRANCH", [](smalltree* t, gfunc* n, gfunc*, int) { return farb_AddBRANCH(t, n); }},
    {"farb_insertTOP",
     [](smalltree* t, gfunc* n, gfunc*, int a) { return farb_insertTOP(t, n, static_cast<short>(a)); }},
    {"farb_AddsideBRANCH", [](smalltree* t, gfunc* n, gfunc*, int) { return farb_AddsideBRANCH(t, n); }},
    {"farb_insertBefore", [](smalltree* t, gfunc* n, gfunc*, int) { return farb_insertBefore(t, n); }},
    {"farb_PackOUT", [](smalltree* t, gfunc* n, gfunc*, int) { return farb_PackOUT(t, n); }},
    {"farb_ReplaceW3DGroup",
     [](smalltree* t, gfunc* n, gfunc*, int a) { return farb_ReplaceW3DGroup(t, n, static_cast<short>(a)); }},
    {"farb_Split", [](smalltree* t, gfunc* n, gfunc*, int) { return static_cast<short>(farb_Split(t, n)); }},
    {"farb_AddSimilar", [](smalltree* t, gfunc* n, gfunc*, int) { return static_cast<short>(farb_AddSimilar(t, n)); }},
    {"farb_completeOutput", [](smalltree* t, gfunc*, gfunc*, int) { return static_cast<short>(farb_completeOutput(t)); }},
    {"farb_InsertAfter",
     [](smalltree* t, gfunc* n, gfunc*, int a) { return static_cast<short>(farb_InsertAfter(t, n, a)); }},
    {"farb_InsertFilter1Out",
     [](smalltree* t, gfunc* n, gfunc*, int) { return static_cast<short>(farb_InsertFilter1Out(t, n, 0)); }},
    {"farb_AppendColorPicture",
     [](smalltree* t, gfunc* n, gfunc*, int) { return static_cast<short>(farb_AppendColorPicture(t, n)); }},
    {"farb_ReplaceOUTtype",
     [](smalltree* t, gfunc* n, gfunc*, int a) { return farb_ReplaceOUTtype(t, n, static_cast<short>(a)); }},
    {"farb_ReplaceINtype",
     [](smalltree* t, gfunc* n, gfunc*, int a) { return farb_ReplaceINtype(t, n, static_cast<short>(a)); }},
};

}  // namespace

// The span views the static table, so it stays valid for the whole run and lists the commands in
// table order.
std::span<const EditCommand> edit_commands() { return kCommands; }

// Matches the whole name with case, so "farb_split" does not find farb_Split. The pointer leads
// into the static table and must not be freed.
const EditCommand* find_edit_command(const char* name) {
    // strcmp on a null pointer is undefined, so a null name is answered like an unknown one.
    if (!name) return nullptr;
    for (const EditCommand& c : kCommands)
        if (std::strcmp(c.name, name) == 0) return &c;
    // Callers must test for null before calling through run.
    return nullptr;
}

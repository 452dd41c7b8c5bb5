/*
 * Runs a modal chooser that edits one son record in place. do_connect_dialog fills in the dialog's
 * fields, then Run picks the opening values, greys the selectors that don't apply and enters the
 * loop. The two lists and the clicks in the port picture set the same two fields, selector and
 * inputIndex, which Connect and Disconnect pass on to the rules. The picture is rebuilt from the
 * records at each draw and click, so after a change it only has to be invalidated. Edits stay in
 * the record even when the dialog is cancelled.
 */
#include "editor/dialogs/connect_dialog.h"

#include <algorithm>
#include <memory>

#include "editor/dialogs/connect_rules.h"
#include "editor/dialogs/dialog_endings.h"
#include "editor/dialogs/dialog_position.h"
#include "editor/dialogs/name_list_popup.h"
#include "editor/editor_prefs.h"
#include "editor/tree_view.h"
#include "engine/core/node.h"
#include "engine/editing/editor_services.h"
#include "platform/app_infos.h"
#include "platform/four_char_code.h"
#include "platform/sys_beep.h"
#include "ui/toolkit/cursors.h"
#include "ui/toolkit/edoc.h"
#include "ui/toolkit/item_frames.h"
#include "ui/toolkit/uitem.h"

namespace {

constexpr short kMovableModalClass = 4;
constexpr short kOkAndCancelBelow = 1;
constexpr short kSelectorItem = 1, kInletItem = 2, kConnectItem = 3, kPortItem = 6, kDisconnectItem = 7;
constexpr int32_t kConnectCommand = 3, kDisconnectCommand = 7;
constexpr normalcolor kPortFill{255, 68, 68, 68};

// The one chooser open: the inlet list's procedure is called from its own
// pop-up window and finds the son here.
connect_dlog* gOpenChooser = nullptr;

// The right and bottom edges lie outside: a box from 8 to 38 takes 8..37, which is 30 pixels.
bool inside(Point p, int left, int top, int right, int bottom) {
    return p.h >= left && p.h < right && p.v >= top && p.v < bottom;
}

// The live nodes the tree view draws and hits: the son at (left + 8,
// top + 76), the father at (left + 8, top + 24) of the item.
struct PortNodes {
    // The son's father links point into the node that `father` owns, so both must live in the same
    // PortNodes. Returning the struct keeps them valid, since the nodes themselves stay in place
    // on the heap.
    std::unique_ptr<gfunc> son = std::make_unique<gfunc>();
    std::unique_ptr<gfunc> father;
};

// The father links are left out here: the record stores unique ids where the live node needs
// pointers, and port_nodes fills those in.
void copy_record(const filegfunc& r, gfunc* n, int x, int y) {
    n->type = r.type;
    n->id = r.id;
    n->uid = r.uid;
    n->level = r.level;
    n->column = r.column;
    for (int k = 0; k < kMaxInputs; ++k) n->selectors[k] = r.selectors[k];
    // The item's corner plus an offset is an int and may leave the 16-bit range; without the clamp
    // the cast would wrap it.
    n->displayX = int16_t(std::clamp(x, -32768, 32767));
    n->displayY = int16_t(std::clamp(y, -32768, 32767));
}

PortNodes port_nodes(const connect_dlog& d, Rect item) {
    PortNodes nodes;
    copy_record(*d.son, nodes.son.get(), item.left + 8, item.top + 76);
    if (d.father) {
        nodes.father = std::make_unique<gfunc>();
        copy_record(*d.father, nodes.father.get(), item.left + 8, item.top + 24);
        // Only links to the father shown can become pointers, as no other node is built here.
        // Several inlets may name the same father, so the loop does not stop at the first match.
        for (int k = 0; k < kMaxInputs; ++k)
            if (d.son->fathers[k] == d.father->uid) nodes.son->fathers[k] = nodes.father.get();
    }
    return nodes;
}

// Where the matrix is drawn, and hit.
Point matrix_origin(Rect item) { return Point{int16_t(item.top + 3), int16_t(item.left + 8)}; }

void draw_ports(connect_dlog& d, const e_uiteminfos& item) {
    cairo_t* ctx = d.context();
    // The dialog is shown before do_connect_dialog sets the son, so a draw that early has nothing
    // to show.
    if (!ctx || !d.son) return;
    const Rect r = item.rect;
    fill_rect(ctx, Rect{int16_t(r.top + 2), int16_t(r.left + 2), int16_t(r.bottom - 2), int16_t(r.right - 2)},
              kPortFill);
    const PortNodes nodes = port_nodes(d, r);
    KVui_DrawFuncIcon(ctx, nodes.son.get(), 0);
    if (nodes.father) {
        KVui_DrawFuncIcon(ctx, nodes.father.get(), 0);
        KVui_Drawlink(ctx, nodes.son.get(), application_colour());
    }
    if (!node_shows_matrix(nodes.son.get())) return;
    KVui_Draw_inmatrix(ctx, matrix_origin(r), -1, d.inCompiledTree != 0, d.inputCount);
    drawinmatrix_link(ctx, nodes.son.get(), matrix_origin(r), d.inCompiledTree != 0, true);
}

void click_ports(connect_dlog& d, const e_uiteminfos& item, Point p) {
    if (!d.son || !d.items) return;
    const Rect r = item.rect;
    const PortNodes nodes = port_nodes(d, r);
    // With the item's corner at (0, 0) the father takes h 8..37 and v 24..57, and the son's area
    // below takes h 8..37 and v 72..105, so the two do not meet.
    if (const gfunc* f = nodes.father.get(); f && inside(p, f->displayX, f->displayY, f->displayX + 30, f->displayY + 34)) {
        d.selector = getfatheroutletHit(f, p.h);
        d.items->Invaluitem(kSelectorItem);
        return;
    }
    if (!inside(p, r.left + 8, r.top + 72, r.left + 38, r.top + 106)) {
        // The same test as in draw_ports, so that a matrix which is not drawn cannot be hit.
        if (!node_shows_matrix(nodes.son.get())) return;
        const short cell = KVui_Hit_inmatrix(nullptr, p, matrix_origin(r), d.inCompiledTree != 0, d.inputCount);
        if (cell < 0) return;
        d.selector = getinmatrixvalue(d.inCompiledTree != 0, cell);
        d.items->Invaluitem(kSelectorItem);
        return;
    }
    // inputIndex counts from 0, one less than the hit. A hit of 0 becomes −1, which connect_inlet
    // ignores without a beep.
    d.inputIndex = short(getsoninletHit(nodes.son.get(), p.h) - 1);
    d.items->Invaluitem(kInletItem);
    // Connect uses the inlet just set with the selector chosen earlier, so it has to follow the
    // assignment.
    d.Connect();
    d.items->Invaluitem(kPortItem);
}

// The inlet list: "Input 1" .. "Input n", then "All inputs".
void inlet_list(Edoc* window, uitem* item, Rect* r, short index, short message, void*) {
    const connect_dlog* d = gOpenChooser;
    if (!d || !d->son) return;
    // Index n, one past the last inlet, stands for all of them, and connect_inlet reads it the
    // same way. With two inlets, 0 gives "Input 1", 1 gives "Input 2" and 2 gives "All inputs".
    const short n = connect_inlet_count(d->son->type);
    unsigned char name[32] = {};
    const std::string text = index < 0 ? std::string() : index < n ? "Input " + std::to_string(index + 1) : "All inputs";
    // A Pascal string: the first byte is the length, which leaves 31 of the 32 bytes for text.
    name[0] = uint8_t(std::min<size_t>(text.size(), 31));
    std::copy_n(text.begin(), name[0], name + 1);
    name_list_entry(window, item, r, message, name);
}

}  // namespace

connect_dlog::connect_dlog() : IBbasedlog(kConnectLayout, kMovableModalClass, kOkAndCancelBelow, 0) {
    if (!items) return;
    items->SetCallBackCmdptr(do_connect_Command, reinterpret_cast<char*>(this));
    callback = do_connect_Command;
    if (host) host->setTitle("Connect");
    SetupUiset();
}

void connect_dlog::SetupUiset() {
    // The items are bound to the addresses of the dialog's own fields, so the dialog must not move
    // while they are in use.
    items->SetuitemDataPointer(kSelectorItem, reinterpret_cast<char*>(&selector));
    items->SetuitemDataPointer(kInletItem, reinterpret_cast<char*>(&inputIndex));
    items->SetOpcodeNptr(kConnectItem, kConnectCommand, reinterpret_cast<char*>(this));
    items->SetOpcodeNptr(kDisconnectItem, kDisconnectCommand, reinterpret_cast<char*>(this));
    items->SetCustomProc(kPortItem, showiconproc);
    items->SetuitemDataPointer(kPortItem, reinterpret_cast<char*>(this));
    items->SetCustomProc(kInletItem, popup_list_proc_as_item_proc(inlet_list));
}

// Needs son, father, inCompiledTree and inputCount set beforehand: the opening choice, the
// selector list and the grey mask are worked out from them once, here.
bool connect_dlog::Run() {
    if (!items || !son) return false;
    const ConnectChoice opening = connect_opening_choice(*son, father);
    selector = opening.selector;
    inputIndex = opening.inputIndex;
    items->SetuitemResID(kSelectorItem, connect_string_list(inCompiledTree != 0));
    if (auto* pop = dynamic_cast<uitem_popmenu*>(items->Getuitem(kSelectorItem)))
            pop->disableMask = connect_disabled_mask(father, inCompiledTree != 0, inputCount);
    // One entry more than the son has inlets, for "All inputs".
    items->SetuitemEntries(kInletItem, short(connect_inlet_count(son->type) + 1));
    InstallHandler();
    invalidate(portBounds);
    RunAppModalLoopForWindow();
    // The close box sets the answer to 2, so it counts as not confirmed.
    return answer == 1;
}

// Changes the record at once. Only a refusal beeps; an ignored index stays silent. The picture is
// not invalidated here, so that is left to the calling side.
void connect_dlog::Connect() {
    if (connect_inlet(son, father, selector, inputIndex) == ConnectOutcome::kBeep) SysBeep(1);
}

void connect_dlog::Disconnect() {
    if (disconnect_inlet(son, inputIndex) == ConnectOutcome::kBeep) SysBeep(1);
}

void connect_dlog::CallbackDraw() {
    if (ctx) flush();
}

// Act fills in the answer, and lastActed tells which item was used. The connect and disconnect
// buttons, the two lists and the picture leave the dialog open; a nonzero result from another item
// ends the loop.
long connect_dlog::mouse(Point where) {
    const long acted = Act(where, &answer);
    const short last = items ? items->lastActed : 0;
    if (last == kConnectItem || last == kDisconnectItem) {
        items->Invaluitem(kPortItem);
        return acted;
    }
    if (last == kSelectorItem || last == kInletItem || last == kPortItem) return acted;
    if (acted != 0) {
        QuitAppModalLoopForWindow();
        return 1;
    }
    return 0;
}

void connect_dlog::idle(Point where) {
    if (items) items->PreHilite(where);
    DChangeCursor(0);
}

// `data` is the dialog bound in SetupUiset. Message 1 draws, message 0 with a point is a click,
// and others are ignored.
void showiconproc(e_uiteminfos* item, char* data, short message, Point* p) {
    auto* d = reinterpret_cast<connect_dlog*>(data);
    if (!item || !d) return;
    if (message == 1) draw_ports(*d, *item);
    else if (message == 0 && p) click_ports(*d, *item, *p);
}

short do_connect_dialog(filegfunc* son, filegfunc* father, short inCompiledTree, short inputCount) {
    if (!son) return 0;
    connect_dlog dialog;
    if (!dialog.items) return 0;
    show_at_dialog_position(dialog);
    dialog.son = son;
    dialog.father = father;
    dialog.inCompiledTree = inCompiledTree;
    dialog.inputCount = inputCount;
    // Kept and put back afterwards, so that a chooser opened within another leaves the outer one's
    // inlet list working and the global does not point at this local dialog once it is gone.
    connect_dlog* before = gOpenChooser;
    gOpenChooser = &dialog;
    const bool ok = dialog.Run();
    gOpenChooser = before;
    return ok ? 1 : 0;
}

int16_t do_connect_Command(Edoc* dialog, int32_t command, char*) {
    auto* d = dynamic_cast<connect_dlog*>(dialog);
    if (!d) return int16_t(kEventNotHandled);
    switch (command) {
    case kConnectCommand: d->Connect(); return 0;
    case kDisconnectCommand: d->Disconnect(); return 0;
    default: return end_dialog_command(d, command) ? int16_t(0) : int16_t(kEventNotHandled);
    }
}

void install_connect_dialog() { SetConnectDialogHook(do_connect_dialog); }

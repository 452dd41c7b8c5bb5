/*
 * Lets the user assign a picture or movie file to one of the world's input slots and point a node
 * at that slot. PMChooseInput runs a pop-up whose cells myInputPopUp draws, then either reuses the
 * chosen slot or goes through open_externalinput to the file dialog. The slots belong to the world
 * and are shared by its nodes, which refer to them by number. Replacing a slot's file therefore
 * affects each node using it, and a slot's former content is released only once its replacement
 * has opened.
 */
#include "editor/picture_inputs.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "colour/pixel_buffer.h"
#include "editor/component_popups.h"
#include "engine/core/pm_input.h"
#include "engine/core/pm_input_services.h"
#include "engine/core/registry.h"
#include "engine/core/tree.h"
#include "engine/core/tree_traversal.h"
#include "engine/core/world.h"
#include "engine/core/world_init.h"
#include "engine/editing/editor_services.h"
#include "engine/editing/tree_lifecycle.h"
#include "platform/app_infos.h"
#include "platform/error_report.h"
#include "platform/mac_roman.h"
#include "platform/message_boxes.h"
#include "platform/recent_files.h"
#include "treefiles/document_file.h"
#include "ui/toolkit/cursors.h"
#include "ui/toolkit/edoc.h"
#include "ui/toolkit/item_container.h"
#include "ui/toolkit/item_frames.h"

namespace {

constexpr short kSlotCursor = 134;

// The alert naming the file that could not be opened, and why when the
// reader said.
void alert_cannot_open(const unsigned char* name) {
    std::string utf8;
    PSTRING_2_HFS(name, &utf8);
    std::string text = "The file \"" + visible_name(utf8) + "\" could not be opened.";
    // open_externalinput empties the warnings just before opening, so those taken here concern
    // this file.
    for (const KVWarning& w : KV_take_warnings()) text += " " + w.message;
    alert_user_text(text);
}

int run_open_dialog(frefinfos* chosen) {
    SetUpNavUserDatas(0);
    SetGraphicTypeList();
    gIOdata.preview = myPreviewGrafikHookProc;
    gIOdata.prompt = "Open Pict or Movie...";
    FSRef file;
    const int answered = xMASTER_FILE_GET(&file, 0);
    // The hook is removed before the answer is looked at, so a cancelled dialog does not leave it
    // behind.
    gIOdata.preview = nullptr;
    if (!answered) return 0;
    return recent_record_of_path(file.path, chosen) ? 1 : 0;
}

bool slot_empty(const PMinput& in) { return in.pix.base == nullptr; }

// The pointer in the set's window: its screen position less the window's.
Point mouse_in_window(uiset* set) {
    int x = 0, y = 0;
    Edoc* window = set && set->owner ? set->owner->window() : nullptr;
    // Without a window or a pointer position the result is (0, 0). Otherwise the difference is
    // clamped to 16 bits, so a far-off pointer cannot wrap round to the other side.
    if (!window || !gAppShellHooks.pointerPosition || !gAppShellHooks.pointerPosition(&x, &y)) return Point{};
    return Point{int16_t(std::clamp(y - window->windowTop, -32768, 32767)),
                 int16_t(std::clamp(x - window->windowLeft, -32768, 32767))};
}

}  // namespace

// The dialog is called through this pointer and can be exchanged; null counts as a cancelled
// dialog.
int (*gPictureInputDialog)(frefinfos* chosen) = run_open_dialog;

// The slot number alone proves nothing: a node holding a compiled tree keeps that tree's index in
// the same field. Only the components listed here read it as a picture input.
bool node_uses_slot(const gfunc* node, short slot) {
    if (!node || node->slot != slot) return false;
    switch (node->type) {
    case kF21: return node->id == 30 || node->id == 31 || node->id == 34;
    case kF23: return node->id == 0 || node->id == 1 || node->id == 34;
    case kF24: return node->id == 42 || node->id == 59;
    default: return false;
    }
}

// A negative slot means slot 0, and one past the last is refused. The result is 1 even when the
// dialog is cancelled or the file fails to open, so it tells only that the slot was valid.
short open_externalinput(sfuncSystem* world, gfunc* node, short slot) {
    if (!world) return 0;
    if (slot < 0) slot = 0;
    if (slot >= kPMInputs) return 0;
    if (node) node->slot = slot;
    PMinput* input = &world->inputs[slot];
    frefinfos file{};
    if (gPictureInputDialog && gPictureInputDialog(&file)) {
        // The slot keeps what it holds until the new file is open.
        PMinput kept = *input;
        *input = PMinput{};
        // The document saves a slot by its file's name and finds it again by it.
        std::memcpy(input->name, file.name, size_t(file.name[0]) + 1);
        input->fileType = file.type;
        KV_take_warnings();  // what earlier work left is not this file's
        // Zero means success. kept is a plain copy of the old slot, so exactly one of the two is
        // cleared: the old content on success, the partly opened input on failure.
        if (arb_opendirectinput(world, &file, slot) == 0) {
            clear_PMinput(&kept);
            input->used = 1;
            arb_ServiceChanges(world, 0);
            // A name longer than a document keeps is said now, not found out on reopening.
            if (const std::string longer = input_name_not_kept(file.name); !longer.empty()) alert_user_text(longer);
        } else {
            // Clearing must come before the copy back, or it would release the content just
            // restored.
            clear_PMinput(input);
            *input = kept;
            alert_cannot_open(file.name);
        }
    }
    // Reached after a cancel or a failure too, so a slot still without pixels falls back on the
    // world's default picture.
    if (slot_empty(*input)) Korvane_UseXInput(input, &world->defaultPicture, nullptr);
    world->structureChanged = 1;
    return 1;
}

short PMChooseInput(uiset* set, sfuncSystem* world, gfunc* node) {
    if (!world || !node) return 0;
    // Option is read before the pop-up runs, so the key's state at the click decides, not its
    // state when a cell is chosen.
    const bool option = option_held();
    if (option) DChangeCursor(kSlotCursor);
    const Point where = mouse_in_window(set);
    const Rect anchor{where.v, where.h, int16_t(where.v + 8), int16_t(where.h + 8)};
    const short s = run_custom_popup(set, anchor, where, kPMInputs, -1, 0, myInputPopUp);
    if (s < 0) return 0;
    PMinput& input = world->inputs[s];
    // A borrowed picture counts as an empty slot, so choosing it asks for a file just as Option
    // does.
    if (option || input.kind == kKindBorrowedPicture) {
        if (!open_externalinput(world, node, s)) node->slot = 0;
        return 1;
    }
    if (slot_empty(input)) return open_externalinput(world, node, s);
    node->slot = s;
    // A component that takes no picture is switched to one that does, so the chosen slot has an
    // effect: f21 with id 5 becomes id 30, and f23 with id 7 becomes id 0. Ids already reading a
    // slot are kept.
    if (node->type == kF21 && node->id != 30 && node->id != 31 && node->id != 34) setFunc(node, kF21, 30, 0);
    else if (node->type == kF23 && node->id > 1 && node->id != 34) setFunc(node, kF23, 0, 0);
    world->structureChanged = 1;
    return 1;
}

void myInputPopUp(Edoc* window, uitem*, Rect* cell, short slot, short message, void*) {
    if (!cell) return;
    // Message 7 asks for the cell's size and is answered before the checks below, as it needs
    // neither window nor world. Messages 1 and 6 draw, 6 with a darker background and the file
    // name in the application's colour.
    if (message == 7) {
        *cell = Rect{0, 0, 49, 200};
        return;
    }
    sfuncSystem* world = gKorvaneWorld;
    if ((message != 1 && message != 6) || !window || !window->context() || !world || slot < 0 || slot >= kPMInputs)
        return;
    cairo_t* ctx = window->context();
    const PMinput& in = world->inputs[slot];
    // The text starts 65 to the right, just past the 64-wide picture.
    const Rect text{cell->top, int16_t(cell->left + 65), int16_t(cell->top + 48), int16_t(cell->right - 1)};
    const normalcolor background = message == 6 ? normalcolor{255, 51, 51, 51} : normalcolor{255, 68, 68, 68};
    const normalcolor grey{255, 119, 119, 119};
    static constexpr e_uitextinfos kStyle{12, 1, 1, 0};
    if (in.kind == kKindBorrowedPicture || slot_empty(in)) {
        window->DrawText(reinterpret_cast<const unsigned char*>("\x07Open..."), &text, &kStyle, &background, grey);
    } else {
        unsigned char name[256];
        file_name_as_text(in.name, name);
        window->DrawText(name, &text, &kStyle, &background, message == 6 ? application_colour() : grey);
        QZ_DrawAccessPix(&in.pix, ctx, FloatRect{float(cell->left), float(cell->top), 64.0f, 48.0f});
    }
    // The green frame follows the selection of the tree being edited, which may be a compiled tree
    // inside the world.
    smalltree* tree = compiled_tree_open_for_editing() ? gCurstree : static_cast<smalltree*>(world);
    const gfunc* selected = tree && tree->count > 0 ? KVarb_getselection(tree) : nullptr;
    if (node_uses_slot(selected, slot)) {
        cairo_save(ctx);
        cairo_set_source_rgb(ctx, 0.0, 1.0, 0.0);
        cairo_set_line_width(ctx, 1.0);
        // Cairo centres a line on its path, so the half-pixel offset makes a 1-wide line fill
        // whole pixels; 63 × 47 then keeps it within the 64 × 48 picture.
        cairo_rectangle(ctx, cell->left + 0.5, cell->top + 0.5, 63.0, 47.0);
        cairo_stroke(ctx);
        cairo_restore(ctx);
    }
}

// Paints the area white for every message, then for message 1 tells whether the click fell in the
// central 64 × 64 square. The far edges are excluded: with the centre at 100, x from 68 to 131
// counts.
int32_t myPreviewGrafikHookProc(OSType, const FSRef*, Rect area, int16_t message) {
    if (area.bottom <= area.top || area.right <= area.left) return 0;
    if (auto* ctx = reinterpret_cast<cairo_t*>(gIOdata.previewContext)) {
        cairo_save(ctx);
        cairo_set_source_rgb(ctx, 1.0, 1.0, 1.0);
        cairo_rectangle(ctx, area.left, area.top, area.right - area.left, area.bottom - area.top);
        cairo_fill(ctx);
        cairo_restore(ctx);
    }
    if (message != 1) return 0;
    const int cx = (area.left + area.right) / 2, cy = (area.top + area.bottom) / 2;
    const int x = gIOdata.clickX, y = gIOdata.clickY;
    return x >= cx - 32 && x < cx + 32 && y >= cy - 32 && y < cy + 32 ? 1 : 0;
}

/*
 * Runs the modal dialog that breeds mutants of the world's tree and lets a click put one of them
 * back. Run binds the settings to the items, allocates a picture per cell and enters the modal
 * loop; the first Draw then starts the first generation. Breeding goes through
 * searchevolve_dicedraw, whose callback show_cell draws each cell as it is bred and lets events in
 * between cells, so the breeding flag has to turn away clicks, keys and a second generation
 * meanwhile. Buttons and the key strip change the world's keyframes directly, and only OK writes
 * the settings back to the globals.
 */
#include "editor/dialogs/mutations_dialog.h"

#include <new>

#include "colour/pixel_buffer.h"
#include "editor/anim_commands.h"
#include "editor/dialogs/dialog_endings.h"
#include "editor/dialogs/dialog_position.h"
#include "editor/doc_commands.h"
#include "editor/editor_prefs.h"
#include "editor/key_strip.h"
#include "engine/animation/animation_time.h"
#include "engine/animation/keyframe_store.h"
#include "engine/core/world.h"
#include "engine/evaluation/render_entry.h"
#include "engine/evaluation/render_job.h"
#include "platform/app_infos.h"
#include "platform/four_char_code.h"
#include "platform/sys_beep.h"
#include "ui/toolkit/cursors.h"

// Run copies these into rec when it starts. The components switch has no counterpart here and is
// off at the start of each run.
double gMutationRate = 0.5;
int32_t gAutoMutate = 1;
int32_t gColorMutate = 0;

namespace {

constexpr short kMovableModalClass = 4;
constexpr short kOkAndCancelBelow = 1;
constexpr short kRateItem = 1, kComponentsItem = 2, kColoursItem = 3, kStripItem = 4, kAutomaticItem = 10;
// Command codes for do_Mutations_Command. They equal the item numbers below, but SetupUiset pairs
// the two sets explicitly, so a renumbered layout item needs only its item constant changed.
constexpr int32_t kAddKey = 5, kStoreKey = 6, kDeleteKey = 7, kNewGeneration = 11;
constexpr short kAddItem = 5, kStoreItem = 6, kDeleteItem = 7, kBackItem = 8, kForwardItem = 9, kGenerationItem = 11;
constexpr short kOptionKeyCode = 58, kCommandKeyCode = 55;
constexpr short kStoreCursor = 132, kDeleteCursor = 134;
constexpr double kInertGrey = 0.25;
// The strip's mark for a click it handled itself: no generation follows.
constexpr short kStripKeptClick = -2;

// The dialog whose first generation waits for the end of its drawing.
Mutations_dlog* gFirstGeneration = nullptr;

// Samples both keys into the shared gAppInfos, where the strip, the cursor choice and the option
// argument of breed_generation read them. Callers run it first so as not to act on an earlier
// state.
void read_modifier_keys() {
    gAppInfos.optionKey = isPressed(kOptionKeyCode) ? 1 : 0;
    gAppInfos.commandKey = isPressed(kCommandKeyCode) ? 1 : 0;
}

// Each cell is drawn and shown as soon as it is bred; Escape or
// Ctrl+period (the abort word) stop the generation after it.
bool show_cell(void* data, int cell, sfuncSystem* world) {
    auto* d = static_cast<Mutations_dlog*>(data);
    const Rect r = mutant_cell_rect(cell, d->x0, d->y0);
    RenderTarget target{d->ctx};
    AccessPix* picture = &d->pictures[cell];
    // A picture without a buffer is passed as null: the cell then appears in the window now, but
    // drawCell paints it grey at the next redraw.
    Korvane_PreviewToImage(d->ctx ? &target : nullptr, world, r, 1.0f, picture->base ? picture : nullptr);
    if (d->ctx) d->flush();
    // Events are handled here in the middle of a generation, which lets an abort key take effect
    // and is why breeding must be set before breed_generation is called.
    if (gFetchEventsHook) gFetchEventsHook();
    return App_ProcessAborted(0) == 0;
}

}  // namespace

// Without items the constructor leaves the callback and title unset; do_Mutations_dlog then skips
// Run.
Mutations_dlog::Mutations_dlog() : IBbasedlog(kMutationsLayout, kMovableModalClass, kOkAndCancelBelow, 0) {
    if (!items) return;
    items->SetCallBackCmdptr(do_Mutations_Command, reinterpret_cast<char*>(this));
    callback = do_Mutations_Command;
    if (host) host->setTitle("Mutations");
}

Mutations_dlog::~Mutations_dlog() {
    // The idle hook may still hold the request for the first generation. With the pointer cleared,
    // it finds null and does nothing instead of calling into a destroyed dialog.
    if (gFirstGeneration == this) gFirstGeneration = nullptr;
    for (AccessPix& p : pictures) QZ_DisposeAccessPix(&p);
}

// The items edit the fields of rec in place, so a changed switch takes effect at the next
// generation without any copying, and rec has to live as long as the items do.
void Mutations_dlog::SetupUiset() {
    if (!items) return;
    items->SetuitemDataPointer(kRateItem, reinterpret_cast<char*>(&rec.rate));
    items->Setminmax(kRateItem, 0, 1);
    items->SetuitemDataPointer(kComponentsItem, reinterpret_cast<char*>(&rec.components));
    items->SetuitemDataPointer(kColoursItem, reinterpret_cast<char*>(&rec.colours));
    items->SetuitemDataPointer(kAutomaticItem, reinterpret_cast<char*>(&rec.automatic));
    char* self = reinterpret_cast<char*>(this);
    items->SetOpcodeNptr(kAddItem, kAddKey, self);
    items->SetOpcodeNptr(kStoreItem, kStoreKey, self);
    items->SetOpcodeNptr(kDeleteItem, kDeleteKey, self);
    items->SetOpcodeNptr(kBackItem, kStripLeft, self);
    items->SetOpcodeNptr(kForwardItem, kStripRight, self);
    items->SetOpcodeNptr(kGenerationItem, kNewGeneration, self);
    items->SetCustomProc(kStripItem, ekeysCustomproc);
    // ekeysCustomproc casts this pointer straight back to Mutations_dlog, so it must be exactly
    // that type.
    items->SetuitemDataPointer(kStripItem, self);
}

void Mutations_dlog::drawCell(int cell) {
    if (!ctx || cell < 0 || cell >= kMutantCells) return;
    const Rect r = mutant_cell_rect(cell, x0, y0);
    const FloatRect f{float(r.left), float(r.top), float(r.right - r.left), float(r.bottom - r.top)};
    // The square needs only a picture. A mutant also needs its filled flag, or a picture left from
    // an earlier generation would show in a cell that takes no pick.
    const bool shown = pictures[cell].base && (cell == 0 || (grid && grid->filled[cell]));
    if (shown) {
        QZ_DrawAccessPix(&pictures[cell], ctx, f);
        return;
    }
    cairo_save(ctx);
    cairo_set_source_rgb(ctx, kInertGrey, kInertGrey, kInertGrey);
    cairo_rectangle(ctx, f.x, f.y, f.width, f.height);
    cairo_fill(ctx);
    cairo_restore(ctx);
}

void Mutations_dlog::searchevolve_dicedraw(MutationSettings* settings, short x, short y, bool mutate) {
    if (!world || !grid || breeding) return;
    // Stored before breeding because show_cell and drawCell place the cells by them.
    x0 = x;
    y0 = y;
    breeding = true;
    // A stop left over from earlier would end this generation after its first cell. The word is
    // cleared again afterwards so that this generation's stop does not reach later work.
    gAppInfos.abortWord.store(0);
    // Taken once at the start, since events handled between cells can change the key state.
    const bool option = gAppInfos.optionKey != 0;
    const BreedResult r =
        breed_generation(world, grid.get(), *settings, option, mutate, engine_mutation_steps(), show_cell, this);
    gAppInfos.abortWord.store(0);
    breeding = false;
    // A stopped generation counts as well; a tree too large for a snapshot does not.
    if (mutate && r != BreedResult::kTooLarge) ++generations;
    if (r == BreedResult::kTooLarge) SysBeep(1);
    // Cells a stopped generation never reached stay grey and take no pick.
    if (mutate)
        for (int cell = 1; cell < kMutantCells; ++cell)
            if (!grid->filled[cell]) drawCell(cell);
    if (ctx) flush();
}

// The square always breeds again from the current tree. A mutant is first restored into the world
// and then shown as the current tree, with a new generation only when automatic is set; an
// unfilled cell changes nothing.
void Mutations_dlog::searchevolve_select(MutationSettings* settings, Point where, short x, short y) {
    const int hit = mutant_hit(where.h, where.v, x, y);
    if (hit == kHitSquare) {
        searchevolve_dicedraw(settings, x, y, true);
        return;
    }
    if (hit == kHitNothing || !grid || !pick_mutant(world, grid.get(), hit)) return;
    searchevolve_dicedraw(settings, x, y, settings->automatic != 0);
}

int Mutations_dlog::Run() {
    if (!items || !host || !world) return 0;
    SetupUiset();
    grid.reset(new (std::nothrow) MutantGrid{});
    if (!grid) return 0;
    for (int cell = 0; cell < kMutantCells; ++cell) {
        // Cell 0 gets 2 × 64 = 128 pixels a side, the mutants 64 each.
        const int side = cell == 0 ? 2 * kCurrentSquareHalf : kMutantCellSize;
        QZ_AllocateRenderBuffer(&pictures[cell], unsigned(side), unsigned(side), 32);
    }
    rec.rate = gMutationRate;
    rec.automatic = gAutoMutate ? 1 : 0;
    rec.colours = gColorMutate ? 1 : 0;
    rec.components = 0;
    x0 = y0 = kMutantGridOrigin;
    // Draw takes this up at the first drawing, so it must be set before the loop starts.
    newGenerationPending = 1;
    InstallHandler();
    invalidate(portBounds);
    RunAppModalLoopForWindow();
    // The world is not restored here; the 0 tells the caller that the changes were not confirmed.
    if (answer != 1) return 0;
    gMutationRate = rec.rate;
    gAutoMutate = rec.automatic != 0;
    gColorMutate = rec.colours != 0;
    world->structureChanged = 1;
    return 1;
}

void Mutations_dlog::CallbackDraw() {
    if (ctx) flush();
}

void Mutations_dlog::Draw() {
    IBbasedlog::Draw();
    for (int cell = 0; cell < kMutantCells; ++cell) drawCell(cell);
    if (ctx) flush();
    if (!newGenerationPending || breeding) return;
    // Cleared before breeding is arranged, so that further redraws do not ask for it again.
    newGenerationPending = 0;
    // The first generation is bred once the drawing is over: breeding lets
    // the events that come meanwhile be handled, which must not happen
    // inside a drawing.
    if (!gIdleHook) return searchevolve_dicedraw(&rec, x0, y0, true);
    // The lambda captures nothing, so the dialog reaches it through this pointer, which it clears
    // before breeding.
    gFirstGeneration = this;
    gIdleHook([] {
        if (Mutations_dlog* d = gFirstGeneration) {
            gFirstGeneration = nullptr;
            d->searchevolve_dicedraw(&d->rec, d->x0, d->y0, true);
        }
    });
}

long Mutations_dlog::key(signed char c, int16_t* answerOut) {
    // Keys that came while a generation was being bred are not for the dialog.
    if (breeding) return 0;
    return IBbasedlog::key(c, answerOut);
}

long Mutations_dlog::mouse(Point where) {
    if (breeding || !items) return 0;
    read_modifier_keys();
    // A nonzero result ends the dialog through the same handler as the commands do.
    if (Act(where, &answer) != 0) {
        do_Mutations_Command(this, int32_t(fourcc("ok  ")), nullptr);
        return 1;
    }
    // The last item acted on decides: the rate or a plain strip click breeds, -1 means no item
    // took the click and the grid is tried, and anything else is finished already.
    const short acted = items->lastActed;
    if (acted == kRateItem) {
        searchevolve_dicedraw(&rec, x0, y0, true);
        return 0;
    }
    if (acted == kStripItem) {
        // Drawn first so that the newly selected key is visible while the generation runs.
        items->Drawuitem(kStripItem);
        searchevolve_dicedraw(&rec, x0, y0, true);
        return 0;
    }
    // A click some item took (or the strip kept for itself) picks nothing.
    if (acted != -1) return 0;
    searchevolve_select(&rec, where, x0, y0);
    return 0;
}

void Mutations_dlog::idle(Point where) {
    if (!items) return;
    read_modifier_keys();
    items->PreHilite(where);
    const Rect strip = items->GetuitemBox(kStripItem);
    const bool over = where.v >= strip.top && where.v < strip.bottom && where.h >= strip.left && where.h < strip.right;
    // Command wins over Option when both are held, in the same order as ekeysCustomproc tests
    // them.
    DChangeCursor(over && gAppInfos.commandKey ? kStoreCursor : over && gAppInfos.optionKey ? kDeleteCursor : 0);
}

int do_Mutations_dlog(IB_MainDoc* document) {
    Mutations_dlog dialog;
    dialog.document = document;
    dialog.world = gKorvaneWorld;
    show_at_dialog_position(dialog);
    const int result = dialog.items && dialog.host ? dialog.Run() : 0;
    // The position is kept after Cancel too, and even when Run was skipped.
    keep_dialog_position(dialog);
    return result;
}

// Answers 0 for a command it took and kEventNotHandled otherwise. Cases that break go on to redraw
// the strip; a new generation and a failed store return before that.
int16_t do_Mutations_Command(Edoc* window, int32_t command, char*) {
    auto* d = dynamic_cast<Mutations_dlog*>(window);
    if (!d || !d->world) return int16_t(kEventNotHandled);
    sfuncSystem* w = d->world;
    AnimationRecord& a = w->anim;
    RenderTarget target{d->ctx};
    switch (command) {
        case kAddKey: {
            const int k = KVAnim_AddKey(d->document, w);
            // A negative index means no key was added, so there is no icon to build.
            if (k >= 0) Anim_buildKeyframeIcon(d->ctx ? &target : nullptr, w, short(k));
            break;
        }
        case kStoreKey:
            if (!Anim_Write_KeyFrame(w, a.currentKey)) return 0;
            w->structureChanged = 1;
            Anim_buildKeyframeIcon(d->ctx ? &target : nullptr, w, a.currentKey);
            break;
        case kDeleteKey: KVAnim_deleteKey(d->document, w, a.currentKey); break;
        case kNewGeneration: d->searchevolve_dicedraw(&d->rec, d->x0, d->y0, true); return 0;
        case kStripLeft:
        case kStripRight: KVAnim_Commands(d->document, w, a.currentKey, command); break;
        default:
            return end_dialog_command(d, command) ? 0 : int16_t(kEventNotHandled);
    }
    if (d->items) d->items->Invaluitem(kStripItem);
    return 0;
}

// Message 1 draws the strip and message 0 is a click in it; other messages are ignored.
void ekeysCustomproc(e_uiteminfos* item, char* data, short message, Point* where) {
    auto* d = reinterpret_cast<Mutations_dlog*>(data);
    if (!item || !d || !d->world) return;
    sfuncSystem* w = d->world;
    AnimationRecord& a = w->anim;
    const BoxArray grid = key_strip_grid(item->rect);
    if (message == 1) {
        if (d->ctx)
            for (short c = 0; c < kStripCells; ++c) Keyframe_DrawIcons(d->ctx, w, &grid, c);
        return;
    }
    if (message != 0 || !where) return;
    read_modifier_keys();
    const short cell = Hit_matrixBox(&grid, *where);
    if (cell < 0) return;
    // With firstVisibleKey 10, a click in cell 3 means key 13. The range tests come before keys[k]
    // is read.
    const short k = short(a.firstVisibleKey + cell);
    const bool used = k >= 0 && k < kMaxKeys && k < a.keyCount && a.keys[k].used;
    RenderTarget target{d->ctx};
    // An unused cell adds a key whatever modifiers are held, at the index KVAnim_AddKey returns
    // rather than at k. On a used key, Command overwrites and Option deletes.
    if (!used || gAppInfos.commandKey || gAppInfos.optionKey) {
        // Adding, overwriting and deleting breed no new generation.
        if (d->items) d->items->lastActed = kStripKeptClick;
        if (!used) {
            const int added = KVAnim_AddKey(d->document, w);
            if (added >= 0) Anim_buildKeyframeIcon(d->ctx ? &target : nullptr, w, short(added));
        } else if (gAppInfos.commandKey) {
            if (Anim_Write_KeyFrame(w, k)) {
                w->structureChanged = 1;
                Anim_buildKeyframeIcon(d->ctx ? &target : nullptr, w, k);
            }
        } else {
            KVAnim_deleteKey(d->document, w, k);
        }
        if (d->items) d->items->Invaluitem(kStripItem);
        return;
    }
    // A plain click on a used key leaves lastActed alone, so mouse goes on to breed from the
    // selected key.
    Anim_selectKey(w, k, 1);
    a.currentKey = k;
}

void install_mutations_dialog() {
    // The world argument is ignored: the dialog takes gKorvaneWorld itself.
    gDocumentDialogs.mutations = [](IB_MainDoc* window, sfuncSystem*) { return do_Mutations_dlog(window) == 1; };
}

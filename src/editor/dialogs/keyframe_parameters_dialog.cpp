/*
 * Edits one node's key values as curves, working on copies held in the dialog's envelopes. Run
 * notes the world's keys and the key values of the traversed nodes, binds the items to the
 * dialog's fields, loads the copies, works out the drawing ranges and enters the modal loop. There
 * a click in a curve box drags a key, a typed value goes to the selected key, and commands change
 * the active curve as a whole. Drawing the preview writes the copies into the node, and OK writes
 * them again; another answer puts back the keys and key values that Run noted.
 */
#include "editor/dialogs/keyframe_parameters_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "editor/dialogs/dialog_endings.h"
#include "editor/dialogs/dialog_position.h"
#include "editor/dialogs/frame_rate_range.h"
#include "editor/document_window.h"
#include "editor/editor_prefs.h"
#include "editor/parameter_panel.h"
#include "engine/animation/keyframe_store.h"
#include "engine/core/handler_messages.h"
#include "engine/core/tree_traversal.h"
#include "engine/core/world.h"
#include "engine/evaluation/render_entry.h"
#include "engine/evaluation/render_settings.h"
#include "colour/vector_helpers.h"
#include "media/time_codes.h"
#include "platform/app_infos.h"
#include "platform/four_char_code.h"
#include "platform/number_text.h"
#include "platform/numeric.h"
#include "platform/sys_beep.h"
#include "ui/toolkit/cursors.h"

namespace {

constexpr short kMovableModalClass = 4;
constexpr short kOkAndCancelBelow = 1;
constexpr short kFirstEnvelope = 1, kNameItem = 9, kPreviewItem = 33, kPositionItem = 29;
constexpr short kMinutesItem = 25, kSecondsItem = 26, kFramesItem = 27;
constexpr int32_t kRamp = 4, kReverse = 5, kSmooth = 6, kScale = 7, kOffset = 8;
constexpr int32_t kInsert = 30, kPlay = 31, kDelete = 32;
constexpr short kDragCursor = 131;
constexpr float kValueLimit = 800.0f;
constexpr double kPreviewReach = 0.4;
constexpr normalcolor kLockedLabel = {255, 255, 0, 0};

// Per parameter: its envelope, value, set-all and range items.
constexpr short kValueItem[3] = {11, 16, 21};
constexpr short kSetItem[3] = {12, 17, 22};
constexpr short kLabelItem[3] = {10, 15, 20};
constexpr short kMaxItem[3] = {13, 18, 23};
constexpr short kMinItem[3] = {14, 19, 24};

int parameter_of_value_item(short item) {
    for (int p = 0; p < 3; ++p)
        if (kValueItem[p] == item) return p;
    return -1;
}

using Triples = std::vector<std::array<double, kMaxKeys * kParams>>;

int keep_triples(smalltree*, gfunc* node, void* data) {
    auto& all = *static_cast<Triples*>(data);
    all.emplace_back();
    std::memcpy(all.back().data(), node->keyParams, sizeof node->keyParams);
    return 0;
}

// Walks the kept blocks in step with a second traversal. A block does not say whose it is, so
// block and node match as long as the tree still has the same nodes in the same order.
struct TriplesCursor {
    const Triples* all;
    size_t next;
};
int put_back_triples(smalltree*, gfunc* node, void* data) {
    auto* c = static_cast<TriplesCursor*>(data);
    if (c->next < c->all->size()) std::memcpy(node->keyParams, (*c->all)[c->next++].data(), sizeof node->keyParams);
    return 0;
}

// The clamp keeps loops over an envelope inside its kMaxKeys elements whatever the world's count
// says; a null world counts as having no keys.
int key_count(const sfuncSystem* w) { return w ? std::clamp<int>(w->anim.keyCount, 0, kMaxKeys) : 0; }

// Message 1 draws the box and message 0 handles a click in it. data is the dialog pointer that
// SetupUiset attached to the item. A box refused by envelope_takes_clicks is still painted black
// but gets no curve.
void envelope_proc(int p, e_uiteminfos* item, char* data, short message, Point* where) {
    auto* d = reinterpret_cast<KFParams_dlog*>(data);
    if (!item || !d || !d->node) return;
    if (message == 1) {
        if (d->ctx) {
            cairo_save(d->ctx);
            cairo_set_source_rgb(d->ctx, 0, 0, 0);
            cairo_rectangle(d->ctx, item->rect.left, item->rect.top, item->rect.right - item->rect.left,
                            item->rect.bottom - item->rect.top);
            cairo_fill(d->ctx);
            cairo_restore(d->ctx);
        }
        if (envelope_takes_clicks(p, d->node->paramCount)) d->Envelop_Draw(item->rect, d->envelopes[p], &d->matrices[p]);
        return;
    }
    if (message != 0 || !where || !envelope_takes_clicks(p, d->node->paramCount)) return;
    // Set before the drag, so that later ramp, reverse, smooth, scale and offset commands work on
    // the curve last clicked.
    d->active = int16_t(p);
    d->Envelop_Edit(item->rect, *where, d->envelopes[p], &d->matrices[p], short(kFirstEnvelope + p));
}

}  // namespace

// An item procedure receives no parameter index, so each box has its own entry point that supplies
// 0, 1 or 2.
void EnvelopAproc(e_uiteminfos* item, char* data, short message, Point* where) { envelope_proc(0, item, data, message, where); }
void EnvelopBproc(e_uiteminfos* item, char* data, short message, Point* where) { envelope_proc(1, item, data, message, where); }
void EnvelopCproc(e_uiteminfos* item, char* data, short message, Point* where) { envelope_proc(2, item, data, message, where); }

void play_envelope_preview(void* context, sfuncSystem* world, gfunc* node, const double envelopes[3][kMaxKeys],
                           Rect rect, double firstFrame, double lastFrame) {
    if (!world || !node) return;
    // The values stay in the node after the preview. Run can take them back on Cancel because it
    // copied the node's own values before the first preview.
    store_envelopes(node, envelopes, key_count(world));
    const VideoFormatRecord format = render_settings_video_format(gPrefs.renderSettings);
    // The players divide by the world's rate: one they cannot use is
    // replaced for the preview only.
    const double rate = world->anim.frameRate;
    world->anim.frameRate = usable_frame_rate(rate);
    RenderTarget target{static_cast<cairo_t*>(context)};
    Korvane_previewMovieIO(context ? &target : nullptr, world, 1, rect, sat_trunc_i32(firstFrame),
                           sat_trunc_i32(lastFrame), &format);
    world->anim.frameRate = rate;
    world->structureChanged = 1;
}

void myPreviewController(e_uiteminfos* item, char* data, short message, Point* where) {
    auto* d = reinterpret_cast<KFParams_dlog*>(data);
    if (!item || !d || !d->world || !d->node) return;
    if (message == 0) {
        Point at = where ? *where : d->lastMouse;
        // Waits for the button to come up: a click ends playback, so the press that started it
        // must be over first.
        while (d->ButtonTrue(&at, false) == 1) {
        }
        d->preview(0, double(d->world->anim.frameCount));
    } else if (message == 1) {
        // position is a fraction of the whole duration: 0.4 of 250 frames gives frame 100. Passing
        // it as both first and last frame shows one still.
        const double frame = double(d->world->anim.frameCount) * d->position;
        d->preview(frame, frame);
    }
}

// When items is null the wiring is skipped, and Run later returns 0 on the same test.
KFParams_dlog::KFParams_dlog() : IBbasedlog(kKeyframeParametersLayout, kMovableModalClass, kOkAndCancelBelow, 0) {
    if (!items) return;
    items->SetCallBackCmdptr(do_KFParams_Command, reinterpret_cast<char*>(this));
    callback = do_KFParams_Command;
    if (host) host->setTitle("Keyframes Parameters");
}

// The items get raw pointers to this object's members, so typing changes the fields directly, and
// the dialog must stay at its address while the items are in use.
void KFParams_dlog::SetupUiset() {
    char* self = reinterpret_cast<char*>(this);
    const ItemProc procs[3] = {EnvelopAproc, EnvelopBproc, EnvelopCproc};
    for (int p = 0; p < 3; ++p) {
        items->SetCustomProc(short(kFirstEnvelope + p), procs[p]);
        items->SetuitemDataPointer(short(kFirstEnvelope + p), self);
        items->SetuitemDataPointer(kValueItem[p], reinterpret_cast<char*>(&values[p]));
        items->Setminmax(kValueItem[p], -kValueLimit, kValueLimit);
        items->SetOpcodeNptr(kSetItem[p], kSetItem[p], self);
    }
    for (int32_t command : {kRamp, kReverse, kSmooth, kScale, kOffset, kInsert, kPlay, kDelete})
        items->SetOpcodeNptr(short(command), command, self);
    items->SetCustomProc(kPreviewItem, myPreviewController);
    items->SetuitemDataPointer(kPreviewItem, self);
    items->SetuitemDataPointer(kMinutesItem, reinterpret_cast<char*>(&minutes));
    items->SetuitemDataPointer(kSecondsItem, reinterpret_cast<char*>(&seconds));
    items->SetuitemDataPointer(kFramesItem, reinterpret_cast<char*>(&frames));
    items->SetuitemDataPointer(kPositionItem, reinterpret_cast<char*>(&position));
    items->Setminmax(kMinutesItem, 0, 30);
    items->Setminmax(kSecondsItem, 0, 59);
    const double rate = world ? world->anim.frameRate : 25.0;
    items->Setminmax(kFramesItem, 0, float(duration_frame_limit(rate)));
    items->Setminmax(kPositionItem, 0, 1);
    TimeCode t{};
    // The rate is passed in hundredths, so 25 frames a second becomes 2500; a duration of 1500
    // frames then reads as 1 minute, 0 seconds and 0 frames.
    const int32_t rateHundredths = sat_trunc_i32(usable_frame_rate(rate) * 100);
    fToSMPTE(&t, world ? long(world->anim.frameCount) : 0, rateHundredths);
    minutes = t.minutes;
    seconds = t.seconds;
    frames = t.frames;
    selected = 0;
}

// The horizontal axis is taken from the first box and shared by the three curves, so the boxes
// need the same left and right edges. Each curve has its own vertical mapping, built from its
// parameter's range and its box.
void KFParams_dlog::findranges() {
    double lo[kParams] = {}, hi[kParams] = {};
    arb_findparamrange(node, lo, hi);
    axis = envelope_axis(items->GetuitemBox(kFirstEnvelope));
    for (int p = 0; p < 3; ++p) matrices[p] = envelope_matrix(items->GetuitemBox(short(kFirstEnvelope + p)), lo[p], hi[p]);
}

// Called at opening and again after a key is inserted or deleted, when the number of keys has
// changed. The value fields take the node's current parameters, not the value at the selected key.
void KFParams_dlog::reload() {
    for (int p = 0; p < 3; ++p) {
        load_envelope(node, p, envelopes[p]);
        values[p] = node->params[p];
    }
    // Deleting a key can leave the selection past the end, and storeTyped and mouse index the
    // envelopes with it without a test of their own.
    selected = clamp_selected_key(selected, key_count(world));
    if (!items) return;
    for (short item = kFirstEnvelope; item < kFirstEnvelope + 3; ++item) items->Invaluitem(item);
    for (short item : kValueItem) items->Invaluitem(item);
}

void KFParams_dlog::Envelop_Draw(Rect box, const double* envelope, const dismatrix* m) {
    if (!ctx) return;
    const int n = key_count(world);
    cairo_save(ctx);
    // The clip keeps parts of the curve beyond the range, and the thick key dots, from painting
    // over neighbouring items.
    cairo_rectangle(ctx, box.left, box.top, box.right - box.left, box.bottom - box.top);
    cairo_clip(ctx);
    // The curve: a key that is not a number breaks it where it would reach.
    cairo_set_line_width(ctx, 1.5);
    cairo_set_source_rgba(ctx, 1, 0.5, 0, 1);
    bool drawing = false;
    for (int i = 0; i <= 400; ++i) {
        const double t = i * 0.0025;
        const double y = value_y(envelope_value(envelope, n, t), *m);
        const double x = t * axis.scale + axis.offset;
        if (!std::isfinite(y)) {
            drawing = false;
            continue;
        }
        if (drawing) cairo_line_to(ctx, x, y);
        else cairo_move_to(ctx, x, y);
        drawing = true;
    }
    cairo_stroke(ctx);
    // The keys.
    cairo_set_line_width(ctx, 5);
    cairo_set_line_cap(ctx, CAIRO_LINE_CAP_ROUND);
    // With no keys the first element is still drawn, as one dot.
    for (int k = 0; k < std::max(n, 1); ++k) {
        const double y = value_y(envelope[k], *m), x = key_x(k, n, axis);
        if (!std::isfinite(y)) continue;
        if (k == selected) cairo_set_source_rgb(ctx, 1, 1, 1);
        else if (k == 0) cairo_set_source_rgb(ctx, 1, 0.5, 0);
        else cairo_set_source_rgb(ctx, 1, 0, 0);
        // A line of no length with round caps paints a dot as wide as the line.
        cairo_move_to(ctx, x, y);
        cairo_line_to(ctx, x, y);
        cairo_stroke(ctx);
    }
    // The position marker.
    const double py = value_y(envelope_value(envelope, n, position), *m);
    if (std::isfinite(py)) {
        cairo_set_line_width(ctx, 3);
        cairo_set_source_rgb(ctx, 1, 1, 0);
        const double px = position * axis.scale + axis.offset;
        cairo_move_to(ctx, px, py);
        cairo_line_to(ctx, px, py);
        cairo_stroke(ctx);
    }
    cairo_restore(ctx);
}

// Selects the key under the mouse and drags its value until the button is released. The change
// goes to the copy, not to the node.
void KFParams_dlog::Envelop_Edit(Rect box, Point where, double* envelope, const dismatrix* m, short item) {
    const int n = key_count(world);
    const int k = envelope_key_hit(envelope, n, where.h, where.v, axis, *m);
    if (k < 0) return;
    if (k != selected) {
        selected = int16_t(k);
        invalidate(box);
        for (short e = kFirstEnvelope; e < kFirstEnvelope + 3; ++e) items->Invaluitem(e);
    }
    Point at = where;
    while (ButtonTrue(&at, false) == 1) {
        envelope[k] = value_at_y(at.v, *m);
        // The drag keeps control in this loop, so the box is drawn and flushed here instead of
        // waiting for an update.
        items->Drawuitem(item);
        if (ctx) flush();
    }
    // The preview is redrawn when the key lies near the shown position. With 5 keys, key 1 stands
    // at 0.25: at position 0.6 the distance of 0.35 is below 0.4 and it redraws, while for key 0
    // the distance of 0.6 is too great. Testing n first avoids dividing by zero with one key.
    if (n > 1 && std::fabs(position - double(selected) / (n - 1)) < kPreviewReach) items->Invaluitem(kPreviewItem);
}

// Applies the operation afresh to the unchanged curve at each mouse position, so amounts replace
// one another instead of piling up. Each pass changes env, draws it and puts copy back; after
// release the last amount is applied once and stays.
void KFParams_dlog::dragActive(int32_t command) {
    const int n = key_count(world);
    double* env = envelopes[active];
    const dismatrix& m = matrices[active];
    DChangeCursor(kDragCursor);
    double copy[kMaxKeys];
    std::copy(env, env + kMaxKeys, copy);
    Point at = lastMouse;
    DragValue drag{128, at.h, 0, 255};
    int u = 128;
    const short item = short(kFirstEnvelope + active);
    while (ButtonTrue(&at, false) == 1) {
        u = drag.at(at.h);
        command == kScale ? envelope_scale(env, n, scale_factor(u), m) : envelope_offset(env, n, offset_amount(u), m);
        items->Drawuitem(item);
        if (ctx) flush();
        std::copy(copy, copy + kMaxKeys, env);
    }
    command == kScale ? envelope_scale(env, n, scale_factor(u), m) : envelope_offset(env, n, offset_amount(u), m);
    DChangeCursor(0);
}

void KFParams_dlog::preview(double firstFrame, double lastFrame) {
    if (!items) return;
    play_envelope_preview(ctx, world, node, envelopes, items->GetuitemBox(kPreviewItem), firstFrame, lastFrame);
    if (ctx) flush();
}

int KFParams_dlog::Run() {
    if (!items || !host || !world || !node) return 0;
    // The snapshot comes before anything that can write to the world or the node: the first
    // drawing of the preview already stores the envelopes.
    keyCountAtOpening = world->anim.keyCount;
    std::copy(std::begin(world->anim.keys), std::end(world->anim.keys), keysAtOpening);
    triplesAtOpening.clear();
    arb_TraverseAll(world, keep_triples, &triplesAtOpening);
    SetupUiset();
    reload();
    findranges();
    const int params = std::clamp<int>(node->paramCount, 0, 3);
    for (int p = 0; p < 3; ++p) {
        const dismatrix& m = matrices[p];
        // Must follow SetupUiset, which sets the wide limits, and findranges, which fills the
        // matrices. A range whose max is not above its min keeps -800 to 800, so the field can
        // still take values.
        if (p < std::max(params, 1) && m.max > m.min) items->Setminmax(kValueItem[p], float(m.min), float(m.max));
    }
    items->SwitchState(envelope_layer(params));
    items->SetuitemNameNR(kNameItem, GetFullParamString(0, node));
    for (int p = 0; p < 3; ++p) {
        items->SetuitemNameNR(kLabelItem[p], GetFullParamString(short(-1 - p), node));
        if (node->lockMask & (1 << p)) items->SetuitemColors(kLabelItem[p], nullptr, &kLockedLabel);
        unsigned char text[256];
        CExToStr(&matrices[p].max, 3, text);
        items->SetuitemNameNR(kMaxItem[p], text);
        CExToStr(&matrices[p].min, 3, text);
        items->SetuitemNameNR(kMinItem[p], text);
    }
    InstallHandler();
    invalidate(portBounds);
    RunAppModalLoopForWindow();
    if (answer == 1) {
        store_envelopes(node, envelopes, key_count(world));
        return 1;
    }
    // Keys inserted or deleted here go too, so that the tree the caller
    // puts back and the world's key store agree.
    std::copy(std::begin(keysAtOpening), std::end(keysAtOpening), world->anim.keys);
    // The world holds the key count in two places, and both are put back so that they agree.
    world->anim.keyCount = int16_t(keyCountAtOpening);
    world->keyCount = int16_t(keyCountAtOpening);
    TriplesCursor cursor{&triplesAtOpening, 0};
    arb_TraverseAll(world, put_back_triples, &cursor);
    world->paramsChanged = 1;
    return 0;
}

// The item has already written the typed number into its bound field. This passes it on to the
// selected key or, for a time field, works out the world's frame count from the three fields
// together.
void KFParams_dlog::storeTyped(short item) {
    const int p = parameter_of_value_item(item);
    if (p >= 0) {
        envelopes[p][selected] = values[p];
        items->Invaluitem(short(kFirstEnvelope + p));
        return;
    }
    if (item == kMinutesItem || item == kSecondsItem || item == kFramesItem)
        world->anim.frameCount = duration_frames(minutes, seconds, frames, world->anim.frameRate);
}

void KFParams_dlog::CallbackDraw() {
    if (!items) return;
    const short item = items->lastActed;
    if (items->uitemchanged(item)) {
        if (parameter_of_value_item(item) >= 0) {
            storeTyped(item);
            items->Drawuitem(short(kFirstEnvelope + parameter_of_value_item(item)));
        } else if (item == kPositionItem) {
            myPreviewController(nullptr, reinterpret_cast<char*>(this), 1, nullptr);
            for (int p = 0; p < 3; ++p) values[p] = node->params[p];
            for (short v : kValueItem) items->Invaluitem(v);
        }
    }
    if (ctx) flush();
}

void KFParams_dlog::Refresh() {
    if (!items) return;
    const short item = items->focus >= 0 ? items->focus : items->lastActed;
    storeTyped(item);
}

long KFParams_dlog::mouse(Point where) {
    // Stored before Act, because a command sent from within it may start a drag, and dragActive
    // measures from this point.
    lastMouse = where;
    if (Act(where, &answer) != 0) {
        do_KFParams_Command(this, int32_t(fourcc("ok  ")), nullptr);
        return 1;
    }
    if (!items) return 0;
    const short item = items->lastActed;
    if (item >= kFirstEnvelope && item < kFirstEnvelope + 3) {
        const int p = item - kFirstEnvelope;
        // A click in the envelope may have changed the key or the selection, so the value field
        // takes what the selected key holds now.
        values[p] = envelopes[p][selected];
        items->Invaluitem(kValueItem[p]);
    } else if (parameter_of_value_item(item) >= 0) {
        active = int16_t(parameter_of_value_item(item));
    } else if (item == kMinutesItem || item == kSecondsItem || item == kFramesItem) {
        storeTyped(item);
    } else if (item == kPositionItem) {
        for (short e = kFirstEnvelope; e < kFirstEnvelope + 3; ++e) items->Invaluitem(e);
    }
    return 0;
}

void KFParams_dlog::idle(Point where) {
    if (!items) return;
    items->PreHilite(where);
    uitem* hit = nullptr;
    const short n = items->GetHit(where, &hit);
    DChangeCursor(n >= kRamp && n <= kOffset ? kDragCursor : 0);
}

// An activeEnvelope outside 0..2 is brought to the nearest curve. A null or non-finite position
// opens at 0, and others are held within 0..1. The caller's position is written on OK alone, while
// the window's place is kept either way.
int do_KFParams_dlog(gfunc* node, short activeEnvelope, double* position) {
    KFParams_dlog dialog;
    show_at_dialog_position(dialog);
    int result = 0;
    if (dialog.items && dialog.host && node) {
        dialog.active = int16_t(std::clamp<int>(activeEnvelope, 0, 2));
        dialog.node = node;
        dialog.world = gKorvaneWorld;
        dialog.position = position && std::isfinite(*position) ? std::clamp(*position, 0.0, 1.0) : 0.0;
        result = dialog.Run();
        if (result == 1 && position) *position = dialog.position;
    }
    keep_dialog_position(dialog);
    return result;
}

// Operations on the active curve leave the switch by break and have its box redrawn at the end;
// the other cases return for themselves. A window that is not this dialog fails the cast, and the
// command is reported as not handled.
int16_t do_KFParams_Command(Edoc* window, int32_t command, char*) {
    auto* d = dynamic_cast<KFParams_dlog*>(window);
    if (!d || !d->world || !d->node || !d->items) return int16_t(kEventNotHandled);
    const int n = key_count(d->world);
    double* env = d->envelopes[d->active];
    const dismatrix& m = d->matrices[d->active];
    const short activeItem = short(kFirstEnvelope + d->active);
    switch (command) {
        case kRamp: envelope_ramp(env, n); break;
        case kReverse: envelope_reverse(env, n); break;
        case kSmooth: envelope_smooth(env, n); break;
        case kScale:
            if (gAppInfos.shiftKey) {
                d->WaitButtonUp();
                envelope_scale_step(env, n, option_held(), m);
            } else {
                d->dragActive(kScale);
            }
            break;
        case kOffset: d->dragActive(kOffset); break;
        // These are the numbers in kSetItem, so both places must change together. The typed value
        // goes to the keys of one parameter, whose curve need not be the active one, hence the
        // separate redraw.
        case 12:
        case 17:
        case 22: {
            const int p = command == 12 ? 0 : command == 17 ? 1 : 2;
            dvector_Set(d->envelopes[p], n, d->values[p]);
            d->items->Invaluitem(short(kFirstEnvelope + p));
            return 0;
        }
        case kInsert:
        case kDelete:
            if (command == kDelete && !key_may_be_deleted(n)) {
                SysBeep(1);
                return 0;
            }
            if (command == kInsert) Anim_insert_KeyFrame(d->world, d->selected, 1);
            else Anim_delete_KeyFrame(d->world, d->selected);
            d->reload();
            return 0;
        case kPlay: myPreviewController(nullptr, reinterpret_cast<char*>(d), 0, nullptr); return 0;
        default:
            return end_dialog_command(d, command) ? 0 : int16_t(kEventNotHandled);
    }
    d->items->Invaluitem(activeItem);
    return 0;
}

void install_keyframe_parameters_dialog() {
    gKeyframeParametersDialog = [](gfunc* node, double* position) { return do_KFParams_dlog(node, 0, position) == 1; };
}

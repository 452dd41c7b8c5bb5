/*
 * Runs a modal dialog that edits the world's animation and camera settings through a working copy,
 * the dialog's values. Run loads the copy from the world, binds the items to its fields and stores
 * it when the answer is 1. In between, a click or a committed field goes through followUp, which
 * asks the rules what to reload and redraw, while buttons arrive in do_AnimSetup_Command. The item
 * procedures draw the envelope and two kept pictures; the four-frame and the played preview first
 * write settings into the world, because rendering reads them there.
 */
#include "editor/dialogs/anim_setup_dialog.h"

#include <algorithm>
#include <string>

#include "colour/vector_helpers.h"
#include "editor/animated_state.h"
#include "editor/dialogs/dialog_previews.h"
#include "editor/dialogs/envelope_rules.h"
#include "editor/drag_value.h"
#include "editor/dialogs/dialog_endings.h"
#include "editor/dialogs/dialog_position.h"
#include "editor/editor_prefs.h"
#include "engine/core/world.h"
#include "engine/editing/parameter_undo.h"
#include "engine/evaluation/render_entry.h"
#include "engine/evaluation/render_settings.h"
#include "platform/app_infos.h"
#include "platform/four_char_code.h"
#include "platform/mac_roman.h"
#include "platform/number_text.h"
#include "ui/toolkit/curve_drawing.h"
#include "ui/toolkit/cursors.h"
#include "ui/toolkit/item_container.h"

namespace {

constexpr short kMovableModalClass = 4;
constexpr short kOkAndCancelBelow = 1;
constexpr short kDragCursor = 131;
constexpr int kFramePreviewSide = 64, kFramePreviewStep = 66;
constexpr normalcolor kCurveColour{255, 204, 204, 204}, kCurveBackground{255, 34, 34, 34};
const int32_t kOk = int32_t(fourcc("ok  "));

VideoFormatRecord movie_settings() { return render_settings_video_format(gPrefs.renderSettings); }

// The item procedures receive the dialog as plain data. The cast gives null when the document is
// another kind of window, and they return early on that.
AnimSetup_dlog* dialog_of(char* data) { return dynamic_cast<AnimSetup_dlog*>(reinterpret_cast<Edoc*>(data)); }

void set_text(uiset* items, short item, const std::string& text) {
    unsigned char p[256];
    utf8_to_mac_roman(text, p);
    items->SetuitemName(item, p);
}

// The envelope mapped to 0..1 by the display range, and back.
double span_of(const AnimSetupValues& v) {
    // An envelope without finite values has the range 0.5 to -0.5, a span of -1. Returning 1 then
    // keeps the divisions by the span valid.
    const double s = v.envelopeMax - v.envelopeMin;
    return s > 0 ? s : 1.0;
}

}  // namespace

AnimSetup_dlog::AnimSetup_dlog() : IBbasedlog(kAnimSetupLayout, kMovableModalClass, kOkAndCancelBelow, 0) {
    if (!items) return;
    items->SetCallBackCmdptr(do_AnimSetup_Command, reinterpret_cast<char*>(this));
    callback = do_AnimSetup_Command;
    items->SetCustomProc(kAnimEnvelopeItem, camEnvelopproc);
    items->SetCustomProc(kAnimFramesItem, previewframesproc);
    items->SetCustomProc(kAnimStillItem, Mpreviewproc);
    if (host) host->setTitle("Animation & Camera setup");
}

int AnimSetup_dlog::keyCount() const { return camera_key_count(world); }

// Hands each item a pointer to its field in values, without the field's type, so an item's kind
// has to match the field and the dialog must outlive the binding. It has to run after
// load_anim_setup, because the frame field's upper limit is taken from the loaded frame rate.
void AnimSetup_dlog::SetupUiset() {
    AnimSetupValues& v = values;
    struct Binding {
        short item;
        void* variable;
        float min, max;
    } const bindings[] = {
        {kAnimLinearItem, &v.linearPath, 0, 0},
        {kAnimSpeedItem, &v.constantSpeed, 0, 0},
        {kAnimSmoothItem, &v.smoothCamera, 0, 0},
        {kAnimMinutesItem, &v.length.minutes, 0, 30},
        {kAnimSecondsItem, &v.length.seconds, 0, 59},
        {kAnimFrameItem, &v.length.frames, 0, float(last_frame_in_second(v.frameRate))},
        {kAnimOffsetItem, &v.timeOffset, -1000, 1000},
        {kAnimPeriodItem, &v.period, 1, 32767},
        {kAnimModeItem, &v.animMode, 0, 0},
        {kAnimCurveItem, &v.timeCurve, 0, 0},
        {kAnimRateItem, &v.frameRate, 1, 60},
        {kAnimChoiceItem, &v.envelopeChoice, 0, 0},
        {kAnimZoomItem, &v.zoom, 0, 65535},
        {kAnimCentreXItem, &v.centreX, -32767, 32767},
        {kAnimCentreYItem, &v.centreY, -32767, 32767},
    };
    for (const Binding& b : bindings) {
        items->SetuitemDataPointer(b.item, static_cast<char*>(b.variable));
        // Rows with equal minimum and maximum set no limits.
        if (b.max > b.min) items->Setminmax(b.item, b.min, b.max);
    }
    // The item number doubles as the command number, which is why do_AnimSetup_Command switches on
    // item constants.
    for (short n : {kAnimPlayItem, kAnimStraightItem, kAnimReverseItem, kAnimSmoothEnvItem, kAnimScaleItem,
                    kAnimOffsetEnvItem, kAnimSetZoomItem, kAnimSetXItem, kAnimSetYItem})
        items->SetOpcodeNptr(n, n, reinterpret_cast<char*>(this));
}

void AnimSetup_dlog::setState() {
    items->SwitchState(anim_layer_state(values.animMode, keyCount()));
    GetCamValues();
}

// Replaces the envelope and the three view fields by what the world holds, so an edit found only
// in values is lost. The rule for the choice item therefore stores both before it asks for this
// reload.
void AnimSetup_dlog::GetCamValues() {
    load_camera_values(&values, world);
    set_text(items, kAnimZoomLabelItem, "Camera Zoom level");
    set_text(items, short(kAnimZoomLabelItem + 1), "Camera Origin X");
    set_text(items, short(kAnimZoomLabelItem + 2), "Camera Origin Y");
    const bool keys = keyCount() > 0;
    // The choice names one envelope, so at most one of these three flags is true, and none is
    // without keys.
    items->Hideuitem(kAnimSetZoomItem, keys && values.envelopeChoice == kZoomEnvelope);
    items->Hideuitem(kAnimSetXItem, keys && values.envelopeChoice == kCentreXEnvelope);
    items->Hideuitem(kAnimSetYItem, keys && values.envelopeChoice == kCentreYEnvelope);
    findRanges();
}

// Recomputes the display range and writes its two ends into the range items. The curve is mapped
// by this range, so it has to be found again when the values may have left it.
void AnimSetup_dlog::findRanges() {
    find_envelope_range(&values, keyCount());
    for (auto [item, value] : {std::pair{kAnimRangeLowItem, values.envelopeMin}, {kAnimRangeHighItem, values.envelopeMax}}) {
        unsigned char text[256];
        CExToStr(&value, 3, text);
        items->SetuitemName(item, text);
    }
}

int AnimSetup_dlog::Run() {
    if (!items || !host || !world) return 0;
    // Both are set before loading, since load_camera_values reads envelopeChoice to decide which
    // camera value fills the envelope.
    values.envelopeChoice = kZoomEnvelope;
    values.shownEnvelope = kZoomEnvelope;
    load_anim_setup(&values, world);
    SetupUiset();
    setState();
    renewPreview(kAnimStillItem);
    renewPreview(kAnimFramesItem);
    InstallHandler();
    invalidate(portBounds);
    RunAppModalLoopForWindow();
    if (answer != 1) return 0;
    store_anim_setup(&values, world);
    world->paramsChanged = 1;
    return 1;
}

// Carries out what the rules report for one item. Reloads come before redraws, so that the
// invalidated items show the new values.
void AnimSetup_dlog::followUp(short item) {
    const AnimFollowUp f = anim_item_follow_up(&values, world, item);
    // The rule has already made the rate usable and rewritten the length, so the limit can follow
    // it: 24 at a rate of 25, 29 at 30.
    if (item == kAnimRateItem) items->Setminmax(kAnimFrameItem, 0, float(last_frame_in_second(values.frameRate)));
    if (f.renewState) setState();
    if (f.renewCamera) GetCamValues();
    for (short n = 0; n < 64; ++n) {
        if (!(f.redraw & (uint64_t(1) << n))) continue;
        // Invalidating alone could show the kept four-frame picture again, so this item drops it
        // first.
        if (n == kAnimFramesItem) renewPreview(n);
        else items->Invaluitem(n);
    }
}

void AnimSetup_dlog::renewPreview(short item) {
    if (item == kAnimStillItem) still.drop();
    else frames.drop();
    items->Invaluitem(item);
}

void AnimSetup_dlog::Refresh() {
    if (!items) return;
    // The focused field takes the place of the last clicked item; without a focus, the last item
    // is followed up again.
    if (items->focus >= 0) items->lastActed = items->focus;
    // A typed value, once committed, is followed up as a click would be.
    followUp(items->lastActed);
    CallbackDraw();
}

void AnimSetup_dlog::CallbackDraw() {
    if (ctx) flush();
}

// Refresh runs before the base class handles the key, while focus still names the field being
// left.
long AnimSetup_dlog::key(signed char c, int16_t* answerOut) {
    // Leaving a field by Tab commits it as Return does.
    if (c == 9 && items && items->focus >= 0) Refresh();
    return IBbasedlog::key(c, answerOut);
}

// Lets the toolkit act on the click, then follows up the item found in lastActed. A nonzero result
// without such an item is taken as OK.
long AnimSetup_dlog::mouse(Point where) {
    const long acted = Act(where, &answer);
    if (!items) return acted;
    const short last = items->lastActed;
    if (last > 0) {
        followUp(last);
        return acted;
    }
    if (acted != 0) {
        do_AnimSetup_Command(this, kOk, nullptr);
        return 1;
    }
    return 0;
}

void AnimSetup_dlog::idle(Point where) {
    if (items) items->PreHilite(where);
    DChangeCursor(0);
}

// Changes all key values by one gesture. With Shift held, scaling is a single step, by 2 or with
// Option by 0.5, taken once the button is up. Otherwise the drag moves u, starting from 128, and u
// gives the factor or the amount to add.
void AnimSetup_dlog::dragEnvelope(bool scale) {
    const int n = keyCount();
    if (n == 0) return;
    if (scale && gAppInfos.shiftKey) {
        WaitButtonUp();
        dvector_Scale(values.envelope, n, shift_scale_factor(option_held()));
    } else {
        Point at = lastMouse;
        DragValue drag{128, at.h, 0, 255};
        int u = 128;
        double shown[kMaxKeys];
        const Rect editor = preview_inset(items->GetuitemBox(kAnimEnvelopeItem));
        DChangeCursor(kDragCursor);
        while (ButtonTrue(&at, true)) {
            u = drag.at(at.h);
            // Each pass starts again from the unchanged envelope, so the steps of a drag do not
            // add up. Only the last u is applied to the values, after the release.
            std::copy(values.envelope, values.envelope + n, shown);
            if (scale) dvector_Scale(shown, n, scale_factor(u));
            else dvector_Add(shown, n, offset_amount(u));
            const double span = span_of(values);
            // The range stays fixed during the drag, so the curve is seen to move; findRanges fits
            // the range to the result at the end.
            for (int k = 0; k < n; ++k) shown[k] = (shown[k] - values.envelopeMin) / span;
            // A curve needs two points. A single key is still changed, just not drawn.
            if (n >= 2) dvector_normdrawEdit(this, shown, short(n), editor, kCurveColour, kCurveBackground, nullptr);
        }
        DChangeCursor(0);
        if (scale) dvector_Scale(values.envelope, n, scale_factor(u));
        else dvector_Add(values.envelope, n, offset_amount(u));
    }
    findRanges();
}

int do_AnimSetup_dlog() {
    sfuncSystem* world = gKorvaneWorld;
    if (!world) return 0;
    AnimSetup_dlog dialog;
    show_at_dialog_position(dialog);
    dialog.world = world;
    int result = 0;
    if (dialog.items && dialog.host) {
        // The previews change parameters frame by frame: they are put back,
        // whatever the answer.
        UndoRecord kept{};
        arb_SavetoUndoCTree(world, &kept, 1);
        result = dialog.Run();
        arb_RestorefromUndoCTree(world, &kept, 1);
    }
    keep_dialog_position(dialog);
    return result;
}

// Returns 0 for a command that was dealt with and kEventNotHandled otherwise, also when the
// document is not this dialog. Commands outside the switch are offered to end_dialog_command.
int16_t do_AnimSetup_Command(Edoc* dialog, int32_t command, char*) {
    auto* d = dynamic_cast<AnimSetup_dlog*>(dialog);
    if (!d || !d->items || !d->world) return int16_t(kEventNotHandled);
    switch (command) {
        case kAnimPlayItem: {
            // The player is given the world's mode and frame count, so the working copy is stored
            // first; otherwise the previous settings would play.
            store_anim_setup(&d->values, d->world);
            const VideoFormatRecord format = movie_settings();
            play_preview(d, d->world, d->world->anim.mode, d->items->GetuitemBox(kAnimStillItem), 0,
                         d->world->anim.frameCount, format);
            d->renewPreview(kAnimStillItem);
            d->renewPreview(kAnimFramesItem);
            return 0;
        }
        case kAnimStraightItem:
        case kAnimReverseItem:
        case kAnimSmoothEnvItem:
        case kAnimSetZoomItem:
        case kAnimSetXItem:
        case kAnimSetYItem:
            anim_envelope_command(&d->values, d->keyCount(), command);
            // The three set items are numbered above the others in this group. They fill the
            // envelope with a view value that may lie outside the old range.
            if (command >= kAnimSetZoomItem) d->findRanges();
            d->items->Invaluitem(kAnimEnvelopeItem);
            return 0;
        case kAnimScaleItem:
        case kAnimOffsetEnvItem:
            d->dragEnvelope(command == kAnimScaleItem);
            d->items->Invaluitem(kAnimEnvelopeItem);
            return 0;
        default: break;
    }
    if (end_dialog_command(d, command)) return 0;
    return int16_t(kEventNotHandled);
}

// Message 0 is a click that edits the curve, message 1 a redraw. Values are mapped to 0..1 for the
// curve editor and, after a click, mapped back with the same span and minimum. Two keys at 2 and 4
// have the range 0.5 to 4.5, so they are drawn at 0.375 and 0.875.
void camEnvelopproc(e_uiteminfos* item, char* data, short message, Point* p) {
    AnimSetup_dlog* d = dialog_of(data);
    if (!d || !item || (message != 0 && message != 1)) return;
    const int n = d->keyCount();
    if (n < 2) return;
    const Rect r = preview_inset(item->rect);
    const double span = span_of(d->values);
    double mapped[kMaxKeys];
    for (int k = 0; k < n; ++k) mapped[k] = (d->values.envelope[k] - d->values.envelopeMin) / span;
    Point click = p ? *p : Point{};
    dvector_normdrawEdit(d, mapped, short(n), r, kCurveColour, kCurveBackground, message == 0 ? &click : nullptr);
    // A redraw writes nothing back, so rounding in the mapping cannot creep into the values.
    if (message != 0) return;
    for (int k = 0; k < n; ++k) d->values.envelope[k] = mapped[k] * span + d->values.envelopeMin;
    d->items->Invaluitem(kAnimEnvelopeItem);
}

void Mpreviewproc(e_uiteminfos* item, char* data, short message, Point*) {
    AnimSetup_dlog* d = dialog_of(data);
    if (!d || !item || (message != 0 && message != 1)) return;
    const VideoFormatRecord format = movie_settings();
    // A click forces a new render, while a redraw may reuse the kept picture.
    if (message == 0) d->still.drop();
    d->still.draw(d, d->world, item->rect, format.displayWidth, format.displayHeight);
}

void previewframesproc(e_uiteminfos* item, char* data, short message, Point*) {
    AnimSetup_dlog* d = dialog_of(data);
    if (!d || !item || message != 1 || !d->world || !d->ctx) return;
    sfuncSystem* w = d->world;
    const Rect area = item->rect;
    auto render = [&](cairo_t* c) {
        // Written before the state is kept, so that the frame count read below is the one computed
        // from the length fields.
        preview_settings_into_world(d->values, w);
        const VideoFormatRecord format = movie_settings();
        // The frames move the view and the time: what they change is put back.
        const AnimatedState kept = keep_animated_state(w);
        RenderTarget target{c};
        const std::array<int32_t, 4> frames = preview_frames(w->anim.frameCount);
        for (int k = 0; k < 4; ++k) {
            // The tiles start 1, 67, 133 and 199 pixels from the left edge, which leaves a gap of
            // 2 between them.
            const int16_t left = int16_t(area.left + 1 + kFramePreviewStep * k), top = int16_t(area.top + 1);
            const Rect r{top, left, int16_t(top + kFramePreviewSide), int16_t(left + kFramePreviewSide)};
            // The first and last frame are the same, so each call renders a single frame.
            Korvane_previewMovieIO(&target, w, w->anim.mode, r, frames[size_t(k)], frames[size_t(k)], &format);
        }
        restore_animated_state(w, kept);
        w->structureChanged = 1;
        ++d->framePreviews;
    };
    d->frames.draw(d->ctx, area, render);
}

#include "editor/dialogs/preferences_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "editor/dialogs/dialog_endings.h"
#include "editor/dialogs/dialog_position.h"
#include "editor/editor_prefs.h"
#include "engine/core/world.h"
#include "engine/core/world_init.h"
#include "engine/evaluation/render_settings.h"
#include "platform/app_infos.h"
#include "platform/four_char_code.h"
#include "ui/toolkit/cursors.h"
#include "ui/toolkit/edoc.h"

namespace {

constexpr short kMovableModalClass = 4;
constexpr short kOkAndCancelBelow = 1;
constexpr short kOctaveItem = 5, kPitchItem = 8, kSeedItem = 9, kWidthItem = 12, kHeightItem = 13;
constexpr short kFormatItem = 16, kTablesItem = 17, kReductionItem = 18, kWheelItem = 20;
constexpr int32_t kTablesCommand = 17;
// Where the render settings keep the frame's height and width (the render
// rectangle's bottom and right) and the sound's pitch note.
constexpr size_t kFrameHeight = 4, kFrameWidth = 6, kPitchNote = 152;
constexpr int16_t kDefaultWidth = 1280, kDefaultHeight = 720, kLargestSide = 4096;
constexpr double kDefaultRate = 25.0;

int16_t get16(const uint8_t* p) { return int16_t(uint16_t(p[0] << 8 | p[1])); }
void put16(uint8_t* p, int16_t v) {
    p[0] = uint8_t(uint16_t(v) >> 8);
    p[1] = uint8_t(v);
}
uint8_t* settings() { return gPrefs.renderSettings; }

// A side the preferences could hold broken is brought back to the default.
int16_t usable_side(int16_t side, int16_t fallback) { return side > 0 && side <= kLargestSide ? side : fallback; }

// The document window renders its preview again once the current events
// are handled: changes made in one go render once.
bool gRedrawPending = false;
void ask_redraw() {
    auto send = [] {
        gRedrawPending = false;
        if (gAppInfos.commandProc) gAppInfos.commandProc(int32_t(fourcc("XPdr")), nullptr);
    };
    if (!gIdleHook) return send();
    if (gRedrawPending) return;
    gRedrawPending = true;
    gIdleHook(+send);
}

sfuncSystem* world() { return gKorvaneWorld; }

}  // namespace

preferences_dlog::preferences_dlog() : IBbasedlog(kPreferencesLayout, kMovableModalClass, kOkAndCancelBelow, 0) {
    if (!items) return;
    items->SetCallBackCmdptr(do_preferences_Command, reinterpret_cast<char*>(this));
    callback = do_preferences_Command;
    changed = 0;
    if (host) host->setTitle("Preferences");
}

void preferences_dlog::SetupUiset() {
    std::memcpy(formatBefore, settings() + kRenderSettingsVideoFormat, kVideoFormatBytes);
    format = read_video_format(formatBefore);
    // The frame size shown is the one the view has: the movie record's (an
    // export may have set it), a side it cannot have coming from the last
    // frame size set here.
    format.height = usable_side(format.height, usable_side(get16(settings() + kFrameHeight), kDefaultHeight));
    format.width = usable_side(format.width, usable_side(get16(settings() + kFrameWidth), kDefaultWidth));
    UpdateLogical(&format);
    const double rate = world() ? world()->anim.frameRate : kDefaultRate;
    format.frameRate = std::isfinite(rate) && rate > 0 ? rate : kDefaultRate;
    FindSTDVideoFormatIndex(&format);
    pitch = std::clamp<int16_t>(get16(settings() + kPitchNote), -48, 48);
    gPrefs.wheelOption = gPrefs.wheelOption > 0 ? 1 : 0;

    struct Binding {
        short item;
        int16_t* variable;
        float min, max;
    } const bindings[] = {
        {kOctaveItem, &octaves, 2, 200},        {kPitchItem, &pitch, -48, 48},
        {kSeedItem, &seed, 0, 0},               {kWidthItem, &format.width, 64, kLargestSide},
        {kHeightItem, &format.height, 64, kLargestSide}, {kFormatItem, &format.stdIndex, 0, 0},
        {kReductionItem, &reduction, 2, 4},     {kWheelItem, &gPrefs.wheelOption, 0, 0},
    };
    for (const Binding& b : bindings) {
        items->SetuitemDataPointer(b.item, reinterpret_cast<char*>(b.variable));
        // The height's range only when the layout holds it.
        if (b.max > b.min && (b.item != kHeightItem || items->count >= 14)) items->Setminmax(b.item, b.min, b.max);
    }
    items->SetOpcodeNptr(kTablesItem, kTablesCommand, reinterpret_cast<char*>(this));
    writeInPlace();
}

void preferences_dlog::writeInPlace() {
    put16(settings() + kPitchNote, pitch);
    write_video_format(settings() + kRenderSettingsVideoFormat, format);
}

int preferences_dlog::Run() {
    if (!items || !host) return 0;
    octaves = world() ? world()->lanes[0].fractal.octaves : 16;
    SetupUiset();
    seed = gPrefs.seed;
    reduction = std::clamp<int16_t>(gPrefs.previewReduction, 2, 4);
    InstallHandler();
    invalidate(portBounds);
    RunAppModalLoopForWindow();
    if (answer != 1) {
        // The format record is the one thing put back; the pitch, the wheel
        // option and what the world already took stay.
        std::memcpy(settings() + kRenderSettingsVideoFormat, formatBefore, kVideoFormatBytes);
        return 0;
    }
    writeInPlace();
    int result = changed ? 2 : 1;
    gPrefs.seed = seed;
    if (sfuncSystem* w = world(); w && w->lanes[0].fractal.octaves != octaves) {
        w->structureChanged = 1;
        w->lanes[0].fractal.octaves = octaves;
        result = 2;
    }
    // The window is laid out again when the view's frame size changed; the
    // render settings' own frame size follows it.
    const VideoFormatRecord before = read_video_format(formatBefore);
    if (format.width != before.width || format.height != before.height) result = 3;
    put16(settings() + kFrameWidth, format.width);
    put16(settings() + kFrameHeight, format.height);
    gPrefs.previewReduction = reduction;
    if (world()) world()->anim.frameRate = format.frameRate;
    return result;
}

void preferences_dlog::Refresh() {
    if (items && items->focus >= 0) items->lastActed = items->focus;
    if (items && (items->lastActed == kWidthItem || items->lastActed == kHeightItem)) {
        FindSTDVideoFormatIndex(&format);
        items->Invaluitem(kFormatItem);
        if (UpdateLogical(&format) == 1) items->Invaluitem(kWidthItem);
    }
    CallbackDraw();
}

void preferences_dlog::CallbackDraw() {
    if (!items) return;
    sfuncSystem* w = world();
    const short acted = items->lastActed;
    if (w && acted == kOctaveItem && items->uitemchanged(kOctaveItem) && w->lanes[0].fractal.octaves != octaves) {
        w->lanes[0].fractal.octaves = octaves;
        w->structureChanged = 1;
        w->paramsChanged = 1;
        ask_redraw();
        changed = 1;
    }
    // With Option the typed seed takes effect at once (once per new value).
    if (w && acted == kSeedItem && items->uitemchanged(kSeedItem) && gAppInfos.optionKey && gPrefs.seed != seed) {
        gPrefs.seed = seed;
        SetRndTempTables(w, seed);
        w->paramsChanged = 1;
        ask_redraw();
        changed = 1;
    }
    writeInPlace();
    if (ctx) flush();
}

long preferences_dlog::key(signed char c, int16_t* answerOut) {
    // Leaving a size field by Tab settles the format as Return does.
    if (c == 9 && items && (items->focus == kWidthItem || items->focus == kHeightItem)) {
        items->lastActed = items->focus;
        Refresh();
    }
    const long used = IBbasedlog::key(c, answerOut);
    CallbackDraw();
    return used;
}

long preferences_dlog::mouse(Point where) {
    const long acted = Act(where, &answer);
    const short last = items ? items->lastActed : 0;
    if (last == kWidthItem || last == kHeightItem) {
        Refresh();
        return acted;
    }
    if (last == kFormatItem) {
        if (GetSTDVideoFormatInfos(&format, format.stdIndex) != 0) {
            items->Invaluitem(kWidthItem);
            items->Invaluitem(kHeightItem);
        }
        CallbackDraw();
        return acted;
    }
    CallbackDraw();
    if (last == 0) return acted;
    if (acted != 0) {
        QuitAppModalLoopForWindow();
        return 1;
    }
    return 0;
}

void preferences_dlog::idle(Point where) {
    if (items) items->PreHilite(where);
    DChangeCursor(0);
}

int do_preferences_dlog() {
    preferences_dlog dialog;
    show_at_dialog_position(dialog);
    const int result = dialog.Run();
    keep_dialog_position(dialog);
    return result;
}

int16_t do_preferences_Command(Edoc* dialog, int32_t command, char*) {
    auto* d = dynamic_cast<preferences_dlog*>(dialog);
    if (!d) return int16_t(kEventNotHandled);
    if (command == kTablesCommand) {
        if (sfuncSystem* w = world()) {
            SetRndTempTables(w, gPrefs.seed);
            w->paramsChanged = 1;
        }
        ask_redraw();
        d->changed = 1;
        return 0;
    }
    return end_dialog_command(d, command) ? 0 : int16_t(kEventNotHandled);
}

#include "browser/browser_window.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <chrono>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "browser/browser_commands.h"
#include "browser/browser_prefs.h"
#include "colour/pixel_buffer.h"
#include "engine/animation/animation_time.h"
#include "engine/core/world.h"
#include "engine/evaluation/render_entry.h"
#include "media/sound_runtime.h"
#include "media/tree_sound.h"
#include "platform/app_infos.h"
#include "platform/error_report.h"
#include "platform/file_dialog.h"
#include "platform/file_refs.h"
#include "platform/four_char_code.h"
#include "platform/inner_loops.h"
#include "platform/mac_roman.h"
#include "platform/message_boxes.h"
#include "platform/string_list.h"
#include "platform/sys_beep.h"
#include "ui/toolkit/event_loop_hooks.h"
#include "ui/toolkit/program_messages.h"
#include "ui/toolkit/text_drawing.h"
#include "ui/toolkit/uitem.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace browser {

void (*gWakeMainLoop)() = nullptr;
int (*gSendOpcode)(const void* data, long size, OSType signature) = nullptr;
void (*gLastBrowserClosed)() = nullptr;

namespace {

constexpr int32_t cmd(const char (&code)[5]) { return int32_t(fourcc(code)); }

constexpr normalcolor kSelectedFolder{255, 60, 255, 200};
constexpr normalcolor kOtherFolder{255, 204, 204, 204};
constexpr normalcolor kGrey{255, 85, 85, 85};  // red, green and blue 1/3
constexpr OSType kKorvane = fourcc("Reru"), kSequelo = fourcc("VudI"), kLumivex = fourcc("lmVx");
const char kChoosePrompt[] = "Set directory to browse...";
// A slot's label: its alignment byte (centred) and the room it keeps from the slot's sides.
constexpr uint8_t kCentredText = 1;
constexpr int kLabelMargin = 2;
constexpr short kKeySpace = 49;
// How long a wait for a key sleeps between two looks.
constexpr auto kKeyWaitStep = 5ms;
// The selected slot's ring, outside its picture.
constexpr int kRingWidth = 2;
static_assert(kDocumentSettingsOffset - 20 + kSoundSettingsBytes <= kRenderSettingsBytes);

// The live windows, so a wake-up never reaches one that is gone (main thread).
std::set<IB_MainDoc*>& live_windows() {
    static std::set<IB_MainDoc*> windows;
    return windows;
}

void wake() {
    if (gWakeMainLoop) gWakeMainLoop();
}

// A play reads the keyboard as a table of keys down, so a key pressed
// during it reaches no window: each key the window acts on ends the play,
// and the window then does what the key asks, as it would have without the
// play (Return hands the document over). Mac key codes and the characters
// Key takes.
struct PlayEndingKey {
    short code;
    signed char character;
};
constexpr PlayEndingKey kPlayEndingKeys[] = {{36, 13}, {76, 3}, {123, 28}, {124, 29}, {126, 30}, {125, 31}};

// The presses of keys before the play began.
unsigned gKeysBeforePlay = 0;

// The key the window acts on pressed last since the play began, 0 for none.
signed char play_ending_key() {
    short code = -1;
    if (!gKeyPressesSeen || gKeyPressesSeen(&code) == gKeysBeforePlay) return 0;
    for (const PlayEndingKey& k : kPlayEndingKeys)
        if (k.code == code) return k.character;
    return 0;
}

// The players' stop test during a play: the program's own (a click, a
// request), or a key the window acts on.
ButtonProc gStopBeforePlay = nullptr;
int play_stop_test() { return play_ending_key() != 0 || (gStopBeforePlay && gStopBeforePlay()) ? 1 : 0; }

std::vector<uint8_t> pascal(const std::string& utf8) {
    unsigned char p[256];
    utf8_to_mac_roman(visible_name(utf8), p);
    return std::vector<uint8_t>(p, p + 1 + p[0]);
}

IB_MainDoc* window_of(char* data) { return reinterpret_cast<IB_MainDoc*>(data); }

// Thumbnail slots and the preview draw from what the worker delivered; a
// click selects (a double click then opens).
void slot_proc(e_uiteminfos* info, char* data, short message, Point*) {
    IB_MainDoc* w = window_of(data);
    if (!w || !w->items) return;
    int slot = -1;
    for (int i = 0; i < kPageSlots; ++i)
        if (&w->items->Getuitem(short(kItemFirstSlot + i))->info == info) slot = i;
    if (slot < 0) return;
    if (message == 1) {
        w->DrawSlot(slot);
        return;
    }
    if (message != 0) return;
    const bool twice = gAppInfos.multipleClick != 0;
    w->DoDocCommand(kCmdFirstSlot + slot, nullptr);
    if (twice) w->DoDocCommand(cmd("open"), nullptr);
    ++w->slotClicks;
}

void preview_proc(e_uiteminfos*, char* data, short message, Point*) {
    IB_MainDoc* w = window_of(data);
    if (!w) return;
    if (message == 1) w->DrawPreview();
    if (message == 0) IB_MainDoc_Command(w, cmd("rndS"), nullptr);
}

void progress_proc(e_uiteminfos*, char* data, short message, Point*) {
    if (IB_MainDoc* w = window_of(data); w && message == 1) w->DrawProgress();
}

}  // namespace

void take_all_results() {
    // A copy: taking results may close nothing, but stays safe if it did.
    const std::vector<IB_MainDoc*> windows(live_windows().begin(), live_windows().end());
    for (IB_MainDoc* w : windows)
        if (live_windows().count(w)) w->TakeResults();
}

IB_MainDoc::IB_MainDoc(uint32_t windowClass, uint32_t attributes, Rect bounds, short layout, bool fullScreen)
    : TWindow(windowClass, attributes, bounds, 0, fullScreen) {
    live_windows().insert(this);
    if (!host) return;
    // The layout comes from the browser's own resources (the editor has a 128 too).
    const FSRef folder{(fs::path(resources_folder()) / "browser").string()};
    frefinfos file{};
    file.parent = folder;
    itemContainer.owner = this;
    if (itemContainer.Readuitems(&file, layout, true)) {
        items = &itemContainer;
        minWidth = items->contentWidth;
        minHeight = items->contentHeight;
        resizePort(std::max(portWidth(), minWidth), std::max(portHeight(), minHeight));
        host->setMinimumSize(minWidth, minHeight);
        items->layoutRect = Rect{0, 0, items->contentHeight, items->contentWidth};
        paintContent(items->uiColours[0]);
    } else {
        SysBeep(1);
    }
    callback = IB_MainDoc_Command;
    if (items) items->SetCallBackCmdptr(IB_MainDoc_Command, reinterpret_cast<char*>(this));
    SetupUiset();
    pager = std::make_unique<ThumbnailPager>(gKorvaneWorld, wake);
    ResizeUI(portBounds);
    std::error_code ec;
    const bool known = !gPrefs.rootPath.empty() && fs::is_directory(gPrefs.rootPath, ec);
    if (known) pager->init(gPrefs.rootPath);
    Browser_Init(!known);
    host->setTitle("Korvane Browser");
    redraw = true;
}

IB_MainDoc::~IB_MainDoc() {
    live_windows().erase(this);
    // The worker goes first: nothing may render into a world being left.
    pager.reset();
}

void IB_MainDoc::SetupUiset() {
    if (!items) return;
    char* self = reinterpret_cast<char*>(this);
    for (int i = 0; i < kPageSlots; ++i) {
        items->SetOpcodeNptr(short(kItemFirstSlot + i), kCmdFirstSlot + i, self);
        items->SetCustomProc(short(kItemFirstSlot + i), slot_proc);
    }
    items->SetOpcodeNptr(kItemPreview, cmd("rndS"), self);
    items->SetCustomProc(kItemPreview, preview_proc);
    items->SetOpcodeNptr(kItemProgress, 0, self);
    items->SetCustomProc(kItemProgress, progress_proc);
    for (int b = 0; b < kFolderButtons; ++b) items->SetOpcodeNptr(short(kItemFirstFolder + b), kCmdFirstFolder + b, self);
    items->SetOpcode(kItemPlay, kCmdPlay);
    items->SetOpcode(kItemOpen, kCmdOpenItem);
    items->SetOpcode(kItemParent, kCmdParent);
    items->SetOpcode(kItemPrevious, kCmdPrevious);
    items->SetOpcode(kItemNext, kCmdNext);
    items->SetuitemAltStyle(kItemStatus, 0);
}

// ---- The folder model ----

void IB_MainDoc::Browser_Init(bool ask) {
    std::string chosen;
    if (ask && NChooseFolder(kChoosePrompt, &chosen)) pager->init(chosen);
    else if (ask) pager->init(pager->current().empty() ? default_root() : pager->current());
    AfterListing();
}

void IB_MainDoc::Browser_SetDir() {
    pager->set_dir();
    AfterListing();
}

void IB_MainDoc::Browser_SetFolder(bool descend) {
    pager->set_folder(descend);
    AfterListing();
}

void IB_MainDoc::AfterListing() {
    if (!items) return;
    const std::vector<std::string>& folders = pager->folders();
    for (int b = 0; b < kFolderButtons; ++b) {
        const short n = short(kItemFirstFolder + b);
        std::vector<uint8_t> name = pascal(b < int(folders.size()) ? shown_name(folders[size_t(b)]) : "");
        name[0] = std::min<uint8_t>(name[0], 63);
        items->SetuitemNameNR(n, name.data());
        const normalcolor& second = b == pager->selected_folder() ? kSelectedFolder : kOtherFolder;
        items->SetuitemColors(n, &items->Getuitem(n)->info.colour1, &second);
    }
    highlightedFolder = int16_t(pager->selected_folder());
    ShowStatus(pager->document_count() > 0 ? shown_name(pager->slot(0).path) : "");
    renderedShown = 0;
    // Option on the click that listed the page: its older documents may be
    // written in the current format, once asked.
    if (gAppInfos.optionKey) {
        const std::vector<std::string> older = pager->older_documents();
        if (!older.empty() && do_warning_dlog(kWarningLayout, kMessageRewriteOlder, 1) == 1) pager->rewrite(older);
    }
    redraw = true;
    invalidate(portBounds);
}

// ---- Drawing: only what the worker delivered, never a render ----

void IB_MainDoc::Draw() {
    openContext();
    if (!ctx || !redraw) return;
    // The slots, the preview and the progress bar draw through their items.
    if (items) items->Draw(&portBounds);
    flush();
    redraw = false;
}

void IB_MainDoc::DrawSlot(int i) {
    if (!ctx || i < 0 || i >= kPageSlots) return;
    DrawSelectionRing(i);
    if (i >= pager->document_count()) return;
    const Rect& r = thumbnailRects[i];
    const Slot& s = pager->slot(i);
    if (s.state == SlotState::kDrawn) {
        QZ_DrawAccessPix(&s.picture.pix, ctx,
                         FloatRect{float(r.left), float(r.top), float(r.right - r.left), float(r.bottom - r.top)});
    } else if (s.state == SlotState::kBroken) {
        DrawSlotLabel(failure_label(s.failure), r);
    }
}

void IB_MainDoc::DrawSelectionRing(int i) {
    // Around the slot's picture, outside it: the picture stays whole.
    if (!items) return;
    const Rect& r = thumbnailRects[i];
    const normalcolor& c = i == pager->selected() ? kSelectedFolder : items->uiColours[0];
    cairo_save(ctx);
    cairo_set_line_width(ctx, kRingWidth);
    cairo_rectangle(ctx, r.left - kRingWidth / 2.0, r.top - kRingWidth / 2.0, r.right - r.left + kRingWidth,
                    r.bottom - r.top + kRingWidth);
    cairo_set_source_rgb(ctx, c.red / 255.0, c.green / 255.0, c.blue / 255.0);
    cairo_stroke(ctx);
    cairo_restore(ctx);
}

void IB_MainDoc::DrawSlotLabel(const std::string& text, Rect r) {
    // On grey, in the window's text style, centred on as many lines as the
    // slot's width asks: a slot is a few words wide, and a label cut at its
    // edge reads as another word.
    cairo_save(ctx);
    cairo_rectangle(ctx, r.left, r.top, r.right - r.left, r.bottom - r.top);
    cairo_set_source_rgb(ctx, kGrey.red / 255.0, kGrey.green / 255.0, kGrey.blue / 255.0);
    cairo_fill_preserve(ctx);
    cairo_clip(ctx);
    fontspec spec;
    atsu_tinfos2fontspec(&textStyle, nullptr, &spec);
    spec.alignment = kCentredText;
    spec.fillColor = textColour;
    const float width = float(r.right - r.left - 2 * kLabelMargin);
    const TextBoxLines lines = atsu_measure_utf8(ctx, &spec, text, width);
    const float height = float(lines.count * (lines.ascent + lines.descent));
    const FloatRect box{float(r.left + kLabelMargin), float(r.top) + std::max(0.0f, (r.bottom - r.top - height) / 2),
                        width, height};
    atsu_draw_utf8(ctx, &spec, text, &box);
    cairo_restore(ctx);
}

void IB_MainDoc::DrawPreview() {
    if (!ctx) return;
    // The selected document's preview; while it renders, its thumbnail;
    // else a box saying why it shows none (empty when nothing is selected).
    const Preview& p = pager->preview();
    const int s = pager->selected();
    const Rect& r = previewRect;
    const FloatRect box{float(r.left), float(r.top), float(r.right - r.left), float(r.bottom - r.top)};
    const bool held = pager->holds_document(s);
    const Slot* slot = held ? &pager->slot(s) : nullptr;
    if (held && p.slot == s && !p.picture.empty()) QZ_DrawAccessPix(&p.picture.pix, ctx, box);
    else if (slot && slot->state == SlotState::kDrawn) QZ_DrawAccessPix(&slot->picture.pix, ctx, box);
    else DrawSlotLabel(failure_label(slot && p.failure == Failure::kNone ? slot->failure : p.failure), r);
}

void IB_MainDoc::DrawProgress() {
    if (!ctx || !items) return;
    const Rect r = items->GetuitemBox(kItemProgress);
    const int count = pager->document_count();
    renderedShown = pager->rendered();
    const double part = count > 0 ? double(renderedShown) / count : 0.0;
    cairo_save(ctx);
    cairo_rectangle(ctx, r.left + 1, r.top + 1, std::max(0, r.right - r.left - 2), std::max(0, r.bottom - r.top - 2));
    cairo_set_source_rgb(ctx, 0.19, 0.19, 0.19);
    cairo_fill(ctx);
    cairo_rectangle(ctx, r.left + 1, r.top + 1, (r.right - r.left - 2) * part, std::max(0, r.bottom - r.top - 2));
    cairo_set_source_rgb(ctx, 60 / 255.0, 1.0, 200 / 255.0);
    cairo_fill(ctx);
    cairo_restore(ctx);
}

void IB_MainDoc::ShowStatus(const std::string& text) {
    status = text;
    if (!items) return;
    std::vector<uint8_t> p = pascal(text);
    p[0] = std::min<uint8_t>(p[0], 63);
    items->SetuitemName(kItemStatus, p.data());
}

void IB_MainDoc::TakeResults() {
    // A play or the full screen takes the main thread: what arrived waits for their end.
    if (playing || fullScreen.state) return;
    const std::vector<int> changed = pager->take_results();
    if (changed.empty()) return;
    openContext();
    for (int slot : changed) {
        if (slot >= 0) {
            DrawSlot(slot);
            invalidate(thumbnailRects[slot]);
            // The preview shows the selection's thumbnail until its own picture comes.
            if (slot == pager->selected()) {
                DrawPreview();
                invalidate(previewRect);
            }
        } else {
            // The preferences' document settings are the selected document's.
            if (pager->preview().valid) {
                const std::vector<uint8_t> sound = soundsettings_encode(pager->preview().sound);
                std::memcpy(gPrefs.renderSettings + kDocumentSettingsOffset - 20, sound.data(), sound.size());
            }
            DrawPreview();
            invalidate(previewRect);
            // Option-click: the preview read, then the document plays.
            if (playAfterPreview && pager->preview().slot == pager->selected()) {
                playAfterPreview = false;
                play_kv_anim(pager->world_holds_selection());
            }
        }
    }
    DrawProgress();
    if (items) invalidate(items->GetuitemBox(kItemProgress));
    flush();
}

void IB_MainDoc::ResizeUI(Rect r) {
    if (items) {
        items->ResizeUI(r, 0, nullptr);
        for (int i = 0; i < kPageSlots; ++i) thumbnailRects[i] = items->getuibounds(&items->Getuitem(short(kItemFirstSlot + i))->info, items->GetuitemBox(short(kItemFirstSlot + i)), items->Getuitem(short(kItemFirstSlot + i))->info.frameStyle);
        const uitem* preview = items->Getuitem(kItemPreview);
        previewRect = items->getuibounds(&preview->info, preview->info.rect, preview->info.frameStyle);
    }
    closeContext();
    invalidate(r);
    redraw = true;
    // A new size renders the page anew; the same size renders nothing.
    const Rect& t = thumbnailRects[0];
    if (pager)
        pager->set_sizes(t.right - t.left, t.bottom - t.top, previewRect.right - previewRect.left,
                         previewRect.bottom - previewRect.top);
}

long IB_MainDoc::Act(Point where) {
    if (!items) return 0;
    const short n = items->Act(where);
    if (n == kItemOpen) DoDocCommand(cmd("open"), nullptr);
    return 0;
}

long IB_MainDoc::Key(signed char c) {
    const int count = pager->document_count();
    const int s = pager->selected();
    auto select = [&](int next) {
        if (count > 0) DoDocCommand(kCmdFirstSlot + std::clamp(next, 0, count - 1), nullptr);
    };
    switch (static_cast<unsigned char>(c)) {
    case 28: select(s - 1); return 0;
    case 29: select(s + 1); return 0;
    case 30: select(s - 8); return 0;
    case 31: select(s + 8); return 0;
    case 13:
    case 3: DoDocCommand(cmd("open"), nullptr); return 0;
    case ' ': DoDocCommand(kCmdPlay, nullptr); return 0;
    case 27: pager->stop(); return 0;
    default: break;
    }
    if (items && items->Key(c) && ctx) flush();
    return 0;
}

int32_t IB_MainDoc::HandleEvent(WindowEvent& e) {
    if (e.kind == WindowEventKind::KeyDown && (e.keyCode == kPageUpKey || e.keyCode == kPageDownKey)) {
        DoDocCommand(e.keyCode == kPageUpKey ? kCmdPrevious : kCmdNext, nullptr);
        return 0;
    }
    return TWindow::HandleEvent(e);
}

void IB_MainDoc::Idle(Point where) {
    if (items && host && host->isFront()) items->PreHilite(where);
}

// ---- Commands ----

long IB_MainDoc::DoDocCommand(int32_t command, char*) {
    if (command >= kCmdFirstFolder && command <= kCmdLastFolder) {
        const int b = command - kCmdFirstFolder;
        if (b < int(pager->folders().size())) {
            pager->folder_button(b);
            AfterListing();
        }
        return 0;
    }
    if (command >= kCmdFirstSlot && command <= kCmdLastSlot) {
        SelectSlot(command - kCmdFirstSlot);
        return 0;
    }
    switch (command) {
    case kCmdPrevious:
        if (!pager->folders().empty()) {
            pager->previous_page();
            AfterListing();
        }
        return 0;
    case kCmdNext:
        if (!pager->folders().empty()) {
            if (!pager->next_page()) {
                SysBeep(1);
                return 0;
            }
            AfterListing();
        }
        return 0;
    case kCmdParent:
        if (pager->parent_folder()) {
            AfterListing();
        } else {
            // Above the top folder Parent asks for a folder to browse, and
            // the chooser opens where "above" is: the top folder's own folder
            // (beside the samples' "Tour" stand the other samples).
            fs::path top = fs::path(pager->root()).lexically_normal();
            if (!top.has_filename()) top = top.parent_path();
            const FSRef above{top.parent_path().string()};
            if (!above.path.empty()) xSetDefaultLoc(&above, nullptr, false);
            Browser_Init(true);
        }
        return 0;
    case kCmdPlay: {
        std::string path;
        if (SelectedDocument(&path)) play_kv_anim(pager->world_holds_selection());
        return 0;
    }
    default: break;
    }
    if (command == cmd("broi")) {
        Browser_Init(true);
        return 0;
    }
    if (command == cmd("open") || command == cmd("svtr") || command == cmd("svqu")) {
        HandOff(command);
        return 0;
    }
    return kEventNotHandledResult;
}

void IB_MainDoc::CloseWindow() {
    // The preferences keep where the window stood and the folder it showed.
    gPrefs.window = keptBounds();
    set_root(&gPrefs, pager->current());
    App_UnRegisterDoc(this);
    // Another browser window, when there is one, becomes the current one.
    if (gCurDoc == this) {
        gCurDoc = nullptr;
        for (Edoc* d : gAppInfos.documents)
            if (d && d != this && !Edoc_DeletePending(d)) gCurDoc = d;
    }
    callback = nullptr;
    live_windows().erase(this);
    // The worker stops now; it is joined when the window is deleted.
    pager->halt();
    Edoc_DeleteLater(this);
    bool anyLeft = false;
    for (Edoc* d : gAppInfos.documents) anyLeft = anyLeft || (d && d != this);
    if (!anyLeft && gLastBrowserClosed) gLastBrowserClosed();
}

bool IB_MainDoc::SelectedDocument(std::string* path) const {
    if (!pager->holds_document(pager->selected())) return false;
    *path = pager->slot(pager->selected()).path;
    return true;
}

void IB_MainDoc::SelectSlot(int slot) {
    const bool option = gAppInfos.optionKey != 0;
    if (slot == pager->selected()) return;
    // A new selection ends the sound still being mixed for the last one first.
    if (sfuncSystem* world = gKorvaneWorld; world && world->audioGraph)
        static_cast<IBAUgraph*>(world->audioGraph)->stopTask();
    const int before = pager->selected();
    const bool asked = pager->select(slot);
    // The selection shows at once: its ring, and the preview as it stands.
    openContext();
    for (int i : {before, slot})
        if (i >= 0 && i < kPageSlots) {
            DrawSlot(i);
            const Rect& r = thumbnailRects[i];
            invalidate(Rect{int16_t(r.top - kRingWidth), int16_t(r.left - kRingWidth), int16_t(r.bottom + kRingWidth),
                            int16_t(r.right + kRingWidth)});
        }
    DrawPreview();
    invalidate(previewRect);
    flush();
    if (!asked) return;
    const Slot& s = pager->slot(slot);
    // A broken document: its name and why it cannot be shown.
    ShowStatus(s.state == SlotState::kBroken ? shown_name(s.path) + ": " + s.reason : shown_name(s.path));
    if (items) items->Drawuitem(kItemStatus);
    flush();
    playAfterPreview = option;
}

// ---- Play, full screen, hand-off ----

void IB_MainDoc::WaitRelease(bool space) {
    while (space && isPressed(kKeySpace) && !inner_loop_end_asked()) {
        if (host) host->pollEvents();
        std::this_thread::sleep_for(kKeyWaitStep);
    }
    Point p{};
    while (!inner_loop_end_asked() && Edoc::ButtonTrue(&p)) {
    }
    // The press that started the play is no click that ends it.
    if (host) host->pollEvents();
}

void IB_MainDoc::play_kv_anim(bool loaded) {
    std::string path;
    if (!SelectedDocument(&path)) return;
    // A key pressed from now on, before the play shows its first frame too, ends it.
    gKeysBeforePlay = gKeyPressesSeen ? gKeyPressesSeen(nullptr) : 0;
    signed char endingKey = 0;
    // The play reads this window until it ends: a request that comes
    // meanwhile (Quit, the close box, a command) ends it at the next look
    // (the players' stop test) and runs once it has returned.
    std::optional<InnerLoopScope> loop(std::in_place, InnerLoop::kPlay, this);
    WaitRelease(false);
    // The render core takes one render at a time: every window's worker waits.
    pager->pause();
    sfuncSystem* world = gKorvaneWorld;
    bool ready = loaded;
    soundsettings sound = pager->preview().sound;
    if (!ready) {
        std::string why;
        ThumbnailPager::world_replaced();
        ready = read_document(world, path, &sound, &why);
    }
    if (ready && world) {
        openContext();
        // Each frame goes to the screen, and the keys and the mouse are
        // looked at, as it is shown.
        RenderTarget target{ctx, [](void* owner) {
                                static_cast<IB_MainDoc*>(owner)->flush();
                                if (gFetchEventsHook) gFetchEventsHook();
                            },
                            this};
        const short mode = world->anim.mode;
        auto* graph = static_cast<IBAUgraph*>(world->audioGraph);
        playing = true;
        gStopBeforePlay = gMouseButtonDown;
        gMouseButtonDown = play_stop_test;
        if (world->soundMode == 1 && graph) {
            Korvane_SoundSetup(world, graph, sound.pitch);
            Anim_Start(graph->privateWorld.get(), mode, 1);
            KV_soundprepare(graph);
            WaitRelease(true);
            const double rate = gAppInfos.sampleRate;
            graph->StartPlay(0, rate > 0 ? graph->length / (rate * 0.001) : 0);
            Korvane_previewMovie(&target, world, mode, previewRect, 160, 120);
            graph->StopPlay();
        } else {
            Korvane_previewMovie(&target, world, mode, previewRect, 160, 120);
        }
        gMouseButtonDown = gStopBeforePlay;
        endingKey = play_ending_key();
        playing = false;
        ++mainRenders;
        redraw = true;
        invalidate(portBounds);
    }
    pager->resume();
    TakeResults();
    // Once the play has ended: what the key asks runs as at the top level.
    loop.reset();
    if (endingKey) Key(endingKey);
}

bool IB_MainDoc::CanRenderToScreen() const {
    std::string path;
    return gKorvaneWorld && SelectedDocument(&path);
}

void IB_MainDoc::ScreenRender() {
    sfuncSystem* world = gKorvaneWorld;
    std::string path;
    if (!CanRenderToScreen() || !SelectedDocument(&path)) return;
    // The render core takes one render at a time: every window's worker waits.
    pager->pause();
    // The world holds the selection once its preview is drawn; a preview
    // still rendering, given up as too slow or not asked yet, or another
    // window's preview since, left it holding something else, or the
    // document without its settings: the document is read now, as Play reads it.
    const bool held = pager->world_holds_selection();
    std::string why;
    bool ready = held;
    if (!ready) {
        ThumbnailPager::world_replaced();
        ready = read_document(world, path, nullptr, &why);
    }
    int result = kRenderRefused;
    if (ready) {
        KV_clear_error();
        // A request that comes meanwhile (Quit, the close box, a command)
        // stops the render, or ends the wait for the click after it, and
        // runs once the full screen has gone.
        const InnerLoopScope loop(InnerLoop::kOtherRender, this, KV_StopRender);
        result = full_screen_render(*this, world, &fullScreen);
        if (result != kRenderRefused) ++mainRenders;
        else why = KV_last_error().empty() ? "There is not enough memory for the picture." : KV_last_error();
    }
    pager->resume();
    TakeResults();
    redraw = true;
    invalidate(portBounds);
    // The command never ends without a word: what kept the document off the
    // screen is said (the reader's sentence names the document itself).
    if (!ready) alert_user_text(why);
    else if (result == kRenderRefused)
        alert_user_text("\"" + shown_name(path) + "\" cannot be rendered to the screen. " + why);
}

void IB_MainDoc::HandOff(int32_t command) {
    std::string path;
    if (!SelectedDocument(&path)) return;
    if (command == cmd("open") && gAppInfos.optionKey) command = cmd("svtr");
    const fs::path p = fs::absolute(path);
    frefinfos file{};
    file.parent = FSRef{p.parent_path().string()};
    HFS_2_PSTRING(p.filename().string(), file.name);
    file.type = fourcc("zrKv");
    file.state = kFileFound;
    ++handedOff;
    if (command == cmd("open")) {
        OpenEfileSelection(&file, kKorvane);
    } else if (command == cmd("svqu")) {
        // Only to a running owner: never a launch, never the default opener.
        if (OpenApplication(kLumivex) == 0) OpenEfileSelection(&file, kLumivex);
    } else if (command == cmd("svtr") && gSendOpcode) {
        const std::vector<uint8_t> block = sequelo_block(p.string());
        if (gSendOpcode(block.data(), long(block.size()), kSequelo) == 0) OpenApplication(kSequelo);
    }
}

int16_t IB_MainDoc_Command(Edoc* window, int32_t command, char* data) {
    auto* w = dynamic_cast<IB_MainDoc*>(window);
    if (!w) return 0;
    if (command == cmd("clos")) {
        w->CloseWindow();
        return 0;
    }
    if (command == cmd("abou")) return int16_t(DoGeneralCommand(command, data));
    if (command == cmd("rndS")) {
        w->ScreenRender();
        return 0;
    }
    if (command == cmd("wsiz")) {
        if (w->host) w->host->setTitle("Korvane Browser");
        w->redraw = true;
        return 0;
    }
    static constexpr int32_t kIgnored[] = {cmd("undo"), cmd("redo"), cmd("cut "), cmd("copy"), cmd("past"),
                                           cmd("clea"), cmd("dall"), cmd("dupl"), cmd("sall"), cmd("swin"),
                                           cmd("pref"), cmd("rndr"), cmd("rndM")};
    if (std::find(std::begin(kIgnored), std::end(kIgnored), command) != std::end(kIgnored)) return 0;
    if (command == 504) return 0;
    return int16_t(w->DoDocCommand(command, data));
}

}  // namespace browser

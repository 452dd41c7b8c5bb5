#include "editor/document_window.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>

#include "colour/pixel_buffer.h"
#include "editor/analog_commands.h"
#include "editor/anim_commands.h"
#include "editor/doc_files.h"
#include "editor/document_changes.h"
#include "editor/document_hooks.h"
#include "editor/document_items.h"
#include "editor/editor_menus.h"
#include "editor/editor_prefs.h"
#include "editor/preview_render.h"
#include "editor/structure_presets.h"
#include "editor/tree_view_item.h"
#include "editor/view_render.h"
#include "ui/toolkit/event_loop_hooks.h"
#include "engine/editing/mutation.h"
#include "editor/undo_store.h"
#include "engine/animation/keyframe_store.h"
#include "engine/core/world.h"
#include "engine/editing/editor_services.h"
#include "engine/editing/tree_lifecycle.h"
#include "engine/evaluation/render_settings.h"
#include "media/sound_runtime.h"
#include "platform/app_infos.h"
#include "platform/file_dialog.h"
#include "platform/four_char_code.h"
#include "platform/inner_loops.h"
#include "platform/mac_roman.h"
#include "platform/message_boxes.h"
#include "platform/recent_files.h"
#include "platform/sys_beep.h"
#include "treefiles/document_file.h"
#include "ui/toolkit/app_menus.h"
#include "ui/toolkit/program_messages.h"
#include "ui/toolkit/cursors.h"

SaveQuestionProc gSaveQuestion = nullptr;
void (*gLastWindowClosed)() = nullptr;

namespace {

constexpr int kLargestMovieSide = 16000;
// Room the rows below the render view need (transport, view, help line, strip).
constexpr int16_t kBelowView = 160;
constexpr normalcolor kContentColour = {255, 48, 48, 48};

constexpr int32_t cmd(const char (&code)[5]) { return int32_t(fourcc(code)); }
// Cursors of the render view while Command, or Command and Option, are held.
constexpr short kCommandViewCursor = 259, kOptionViewCursor = 260;
// Commands 1185..1187 edit parameter 1..3 of the selected node.
constexpr int32_t kEditParameterCommand = 1185;
// The structure presets pop-up.
constexpr int32_t kPresetsCommand = 1179;
// The shared text buffer to the help line.
constexpr int32_t kShowMessageCommand = 504;

}  // namespace

MainViewSize main_view_size(int movieWidth, int movieHeight, int windowWidth) {
    if (movieWidth <= 0 || movieHeight <= 0 || movieWidth > kLargestMovieSide || movieHeight > kLargestMovieSide) {
        movieWidth = 1280;
        movieHeight = 720;
    }
    const double a = double(movieWidth) / double(movieHeight);
    int w = std::clamp(int(512.0 * a), 384, 1024);
    w = (w + 16) & ~31;
    if (windowWidth > 0) w = std::min(w, std::max(384, (windowWidth - 386) & ~31));
    const int h = std::min(int(double(w) / a), 720);
    return MainViewSize{int16_t(w), int16_t(h), movieWidth == movieHeight};
}

int16_t tree_view_height(int levels) { return int16_t(levels <= 9 ? 400 : 35 * levels + 60); }

IB_MainDoc::IB_MainDoc(uint32_t windowClass, uint32_t attributes, Rect bounds, short layout, bool fullScreen)
    : TWindow(windowClass, attributes, bounds, layout, fullScreen) {
    if (!host) return;
    callback = IB_MainDoc_Command;
    install_editor_undo();
    if (items) items->SetCallBackCmdptr(IB_MainDoc_Command, reinterpret_cast<char*>(this));
    if (gKorvaneWorld) {
        gKorvaneWorld->soundMode = 0;
        // The sound runtime shows its progress in this window.
        if (auto* sound = static_cast<IBAUgraph*>(gKorvaneWorld->soundRuntime)) sound->window = this;
    }
    SetupUiset();
    if (items) {
        items->Setminmax(kItemRandomPathTime, 0.0f, kRandomPathTimeMax);
        items->layoutRect = Rect{0, 0, items->contentHeight, items->contentWidth};
        const Rect view = items->GetuitemBox(kItemRenderView);
        layoutViewCorner = Point{view.top, view.left};
        const Rect scrub = items->GetuitemBox(kItemRandomPathTime);
        layoutScrubWidth = int16_t(scrub.right - scrub.left);
    }
    UIGrow();
    closeContext();
    CreateAccess();
    invalidate(portBounds);
    openContext();
    SetTitleFromFile();
    DoDocCommand(cmd(" new"), nullptr);
    UpdateUiset(8);
}

IB_MainDoc::~IB_MainDoc() {
    forget_window_renders(this);
    QZ_DisposeAccessPix(&viewPix);
    QZ_DisposeAccessPix(&previewPix);
}

void IB_MainDoc::resizeMainView() {
    const VideoFormatRecord video = render_settings_video_format(gPrefs.renderSettings);
    // The movie's shape, in the window the view has: never wider than the
    // default movie's window, unless the user has made the window wider. A
    // wide export's movie size (the view shows its shape) does not widen
    // every later window.
    const int16_t standard = main_view_min_width(main_view_size(1280, 720));
    const MainViewSize v = main_view_size(video.width, video.height, std::max(portWidth(), standard));
    // The view keeps its top-left corner.
    const Rect old = items ? items->GetuitemBox(kItemRenderView) : viewRect;
    viewRect = Rect{old.top, old.left, int16_t(old.top + v.height), int16_t(old.left + v.width)};
    if (items) items->SetuitemBox(kItemRenderView, viewRect);
    const int16_t wantWidth = main_view_min_width(v);
    minWidth = items && v.square ? items->contentWidth : wantWidth;
    minHeight = std::max<int16_t>(items ? items->contentHeight : 0, int16_t(v.height + kBelowView));
    if (host) host->setMinimumSize(minWidth, minHeight);
    // Only the width is forced: the window system keeps the height at the minimum.
    if (portWidth() < minWidth) resizePort(minWidth, portHeight());
}

void IB_MainDoc::CreateAccess() {
    const int w = viewRect.right - viewRect.left, h = viewRect.bottom - viewRect.top;
    QZ_DisposeAccessPix(&previewPix);
    if (viewPix.base && viewPix.width == w && viewPix.height == h) return;
    QZ_DisposeAccessPix(&viewPix);
    viewPix = AccessPix{};
    if (w > 0 && h > 0) QZ_AllocateRenderBuffer(&viewPix, unsigned(w), unsigned(h), 32);
    needsRender = 1;
}

void IB_MainDoc::ResizeUI(Rect r) {
    if (keep_layout_for_after_render(this)) return;
    view_render_may_resume(this);
    UIGrow();
    closeContext();
    CreateAccess();
    invalidate(r);
}

int IB_MainDoc::RenderView() {
    if (!needsRender) return kRenderFinished;
    if (!viewPix.base || !gKorvaneWorld) return kRenderRefused;
    // A render of the view ends what was said of the last one.
    if (message_.untilRender) {
        message_ = HelpMessage{};
        ShowDocumentMessage();
    }
    const WindowRenderScope scope(this, WindowRenderKind::kView);
    const int result = render_picture(gKorvaneWorld, &viewPix, renderAbortCheck);
    if (result == kRenderFinished) {
        needsRender = 0;
        previewShown = 0;
    }
    return result;
}

void IB_MainDoc::Draw() {
    TWindow::Draw();
    openContext();
    if (!ctx) return;
    if (items) {
        items->Draw(&portBounds);
        return;
    }
    paintContent(kContentColour);
    myMainViewProc(nullptr, reinterpret_cast<char*>(this), 1, nullptr);
}

void myMainViewProc(e_uiteminfos*, char* data, short message, Point* where) {
    auto* doc = reinterpret_cast<IB_MainDoc*>(data);
    if (!doc) return;
    if (message == 0) {
        if (where) doc->clickPoint = *where;
        const bool command = gAppInfos.commandKey != 0, option = gAppInfos.optionKey != 0;
        if (command) DChangeCursor(option ? kOptionViewCursor : kCommandViewCursor);
        doc->DoAnalogCommand(!command ? 0 : option ? 4 : 3);
        return;
    }
    if (message != 1 || !doc->ctx) return;
    if (!doc->viewPix.base) return;  // no view buffer: nothing is shown, nothing rendered
    const Rect& v = doc->viewRect;
    if (doc->followingClick && doc->previewShown && doc->previewPix.base) {
        draw_preview(doc->previewPix, doc->viewPix, doc->ctx, v);
        return;
    }
    if (!doc->followingClick && doc->needsRender) {
        // A window whose renders take events renders its view once the
        // event loop is free, never inside its drawing; the enlarged
        // preview (or the last picture) stands meanwhile.
        if (doc->renderAbortCheck == window_render_abort && gTopLevelIdleHook) {
            schedule_view_render(doc);
            if (doc->previewShown && doc->previewPix.base) {
                draw_preview(doc->previewPix, doc->viewPix, doc->ctx, v);
                return;
            }
        } else {
            doc->RenderView();
        }
    }
    QZ_DrawAccessPix(&doc->viewPix, doc->ctx,
                     FloatRect{float(v.left), float(v.top), float(doc->viewPix.width), float(doc->viewPix.height)});
}

long IB_MainDoc::Act(Point where) {
    view_render_may_resume(this);
    openContext();
    if (!items) return 0;
    if (busy) return 0;
    smalltree* tree = current_edit_tree();
    clickSelection = tree ? KVarb_getselection(tree) : nullptr;
    clickPoint = where;
    // Undo records for what the click may change.
    const short n = items->GetHit(where, nullptr);
    // A message shortened to the help line's width is shown whole on a click.
    if (n == kItemHelpLine && items->uitemTextShortened(kItemHelpLine)) {
        alert_user_text(DocumentMessage());
        return 0;
    }
    if (n >= kItemSlider1 && n <= kItemSlider1 + 2) KVarb_storeUndo(tree, 1);
    if (n == kItemPalette || (n >= kItemShadingColour1 && n <= kItemShadingColour1 + 2)) KVarb_storeUndo(gKorvaneWorld, 5);
    followingClick = true;
    const short acted = items->Act(where);
    followingClick = false;
    if (acted >= 0) Refresh();
    return 0;
}

void IB_MainDoc::Idle(Point where) {
    if (!items) return;
    const short n = items->GetHit(where, nullptr);
    hoverItem = n;
    HoverFacts facts;
    facts.shift = gAppInfos.shiftKey;
    facts.option = gAppInfos.optionKey;
    facts.command = gAppInfos.commandKey;
    facts.control = gAppInfos.controlKey;
    if (const sfuncSystem* w = gKorvaneWorld) {
        facts.soundTree = w->soundMode == 1;
        facts.keyCount = w->anim.keyCount;
        facts.frameCount = w->anim.frameCount;
        facts.frameRate = w->anim.frameRate;
    }
    if (n >= kItemSlider1 && n < kItemSlider1 + 3 && gDocumentHooks.parameterText)
        facts.parameterText = gDocumentHooks.parameterText(this, n - kItemSlider1);
    if (n == kItemTreeView && gDocumentHooks.treeViewHover) facts.treeViewText = gDocumentHooks.treeViewHover(this, where);
    const ItemHover hover = document_item_hover(n, facts);
    DChangeCursor(hover.cursor);
    // Where the item says nothing, the document's message stands.
    if (hover.text.empty()) {
        ShowDocumentMessage();
        return;
    }
    unsigned char text[kItemTextMax + 1];
    text[0] = uint8_t(std::min<size_t>(hover.text.size(), kItemTextMax));
    std::memcpy(text + 1, hover.text.data(), text[0]);
    items->SetuitemName(kItemHelpLine, text);
}

void IB_MainDoc::MarkModified() { file.state = state_after_change(file.state); }

std::string document_window_title(const std::string& name, int16_t state) {
    // The title is a name shown: escaped as every name is.
    std::string title = document_modified(state) ? "*" : "";
    title += visible_name(name);
    return title;
}

// The document's name and mark; while a file is read (a question about a
// moved input may stand meanwhile), that file's name, unmarked: the window
// is about to hold it, not the document it held.
std::string IB_MainDoc::wantedTitle() const {
    if (reading_ && !readName_.empty()) return document_window_title(readName_, kDocSaved);
    std::string name;
    PSTRING_2_HFS(file.name, &name);
    return document_window_title(name, file.state);
}

void IB_MainDoc::SetTitleFromFile() {
    shownTitle_ = wantedTitle();
    if (host) host->setTitle(shownTitle_.c_str());
}

void IB_MainDoc::KeepTitle() {
    if (wantedTitle() != shownTitle_) SetTitleFromFile();
}

// The events by which the user acts on the document (drawing, moving the
// mouse and the window's own bounds change nothing a save keeps).
static bool acts_on_document(WindowEventKind kind) {
    switch (kind) {
    case WindowEventKind::Click:
    case WindowEventKind::MouseUp:
    case WindowEventKind::Wheel:
    case WindowEventKind::KeyDown:
    case WindowEventKind::KeyRepeat:
    case WindowEventKind::KeyUp:
    case WindowEventKind::Command:
        return true;
    default:
        return false;
    }
}

int32_t IB_MainDoc::HandleEvent(WindowEvent& event) {
    std::optional<DocumentChangeWatch> watch;
    if (acts_on_document(event.kind)) watch.emplace(this);
    const int32_t answer = TWindow::HandleEvent(event);
    watch.reset();
    KeepTitle();  // clicks, drags and keys change the document
    return answer;
}

int32_t IB_MainDoc::CheckSave() {
    if (!document_modified(file.state)) return 0;
    std::string name;
    PSTRING_2_HFS(file.name, &name);
    const SaveAnswer answer = gSaveQuestion ? gSaveQuestion(name) : SaveAnswer::kDontSave;
    if (answer == SaveAnswer::kCancel) return 2;
    if (answer == SaveAnswer::kSave && DoSave() != 1) return 2;
    return 0;
}

void IB_MainDoc::NewDocument() {
    sfuncSystem* w = gKorvaneWorld;
    if (!w) return;
    // A document read or saved gives way to "Untitled"; a new window keeps
    // its own "Untitled N".
    const bool hadName = file.state >= kDocSaved || file.state == kDocUnreadable;
    // The new document's first save is offered in the folder of the one it
    // replaces, never under that one's name (a save would overwrite it).
    const FSRef folder = file.parent;
    KVAnim_deleteKey(this, w, 0);
    w->anim.keyCount = 0;
    w->anim.currentKey = 0;
    gUndofilled = 0;
    // A random structure preset, or the default tree when there is none.
    KVarb_presetSelect(this, w, true);
    file.parent = folder;
    DocumentReplaced();
    file.state = kDocNew;
    file.type = kDocumentType;
    nameNeedsAsking = false;
    if (hadName) {
        HFS_2_PSTRING("Untitled", file.name);
        SetTitleFromFile();
    }
    // Everything drawn from the old document is drawn anew at once.
    previewShown = 0;
    gCurstree = nullptr;
    gCurstreeEdit = 0;
    animPosition = 0.0;
    if (gDocumentHooks.buildKeyIcons) gDocumentHooks.buildKeyIcons(this, w);
    updateArbreLayout();
    UpdateUiset(8);
    w->structureChanged = 1;
    needsRender = 1;
    invalidate(portBounds);
}

void IB_MainDoc::DocumentReplaced() {
    ++documentGeneration;
    ++documentNumber;
    ShowDocumentMessage();
    // The rows not rendered yet never show the last document's picture,
    // nor the strip its keys: each cell is grey until its icon is rendered.
    BlankView();
    KVAnim_releaseIcons(gKorvaneWorld);
    if (items) items->Invaluitem(kItemKeyStrip);
    previewShown = 0;
    if (items) items->Invaluitem(kItemRenderView);
}

void IB_MainDoc::BlankView() {
    if (!viewPix.base || viewPix.depth != 32) return;
    for (int y = 0; y < viewPix.height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(viewPix.base) + size_t(y) * size_t(viewPix.rowBytes));
        std::fill(row, row + viewPix.width, kBlankViewPixel);
    }
}

int IB_MainDoc::ReplaceByPreset(const std::string& preset) {
    sfuncSystem* w = gKorvaneWorld;
    if (!w || CheckSave() != 0) return 0;
    const frefinfos replaced = file;
    const bool replacedNameNeedsAsking = nameNeedsAsking;
    KVarb_storeUndo(w, 7);
    if (gUndofilled == 7) {
        EditorUndo& u = editor_undo();
        u.replacedKept = true;
        u.replacedFile = replaced;
        u.replacedNameNeedsAsking = replacedNameNeedsAsking;
    }
    gCurstree = nullptr;
    gCurstreeEdit = 0;
    if (preset.empty()) return KVarb_presetSelect(this, w, true);
    return DoOpenDirectST(FSRef{preset}, nullptr, false, 3) == 1 ? 1 : 0;
}

void IB_MainDoc::GiveBackReplacedDocument() {
    EditorUndo& u = editor_undo();
    if (!u.replacedKept) return;
    u.replacedKept = false;
    file = u.replacedFile;
    nameNeedsAsking = u.replacedNameNeedsAsking;
    // The document given back is not a change of the preset shown.
    DocumentReplaced();
    OfferCompiledTreeName();
    SetTitleFromFile();
}

void IB_MainDoc::CloseWindow() {
    QZ_DisposeAccessPix(&viewPix);
    gPrefs.mainWindow = keptBounds();
    if (gCurDoc == this) gCurDoc = nullptr;
    App_UnRegisterDoc(this);
    callback = nullptr;
    Edoc_DeleteLater(this);
    bool anyLeft = false;
    for (Edoc* d : gAppInfos.documents) anyLeft = anyLeft || (d && d != this);
    if (!anyLeft && gLastWindowClosed) gLastWindowClosed();
}

long IB_MainDoc::DoDocCommand(int32_t command, char* data) {
    (void)data;
    if (command == 0 || command == cmd("zoom")) return kEventNotHandled;
    // While a render of the window takes events, a command stops it and runs after it.
    if (keep_command_for_after_render(command, data, false)) return command == cmd("clos") ? 2 : 0;
    view_render_may_resume(this);
    // While a picture or movie is written, events are still fetched: files
    // handed over wait for its end, the rest is dropped but closing, which
    // is asked as every close is: the export asks whether it may stop, and
    // the window closes once it has.
    if (busy) {
        if (command == cmd("ofsr") || command == kCommandOpenFileSpec) return DoFileCommand(command, data);
        if (command != cmd("clos")) return 0;
        if (inner_loop_answer_now(LoopRequest::kClose) != LoopAnswer::kRunNow) AskToClose();
        return 2;
    }
    if (command == cmd("aAct") || command == cmd("redo") || command == cmd("swin")) return 0;
    if (const long r = DoFileCommand(command, data); r != kNotAFileCommand) return r;
    if (command == cmd("clos")) {
        if (CheckSave() != 0) return 2;
        CloseWindow();
        return 0;
    }
    if (command == cmd(" new")) {
        if (CheckSave() == 0) NewDocument();
        return 0;
    }
    if (command >= kRecentFileCommand && command < kRecentFileCommand + kRecentFiles) {
        App_Openfrefinfos(int16_t(command - kRecentFileCommand), app_recent_menu());
        return 0;
    }
    if (command == cmd("undo") || command == cmd("cut ") || command == cmd("copy") || command == cmd("past"))
        return DoEditMsg(command);
    if (const long played = DoPlaybackCommand(command); played != kEventNotHandled) return played;
    if (command == kShowMessageCommand) {
        // Another window's message line takes it while the mode says so.
        if (gAppInfos.messageMode == 2) DoDisplayMessage(this, gAppInfos.textBuffer);
        else ShowMessage(gAppInfos.textBuffer);
        return 0;
    }
    if (command == cmd("MWdx") || command == cmd("MWdy")) {
        if (gPrefs.wheelOption > 0 && data) DoWheelCommand(command, *reinterpret_cast<const long*>(data));
        return 0;
    }
    struct AnalogRow {
        int32_t command, mode;
    };
    static const AnalogRow kAnalog[] = {{cmd("zoOM"), 1}, {cmd("o130"), 3}, {cmd("o131"), 4}, {1178, 2},
                                        {cmd("o120"), cmd("o120")}, {cmd("o121"), cmd("o121")},
                                        {cmd("k112"), cmd("k112")}, {cmd("r117"), cmd("r117")}};
    for (const AnalogRow& r : kAnalog)
        if (command == r.command) {
            DoAnalogCommand(r.mode);
            return 0;
        }
    if (command >= kEditParameterCommand && command < kEditParameterCommand + 3) {
        smalltree* tree = current_edit_tree();
        EditParameter(tree ? KVarb_getselection(tree) : nullptr, short(command - kEditParameterCommand));
        return 0;
    }
    if (command == cmd("pcur")) {
        smalltree* tree = current_edit_tree();
        EditParameterCurves(tree ? KVarb_getselection(tree) : nullptr);
        return 0;
    }
    if (command == kPresetsCommand) {
        if (!gKorvaneWorld) return 0;
        if (ChoosePresetStruct(this, clickPoint)) arb_RandomizeParameters(gKorvaneWorld, 0.07, 0);
        return 0;
    }
    if (command == cmd("popt")) {
        const short choice = gParameterOptionsMenu ? gParameterOptionsMenu(this, editOption) : 0;
        ApplyParameterOption(choice);
        return 0;
    }
    if (command == 'j' || command == 'k') {
        // Zoom out (j) or in (k) about the origin.
        if (!gKorvaneWorld) return 0;
        const double f = command == 'j' ? 2.0 : 0.5;
        const ViewBounds v0 = world_view(gKorvaneWorld);
        const ViewBounds v{v0.x0 * f, v0.x1 * f, v0.y0 * f, v0.y1 * f};
        if (!view_usable(v)) {
            SysBeep(1);
            return 0;
        }
        KVarb_storeUndo(gKorvaneWorld, 4);
        set_world_view(gKorvaneWorld, v);
        MarkModified();
        MarkNeedsRender();
        Remix();
        return 0;
    }
    if (command == kLockAllCommand || command == kUnlockAllCommand) {
        LockAllParameters(command == kLockAllCommand);
        return 0;
    }
    if (tree_view_command(this, command)) return 0;
    return DoDocTableCommand(command, data);
}

int16_t IB_MainDoc_Command(Edoc* window, int32_t command, char* data) {
    auto* doc = dynamic_cast<IB_MainDoc*>(window);
    if (!doc) return int16_t(kEventNotHandled);
    int16_t answer = 0;
    {
        DocumentChangeWatch watch(doc);
        answer = int16_t(doc->DoDocCommand(command, data));
    }
    doc->KeepTitle();
    return answer;
}

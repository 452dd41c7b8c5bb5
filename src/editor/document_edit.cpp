// The document window's Edit commands (undo, parameter copy and paste, the
// picture to the clipboard), its mouse- and clock-driven commands and the
// preview they draw, and reading a document into the window.
#include <algorithm>
#include <cstring>

#include "colour/pixel_buffer.h"
#include "editor/analog_commands.h"
#include "editor/batch_reads.h"
#include "editor/doc_files.h"
#include "treefiles/compiled_tree_packing.h"
#include "editor/document_hooks.h"
#include "editor/document_items.h"
#include "editor/document_window.h"
#include "editor/editor_prefs.h"
#include "editor/parameter_clipboard.h"
#include "editor/preview_render.h"
#include "editor/undo_store.h"
#include "editor/view_render.h"
#include "editor/window_input.h"
#include "engine/core/world.h"
#include "engine/editing/editor_services.h"
#include "engine/editing/mutation.h"
#include "engine/evaluation/render_settings.h"
#include "engine/evaluation/video_format.h"
#include "platform/app_infos.h"
#include "platform/derived_names.h"
#include "platform/file_names.h"
#include "platform/four_char_code.h"
#include "platform/inner_loops.h"
#include "platform/error_report.h"
#include "platform/mac_roman.h"
#include "platform/message_boxes.h"
#include "platform/millisecond_clock.h"
#include "platform/recent_files.h"
#include "platform/sys_beep.h"
#include "treefiles/document_file.h"
#include "ui/toolkit/app_menus.h"
#include "ui/toolkit/cursors.h"
#include "ui/toolkit/export_progress.h"
#include "ui/toolkit/item_container.h"

int (*gCopyPictureToClipboard)(const AccessPix* picture) = nullptr;

namespace {

constexpr int32_t cmd(const char (&code)[5]) { return int32_t(fourcc(code)); }
constexpr short kUnreadableVersionMessage = 6;
constexpr short kValueDragCursor = 131;
// Other windows' message lines: light text; the time on a translucent grey.
constexpr normalcolor kMessageColour = {255, 136, 136, 136};
constexpr normalcolor kTimeBackground = {128, 50, 50, 50};

class WindowOutput : public AnalogOutput {
public:
    explicit WindowOutput(IB_MainDoc* w) : w_(w) {}
    void preview() override { w_->PreviewRender(); }
    void beep() override { SysBeep(1); }
    void helpText(const unsigned char* text) override { w_->ShowHelpText(text); }
    void showTime(double t) override { w_->ShowTimeSMPT(t); }

private:
    IB_MainDoc* w_;
};

}  // namespace

void IB_MainDoc::ShowHelpText(const unsigned char* text) {
    if (!items || !text) return;
    items->SetuitemNameNR(kItemHelpLine, text);
    items->Drawuitem(kItemHelpLine);
}

namespace {
// The document a message said while a document is read belongs to.
constexpr uint32_t kReadDocument = 0xFFFFFFFFu;
}  // namespace

void IB_MainDoc::ShowMessage(const unsigned char* text, bool untilRender) {
    if (!text) return;
    std::string utf8;
    mac_roman_to_utf8(text, &utf8);
    ShowMessageText(utf8, untilRender);
}

void IB_MainDoc::ShowMessageText(const std::string& utf8, bool untilRender) {
    message_.text = utf8;
    message_.document = reading_ ? kReadDocument : documentNumber;
    message_.untilRender = untilRender;
    ShowDocumentMessage();
}

void IB_MainDoc::ShowProgramMessage(const unsigned char* text) {
    if (!text) return;
    mac_roman_to_utf8(text, &programMessage_);
    ShowDocumentMessage();
}

std::string IB_MainDoc::DocumentMessage() const {
    const bool own = message_.document == (reading_ ? kReadDocument : documentNumber) && !message_.text.empty();
    return own ? message_.text : programMessage_;
}

void IB_MainDoc::ShowDocumentMessage() {
    if (!items) return;
    // The line is one Mac Roman text (a click shows the message whole).
    std::string line = DocumentMessage();
    std::replace(line.begin(), line.end(), '\n', ' ');
    unsigned char text[256];
    utf8_to_mac_roman(line, text);
    items->SetuitemLongName(kItemHelpLine, std::string(reinterpret_cast<const char*>(text + 1), text[0]));
}

void IB_MainDoc::ShowTimeSMPT(double t) { ShowTimeSMPT(this, t); }

void IB_MainDoc::ShowTimeField(double t) {
    if (!items || !gKorvaneWorld) return;
    unsigned char code[256];
    time_code_text(gKorvaneWorld, t, code);
    items->SetuitemName(kItemDuration, code);
}

void IB_MainDoc::ShowTimeSMPT(Edoc* target, double t) {
    if (!gKorvaneWorld) return;
    ShowTimeField(t);
    unsigned char text[256];
    time_text(gKorvaneWorld, t, text);
    if (target && target != this) target->TextDisplay(text, kTimeBackground, kMessageColour);
    else ShowHelpText(text);
}

void IB_MainDoc::DoDisplayMessage(Edoc* target, const unsigned char* text) {
    if (gAppInfos.messageMode == 2) {
        if (!target) return;
        if (target != this) {
            target->TextDisplay(text, gBlack, kMessageColour);
            return;
        }
    }
    ShowHelpText(text);
}

long IB_MainDoc::Key(signed char c) {
    view_render_may_resume(this);
    if (busy) return 0;
    if (c == '*' || c == '-' || c == '+' || c == '/') {
        DoDocCommand(c == '*' || c == '-' ? 'j' : 'k', nullptr);
        return 1;
    }
    if (isPressed(kKeySpace) && !isPressed(kKeyCommand)) {
        DoDocCommand(option_held() ? cmd("rply") : cmd("kply"), nullptr);
        return 1;
    }
    if (isPressed(kKeyUpArrow) || isPressed(kKeyDownArrow)) {
        DoAnalogCommand(isPressed(kKeyUpArrow) ? 3 : 4);
        return 1;
    }
    if ((items && items->Key(c)) || gAppInfos.commandKey) return 0;
    DoDocCommand(uint8_t(c), nullptr);
    return 0;
}

void IB_MainDoc::PreviewRender() {
    sfuncSystem* w = gKorvaneWorld;
    if (!w || !viewPix.base) return;
    // Without a preview buffer the drag goes on unseen; the view is due a
    // full render either way.
    needsRender = 1;
    int result;
    {
        // A drag's preview stops once the button is up; a play's frame
        // does not wait for a button.
        const WindowRenderScope scope(this, inner_loop_running(InnerLoop::kPlay) ? WindowRenderKind::kPlayFrame
                                                                                 : WindowRenderKind::kDragPreview);
        result = render_preview(w, viewPix, &previewPix, gPrefs.previewReduction, renderAbortCheck);
    }
    // A stopped preview is half new rows over the last one's: the window
    // shows its last whole picture instead.
    previewShown = result == kRenderFinished ? 1 : 0;
    if (result != kRenderFinished) return;
    openContext();
    if (!ctx) return;
    draw_preview(previewPix, viewPix, ctx, viewRect);
    flush();
}

void IB_MainDoc::DoAnalogCommand(int32_t mode) {
    sfuncSystem* w = gKorvaneWorld;
    if (!w || busy) return;
    // A play or a drag reads this window until it ends: Quit ends it (it
    // looks at each key test), and the window, closed meanwhile, is
    // destroyed after it has returned.
    const bool play = mode == cmd("kply") || mode == cmd("rply") || mode == cmd("sndG");
    const InnerLoopScope loop(play ? InnerLoop::kPlay : InnerLoop::kDrag, this);
    WindowInput in(this);
    WindowOutput out(this);
    const Point start = clickPoint;
    bool changed = false;
    // The drags of a value along the mouse show the horizontal drag cursor.
    if (mode == cmd("o120") || mode == cmd("o121") || mode == cmd("k112") || mode == cmd("r117"))
        DChangeCursor(kValueDragCursor);
    switch (mode) {
        case 0: changed = analog_pan(w, in, out, start); break;
        case 1: changed = analog_zoom_drag(w, in, out, start); break;
        case 2:
            if (analog_length(w, in, out, start)) MarkModified();
            return;
        case 3:
        case 4: changed = analog_zoom_continuous(w, in, out, mode == 3); break;
        default:
            if (mode == cmd("kply") || mode == cmd("rply") || mode == cmd("sndG")) {
                if (mode == cmd("kply"))
                    analog_play_keys(w, in, out, &animPosition);
                else if (mode == cmd("rply"))
                    analog_play_random(w, in, out);
                else
                    analog_play_beside_sound(w, in, out, w->anim.mode, &animPosition);
                needsRender = 1;
                if (items) items->Invaluitem(kItemRenderView);
                return;
            }
            if (mode == cmd("k112")) {
                if (analog_scrub_keys(w, in, out, start, &animPosition)) {
                    if (items) {
                        items->SetuitemEntries(kItemPalette, int16_t(w->tables.palette.count));
                        items->Invaluitem(kItemPalette);
                    }
                    needsRender = 1;
                    if (items) items->Invaluitem(kItemRenderView);
                }
                return;
            }
            if (mode == cmd("r117")) {
                changed = analog_scrub_random(w, in, out, start);
                if (changed && items) items->Invaluitem(kItemRandomPathTime);
                break;
            }
            if (mode == cmd("o121") || mode == cmd("o120")) {
                changed = analog_palette(w, in, out, start, mode == cmd("o121"));
                if (changed && items) {
                    items->SetuitemEntries(kItemPalette, int16_t(w->tables.palette.count));
                    items->Invaluitem(kItemPalette);
                }
            }
            break;
    }
    if (!changed) return;
    MarkModified();
    needsRender = 1;
    if (items) items->Invaluitem(kItemRenderView);
    if (gDocumentHooks.remix) gDocumentHooks.remix(w);
}

long IB_MainDoc::DoEditMsg(int32_t command) {
    sfuncSystem* w = gKorvaneWorld;
    if (!w) return 0;
    if (command == cmd("cut ")) {
        KVarb_CopyParameters(w, parameter_clipboard());
        return 0;
    }
    if (command == cmd("past")) {
        if (KVarb_PasteParameters(w, parameter_clipboard(), gAppInfos.optionKey != 0)) {
            UpdateUiset(6);
            TreeChanged(6, true);
        }
        return 0;
    }
    if (command == cmd("copy")) {
        RenderView();
        if (needsRender || !gCopyPictureToClipboard || !gCopyPictureToClipboard(&viewPix)) SysBeep(1);
        return 0;
    }
    if (command != cmd("undo")) return 0;
    // The Command key of the shortcut must be up before the world changes.
    WindowInput in(this);
    wait_key_up(in, kKeyCommand);
    previewShown = 0;
    const int16_t kind = gUndofilled;
    if (kind == 7) {
        const frefinfos f = undo_file();
        const FSRef where{frefinfos_path(&f)};
        if (DoOpenDirectST(where, nullptr, false, 2) == 1) GiveBackReplacedDocument();
        return 0;
    }
    if (!KVarb_restoreUndo(w)) return 0;
    switch (kind) {
        case 1:
        case 2:
            UpdateUiscroller();
            TreeChanged(6, true);
            if (items) items->Invaluitem(kItemTreeView);
            break;
        case 3:
            TreeChanged(3, true);
            UpdateUiscroller();
            if (items) items->Invaluitem(kItemTreeView);
            break;
        case 4:
            MarkModified();
            needsRender = 1;
            if (items) items->Invaluitem(kItemRenderView);
            break;
        case 5:
            if (items) {
                items->SetuitemEntries(kItemPalette, int16_t(w->tables.palette.count));
                for (short n : {short(kItemPalette), short(13), short(14), short(15)}) items->Invaluitem(n);
            }
            TreeChanged(5, true);
            break;
        default: break;
    }
    return 0;
}

int IB_MainDoc::ReadForBatch(const std::string& path, std::string* leftOut) {
    sfuncSystem* w = gKorvaneWorld;
    if (!w || !leftOut) return -1;
    leftOut->clear();
    const uint8_t ask = w->askMissingInputs;
    if (ask) w->askMissingInputs = kMissingInputsNeverAsked;
    batchLeftOut_ = leftOut;
    const int r = DoOpenDirectST(FSRef{path}, nullptr, true, 0);
    batchLeftOut_ = nullptr;
    w->askMissingInputs = ask;
    // One line for the batch's list, naming the document.
    if (!leftOut->empty()) {
        std::replace(leftOut->begin(), leftOut->end(), '\n', ' ');
        *leftOut = visible_name(path.substr(path.find_last_of('/') + 1)) + ": " + *leftOut;
    }
    return r;
}

bool IB_MainDoc::GatherBatchReads(RunNames* names, const std::vector<std::string>& documents) {
    const HelpMessage messageBefore = message_;
    reading_ = true;
    bool gathered = false;
    {
        // Every document is read whole, its pictures too, which may take a
        // while: a band says which one, and its Cancel stops the batch. The
        // window takes no command meanwhile.
        const int32_t wasBusy = busy;
        busy = 1;
        ExportProgress band(0, 0);
        gathered = run_reads_batch(names, documents, [&](size_t k) {
            const std::string name = documents[k].substr(documents[k].find_last_of('/') + 1);
            return !band.show(double(k) / double(documents.size()),
                              "Reading \"" + visible_name(name) + "\" (" + std::to_string(k + 1) + " of " +
                                  std::to_string(documents.size()) + ")");
        });
        busy = wasBusy;
    }
    reading_ = false;
    if (message_.document == kReadDocument) message_ = messageBefore;
    ShowDocumentMessage();
    return gathered;
}

void IB_MainDoc::OfferCompiledTreeName() {
    // Compiled trees are offered under the document's name, its ending
    // replaced ("a.korv" gives "a.cp").
    std::memcpy(gSmalltreefspec.name, file.name, sizeof file.name);
    gSmalltreefspec.parent = file.parent;
    std::string name;
    PSTRING_2_HFS(file.name, &name);
    if (const MadeName made = make_name(name, NameParts{.dropEnding = true, .ending = "cp"}); made.made())
        HFS_2_PSTRING(made.name, gSmalltreefspec.name);
}

int IB_MainDoc::DoOpenDirectST(const FSRef& where, const unsigned char* name, bool keepWindow, short mode) {
    sfuncSystem* w = gKorvaneWorld;
    if (!w) return -1;
    const uint16_t soundTree = w->soundMode;
    soundsettings sound = prefs_sound_settings();
    KV_take_warnings();  // what earlier work left is not this document's
    KV_clear_error();
    // What is said during the read is of the file read, not of the document shown.
    const HelpMessage messageBefore = message_;
    reading_ = true;
    // The title names the file being read (the undo file gives back the
    // document the window held: its own name stays).
    readName_.clear();
    if (mode != 2) {
        if (name) PSTRING_2_HFS(name, &readName_);
        else readName_ = where.path.substr(where.path.find_last_of('/') + 1);
        SetTitleFromFile();
    }
    const int r = arb_READ(w, &where, keepWindow ? 2 : 1, gAppInfos.optionKey ? 0 : 1, &sound);
    reading_ = false;
    readName_.clear();
    if (message_.document == kReadDocument) message_ = messageBefore;
    if (r != 1) {
        SetTitleFromFile();
        ShowDocumentMessage();
        // The document shown stays what it was, with its state: an
        // unreadable file must not make it close unasked. The alert names
        // the file and why it was refused.
        const std::string why = KV_last_error();
        if (batchLeftOut_) {
            *batchLeftOut_ = why.empty() ? "It could not be read." : why;
        } else if (why.empty()) {
            do_AlertUser_dlog(kAlertLayout, kUnreadableVersionMessage, nullptr);
        } else {
            alert_user_text(why + " The document shown stays as it was.");
        }
        w->structureChanged = 1;
        return r == 0 ? 0 : -1;
    }
    // The parameters copied belong to the document read over; a file that
    // could not be read leaves them.
    parameter_clipboard().count = 0;
    set_prefs_sound_settings(sound);
    // The document's sound: its file into the audio graph with audio master
    // inputs, else a sound tree mixes anew and without one the buffers empty.
    std::string soundSkipped;
    if (w->masterInputMode == 1 && prefs_load_sound_with_document()) {
        KV_clear_error();
        if (gDocumentSoundHooks.load && !gDocumentSoundHooks.load(w, &where)) soundSkipped = KV_last_error();
    } else if (w->soundMode == 1) {
        if (gDocumentHooks.remix) gDocumentHooks.remix(w);
    } else if (gDocumentSoundHooks.clearBuffers) {
        gDocumentSoundHooks.clearBuffers(w);
    }
    // The undo file read is a change of this document; any other read is
    // a document of its own.
    if (mode != 2) DocumentReplaced();
    if (mode == 2) {
        gUndofilled = 0;
    } else if (mode == 0 || mode == 1) {
        if (mode == 0) {
            const std::string path = where.path;
            const size_t slash = path.find_last_of('/');
            file.parent = FSRef{slash == std::string::npos ? std::string() : path.substr(0, slash)};
            nameNeedsAsking = false;
            if (name) {
                std::memcpy(file.name, name, size_t(name[0]) + 1);
            } else {
                const std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
                // A name that cannot be kept opens under a stand-in; Save then asks for one.
                if (!HFS_2_PSTRING(leaf, file.name)) {
                    HFS_2_PSTRING_in_field(leaf, file.name, int(kLongestMarkedName));
                    nameNeedsAsking = true;
                    alert_user_text(name_not_kept_message(leaf));
                }
            }
        }
        file.state = kDocSaved;
        file.type = kDocumentType;
        SetTitleFromFile();
        App_setupfrefinfos(app_recent_menu(), &file);
        gUndofilled = 0;
    } else {
        file.state = kDocNew;
        file.type = kDocumentType;
        HFS_2_PSTRING("Untitled", file.name);
        w->anim.frameRate = render_settings_video_format(gPrefs.renderSettings).frameRate;
        if (mode == 4) arb_Randomize(w, 1);
        SetTitleFromFile();
        nameNeedsAsking = false;
    }
    if (mode != 2) OfferCompiledTreeName();
    previewShown = 0;
    gCurstree = nullptr;
    gCurstreeEdit = 0;
    animPosition = w->anim.keyCount > 1 ? double(w->anim.currentKey) / (w->anim.keyCount - 1) : 0.0;
    if (!keepWindow) {
        if (gDocumentHooks.buildKeyIcons) gDocumentHooks.buildKeyIcons(this, w);
        updateArbreLayout();
        if (items && soundTree != w->soundMode) items->Invaluitem(kItemSoundTree);
        UpdateUiset(8);
        needsRender = 1;
        if (items) items->Invaluitem(kItemRenderView);
    }
    w->structureChanged = 1;
    // The document opens all the same; the user is told what it lost (a
    // picture input or its sound file skipped) or what was mended.
    const std::string notice = document_open_notice(KV_take_warnings(), soundSkipped);
    if (batchLeftOut_) {
        *batchLeftOut_ = notice;
        ShowDocumentMessage();
        return 1;
    }
    // The help line says it too, for as long as the document is shown.
    if (!notice.empty()) ShowMessageText(notice);
    ShowDocumentMessage();
    if (!notice.empty() && gDocumentHooks.openNotice) gDocumentHooks.openNotice(this, notice);
    return 1;
}

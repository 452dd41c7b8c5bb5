#include "editor/gtk/editor_program.h"

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "colour/drawn_texts.h"
#include "editor/anim_commands.h"
#include "editor/doc_commands.h"
#include "editor/doc_files.h"
#include "editor/doc_movies.h"
#include "editor/doc_pictures.h"
#include "editor/document_changes.h"
#include "editor/document_items.h"
#include "editor/dialogs/anim_setup_dialog.h"
#include "editor/dialogs/connect_dialog.h"
#include "editor/dialogs/gradient_editor_dialog.h"
#include "editor/dialogs/keyframe_parameters_dialog.h"
#include "editor/dialogs/master_input_dialog.h"
#include "editor/dialogs/movie_input_dialog.h"
#include "editor/dialogs/movie_setup_dialog.h"
#include "editor/dialogs/mutations_dialog.h"
#include "editor/dialogs/parameter_values_dialog.h"
#include "editor/dialogs/picture_save_dialog.h"
#include "editor/dialogs/preferences_dialog.h"
#include "editor/gtk/tree_view_button.h"
#include "editor/tree_menus.h"
#include "editor/tree_view_item.h"
#include "editor/document_window.h"
#include "editor/editor_commands.h"
#include "editor/editor_menus.h"
#include "editor/editor_prefs.h"
#include "editor/gtk/dialog_probe.h"
#include "editor/gtk/menu_probe.h"
#include "editor/gtk/editor_keys.h"
#include "editor/gtk/open_notice.h"
#include "editor/key_icons_later.h"
#include "editor/gtk/save_question.h"
#include "editor/document_popups.h"
#include "editor/master_inputs.h"
#include "editor/open_previews.h"
#include "editor/preview_render.h"
#include "editor/undo_store.h"
#include "editor/view_render.h"
#include "engine/core/program_startup.h"
#include "colour/pixel_buffer.h"
#include "engine/core/world.h"
#include "engine/editing/editor_services.h"
#include "engine/evaluation/render_job.h"
#include "media/audio_backend.h"
#include "media/movie_input.h"
#include "media/sound_probe.h"
#include "media/tree_sound.h"
#include "platform/app_infos.h"
#include "platform/file_dialog.h"
#include "platform/file_refs.h"
#include "platform/four_char_code.h"
#include "platform/inner_loops.h"
#include "platform/mac_roman.h"
#include "platform/program_command_line.h"
#include "platform/program_version.h"
#include "platform/recent_files.h"
#include "treefiles/document_file.h"
#include "ui/clipboard.h"
#include "treefiles/compiled_tree_packing.h"
#include "ui/gtk/gtk_after_paint.h"
#include "ui/gtk/gtk_file_dialogs.h"
#include "ui/gtk/gtk_program_messages.h"
#include "ui/gtk/gtk_program_start.h"
#include "ui/gtk/gtk_windows.h"
#include "ui/gtk/gtk_string_entry.h"
#include "ui/toolkit/cursors.h"
#include "ui/toolkit/event_loop_hooks.h"
#include "ui/toolkit/export_progress.h"
#include "ui/toolkit/message_dialogs.h"
#include "ui/toolkit/item_container.h"
#include "ui/toolkit/picture_read_answers.h"
#include "ui/toolkit/program_window.h"
#include "ui/toolkit/uitem.h"
#include "ui/toolkit/splash_dialog.h"
#include "ui/toolkit/twindow.h"

namespace {

constexpr int kSplashSeconds = 4;
constexpr int kSeedModulus = 7777;

bool gStarted = false;

// Whether sound can play here, asked at start in a child (sound_probe.h):
// whether it has answered, and why sound cannot play (empty when it can).
SoundProbe gSoundProbe;
bool gSoundKnown = false;
std::string gSoundOff;

// The child's answer: without sound, said once where the user looks rather
// than by the sound libraries on standard error.
gboolean sound_probe_answered(gint, GIOCondition, gpointer) {
    gSoundOff = finish_sound_probe(&gSoundProbe);
    gSoundKnown = true;
    if (!gSoundOff.empty())
        if (auto* doc = dynamic_cast<IB_MainDoc*>(gCurDoc)) {
            unsigned char text[256];
            utf8_to_mac_roman("Sound is off: " + gSoundOff, text);
            doc->ShowProgramMessage(text);
        }
    return G_SOURCE_REMOVE;
}

// Tests name a file in KORVANE_COMMAND_LOG: every command that reaches the
// program is written there, one a line, with the document's state word and
// the world's key count after it.
FILE* gCommandLog = nullptr;
std::string gCommandLogPath;

void write_command(int32_t command) {
    const uint32_t c = uint32_t(command);
    char code[5] = {char(c >> 24), char(c >> 16), char(c >> 8), char(c), 0};
    bool text = true;
    for (int k = 0; k < 4; ++k) text = text && code[k] >= 32 && code[k] < 127;
    const auto* doc = dynamic_cast<const TWindow*>(gCurDoc);
    const int state = doc ? doc->file.state : 0;
    const int keys = gKorvaneWorld ? gKorvaneWorld->anim.keyCount : 0;
    if (text) std::fprintf(gCommandLog, "'%s' %d %d\n", code, state, keys);
    else std::fprintf(gCommandLog, "%d %d %d\n", int(command), state, keys);
    std::fflush(gCommandLog);
}

// With the command log, each splash or About box that went is recorded in
// the file named by the log with ".splash" after it: the seconds its timer
// counted and its limit, one box a line (counted above the limit: its
// timer ended it; else a key or a click did). A clock of the box's own,
// which a test on a loaded machine cannot read from outside.
void record_splash(int32_t counted, int limit) {
    if (!gCommandLog) return;
    if (FILE* f = std::fopen((gCommandLogPath + ".splash").c_str(), "a")) {
        std::fprintf(f, "%d %d\n", int(counted), limit);
        std::fclose(f);
    }
}

// Only observes: the program does what it does without the log.
int32_t logged_command(int32_t command, void* data) {
    const int32_t result = DoGeneralCommand(command, data);
    if (command != int32_t(fourcc("madj"))) write_command(command);
    return result;
}

// With the command log, tests may activate the action "probe": the file
// named by the log with ".probe" after it then holds the undo kind, whether
// the view still waits for its full render, the seed, the preview's size,
// the full-screen window's state and count, the presses of keys and buttons
// its windows have seen (what a test counts to know a key or click it gave
// was taken), the key count, current key and first key shown, the selected node's unique id, the window's animation position, the UI colour, the world's
// derived flags and node ids, the help line and
// every item's rectangle in root coordinates (top left bottom right; window
// units, each of `scale` screen pixels), the pixel size of the surface the
// window draws on, the texts drawn since the last probe and those that left
// their items, the dialogs open and what they show wrongly (empty pop-ups,
// cut labels), the document's file, the recent files and the menus as the
// window shows them, and
// the document is written to the log's name with ".korv" after it, as Save
// would write it (the world left as it was).
void write_probe() {
    auto* doc = dynamic_cast<IB_MainDoc*>(gCurDoc);
    if (!doc || !doc->items || !gKorvaneWorld) return;
    const std::string probe = gCommandLogPath + ".probe";
    FILE* f = std::fopen((probe + ".part").c_str(), "w");
    if (!f) return;
    gdk_display_flush(gdk_display_get_default());
    const bool pending = doc->needsRender || doc->previewShown || window_render_running() || key_icons_due();
    std::fprintf(f, "undo %d\n", int(gUndofilled));
    std::fprintf(f, "pending %d\n", pending ? 1 : 0);
    std::fprintf(f, "seed %d\n", int(gPrefs.seed));
    std::fprintf(f, "preview %d %d\n", int(doc->previewPix.width), int(doc->previewPix.height));
    std::fprintf(f, "fullscreen %d %u\n", int(doc->fullScreen.state), doc->fullScreen.shown);
    std::fprintf(f, "playing %d\n", inner_loop_running(InnerLoop::kPlay) ? 1 : 0);
    std::fprintf(f, "previews %u\n", previews_begun());
    std::fprintf(f, "presses %u %u\n", gKeyPressesSeen ? gKeyPressesSeen(nullptr) : 0u, gPressesSeen ? gPressesSeen() : 0u);
    const AnimationRecord& anim = gKorvaneWorld->anim;
    std::fprintf(f, "keys %d %d %d\n", int(anim.keyCount), int(anim.currentKey), int(anim.firstVisibleKey));
    smalltree* tree = current_edit_tree();
    const gfunc* selected = tree ? KVarb_getselection(tree) : nullptr;
    std::fprintf(f, "selected %d\n", selected ? int(selected->uid) : -1);
    std::fprintf(f, "position %.17g\n", doc->animPosition);
    std::fprintf(f, "uicolour %d %d %d\n", gAppInfos.uiColour[1], gAppInfos.uiColour[2], gAppInfos.uiColour[3]);
    // The world's derived flags and node ids as the user's edits left them
    // (a save recounts them): colour function, alpha output, master, output
    // row, picture nodes, holders, layout changed, inputs in use, then ids.
    const sfuncSystem& world = *gKorvaneWorld;
    unsigned used = 0;
    for (int k = 0; k < kPMInputs; ++k) used |= world.inputs[k].used ? 1u << k : 0u;
    std::fprintf(f, "flags %d %d %d %d %d %d %d %u ids", int(world.colorFuncIndex), int(world.alphaOutput),
                 int(world.masterIndex), int(world.outputRowCount), int(world.pictureNodeCount), int(world.holderCount),
                 int(world.layoutChanged), used);
    for (int k = 0; k < std::clamp<int>(world.count, 0, kMaxNodes); ++k) std::fprintf(f, " %d", int(world.nodes[k].uid));
    std::fprintf(f, "\n");
    // The help line's whole text (it may be drawn shortened), and the time field's.
    const auto item_text = [&](short n) {
        const std::string whole = doc->items->GetuitemFullName(n);
        unsigned char p[256];
        p[0] = uint8_t(std::min<size_t>(whole.size(), 255));
        std::memcpy(p + 1, whole.data(), p[0]);
        std::string text;
        mac_roman_to_utf8(p, &text);
        return text;
    };
    std::fprintf(f, "help %s\n", item_text(kItemHelpLine).c_str());
    std::fprintf(f, "sound %s\n", !gSoundKnown ? "unknown" : gSoundOff.empty() ? "on" : ("off " + gSoundOff).c_str());
    std::fprintf(f, "timefield %s\n", item_text(kItemDuration).c_str());
    std::string notice = open_notice_shown();
    for (char& c : notice)
        if (c == '\n') c = ' ';
    std::fprintf(f, "notice %s\n", notice.c_str());
    // Where the screen shows the content, from the window system itself.
    int x = doc->windowLeft, y = doc->windowTop, scale = 1;
    if (GtkWidget* canvas = edoc_gtk_canvas(doc); canvas && gtk_widget_get_window(canvas)) {
        gdk_window_get_origin(gtk_widget_get_window(canvas), &x, &y);
        scale = gtk_widget_get_scale_factor(canvas);
    }
    std::fprintf(f, "scale %d\n", scale);  // screen pixels per window unit
    // The pixels of the surface the window draws on: the screen's own when
    // it draws at the screen's scale.
    if (doc->port)
        std::fprintf(f, "port %d %d\n", cairo_image_surface_get_width(doc->port), cairo_image_surface_get_height(doc->port));
    for (short n = 0; n < doc->items->count; ++n) {
        const Rect r = doc->items->GetuitemBox(n);
        std::fprintf(f, "item %d %d %d %d %d\n", n, r.top + y, r.left + x, r.bottom + y, r.right + x);
    }
    // Every text drawn since the last probe that left the box it was drawn for.
    std::fprintf(f, "texts %zu\n", drawn_texts().size());
    for (const DrawnText& t : drawn_texts())
        if (t.overflows())
            std::fprintf(f, "overflow %.0f %.0f %.0f %.0f %.0f %.0f %.0f %.0f %s\n", t.boxLeft, t.boxTop, t.boxRight,
                         t.boxBottom, t.inkLeft, t.inkTop, t.inkRight, t.inkBottom, t.text.c_str());
    probe_dialogs(f);
    // The band of the export running now (or of the last one, closed): open,
    // how far, its Cancel button on the screen, its text; and the message
    // box open now.
    const ExportProgressShown& band = export_progress_shown();
    if (!band.text.empty()) {
        Rect c{};
        int bx = 0, by = 0;
        if (band.progress) {
            c = band.progress->cancelRect();
            Edoc* w = band.progress->window();
            GtkWidget* canvas = w ? edoc_gtk_canvas(w) : nullptr;
            if (canvas && gtk_widget_get_window(canvas)) gdk_window_get_origin(gtk_widget_get_window(canvas), &bx, &by);
        }
        std::fprintf(f, "export %d %.6f %d %d %d %d %s\n", band.progress ? 1 : 0, band.done, c.top + by, c.left + bx,
                     c.bottom + by, c.right + bx, band.text.c_str());
    }
    std::string message = message_box_shown();
    std::replace(message.begin(), message.end(), '\n', ' ');
    std::fprintf(f, "message %s\n", message.c_str());
    if (doc->file.name[0] != 0 && doc->file.state >= kFileFound)
        std::fprintf(f, "document %s\n", frefinfos_path(&doc->file).c_str());
    for (int k = 0; k < std::clamp<int>(gAppInfos.recentCount, 0, kRecentFiles); ++k)
        std::fprintf(f, "recent %s\n", frefinfos_path(&gAppInfos.recent[k]).c_str());
    probe_menus(f, edoc_gtk_window(doc));
    // The texts of a window still being drawn are reported with the probe
    // that finds it done.
    if (!pending) record_drawn_texts(true);
    std::fclose(f);
    // Written as a copy: the world is left as the user has it, never tidied
    // as a save tidies it.
    save_document_copy(gKorvaneWorld, gCommandLogPath + ".korv");
    std::rename((probe + ".part").c_str(), probe.c_str());
}

// The view renders at idle and reaches the screen at the next frame: the
// probe answers once the frame after it was asked has painted, so that a
// finished render is also the picture on the screen when it says so. It
// waits for the windows' own frames and never paints them itself: asked
// from a loop nested in a drawing, a paint of its own would paint a window
// inside its own paint, and GDK ends the program there.
void on_probe(GSimpleAction*, GVariant*, gpointer) { ui_gtk_after_next_paint(write_probe); }

void install_probe(GtkApplication* app) {
    const GActionEntry entries[] = {{"probe", on_probe, nullptr, nullptr, nullptr, {}}};
    g_action_map_add_action_entries(G_ACTION_MAP(app), entries, G_N_ELEMENTS(entries), app);
    record_drawn_texts(true);  // the probe reports texts that overflow their items
}

// Ticks of 1/60 second since an arbitrary start.
int64_t ticks() {
    using Tick = std::chrono::duration<int64_t, std::ratio<1, 60>>;
    return std::chrono::duration_cast<Tick>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The view picture onto the system clipboard (PNG and PDF).
int copy_picture(const AccessPix* p) {
    if (!p || !p->base || p->depth != 32) return 0;
    cairo_surface_t* image = QZ_createImagefromBits(p->base, p->rowBytes, p->width, p->height, p->alpha);
    if (!image) return 0;
    const int ok = QZ_CopyImageToClipboard(image, Rect{0, 0, int16_t(p->height), int16_t(p->width)});
    cairo_surface_destroy(image);
    return ok;
}

Edoc* make_document_window(bool show) {
    Edoc* w = make_program_window<IB_MainDoc>(gPrefs.mainWindow, kDocumentLayout, show);
    // The window's renders take events as they go: nothing the document
    // asks for keeps the program from answering.
    if (auto* doc = dynamic_cast<IB_MainDoc*>(w)) doc->renderAbortCheck = window_render_abort;
    return w;
}

void started(int opening) {
    gStarted = true;
    DChangeCursor(0);
    InitMovieToolbox();
    gAppInfos.recentMenu = kRecentMenu;
    load_preferences(prefs_path(), &gPrefs);
    gMenu.RebuildMenu(kRecentMenu);
    gFavouriteFolders.clear();
    for (const std::string& folder : preset_favourite_folders(app_user_folder(UserFolder::kData).path))
        gFavouriteFolders.push_back(FSRef{folder});
    const int seed = int(ticks() % kSeedModulus);
    gPrefs.seed = int16_t(seed);
    Korvane_StartUp(ProgramKind::kKorvane, seed, nullptr);
    // The sound runtime on the output device of the preferences (0 the default).
    const int32_t device = int32_t(gPrefs.audioDevice);
    Korvane_SoundInit(nullptr, true, &device);
    DChangeCursor(0);
    gMakeDocumentWindow = make_document_window;
    gEndEventLoop = ui_gtk_quit_program;
    gLastWindowClosed = ui_gtk_quit_program;
    gShowSplash = editor_show_splash;
    gSaveQuestion = ask_save_question;
    gCopyPictureToClipboard = copy_picture;
    gSendAppOpcode = SendAppOpcode;
    // Events that arrive while a long render or an export runs are handled
    // as it goes, so that the windows show it and Escape reaches the key
    // table; clicks and keys wait for the view's render to end (and stop
    // it), an export's loop takes them.
    gFetchEventsHook = ui_gtk_poll_events;
    // A picture that takes long to read leaves the program answering too.
    install_picture_read_answers();
    gCompiledTreePreview = myPreviewsmalltree;
    install_editor_undo();
    install_parameter_panel();
    install_anim_commands();
    install_master_inputs();
    install_document_popups();
    install_document_sound();
    install_parameter_values_dialog();
    install_gradient_editor();
    install_mutations_dialog();
    install_keyframe_parameters_dialog();
    gDocumentDialogs.preferences = [](IB_MainDoc*) { return short(do_preferences_dlog()); };
    gDocumentDialogs.animationSetup = [](sfuncSystem*) { return do_AnimSetup_dlog() == 1; };
    gMovieExportSetup = do_QTsetup_dlog;
    gSavePictureSetup = do_savepict_dlog;
    gDocumentDialogs.editName = [](unsigned char* name, int capacity) {
        return capacity >= 256 && do_XGetStringDlog_dlog(name, 0, "Compiled tree name") == 1;
    };
    install_master_input_dialog();
    install_movie_input_dialog();
    install_connect_dialog();
    install_tree_view();
    gTreePopUps.buttonHeld = tree_view_button_held;
    // An undo file left by an earlier run is not this run's to read back.
    delete_undo_file();
    install_editor_keys(ui_gtk_program());
    install_open_notice();
    if (gCommandLog) install_probe(ui_gtk_program());
    ui_gtk_install_string_entry();
    if (!opening) editor_show_splash(kSplashSeconds);
    DoGeneralCommand(int32_t(fourcc("new ")), nullptr);
    if (gSoundProbe.fd >= 0) g_unix_fd_add(gSoundProbe.fd, GIOCondition(G_IO_IN | G_IO_HUP | G_IO_ERR), sound_probe_answered, nullptr);
}

}  // namespace

void editor_show_splash(int seconds) {
    unsigned char text[256];
    utf8_to_mac_roman(korvane_about_line("Korvane"), text);
    int32_t counted = 0;
    do_SplatchScreen_dlog(kSplashLayout, text, seconds, &counted);
    record_splash(counted, seconds);
}

const ProgramCommandLine kEditorCommandLine = {
    "korvane", "usage: korvane [DOCUMENT...]",
    "Korvane, the editor: builds trees of components that make pictures, textures,\n"
    "animations and sound by procedure, renders them, and saves documents, pictures,\n"
    "height maps, movies and sound.\n"
    "\n"
    "  DOCUMENT     a Korvane document (.korv) to open; when Korvane is running\n"
    "               already, the documents go to its window. Several open one\n"
    "               after another into the one window, each then in the Recent\n"
    "               menu; the window names those that could not be opened\n"
    "  --help       print this help and exit\n"
    "  --version    print the version and exit\n"
    "\n"
    "Preferences and recent files are kept in ~/.config/korvane/Korvane.prefs.\n"
    "\n"
    "Exit status: 0 on a normal quit, 1 when no window can be shown (no X display,\n"
    "a screen of fewer than 24 bits), 2 bad arguments.\n"};

int editor_main(int argc, char** argv) {
    if (const int answered = answer_program_command_line(kEditorCommandLine, argc, argv, stdout, stderr);
        answered != kCommandLineGoOn)
        return answered;
    // Before GTK or anything else starts a thread: the probe forks.
    gSoundProbe = start_sound_probe();
    ProgramStart program;
    program.signature = fourcc("Reru");
    program.command = DoGeneralCommand;
    const char* log = std::getenv("KORVANE_COMMAND_LOG");
    if (log && *log && (gCommandLog = std::fopen(log, "a"))) {
        program.command = logged_command;
        gCommandLogPath = log;
    }
    program.uiColour[0] = 255;
    program.uiColour[1] = 0;
    program.uiColour[2] = 255;
    program.uiColour[3] = 120;
    program.singleDocument = 1;
    program.menuTable = editor_menu_table;
    program.addedMenuRows = editor_added_menu_rows;
    program.menuCount = kEditorMenuCount;
    program.started = started;
    // The document window at its smallest (layout 128 and the menu bar)
    // with room for a frame.
    program.neededWidth = 1282 + 16;
    program.neededHeight = 664 + 30 + 40;
    const int status = ui_gtk_run_program(program, argc, argv);
    // Only the running instance keeps preferences; one that handed its
    // files over never started.
    if (gStarted) {
        write_preferences(prefs_path(), gPrefs);
        delete_undo_file();
    }
    if (gCommandLog) std::fclose(gCommandLog);
    return status;
}

#include "browser/gtk/browser_program.h"

#include <gtk/gtk.h>

#include <thread>

#include "browser/browser_commands.h"
#include "browser/browser_prefs.h"
#include "browser/browser_window.h"
#include "browser/gtk/browser_probe.h"
#include "engine/core/program_startup.h"
#include "engine/core/world.h"
#include "engine/evaluation/render_entry.h"
#include "engine/evaluation/render_job.h"
#include "media/movie_input.h"
#include "media/tree_sound.h"
#include "platform/app_infos.h"
#include "platform/four_char_code.h"
#include "platform/inner_loops.h"
#include "platform/mac_roman.h"
#include "platform/program_command_line.h"
#include "platform/program_version.h"
#include "ui/gtk/gtk_program_messages.h"
#include "ui/gtk/gtk_program_start.h"
#include "ui/gtk/gtk_windows.h"
#include "ui/toolkit/cursors.h"
#include "ui/toolkit/picture_read_answers.h"
#include "ui/toolkit/program_window.h"
#include "ui/toolkit/screen_devices.h"
#include "ui/toolkit/splash_dialog.h"

namespace {

using namespace browser;

constexpr short kAboutLayout = 1056;
constexpr int kAboutSeconds = 10;

bool gStarted = false;

Edoc* make_browser_window(bool show) { return make_program_window<IB_MainDoc>(gPrefs.window, kBrowserLayout, show); }

gboolean take_results(gpointer) {
    take_all_results();
    return G_SOURCE_REMOVE;
}

// From the worker thread: g_idle_add may be called from any thread.
void wake_main_loop() { g_idle_add(take_results, nullptr); }

void show_about() {
    unsigned char text[256];
    utf8_to_mac_roman(korvane_about_line("Korvane Browser"), text);
    do_SplatchScreen_dlog(kAboutLayout, text, kAboutSeconds);
}

// Option on Open in Korvane sends to Sequelo: its key (Ctrl+O with Alt) is
// no accelerator of the menu item, so it has its own.
void on_open_with_option(GSimpleAction*, GVariant*, gpointer) {
    const int32_t kept = gAppInfos.optionKey;
    gAppInfos.optionKey = 1;
    if (gAppInfos.commandProc) gAppInfos.commandProc(int32_t(fourcc("open")), nullptr);
    gAppInfos.optionKey = kept;
}

std::thread::id gMainThread;

// A render on the main thread (full screen) takes the events that wait as
// it goes, so Escape and Ctrl+period reach the key table; the thumbnail
// worker's renders take none.
void fetch_events() {
    if (std::this_thread::get_id() == gMainThread) ui_gtk_poll_events();
}

// The players stop at a click in the window that plays, and once a request
// that came meanwhile (Quit, the window's close, a command) asked the play
// to end: it runs when the play has returned.
int button_down() {
    Edoc* w = gCurDoc;
    const bool clicked = w && w->host && w->host->pollEvents();
    return clicked || inner_loop_end_asked() ? 1 : 0;
}

void started(int opening) {
    gStarted = true;
    DChangeCursor(0);
    InitMovieToolbox();
    load_prefs(prefs_path(), default_root(), MainDisplayRect(), &gPrefs);
    sfuncSystem* world = Korvane_StartUp(ProgramKind::kBrowser, 0, nullptr);
    if (browser_probe_wanted()) {
        browser_probe_install_sound();
        browser_probe_install(ui_gtk_program());
    }
    const int32_t device = int32_t(gPrefs.audioDevice);
    Korvane_SoundInit(nullptr, false, &device);
    (void)world;
    gMakeBrowserWindow = make_browser_window;
    gEndEventLoop = ui_gtk_quit_program;
    gLastBrowserClosed = ui_gtk_quit_program;
    gShowAbout = show_about;
    gWakeMainLoop = wake_main_loop;
    gSendOpcode = SendAppOpcode;
    gMainThread = std::this_thread::get_id();
    gFetchEventsHook = fetch_events;
    // A picture that takes long to read leaves the program answering too.
    install_picture_read_answers();
    gMouseButtonDown = button_down;
    const GActionEntry entries[] = {{"open-option-key", on_open_with_option, nullptr, nullptr, nullptr, {}}};
    g_action_map_add_action_entries(G_ACTION_MAP(ui_gtk_program()), entries, G_N_ELEMENTS(entries), nullptr);
    const char* openWithOption[] = {"<Primary><Alt>o", nullptr};
    gtk_application_set_accels_for_action(ui_gtk_program(), "app.open-option-key", openWithOption);
    // With folders named, their windows come next.
    if (!opening) DoGeneralCommand(int32_t(fourcc("new ")), nullptr);
}

int32_t app_command(int32_t command, void* data) {
    if (command != int32_t(fourcc("madj"))) browser_probe_note_command(command);
    if (command == int32_t(fourcc("swin"))) return AppCommand(command);
    return DoGeneralCommand(command, data);
}

}  // namespace

const ProgramCommandLine kBrowserCommandLine = {
    "korvane-browser", "usage: korvane-browser [FOLDER...]",
    "Korvane Browser: shows folders of Korvane documents as pages of thumbnails,\n"
    "previews or plays one, renders it to a picture or a movie, and hands it to\n"
    "Korvane for editing.\n"
    "\n"
    "  FOLDER       a folder of documents to browse, each in a window of its own\n"
    "               (a document stands for its folder); without one, the folder\n"
    "               shown last, at first Documents\n"
    "  --help       print this help and exit\n"
    "  --version    print the version and exit\n"
    "\n"
    "Preferences are kept in ~/.config/korvane/Korvane Browser.prefs.\n"
    "\n"
    "Exit status: 0 on a normal quit, 1 when no window can be shown (no X display,\n"
    "a screen of fewer than 24 bits), 2 bad arguments.\n"};

int browser_main(int argc, char** argv) {
    if (const int answered = answer_program_command_line(kBrowserCommandLine, argc, argv, stdout, stderr);
        answered != kCommandLineGoOn)
        return answered;
    ProgramStart program;
    program.signature = fourcc("Zrpr");
    program.command = app_command;
    program.uiColour[0] = 255;
    program.uiColour[1] = 0;
    program.uiColour[2] = 255;
    program.uiColour[3] = 0;
    program.singleDocument = 0;
    program.menuTable = browser_menu_table;
    program.menuCount = kBrowserMenuCount;
    program.preferencesItem = false;
    program.started = started;
    program.iconName = "org.korvane.KorvaneBrowser";
    const int status = ui_gtk_run_program(program, argc, argv);
    // Only the running instance keeps preferences; one that handed its folders over never started.
    if (gStarted) write_prefs(prefs_path(), gPrefs);
    return status;
}

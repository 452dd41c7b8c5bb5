// korvane-shell-demo: the application shell on its own. A GtkApplication
// with a small menu table (File, the Recent menu and the Window menu), the
// three file dialogs and the recent-files pop-up; it prints every command it
// gets, one line each. Started again with files, it hands them to the
// running one and exits.
//   korvane-shell-demo [--multi] [FILE...]
// --multi: multi-document mode (no 501 before each file). With
// KORVANE_SHELL_DEMO_LOG set the lines go to that file instead.
#include <gtk/gtk.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/app_infos.h"
#include "platform/file_dialog.h"
#include "platform/file_search.h"
#include "platform/mac_roman.h"
#include "platform/recent_files.h"
#include "ui/gtk/gtk_program_start.h"
#include "ui/toolkit/app_menus.h"
#include "ui/toolkit/program_messages.h"
#include "ui/toolkit/twindow.h"

namespace {

constexpr int16_t kFileMenu = 2, kRecentMenu = 3;
// A command whose 320 data bytes the demo prints (first and last).
constexpr int32_t kDataCommand = int32_t(fourcc("tdat"));

FILE* gOut = stdout;
std::vector<std::unique_ptr<TWindow>> gWindows;

void say(const std::string& line) {
    std::fprintf(gOut, "%s\n", line.c_str());
    // Flushed each time so that a reader of a pipe or log gets the line at once, not when the
    // buffer fills.
    std::fflush(gOut);
}

// Reads the number as four characters, highest byte first, and falls back to decimal if one is not
// printable ASCII: 0x6E657720 gives "new ", while 501 starts with a zero byte and gives "501".
std::string code_text(int32_t command) {
    const uint32_t c = uint32_t(command);
    char four[5] = {char(c >> 24), char((c >> 16) & 0xFF), char((c >> 8) & 0xFF), char(c & 0xFF), 0};
    for (char ch : std::string(four, 4))
        if (ch < 32 || ch > 126) return std::to_string(command);
    return four;
}

std::string path_of(const frefinfos& f) {
    std::string name;
    PSTRING_2_HFS(f.name, &name);
    return f.parent.path + "/" + name;
}

// itemText is a Pascal string, with its length in byte 0 and no terminator: "File" is stored as 4
// and then the four letters. Longer text is cut at kLongestItemText.
void put(AppMenus* m, const std::string& text, int32_t command) {
    m->itemText[0] = static_cast<unsigned char>(std::min<size_t>(text.size(), kLongestItemText));
    std::memcpy(m->itemText + 1, text.data(), m->itemText[0]);
    m->itemCommand = command;
}

// Answers one query at a time: item 0 asks for a menu's title and gets the item count in
// itemCommand (8 for File), items from 1 get their text and command, and 0 is returned past the
// end or for another menu.
int16_t menu_table(AppMenus* m, int16_t menu, int16_t item) {
    static const struct {
        const char* text;
        OSType code;
    } kFile[] = {{"New/N", fourcc("new ")},         {"Open.../O", fourcc("open")},
                 {"Save Picture As...", fourcc("sava")}, {"Choose Folder...", fourcc("fold")},
                 {"Recent Files.../R", fourcc("rpop")}, {"-", 0},
                 {"Close/W", fourcc("clos")},           {"Unavailable/D", fourcc("lock")}};
    constexpr int16_t kFileItems = int16_t(sizeof kFile / sizeof kFile[0]);
    if (menu == kFileMenu) {
        if (item == 0) return put(m, "File", kFileItems), 1;
        if (item > kFileItems) return 0;
        const auto& it = kFile[item - 1];
        put(m, it.text, int32_t(it.code));
        return 1;
    }
    if (menu == kRecentMenu) {
        if (item == 0) return put(m, "Recent", gAppInfos.recentCount), 1;
        unsigned char name[256];
        if (!App_Getfrefinfos_Name(int16_t(item - 1), name)) return 0;
        m->itemText[0] = std::min<unsigned char>(name[0], kLongestItemText);
        std::memcpy(m->itemText + 1, name + 1, m->itemText[0]);
        // demo_command subtracts kRecentFileCommand again to get the list index: item 1 is index
        // 0.
        m->itemCommand = kRecentFileCommand + item - 1;
        return 1;
    }
    return 0;
}

int16_t window_command(Edoc* doc, int32_t command, char*) {
    if (command != int32_t(fourcc("clos"))) return 0;
    // A window already taken off the list is not found, so a second close before the idle call
    // cannot queue a second delete.
    for (auto it = gWindows.begin(); it != gWindows.end(); ++it)
        if (it->get() == doc) {
            it->release();  // the window goes once its close is over
            g_idle_add([](gpointer w) -> gboolean {
                delete static_cast<TWindow*>(w);
                return G_SOURCE_REMOVE;
            }, doc);
            gWindows.erase(it);
            break;
        }
    return 0;
}

void new_window() {
    auto w = std::make_unique<TWindow>(6, 0, Rect{80, 80, 320, 480}, 0, false);
    if (!w->host) return;  // a document window registers itself and becomes the current one
    w->callback = window_command;
    w->Show();
    gWindows.push_back(std::move(w));
}

int32_t demo_command(int32_t command, void* data) {
    // Here data points to a menu number, and Close is enabled only while a window is open.
    // Returning early keeps this request out of the printed lines.
    if (command == int32_t(fourcc("madj"))) {
        if (*static_cast<int16_t*>(data) == kFileMenu) {
            gMenu.UpdateMenuFlag(int32_t(fourcc("clos")), !gWindows.empty());
            gMenu.UpdateMenuFlag(int32_t(fourcc("lock")), false);  // never: its key must do nothing
        }
        return 0;
    }
    if (command == kCommandOpenFile) {
        const auto* f = static_cast<const frefinfos*>(data);
        say("ofsr " + path_of(*f) + " type " + code_text(int32_t(f->type)));
        App_setupfrefinfos(app_recent_menu(), f);
        return 0;
    }
    if (command >= kRecentFileCommand && command < kRecentFileCommand + kRecentFiles) {
        say("recent " + std::to_string(command - kRecentFileCommand));
        App_Openfrefinfos(int16_t(command - kRecentFileCommand), app_recent_menu());
        return 0;
    }
    if (command == kDataCommand) {
        const auto* bytes = static_cast<const uint8_t*>(data);
        // data carries no length, so the sender has to supply 320 bytes for index 319 to exist.
        say("tdat " + std::to_string(bytes[0]) + " " + std::to_string(bytes[319]));
        return 0;
    }
    say("command " + code_text(command));
    if (command == kCommandNewDocument || command == int32_t(fourcc("new "))) {
        // The menu's New opens a window every time; kCommandNewDocument does so only when none is
        // open.
        if (command == int32_t(fourcc("new ")) || gWindows.empty()) new_window();
    } else if (command == int32_t(fourcc("open"))) {
        FSRef chosen;
        gIOdata.prompt = "Open a document";
        say(xMASTER_FILE_GET(&chosen, 0) ? "opened " + chosen.path : "cancelled");
    } else if (command == int32_t(fourcc("sava"))) {
        // Static, so what one save leaves in it is still there for the next; a zero length byte
        // marks a name not yet set, which starts as "picture".
        static frefinfos picture = {};
        if (!picture.name[0]) HFS_2_PSTRING("picture", picture.name);
        say(xGRAPHIC_FILE_PUT(&picture, fourcc("PNGf"), nullptr) ? "save " + path_of(picture) : "cancelled");
    } else if (command == int32_t(fourcc("fold"))) {
        std::string folder;
        say(NChooseFolder("Choose a folder", &folder) ? "folder " + folder : "cancelled");
    } else if (command == int32_t(fourcc("rpop"))) {
        say("popup " + std::to_string(App_frefinfosPopUp()));
    } else if (command == int32_t(fourcc("clos"))) {
        if (!gWindows.empty()) window_command(gWindows.back().get(), command, nullptr);
    } else if (command == int32_t(fourcc("quit"))) {
        gWindows.clear();
        ui_gtk_quit_program();
    }
    return 0;
}

void started(int opening) {
    gAppInfos.recentMenu = kRecentMenu;
    gMenu.UpdateMenuFlag(int32_t(fourcc("lock")), false);
    say(std::string("ready ") + std::to_string(opening));
    // Called directly, so the first window also prints a "command new " line after "ready 0".
    if (!opening) demo_command(int32_t(fourcc("new ")), nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    // Opened for appending, so a second start adds to the log instead of emptying it; if the file
    // cannot be opened, output stays on stdout.
    if (const char* log = g_getenv("KORVANE_SHELL_DEMO_LOG"))
        if (FILE* f = std::fopen(log, "a")) gOut = f;
    ProgramStart program;
    program.signature = fourcc("Reru");
    program.command = demo_command;
    program.menuTable = menu_table;
    program.menuCount = kRecentMenu;
    program.started = started;
    std::vector<char*> args;
    // --multi is taken out wherever it stands, and the rest, program name included, is passed on
    // in order.
    for (int k = 0; k < argc; ++k) {
        if (std::strcmp(argv[k], "--multi") == 0) program.singleDocument = 0;
        else args.push_back(argv[k]);
    }
    // An argument list ends with a null pointer by convention; it is not an argument itself, hence
    // the − 1 in the count.
    args.push_back(nullptr);
    const int status = ui_gtk_run_program(program, int(args.size()) - 1, args.data());
    // Destroys the remaining windows here, before the log closes, and not in static destruction
    // after main.
    gWindows.clear();
    if (gOut != stdout) std::fclose(gOut);
    return status;
}

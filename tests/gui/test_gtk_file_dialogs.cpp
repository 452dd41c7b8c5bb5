// The GTK file dialogs with a scripted answer: each dialog is configured as
// asked (title, action, filter patterns, default name, overwrite check,
// the application folder as a favourite) and the answer reaches the caller.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <source_location>
#include <string>
#include <vector>

#include "platform/app_infos.h"
#include "platform/file_dialog.h"
#include "platform/mac_roman.h"
#include "platform/recording_message_boxes.h"
#include "platform/recent_files.h"
#include "platform/temp_folder.h"
#include "platform/file_search.h"
#include "ui/gtk/gtk_file_dialogs.h"
#include "xtest_input.h"

namespace {

struct Seen {
    std::string title;
    GtkFileChooserAction action;
    std::string filterName;
    std::vector<std::string> filters;  // every filter offered
    std::string currentName;
    bool confirmsOverwrite;
    bool hasFavourite;
    bool matchesUpper;
};
Seen gSeen;
std::optional<std::string> gAnswer;

bool filter_matches(GtkFileFilter* filter, const char* name) {
    GtkFileFilterInfo info{};
    info.contains = GTK_FILE_FILTER_DISPLAY_NAME;
    info.display_name = name;
    return gtk_file_filter_filter(filter, &info);
}

std::optional<std::string> scripted(GtkFileChooser* chooser) {
    gSeen = {};
    gSeen.title = gtk_window_get_title(GTK_WINDOW(chooser));
    gSeen.action = gtk_file_chooser_get_action(chooser);
    if (GtkFileFilter* f = gtk_file_chooser_get_filter(chooser)) {
        gSeen.filterName = gtk_file_filter_get_name(f);
        gSeen.matchesUpper = filter_matches(f, "SKETCH.PNG") && !filter_matches(f, "sketch.tif");
    }
    GSList* filters = gtk_file_chooser_list_filters(chooser);
    for (GSList* l = filters; l; l = l->next) gSeen.filters.push_back(gtk_file_filter_get_name(GTK_FILE_FILTER(l->data)));
    g_slist_free(filters);
    if (gSeen.action == GTK_FILE_CHOOSER_ACTION_SAVE) {
        char* name = gtk_file_chooser_get_current_name(chooser);
        gSeen.currentName = name ? name : "";
        g_free(name);
    }
    gSeen.confirmsOverwrite = gtk_file_chooser_get_do_overwrite_confirmation(chooser);
    GSList* folders = gtk_file_chooser_list_shortcut_folders(chooser);
    gSeen.hasFavourite = folders && gAppInfos.applicationFolder.path == static_cast<const char*>(folders->data);
    g_slist_free_full(folders, g_free);
    return gAnswer;
}

TEST(GtkFileDialogs, DialogsAreConfiguredAndAnswerTheChosenPath) {
    GtkFileDialogs dialogs(scripted);
    FileDialogs* before = SetFileDialogs(&dialogs);
    const FSRef folderBefore = gAppInfos.applicationFolder;
    gAppInfos.applicationFolder = FSRef{"/tmp"};

    std::string path;
    gAnswer = "/tmp/a.png";
    ASSERT_EQ(xMASTER_FILE_GET("Open a picture", {"png"}, &path), 1);
    EXPECT_EQ(path, "/tmp/a.png");
    EXPECT_EQ(gSeen.title, "Open a picture");
    EXPECT_EQ(gSeen.action, GTK_FILE_CHOOSER_ACTION_OPEN);
    EXPECT_EQ(gSeen.filterName, ".png");
    EXPECT_EQ(gSeen.filters, (std::vector<std::string>{".png", "All files"}));  // every file beside
    EXPECT_TRUE(gSeen.matchesUpper);
    EXPECT_TRUE(gSeen.hasFavourite);

    gAnswer = "/tmp/sketch.png";
    ASSERT_EQ(xMASTER_FILE_PUT("Save PNG Picture as...", "png", "sketch.png", &path), 1);
    EXPECT_EQ(path, "/tmp/sketch.png");
    EXPECT_EQ(gSeen.action, GTK_FILE_CHOOSER_ACTION_SAVE);
    EXPECT_EQ(gSeen.currentName, "sketch.png");
    EXPECT_TRUE(gSeen.confirmsOverwrite);
    EXPECT_EQ(gSeen.filters, std::vector<std::string>{".png"});

    gAnswer = std::nullopt;  // Cancel
    path = "/stale";
    EXPECT_EQ(NChooseFolder("Choose a folder", &path), 0);
    EXPECT_TRUE(path.empty());
    EXPECT_EQ(gSeen.action, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER);

    gAppInfos.applicationFolder = folderBefore;
    SetFileDialogs(before);
}

std::string current_folder(GtkFileChooser* chooser) {
    char* f = gtk_file_chooser_get_current_folder(chooser);
    std::string out = f ? f : "";
    g_free(f);
    return out;
}

// The folder the chooser shows once it has gone to the one wanted (it
// changes folder in the main loop, late on a loaded machine), or what it
// shows after the ceiling of every wait.
std::string folder_once_at(GtkFileChooser* chooser, const std::string& wanted) {
    std::string seen;
    pump_until([&] {
        while (gtk_events_pending()) gtk_main_iteration();
        seen = current_folder(chooser);
        return seen == wanted;
    });
    return seen;
}

std::string gStartWanted, gStartSeen;
std::optional<std::string> see_start(GtkFileChooser* chooser) {
    gStartSeen = folder_once_at(chooser, gStartWanted);
    return std::nullopt;
}

// An untitled document's place is the program's folder: the chooser opens
// in the folder the last dialog chose in instead.
TEST(GtkFileDialogs, ADialogSentAmongTheProgramsFilesStartsInTheFolderLastUsed) {
    TempFolder dir;
    std::filesystem::create_directories(dir.file("program"));
    std::filesystem::create_directories(dir.file("last"));
    const FSRef folderBefore = gAppInfos.applicationFolder;
    gAppInfos.applicationFolder = FSRef{dir.file("program")};
    GtkFileDialogs answering(scripted);
    FileDialogs* before = SetFileDialogs(&answering);
    gAnswer = dir.file("last/a.png");
    std::string path;
    ASSERT_EQ(xMASTER_FILE_PUT("Save PNG Picture as...", "png", "a.png", &path), 1);

    GtkFileDialogs watching(see_start);
    SetFileDialogs(&watching);
    SetUpNavUserDatas(fourcc("zrKv"));
    xSetDefaultLoc(&gAppInfos.applicationFolder, nullptr, false);
    gStartWanted = dir.file("last");
    FSRef chosen;
    EXPECT_EQ(xMASTER_FILE_GET(&chosen, 0), 0);
    EXPECT_EQ(gStartSeen, dir.file("last"));

    gAppInfos.applicationFolder = folderBefore;
    SetFileDialogs(before);
}

// What the custom area did: its presence and size, and the folders the
// chooser went to after a click on each button.
struct AreaSeen {
    bool present = false;
    int width = 0, height = 0;
    std::string opened, afterFavourite, afterRecent;
    int previewCalls = 0;
};
AreaSeen gArea;
// The folders the test expects the chooser to reach, each awaited in turn.
AreaSeen gAreaWanted;

int32_t count_preview(OSType, const FSRef*, Rect, int16_t) {
    ++gArea.previewCalls;
    return 0;
}

struct ScriptedPopUp : RecentPopUp {
    int16_t answer = 1;
    int16_t choose(const std::vector<std::string>&) override { return answer; }
};

std::optional<std::string> click_buttons(GtkFileChooser* chooser) {
    gArea = {};
    GtkWidget* area = file_dialog_custom_area(chooser);
    gArea.present = area != nullptr;
    if (!area) return std::nullopt;
    gtk_widget_get_size_request(area, &gArea.width, &gArea.height);
    gtk_widget_show_all(GTK_WIDGET(chooser));
    gArea.opened = folder_once_at(chooser, gAreaWanted.opened);
    const Rect r{0, 0, int16_t(gtk_widget_get_allocated_height(area)), int16_t(gtk_widget_get_allocated_width(area))};
    const Rect fav = favourite_button_rect(r), rec = recent_button_rect(r);
    file_dialog_custom_click(chooser, fav.left + 2, fav.top + 2);
    gArea.afterFavourite = folder_once_at(chooser, gAreaWanted.afterFavourite);
    file_dialog_custom_click(chooser, rec.left + 2, rec.top + 2);
    gArea.afterRecent = folder_once_at(chooser, gAreaWanted.afterRecent);
    file_dialog_custom_click(chooser, 2, 2);  // elsewhere: the preview's
    return std::nullopt;
}

TEST(GtkFileDialogs, CustomAreaComesWithAPreviewAndItsButtonsMoveTheDialog) {
    TempFolder app, recent, start;
    const FSRef folderBefore = gAppInfos.applicationFolder;
    // The dialogs' records are put back whole at the end: the favourites set
    // up here name a folder gone after the test, which a later dialog would
    // offer instead of the application's folder.
    const NavUserData dialogBefore = gIOdata;
    const FileSearch searchBefore = gFileSearch;
    gAppInfos.applicationFolder = FSRef{app.path().string()};
    SetUpNavUserDatas(fourcc("TEXT"));
    GtkFileDialogs dialogs(click_buttons);
    FileDialogs* before = SetFileDialogs(&dialogs);
    ScriptedPopUp popUp;
    RecentPopUp* popUpBefore = SetRecentPopUp(&popUp);
    gAppInfos.recentCount = 1;
    gAppInfos.recent[0] = frefinfos{};
    HFS_2_PSTRING("a.png", gAppInfos.recent[0].name);
    gAppInfos.recent[0].parent = FSRef{recent.path().string()};

    frefinfos f{};
    HFS_2_PSTRING("sketch", f.name);
    f.parent = FSRef{start.path().string()};
    EXPECT_EQ(xGRAPHIC_FILE_PUT(&f, fourcc("PNGf"), nullptr), 0);
    EXPECT_FALSE(gArea.present);  // no preview procedure, no custom area

    const FSRef startRef{start.path().string()};
    xSetDefaultLocfSS(&startRef, false);
    gFileSearch.wantedTypes = {fourcc("PNGf")};
    gIOdata.preview = count_preview;
    gAreaWanted.opened = start.path().string();
    gAreaWanted.afterFavourite = app.path().string();
    gAreaWanted.afterRecent = recent.path().string();
    FSRef out;
    EXPECT_EQ(xMASTER_FILE_GET(&out, 0), 0);
    ASSERT_TRUE(gArea.present);
    EXPECT_EQ(gArea.width, 256);
    EXPECT_EQ(gArea.height, 64);
    EXPECT_EQ(gArea.opened, start.path().string());  // the default location
    EXPECT_EQ(gArea.afterFavourite, app.path().string());  // entry 1: the application's folder
    EXPECT_EQ(gArea.afterRecent, recent.path().string());  // the entry's folder
    EXPECT_GE(gArea.previewCalls, 1);

    gIOdata = dialogBefore;
    gFileSearch = searchBefore;
    gAppInfos.recentCount = 0;
    SetRecentPopUp(popUpBefore);
    SetFileDialogs(before);
    gAppInfos.applicationFolder = folderBefore;
}

std::string gTypedFolder;

GtkWidget* chooser_widget(GtkWidget* w) {
    if (GTK_IS_FILE_CHOOSER_WIDGET(w)) return w;
    if (!GTK_IS_CONTAINER(w)) return nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(w));
    GtkWidget* found = nullptr;
    for (GList* c = children; c && !found; c = c->next) found = chooser_widget(GTK_WIDGET(c->data));
    g_list_free(children);
    return found;
}

// The folder chooser on the screen: its location field holding the
// folder's path (as Ctrl+L and typing leave it), then Return.
std::optional<std::string> type_a_folder(GtkFileChooser* chooser) {
    bool answered = false;
    g_signal_connect(chooser, "response", G_CALLBACK(+[](GtkDialog*, int, gpointer done) { *static_cast<bool*>(done) = true; }),
                     &answered);
    gtk_widget_show_all(GTK_WIDGET(chooser));
    if (!pump_until([&] { return gtk_widget_get_mapped(GTK_WIDGET(chooser)); })) return std::nullopt;
    settle(200);
    GtkWidget* widget = chooser_widget(GTK_WIDGET(chooser));
    if (!widget) return std::nullopt;
    g_signal_emit_by_name(widget, "location-popup", gTypedFolder.c_str());
    pump_until([&] {
        GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(chooser));
        return focus && GTK_IS_ENTRY(focus) && gtk_widget_get_mapped(focus) &&
               std::string(gtk_entry_get_text(GTK_ENTRY(focus))).starts_with(gTypedFolder);
    });
    settle(200);
    for (GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
        GdkEvent* key = gdk_event_new(type);
        key->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(GTK_WIDGET(chooser))));
        key->key.keyval = GDK_KEY_Return;
        key->key.hardware_keycode = guint16(XKeysymToKeycode(xtest_display(), XK_Return));
        key->key.time = GDK_CURRENT_TIME;
        gdk_event_set_device(key, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())));
        gtk_main_do_event(key);
        gdk_event_free(key);
    }
    pump_until([&] { return answered; });
    return std::nullopt;
}

TEST(GtkFileDialogs, AFolderTypedInTheLocationFieldAndReturnIsChosen) {
    TempFolder dir;
    std::filesystem::create_directory(dir.path() / "shots");
    gTypedFolder = (dir.path() / "shots").string();
    GtkFileDialogs dialogs(type_a_folder);
    FileDialogs* before = SetFileDialogs(&dialogs);
    std::string path;
    EXPECT_EQ(NChooseFolder("Choose a folder", &path), 1);
    EXPECT_EQ(path, gTypedFolder);
    SetFileDialogs(before);
}

// How GTK's chooser first ends, as the program meets it.
enum class ChooserEnd {
    kFile,    // Open with a file chosen
    kCancel,  // its Cancel
    kClosed,  // Escape or its window closed
    kNoFile,  // Open taken with no file: GTK's check of a typed name whose
              // folder changed meanwhile ends so
    kHidden,  // hidden from outside, with no answer
};

// The text fields of a chooser (its location field among them).
std::vector<GtkWidget*> typed_fields(GtkWidget* w) {
    std::vector<GtkWidget*> out;
    if (GTK_IS_ENTRY(w)) out.push_back(w);
    if (GTK_IS_CONTAINER(w)) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(w));
        for (GList* c = children; c; c = c->next)
            for (GtkWidget* f : typed_fields(GTK_WIDGET(c->data))) out.push_back(f);
        g_list_free(children);
    }
    return out;
}

// How the open chooser stands, as the test reads it: the folder it shows,
// whether it is still loading a folder (GTK's busy cursor over it while it
// does), the rows its file list holds (-1: no list) and the file selected.
struct ChooserLook {
    std::string folder;
    bool loading = false;
    int rows = -1;
    std::string selected;
    bool operator==(const ChooserLook&) const = default;

    std::string told() const {
        return "folder \"" + folder + "\"" + (loading ? ", loading" : "") + ", " + std::to_string(rows) +
               " rows, selected \"" + selected + "\"";
    }
};

GtkTreeView* file_list(GtkWidget* w) {
    if (GTK_IS_TREE_VIEW(w)) return GTK_TREE_VIEW(w);
    if (!GTK_IS_CONTAINER(w)) return nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(w));
    GtkTreeView* found = nullptr;
    for (GList* c = children; c && !found; c = c->next) found = file_list(GTK_WIDGET(c->data));
    g_list_free(children);
    return found;
}

ChooserLook look_at(GtkWidget* dialog) {
    ChooserLook look;
    look.folder = current_folder(GTK_FILE_CHOOSER(dialog));
    GdkWindow* window = gtk_widget_get_window(dialog);
    look.loading = window && gdk_window_get_cursor(window);
    if (GtkTreeView* list = file_list(dialog))
        if (GtkTreeModel* model = gtk_tree_view_get_model(list))
            look.rows = gtk_tree_model_iter_n_children(model, nullptr);
    char* f = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog));
    look.selected = f ? f : "";
    g_free(f);
    return look;
}

// The open chooser on the screen, driven one tick at a time: once its
// folder shows the file, the row's first end; when it stays or comes back,
// the file chosen and Open. Each step waits for the chooser to stand still
// (its folder loaded, the same on a second look): GTK loads a folder in the
// main loop, again whenever the chooser is shown anew, and completes a
// selection asked for meanwhile only once the folder has loaded.
struct ChooserEnds {
    ChooserEnd first;
    std::string file;
    std::string folder = std::filesystem::path(file).parent_path().string();
    enum Phase { kReady, kFirstEnd, kEmptied, kAskedAgain, kDone } phase = kReady;
    bool timedOut = false;
    int answers = 0;  // the chooser's answers so far (the no-file Open's comes a moment after its press)
    ChooserLook last{}, before{};  // the looks of this tick and of the one before
    // The selection last asked for, and when: asked again only once the
    // chooser has moved since or the ask has had twice the time of the one
    // before (asked on every tick, a change of folder that takes longer than
    // a tick would be cancelled by the next for ever).
    ChooserLook askedAt{};
    gint64 askedWhen = 0, askWait = 500000;
    gint64 start = g_get_monotonic_time();
    std::source_location at = std::source_location::current();

    static GtkWidget* shown_chooser() {
        GtkWidget* found = nullptr;
        GList* windows = gtk_window_list_toplevels();
        for (GList* l = windows; l && !found; l = l->next)
            if (GTK_IS_FILE_CHOOSER_DIALOG(l->data) && gtk_widget_get_mapped(GTK_WIDGET(l->data)))
                found = GTK_WIDGET(l->data);
        g_list_free(windows);
        return found;
    }
    // The chooser in its folder, that folder loaded, and as it was a tick
    // before.
    bool still(const ChooserLook& look) const {
        return look == before && look.folder == folder && !look.loading && look.rows > 0;
    }
    // The file selected, asked for until the chooser stands still with it.
    bool file_chosen(GtkWidget* dialog, const ChooserLook& look) {
        if (still(look) && look.selected == file) return true;
        const gint64 now = g_get_monotonic_time();
        if (look.loading || look.selected == file || (look == askedAt && now - askedWhen < askWait)) return false;
        if (look == askedAt) askWait = std::min<gint64>(askWait * 2, gint64(kWaitMs) * 1000 / 4);
        askedAt = look;
        askedWhen = now;
        gtk_file_chooser_select_filename(GTK_FILE_CHOOSER(dialog), file.c_str());
        return false;
    }
    // Open clicked: GTK checks the choice and answers in the same call, so
    // the answer carries the file the test saw selected.
    void open_clicked(GtkWidget* dialog) const {
        gtk_dialog_set_response_sensitive(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT, TRUE);
        gtk_button_clicked(GTK_BUTTON(gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT)));
    }
    // Open, as GTK answers it once its own check of a typed name is done:
    // its Open button pressed, answering a moment later with what the
    // chooser then holds.
    static void open_taken(GtkWidget* dialog) {
        gtk_dialog_set_response_sensitive(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT, TRUE);
        g_signal_emit_by_name(chooser_widget(dialog), "response-requested");
    }
    std::string told() const {
        static const char* const phases[] = {"waiting for the file", "ending first", "emptied, waiting to press Open",
                                             "asked again, waiting for the file", "done"};
        return std::string("the chooser test ") + phases[phase] + ", " + std::to_string(answers) + " answers";
    }
    static gboolean tick(gpointer p) {
        auto& d = *static_cast<ChooserEnds*>(p);
        GtkWidget* dialog = shown_chooser();
        if (d.timedOut) return G_SOURCE_CONTINUE;
        const gint64 now = g_get_monotonic_time();
        if (now - d.start > gint64(kWaitMs) * kWaitSlack * 1000) {
            d.timedOut = true;
            report_wait_ran_out(d.at, double(now - d.start) / 1e6);
            if (dialog) gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
            return G_SOURCE_CONTINUE;
        }
        if (!dialog) return G_SOURCE_CONTINUE;
        const ChooserLook look = look_at(dialog);
        d.before = d.last;
        d.last = look;
        switch (d.phase) {
        case kReady:
            if (!d.file_chosen(dialog, look)) return G_SOURCE_CONTINUE;
            g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog*, int, gpointer ends) {
                                 ++static_cast<ChooserEnds*>(ends)->answers;
                             }),
                             &d);
            d.phase = kFirstEnd;
            return G_SOURCE_CONTINUE;
        case kFirstEnd: break;
        case kEmptied:
            // GTK selects a folder's first file when it has loaded one: the
            // Open is taken once the chooser stands in its folder loaded,
            // nothing selected on two looks.
            if (!look.selected.empty()) {
                gtk_file_chooser_unselect_all(GTK_FILE_CHOOSER(dialog));
                return G_SOURCE_CONTINUE;
            }
            if (!d.still(look)) return G_SOURCE_CONTINUE;
            d.phase = kAskedAgain;
            open_taken(dialog);
            return G_SOURCE_CONTINUE;
        case kAskedAgain: {
            // Asked again: after the no-file Open's answer, or shown anew
            // once hidden.
            if (d.answers == 0 && d.first != ChooserEnd::kHidden) return G_SOURCE_CONTINUE;
            if (!d.file_chosen(dialog, look)) return G_SOURCE_CONTINUE;
            const int answered = d.answers;
            d.open_clicked(dialog);
            // GTK's own check may keep the chooser (it found no file after
            // all): the next still look with the file clicks again.
            if (d.answers > answered) d.phase = kDone;
            return G_SOURCE_CONTINUE;
        }
        case kDone:
            // Shown again after a file was chosen: the program asked once
            // more. Cancelled, the row's checks say what the program said.
            gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
            return G_SOURCE_CONTINUE;
        }
        switch (d.first) {
        case ChooserEnd::kFile: {
            if (!d.file_chosen(dialog, look)) return G_SOURCE_CONTINUE;
            const int answered = d.answers;
            d.open_clicked(dialog);
            if (d.answers == answered) return G_SOURCE_CONTINUE;
            break;
        }
        case ChooserEnd::kCancel: gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL); break;
        case ChooserEnd::kClosed: gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_DELETE_EVENT); break;
        case ChooserEnd::kHidden: gtk_widget_hide(dialog); break;
        case ChooserEnd::kNoFile:
            // Its name field emptied, nothing selected and the keyboard in
            // none of its fields, as the chooser stood when it opened nothing.
            for (GtkWidget* field : typed_fields(dialog)) gtk_entry_set_text(GTK_ENTRY(field), "");
            gtk_file_chooser_unselect_all(GTK_FILE_CHOOSER(dialog));
            gtk_window_set_focus(GTK_WINDOW(dialog), nullptr);
            d.phase = kEmptied;
            return G_SOURCE_CONTINUE;
        }
        d.phase = d.first == ChooserEnd::kHidden ? kAskedAgain : kDone;
        return G_SOURCE_CONTINUE;
    }
};

// GTK's own chooser, run as the program runs it: only its Cancel and its
// window closed (Escape) end it without a file. Ended with no file or no
// answer, it says so and asks again, and the file then chosen comes back.
TEST(GtkFileDialogs, AChooserThatEndsWithNoFileSaysSoAndAsksAgain) {
    TempFolder dir;
    const std::string file = dir.file("a.korv");
    std::ofstream(file) << "x";
    const NavUserData dialogBefore = gIOdata;
    const FSRef folder{dir.path().string()};
    struct Row {
        const char* what;
        ChooserEnd first;
        bool fileBack;  // the file comes back in the end
        bool said;      // the program said that no file came
    } rows[] = {
        {"Open with a file", ChooserEnd::kFile, true, false},
        {"Cancel", ChooserEnd::kCancel, false, false},
        {"Escape or the window closed", ChooserEnd::kClosed, false, false},
        {"Open taken with no file", ChooserEnd::kNoFile, true, true},
        {"hidden with no answer", ChooserEnd::kHidden, true, true},
    };
    GtkFileDialogs dialogs;
    FileDialogs* before = SetFileDialogs(&dialogs);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        RecordingMessageBoxes boxes;
        xSetDefaultLocfSS(&folder, false);
        ChooserEnds ends{r.first, file};
        ends.at = std::source_location::current();
        const WaitWitness witness([&] {
            GtkWidget* shown = ChooserEnds::shown_chooser();
            std::string told = ends.told() + "; " +
                               (shown ? "the chooser shows " + look_at(shown).told() : "no chooser shown") +
                               "; the program said";
            for (const RecordingMessageBoxes::Shown& m : boxes.shown) told += " \"" + m.text + "\"";
            return told + (boxes.shown.empty() ? " nothing" : "");
        });
        const guint source = g_timeout_add(25, ChooserEnds::tick, &ends);
        std::string path = "/stale";
        const int got = xMASTER_FILE_GET("Open ...", {"korv"}, &path);
        g_source_remove(source);
        EXPECT_FALSE(ends.timedOut) << "the chooser still stood after the ceiling: " << ends.told();
        EXPECT_EQ(got, r.fileBack ? 1 : 0);
        EXPECT_EQ(path, r.fileBack ? file : "/stale");
        std::vector<std::string> said;
        for (const RecordingMessageBoxes::Shown& m : boxes.shown) said.push_back(m.text);
        EXPECT_EQ(said, r.said ? std::vector<std::string>{"No file was chosen. Choose one again, or Cancel."}
                               : std::vector<std::string>{});
        settle(50);
    }
    SetFileDialogs(before);
    gIOdata = dialogBefore;
}

}  // namespace

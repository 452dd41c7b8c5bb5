// The GTK file dialogs with a scripted answer: each dialog is configured as
// asked (title, action, filter patterns, default name, overwrite check,
// the application folder as a favourite) and the answer reaches the caller.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <optional>
#include <string>

#include "platform/app_infos.h"
#include "platform/file_dialog.h"
#include "ui/gtk/gtk_file_dialogs.h"

namespace {

struct Seen {
    std::string title;
    GtkFileChooserAction action;
    std::string filterName;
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
    EXPECT_TRUE(gSeen.matchesUpper);
    EXPECT_TRUE(gSeen.hasFavourite);

    gAnswer = "/tmp/sketch.png";
    ASSERT_EQ(xMASTER_FILE_PUT("Save PNG Picture as...", "png", "sketch.png", &path), 1);
    EXPECT_EQ(path, "/tmp/sketch.png");
    EXPECT_EQ(gSeen.action, GTK_FILE_CHOOSER_ACTION_SAVE);
    EXPECT_EQ(gSeen.currentName, "sketch.png");
    EXPECT_TRUE(gSeen.confirmsOverwrite);

    gAnswer = std::nullopt;  // Cancel
    path = "/stale";
    EXPECT_EQ(NChooseFolder("Choose a folder", &path), 0);
    EXPECT_TRUE(path.empty());
    EXPECT_EQ(gSeen.action, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER);

    gAppInfos.applicationFolder = folderBefore;
    SetFileDialogs(before);
}

}  // namespace

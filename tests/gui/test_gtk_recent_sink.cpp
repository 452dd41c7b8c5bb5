// Recent files reach the desktop's list (GtkRecentManager) under a
// temporary XDG_DATA_HOME, set for this test program by ctest.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <set>
#include <string>

#include "platform/app_infos.h"
#include "platform/gtk/gtk_recent_sink.h"
#include "platform/recent_files.h"
#include "platform/temp_folder.h"
#include "xtest_input.h"

namespace {

std::string uri_of(const std::string& path) {
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    std::string out = uri ? uri : "";
    g_free(uri);
    return out;
}

// Pumps the main loop until a fresh manager (reading the saved list, which
// GTK writes from an idle, late on a loaded machine) sees the wanted presence
// of every URI; a wait that runs out says which URIs it last saw otherwise.
bool desktop_list_shows(const std::vector<std::pair<std::string, bool>>& wanted,
                        std::source_location at = std::source_location::current()) {
    std::string otherwise;
    const WaitWitness witness([&] { return "the desktop's list, against the wanted:" + otherwise; });
    return pump_until(
        [&] {
            // Its items, listed (asking a manager whose list is not yet
            // written whether it holds an item is an error of GTK's).
            GtkRecentManager* fresh = gtk_recent_manager_new();
            std::set<std::string> held;
            GList* items = gtk_recent_manager_get_items(fresh);
            for (GList* l = items; l; l = l->next) held.insert(gtk_recent_info_get_uri(static_cast<GtkRecentInfo*>(l->data)));
            g_list_free_full(items, reinterpret_cast<GDestroyNotify>(gtk_recent_info_unref));
            g_object_unref(fresh);
            otherwise.clear();
            for (const auto& [uri, present] : wanted)
                if (held.count(uri) != (present ? 1u : 0u)) otherwise += std::string(present ? " lacks " : " still holds ") + uri;
            return otherwise.empty();
        },
        kWaitMs, at);
}

}  // namespace

TEST(GtkRecentSink, RecordedFilesAppearWithOurTypeAndAreRemovedWithOption) {
    TempFolder dir;
    dir.write("one.korv", {1});
    dir.write("two.korv", {2});
    initAppGlobals(nullptr, 0, fourcc("Reru"));
    App_Initfrefinfos();
    GtkRecentSink sink;
    RecentSink* before = SetRecentSink(&sink);
    int changes = 0;
    const gulong handler = g_signal_connect_swapped(gtk_recent_manager_get_default(), "changed",
                                                    G_CALLBACK(+[](int* n) { ++*n; }), &changes);
    for (const char* name : {"one.korv", "two.korv"}) {
        frefinfos f{};
        ASSERT_EQ(recent_record_of_path(dir.file(name), &f), 1);
        App_setupfrefinfos(nullptr, &f);
    }
    const std::string one = uri_of(dir.file("one.korv")), two = uri_of(dir.file("two.korv"));
    ASSERT_TRUE(desktop_list_shows({{one, true}, {two, true}}));
    EXPECT_GT(changes, 0);

    GtkRecentManager* fresh = gtk_recent_manager_new();
    GtkRecentInfo* info = gtk_recent_manager_lookup_item(fresh, two.c_str(), nullptr);
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(gtk_recent_info_get_mime_type(info), "application/x-korvane-document");
    EXPECT_TRUE(gtk_recent_info_has_application(info, "Korvane"));
    gtk_recent_info_unref(info);
    g_object_unref(fresh);

    // Option-choosing entry 0 (two.korv, the most recent) removes it there too.
    gAppInfos.optionKey = 1;
    App_Openfrefinfos(0, nullptr);
    gAppInfos.optionKey = 0;
    EXPECT_TRUE(desktop_list_shows({{one, true}, {two, false}}));

    g_signal_handler_disconnect(gtk_recent_manager_get_default(), handler);
    SetRecentSink(before);
}

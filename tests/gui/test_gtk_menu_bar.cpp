// The menu bar on a GtkApplication: the model's menus, sections and command
// keys become a GMenu bar and actions; choosing an action and pressing its
// keys reach the command procedure; a disabled command's action is inert.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "key_events.h"
#include "platform/app_infos.h"
#include "platform/mac_roman.h"
#include "platform/recent_files.h"
#include "platform/temp_folder.h"
#include "ui/gtk/gtk_menu_bar.h"
#include "ui/gtk/gtk_windows.h"
#include "ui/toolkit/app_menus.h"
#include "ui/toolkit/twindow.h"

namespace {

std::vector<int32_t> gCommands;
int32_t record(int32_t command, void*) {
    gCommands.push_back(command);
    return 0;
}

// Gives the menu table's answer for one item: its text and its command.
int16_t menu_item(AppMenus* m, std::string_view text, int32_t command) {
    m->itemText[0] = static_cast<unsigned char>(text.size());
    std::memcpy(m->itemText + 1, text.data(), text.size());
    m->itemCommand = command;
    return 1;
}

// Answers the menu table's question for a File menu (2) of these items:
// item 0 is the title, whose command is the count of items.
template <size_t N>
int16_t file_menu_item(AppMenus* m, int16_t menu, int16_t item, const char* const (&items)[N],
                       const int32_t (&commands)[N]) {
    if (menu != 2 || item < 0 || size_t(item) > N) return 0;
    return item == 0 ? menu_item(m, "File", int32_t(N)) : menu_item(m, items[item - 1], commands[item - 1]);
}

int16_t table(AppMenus* m, int16_t menu, int16_t item) {
    static const char* const kItems[] = {"New/N", "-", "Close/W"};
    static const int32_t kCommands[] = {int32_t(fourcc("new ")), 0, int32_t(fourcc("clos"))};
    return file_menu_item(m, menu, item, kItems, kCommands);
}

std::string attribute(GMenuModel* model, int index, const char* name) {
    gchar* value = nullptr;
    if (!g_menu_model_get_item_attribute(model, index, name, "s", &value)) return {};
    std::string out = value;
    g_free(value);
    return out;
}

// A registered application whose bar shows gMenu built from `menuTable`,
// its commands sent to `commands`; no menu installed yet.
GtkApplication* application_with_table(const char* id, MenuTableProc menuTable, AppCommandProc commands) {
    GtkApplication* app = gtk_application_new(id, G_APPLICATION_NON_UNIQUE);
    EXPECT_TRUE(g_application_register(G_APPLICATION(app), nullptr, nullptr));
    initAppGlobals(commands, 0, fourcc("Reru"));
    gCommands.clear();
    gMenu.Reset();
    gMenu.tableProc = menuTable;
    ui_gtk_attach_menu_bar(app);
    return app;
}

// A registered application whose bar shows gMenu built from the table.
GtkApplication* application_with_bar(const char* id) {
    GtkApplication* app = application_with_table(id, table, record);
    gMenu.InstallMenus(2);
    return app;
}

// Lets the application and its bar go, and gMenu with them.
void close_application(GtkApplication* app) {
    gMenu.listener = nullptr;
    g_object_unref(app);
    gMenu.Reset();
    gMenu.tableProc = nullptr;
}

TEST(GtkAppMenuBar, ModelBecomesMenusAndActions) {
    GtkApplication* app = application_with_bar("org.korvane.MenuBarTest");

    GMenuModel* bar = gtk_application_get_menubar(app);
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(g_menu_model_get_n_items(bar), 3);  // application, File, Window
    EXPECT_EQ(attribute(bar, 0, "label"), "Korvane");
    EXPECT_EQ(attribute(bar, 1, "label"), "File");
    EXPECT_EQ(attribute(bar, 2, "label"), "Window");
    GMenuModel* file = g_menu_model_get_item_link(bar, 1, "submenu");
    ASSERT_EQ(g_menu_model_get_n_items(file), 2);  // two sections
    GMenuModel* first = g_menu_model_get_item_link(file, 0, "section");
    EXPECT_EQ(attribute(first, 0, "label"), "New");
    EXPECT_EQ(attribute(first, 0, "action"), "app." + command_action_name(int32_t(fourcc("new "))));
    g_object_unref(first);
    g_object_unref(file);

    gchar** accels = gtk_application_get_accels_for_action(app, "app.preferences");
    ASSERT_NE(accels[0], nullptr);
    EXPECT_STREQ(accels[0], "<Primary>comma");
    g_strfreev(accels);
    const std::string newAction = command_action_name(int32_t(fourcc("new ")));
    accels = gtk_application_get_accels_for_action(app, ("app." + newAction).c_str());
    ASSERT_NE(accels[0], nullptr);
    EXPECT_STREQ(accels[0], "<Primary>n");
    g_strfreev(accels);

    g_action_group_activate_action(G_ACTION_GROUP(app), newAction.c_str(), nullptr);
    EXPECT_EQ(gCommands, (std::vector<int32_t>{int32_t(fourcc("new "))}));
    // Once the events are handled, each numbered menu is asked to adjust.
    // (No adjust waited before the action: it ran as its item stood.)
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    EXPECT_EQ(gCommands, (std::vector<int32_t>{int32_t(fourcc("new ")), int32_t(fourcc("madj")),
                                               int32_t(fourcc("madj"))}));
    gCommands.resize(1);
    EXPECT_TRUE(g_action_group_get_action_enabled(G_ACTION_GROUP(app), "preferences"));

    gMenu.UpdateMenuFlag(int32_t(fourcc("new ")), false);
    EXPECT_FALSE(g_action_group_get_action_enabled(G_ACTION_GROUP(app), newAction.c_str()));
    g_action_group_activate_action(G_ACTION_GROUP(app), newAction.c_str(), nullptr);
    EXPECT_EQ(gCommands.size(), 1u);  // a disabled action does nothing
    gMenu.UpdateMenuFlag(int32_t(fourcc("new ")), true);
    EXPECT_TRUE(g_action_group_get_action_enabled(G_ACTION_GROUP(app), newAction.c_str()));

    close_application(app);
}

void pump() {
    for (int k = 0; k < 5; ++k)
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
}

TEST(GtkAppMenuBar, MarksAreActionStatesAndTheWindowMenuListsTheDocuments) {
    GtkApplication* app = application_with_bar("org.korvane.MenuBarMarks");
    g_application_set_default(G_APPLICATION(app));  // windows join it
    ui_gtk_install();

    const std::string closeAction = command_action_name(int32_t(fourcc("clos")));
    EXPECT_EQ(g_action_group_get_action_state_type(G_ACTION_GROUP(app), closeAction.c_str()), nullptr);
    gMenu.UpdateMenuFlag(int32_t(fourcc("clos")), false);
    gMenu.SetItemMark(int32_t(fourcc("clos")), true);
    GVariant* state = g_action_group_get_action_state(G_ACTION_GROUP(app), closeAction.c_str());
    ASSERT_NE(state, nullptr);
    EXPECT_TRUE(g_variant_get_boolean(state));
    g_variant_unref(state);
    // The marked action keeps its enabling.
    EXPECT_FALSE(g_action_group_get_action_enabled(G_ACTION_GROUP(app), closeAction.c_str()));
    gMenu.UpdateMenuFlag(int32_t(fourcc("clos")), true);
    g_action_group_activate_action(G_ACTION_GROUP(app), closeAction.c_str(), nullptr);
    EXPECT_EQ(gCommands, (std::vector<int32_t>{int32_t(fourcc("clos"))}));
    state = g_action_group_get_action_state(G_ACTION_GROUP(app), closeAction.c_str());
    EXPECT_TRUE(g_variant_get_boolean(state));  // choosing leaves the mark to the program
    g_variant_unref(state);
    gMenu.SetItemMark(int32_t(fourcc("clos")), false);
    state = g_action_group_get_action_state(G_ACTION_GROUP(app), closeAction.c_str());
    EXPECT_FALSE(g_variant_get_boolean(state));
    g_variant_unref(state);

    GMenuModel* bar = gtk_application_get_menubar(app);
    GMenuModel* windowMenu = g_menu_model_get_item_link(bar, g_menu_model_get_n_items(bar) - 1, "submenu");
    ASSERT_NE(windowMenu, nullptr);
    EXPECT_EQ(g_menu_model_get_n_items(windowMenu), 0);
    auto doc = std::make_unique<TWindow>(6, 0, Rect{40, 40, 200, 300}, 0, false);
    ASSERT_EQ(doc->documentFlag, 1);  // a document window registers itself
    doc->host->setTitle("Alpha");
    pump();
    ASSERT_EQ(g_menu_model_get_n_items(windowMenu), 1);
    EXPECT_EQ(attribute(windowMenu, 0, "label"), "Alpha");
    EXPECT_EQ(attribute(windowMenu, 0, "action"), "app.present-window");
    doc->host->setTitle("Beta");
    pump();
    EXPECT_EQ(attribute(windowMenu, 0, "label"), "Beta");
    doc.reset();
    pump();
    EXPECT_EQ(g_menu_model_get_n_items(windowMenu), 0);
    g_object_unref(windowMenu);

    g_application_set_default(nullptr);
    close_application(app);
}

// What the program's state allows of New: its 'madj' gives it to the menu.
bool gNewAllowed = true;
int32_t record_new_allowed(int32_t command, void*) {
    if (command == int32_t(fourcc("madj"))) gMenu.UpdateMenuFlag(int32_t(fourcc("new ")), gNewAllowed);
    else gCommands.push_back(command);
    return 0;
}

// A press of Ctrl+N on the window, as the display gives it.
GdkEvent* ctrl_n_event(GtkWidget* window) { return key_press_event(window, GDK_KEY_n, GDK_CONTROL_MASK); }

// Ctrl+N pressed on the window, handled at once.
void press_ctrl_n(GtkWidget* window) { press_key(window, GDK_KEY_n, GDK_CONTROL_MASK); }

// The adjust that follows each event waits for idle time, which a long
// render can keep from coming for as long as it runs. A command's key and
// its action are decided by the state at the press, not by the last adjust:
// a command allowed since runs at the first press (Undo right after the
// change), and one greyed since does not run.
TEST(GtkAppMenuBar, ACommandRunsAsTheStateAtItsPressAllowsNotAsTheLastAdjustLeftIt) {
    GtkApplication* app = application_with_table("org.korvane.MenuBarPressState", table, record_new_allowed);
    gMenu.InstallMenus(2);
    g_application_set_default(G_APPLICATION(app));  // windows join it
    ui_gtk_install();
    auto doc = std::make_unique<TWindow>(6, 0, Rect{40, 40, 200, 300}, 0, false);
    GtkWidget* window = GTK_WIDGET(edoc_gtk_window(doc.get()));
    ASSERT_NE(window, nullptr);
    gtk_widget_show(window);
    const std::string newAction = command_action_name(int32_t(fourcc("new ")));
    const struct {
        const char* route;
        bool allowedAtLastAdjust, allowedAtPress, runs;
    } rows[] = {
        {"key", false, true, true},
        {"key", true, false, false},
        {"key", true, true, true},
        {"key", false, false, false},
        {"item", true, false, false},
        {"item", true, true, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.route) + (r.allowedAtLastAdjust ? " allowed" : " greyed") + " at the last adjust, " +
                     (r.allowedAtPress ? "allowed" : "greyed") + " at the press");
        gNewAllowed = r.allowedAtLastAdjust;
        ui_gtk_schedule_menu_adjust();
        pump();
        ASSERT_EQ(g_action_group_get_action_enabled(G_ACTION_GROUP(app), newAction.c_str()), r.allowedAtLastAdjust);
        gCommands.clear();
        // The state changes, as a click's handling changes it; its adjust
        // is asked for and has not run when the key or the item comes.
        gNewAllowed = r.allowedAtPress;
        ui_gtk_schedule_menu_adjust();
        if (std::string(r.route) == "key") press_ctrl_n(window);
        else g_action_group_activate_action(G_ACTION_GROUP(app), newAction.c_str(), nullptr);
        const bool ran = std::count(gCommands.begin(), gCommands.end(), int32_t(fourcc("new "))) == 1;
        EXPECT_EQ(ran, r.runs);
        EXPECT_EQ(g_action_group_get_action_enabled(G_ACTION_GROUP(app), newAction.c_str()), r.allowedAtPress);
    }
    doc.reset();
    pump();
    gNewAllowed = true;
    g_application_set_default(nullptr);
    close_application(app);
}

// A File menu with New (Ctrl+N) and Render, whose command polls the events
// as a render does while the user presses Ctrl+N on the window.
int16_t table_with_render(AppMenus* m, int16_t menu, int16_t item) {
    static const char* const kItems[] = {"New/N", "Render"};
    static const int32_t kCommands[] = {int32_t(fourcc("new ")), int32_t(fourcc("rndr"))};
    return file_menu_item(m, menu, item, kItems, kCommands);
}
GtkWidget* gPressedOn = nullptr;
constexpr int32_t kRenderEnded = -1;
int32_t render_polls(int32_t command, void*) {
    if (command == int32_t(fourcc("madj"))) return 0;
    gCommands.push_back(command);
    if (command == int32_t(fourcc("rndr"))) {
        gdk_event_put(ctrl_n_event(gPressedOn));
        ui_gtk_poll_events();
        gCommands.push_back(kRenderEnded);
    }
    return 0;
}

// A command's key pressed while a command's render polls the events is
// neither lost in the poll's key table nor run inside the render: it runs
// once the render's command has ended.
TEST(GtkAppMenuBar, ACommandKeyPressedWhileACommandPollsRunsOnceThatCommandHasEnded) {
    GtkApplication* app = application_with_table("org.korvane.MenuBarPollKeys", table_with_render, render_polls);
    gMenu.InstallMenus(2);
    g_application_set_default(G_APPLICATION(app));  // windows join it
    ui_gtk_install();
    auto doc = std::make_unique<TWindow>(6, 0, Rect{40, 40, 200, 300}, 0, false);
    gPressedOn = GTK_WIDGET(edoc_gtk_window(doc.get()));
    ASSERT_NE(gPressedOn, nullptr);
    gtk_widget_show(gPressedOn);
    pump();
    const std::string render = command_action_name(int32_t(fourcc("rndr")));
    // Render runs from the main loop, as a menu command does.
    gCommands.clear();
    g_idle_add(
        [](gpointer name) -> gboolean {
            g_action_group_activate_action(G_ACTION_GROUP(g_application_get_default()), static_cast<const char*>(name),
                                           nullptr);
            return G_SOURCE_REMOVE;
        },
        const_cast<char*>(render.c_str()));
    // The request waits for the loops' next look: a ceiling only guards
    // a hang (a timer wakes the loop to look at it), and what was run
    // is printed below.
    const guint wake = g_timeout_add(50, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
    const gint64 ceiling = g_get_monotonic_time() + 60 * G_USEC_PER_SEC;
    while (std::count(gCommands.begin(), gCommands.end(), int32_t(fourcc("new "))) == 0 &&
           g_get_monotonic_time() < ceiling)
        g_main_context_iteration(nullptr, TRUE);
    g_source_remove(wake);
    pump();
    EXPECT_EQ(gCommands, (std::vector<int32_t>{int32_t(fourcc("rndr")), kRenderEnded, int32_t(fourcc("new "))}));
    doc.reset();
    pump();
    gPressedOn = nullptr;
    g_application_set_default(nullptr);
    close_application(app);
}

// The table with a Recent menu (3) listing gRecentNames.
std::vector<std::string> gRecentNames;
int16_t table_with_recent(AppMenus* m, int16_t menu, int16_t item) {
    if (menu != 3) return table(m, menu, item);
    return item == 0 ? menu_item(m, "Recent", int32_t(gRecentNames.size()))
                     : menu_item(m, gRecentNames.at(size_t(item - 1)), kRecentCommandBase + item - 1);
}

TEST(GtkAppMenuBar, AnEmptyRecentMenuSaysSoInOneInsensitiveItem) {
    GtkApplication* app = application_with_table("org.korvane.MenuBarRecent", table_with_recent, record);
    const struct {
        std::vector<std::string> names;
        std::vector<std::string> labels;
        bool enabled;
    } rows[] = {{{}, {"No recent documents"}, false}, {{"a.korv", "b.korv"}, {"a.korv", "b.korv"}, true}};
    for (const auto& r : rows) {
        gRecentNames = r.names;
        gMenu.InstallMenus(3);
        gAppInfos.recentMenu = 3;
        gMenu.RebuildMenu(3);
        GMenuModel* bar = gtk_application_get_menubar(app);
        ASSERT_EQ(g_menu_model_get_n_items(bar), 4);  // application, File, Window and Recent
        int at = -1;
        for (int k = 0; k < 4; ++k)
            if (attribute(bar, k, "label") == "Recent") at = k;
        ASSERT_GE(at, 0);
        GMenuModel* recent = g_menu_model_get_item_link(bar, at, "submenu");
        std::vector<std::string> labels;
        bool enabled = true;
        for (int s = 0; s < g_menu_model_get_n_items(recent); ++s) {
            GMenuModel* section = g_menu_model_get_item_link(recent, s, "section");
            GMenuModel* items = section ? section : recent;
            for (int k = 0; k < g_menu_model_get_n_items(items); ++k) {
                labels.push_back(attribute(items, k, "label"));
                const std::string action = attribute(items, k, "action");
                ASSERT_EQ(action.rfind("app.", 0), 0u) << action;
                const char* name = action.c_str() + 4;
                enabled = enabled && g_action_group_has_action(G_ACTION_GROUP(app), name) &&
                          g_action_group_get_action_enabled(G_ACTION_GROUP(app), name);
            }
            if (section) g_object_unref(section);
            if (!section) break;
        }
        g_object_unref(recent);
        EXPECT_EQ(labels, r.labels);
        EXPECT_EQ(enabled, r.enabled);
    }
    gAppInfos.recentMenu = 0;
    close_application(app);
}

// The labels the window's own menu bar shows in the menu of that title,
// with their items.
GtkWidget* find_menu_bar(GtkWidget* w) {
    if (GTK_IS_MENU_BAR(w)) return w;
    GtkWidget* found = nullptr;
    if (GTK_IS_CONTAINER(w))
        gtk_container_forall(GTK_CONTAINER(w), [](GtkWidget* c, gpointer out) {
            if (!*static_cast<GtkWidget**>(out)) *static_cast<GtkWidget**>(out) = find_menu_bar(c);
        }, &found);
    return found;
}
std::vector<GtkWidget*> shown_items(GtkWidget* window, const std::string& title) {
    std::vector<GtkWidget*> items;
    GtkWidget* bar = find_menu_bar(window);
    if (!bar) return items;
    GList* titles = gtk_container_get_children(GTK_CONTAINER(bar));
    for (GList* t = titles; t; t = t->next) {
        const char* label = gtk_menu_item_get_label(GTK_MENU_ITEM(t->data));
        GtkWidget* menu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(t->data));
        if (!label || title != label || !menu) continue;
        GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
        for (GList* c = children; c; c = c->next)
            if (GTK_IS_MENU_ITEM(c->data) && !GTK_IS_SEPARATOR_MENU_ITEM(c->data)) items.push_back(GTK_WIDGET(c->data));
        g_list_free(children);
    }
    g_list_free(titles);
    return items;
}
std::vector<std::string> labels_of(const std::vector<GtkWidget*>& items) {
    std::vector<std::string> labels;
    for (GtkWidget* i : items) labels.push_back(gtk_menu_item_get_label(GTK_MENU_ITEM(i)));
    return labels;
}

std::vector<std::string> gOpened;  // the paths sent to open
int32_t record_opened(int32_t command, void* data) {
    if (command == int32_t(fourcc("ofsr")) && data) gOpened.push_back(frefinfos_path(static_cast<frefinfos*>(data)));
    return 0;
}

// A window shows the bar it was made with: the bar and its menus change in
// place, so a window made before a file was recorded lists it at once, and
// choosing the item sends that file.
TEST(GtkAppMenuBar, AWindowFollowsEachChangeAndARecentItemSendsItsOwnFile) {
    GtkApplication* app = application_with_table("org.korvane.MenuBarFollows", table_with_recent, record_opened);
    gOpened.clear();
    gRecentNames = {};
    gMenu.InstallMenus(3);
    gAppInfos.recentMenu = 3;
    gMenu.RebuildMenu(3);
    GtkWidget* window = gtk_application_window_new(app);
    gtk_widget_show_all(window);
    pump();
    EXPECT_EQ(labels_of(shown_items(window, "Recent")), (std::vector<std::string>{"No recent documents"}));
    EXPECT_EQ(labels_of(shown_items(window, "File")), (std::vector<std::string>{"New", "Close"}));

    TempFolder dir;
    std::vector<std::string> paths;
    for (const char* name : {"a.korv", "b.korv"}) {
        dir.write(name, {1});
        frefinfos f{};
        HFS_2_PSTRING(name, f.name);
        f.parent = FSRef{dir.path().string()};
        gRecentNames.insert(gRecentNames.begin(), name);
        App_setupfrefinfos(app_recent_menu(), &f);
        paths.insert(paths.begin(), dir.file(name));
    }
    pump();
    const std::vector<GtkWidget*> items = shown_items(window, "Recent");
    ASSERT_EQ(labels_of(items), (std::vector<std::string>{"b.korv", "a.korv"}));
    gtk_widget_activate(items[1]);
    pump();
    EXPECT_EQ(gOpened, (std::vector<std::string>{paths[1]}));

    gtk_widget_destroy(window);
    pump();
    App_Initfrefinfos();
    gAppInfos.recentMenu = 0;
    close_application(app);
}

}  // namespace

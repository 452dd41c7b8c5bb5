/*
 * Shows the menus of gMenu as a GTK menu bar and brings the user's choices back to the program.
 * Commands become application actions named from their numbers; a GMenu item only refers to its
 * action, so greying and marking change the action and not the menu. A chosen item goes from
 * on_activate through ui_gtk_run_outside_request to gAppInfos.commandProc, and then asks for a
 * menu adjust in an idle turn, which gAdjustSource keeps to one at a time. Command keys enter by
 * take_command_key and activate the same actions.
 */
#include "ui/gtk/gtk_menu_bar.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/app_infos.h"
#include "ui/gtk/gtk_file_dialogs.h"
#include "ui/gtk/gtk_outside_requests.h"
#include "ui/gtk/gtk_present.h"
#include "ui/gtk/gtk_windows.h"

namespace {

constexpr const char* kPresentWindowAction = "present-window";

// The idle source of the adjust that is due, 0 when none is. It doubles as the answer to whether a
// change has asked for one.
guint gAdjustSource = 0;

void on_activate(GSimpleAction* action, GVariant*, gpointer) {
    int32_t command = 0;
    if (!command_of_action_name(g_action_get_name(G_ACTION(action)), &command)) return;
    // The item was enabled as the menus stood at their last adjust; when a
    // change has asked for another since, its state decides now: a command
    // greyed meanwhile does not run.
    if (ui_gtk_adjust_menus_if_asked() && !g_action_get_enabled(G_ACTION(action))) return;
    // Holds the command by value, so it needs neither the action nor this call to be alive when it
    // runs. The command may change what the menus should show, hence the adjust after it.
    const auto run = [command] {
        if (gAppInfos.commandProc) gAppInfos.commandProc(command, nullptr);
        ui_gtk_schedule_menu_adjust();
    };
    const LoopRequest kind = loop_request_of_command(command);
    ui_gtk_run_outside_request(kind, kind == LoopRequest::kCommand ? g_action_get_name(G_ACTION(action)) : "", run);
}

// Brings the window of a registry slot to the front.
void on_present_window(GSimpleAction*, GVariant* parameter, gpointer) {
    const int32_t slot = g_variant_get_int32(parameter);
    // The slot comes from the activation's target, so its range is checked before it indexes the
    // documents. A slot that has no window by now does nothing.
    if (slot < 0 || slot >= kDocumentSlots) return;
    if (GtkWindow* w = edoc_gtk_window(gAppInfos.documents[slot])) present_now(w);
}

// What a menu that lists nothing shows, insensitive, rather than an empty box.
constexpr const char* kNoRecentDocuments = "No recent documents";

// The target is a byte string because a file name need not be UTF-8, which a GVariant string must
// be.
constexpr const char* kOpenRecentAction = "open-recent";

void on_open_recent(GSimpleAction*, GVariant* parameter, gpointer) {
    if (!parameter || !g_variant_is_of_type(parameter, G_VARIANT_TYPE_BYTESTRING)) return;
    // Any program on the session bus may ask: a name longer than a path is
    // refused before it is kept.
    const char* name = g_variant_get_bytestring(parameter);
    if (ui_gtk_refuses_outside_request(LoopRequest::kOpenFile, false, std::strlen(name))) return;
    // The bytes belong to the parameter; the request gets its own copy, which stays valid after
    // this handler returns.
    const std::string path = name;
    ui_gtk_run_outside_request(LoopRequest::kOpenFile, path, [path] {
        App_OpenRecentFile(path, app_recent_menu());
        ui_gtk_schedule_menu_adjust();
    });
}

// The items as a GMenu shows them: what the menu draws and which action
// (and file) each item calls.
bool same_items(const std::vector<MenuItemModel>& a, const std::vector<MenuItemModel>& b) {
    // Lists of different lengths are unequal. The enabled and marked states are left out on
    // purpose: they live in the actions, so a command that only turns grey does not cause its menu
    // to be filled again.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const MenuItemModel& x, const MenuItemModel& y) {
        return x.separator == y.separator && x.command == y.command && x.label == y.label &&
               x.accelerator == y.accelerator && x.keyHint == y.keyHint && x.file == y.file;
    });
}

// Runs once per g_idle_add. The binding is a bare pointer here, which is why its destructor
// removes the idles still waiting.
gboolean refresh_later(gpointer binding) {
    static_cast<AppMenuBarBinding*>(binding)->refresh_window_menu();
    return G_SOURCE_REMOVE;
}

void on_title(GObject*, GParamSpec*, gpointer binding) { g_idle_add(refresh_later, binding); }

void on_window_added(GtkApplication*, GtkWindow* window, gpointer binding) {
    g_signal_connect(window, "notify::title", G_CALLBACK(on_title), binding);
    // Windows join the registry after their GTK window is made: list them
    // once the event that made them is over. A new window may be the
    // current document: the items follow.
    g_idle_add(refresh_later, binding);
    ui_gtk_schedule_menu_adjust();
}

void on_window_removed(GtkApplication*, GtkWindow* window, gpointer binding) {
    // Finds the title handler by the binding pointer given as its data in on_window_added, so both
    // must pass the same one.
    g_signal_handlers_disconnect_by_data(window, binding);
    g_idle_add(refresh_later, binding);
}

}  // namespace

// The two actions that take a target are made once here; those of the commands come and go with
// bar_changed. The action map keeps its own reference, so each local one is dropped. The bar is
// handed over still empty: GTK follows later changes of the GMenu.
AppMenuBarBinding::AppMenuBarBinding(GtkApplication* app) : app_(app), bar_(g_menu_new()), windowMenu_(g_menu_new()) {
    GSimpleAction* present = g_simple_action_new(kPresentWindowAction, G_VARIANT_TYPE_INT32);
    g_signal_connect(present, "activate", G_CALLBACK(on_present_window), nullptr);
    g_action_map_add_action(G_ACTION_MAP(app_), G_ACTION(present));
    g_object_unref(present);
    GSimpleAction* recent = g_simple_action_new(kOpenRecentAction, G_VARIANT_TYPE_BYTESTRING);
    g_signal_connect(recent, "activate", G_CALLBACK(on_open_recent), nullptr);
    g_action_map_add_action(G_ACTION_MAP(app_), G_ACTION(recent));
    g_object_unref(recent);
    gtk_application_set_menubar(app_, G_MENU_MODEL(bar_));
    g_signal_connect(app_, "window-added", G_CALLBACK(on_window_added), this);
    g_signal_connect(app_, "window-removed", G_CALLBACK(on_window_removed), this);
}

AppMenuBarBinding::~AppMenuBarBinding() {
    for (GList* w = gtk_application_get_windows(app_); w; w = w->next) g_signal_handlers_disconnect_by_data(w->data, this);
    g_signal_handlers_disconnect_by_data(app_, this);
    // Each call removes one idle at most, and several can wait, for instance after two title
    // changes in a row. One left behind would refresh a deleted binding.
    while (g_idle_remove_by_data(this)) {
    }
    clear_shown();
    g_object_unref(bar_);
    g_object_unref(windowMenu_);
}

// Each entry owns one reference to its menu, the Window menu's entry too, so all are released
// alike; windowMenu_ lives on by the member's own reference.
void AppMenuBarBinding::clear_shown() {
    for (Shown& m : shown_) g_object_unref(m.menu);
    shown_.clear();
}

void AppMenuBarBinding::fill(GMenu* menu, const MenuModel& model, const char* emptyText) {
    g_menu_remove_all(menu);
    GMenu* section = g_menu_new();
    // Ends the current section and begins a new one. An empty section is dropped, so separators
    // that lead, trail or follow each other draw no extra line: A, separator, separator, B gives
    // the two sections A and B.
    auto close_section = [&] {
        if (g_menu_model_get_n_items(G_MENU_MODEL(section)) > 0)
            g_menu_append_section(menu, nullptr, G_MENU_MODEL(section));
        g_object_unref(section);
        section = g_menu_new();
    };
    for (const MenuItemModel& it : model.items) {
        if (it.separator) {
            close_section();
            continue;
        }
        GMenuItem* item = g_menu_item_new(it.label.c_str(), nullptr);
        if (!it.file.empty()) {
            const std::string action = std::string("app.") + kOpenRecentAction;
            // The path goes in as a value and not as part of a detailed action name, so no
            // character in it needs quoting.
            g_menu_item_set_action_and_target_value(item, action.c_str(), g_variant_new_bytestring(it.file.c_str()));
        } else {
            // An item without a command has no action and shows insensitive.
            const std::string action = it.command != 0 ? "app." + command_action_name(it.command) : std::string("app.none");
            g_menu_item_set_detailed_action(item, action.c_str());
        }
        // The shown key; only the accelerator is bound (bar_changed).
        const std::string& key = it.accelerator.empty() ? it.keyHint : it.accelerator;
        if (!key.empty()) g_menu_item_set_attribute(item, "accel", "s", key.c_str());
        g_menu_append_item(section, item);
        g_object_unref(item);
    }
    close_section();
    g_object_unref(section);
    // Counts what was really added: a model with nothing but separators is empty too and gets the
    // text.
    if (emptyText && g_menu_model_get_n_items(G_MENU_MODEL(menu)) == 0) g_menu_append(menu, emptyText, "app.none");
}

// Gives the one action of the item's command, making it when needed; items with the same command
// share it. The pointer is borrowed: the application's action map holds the reference. A new
// action starts enabled, so the callers set the enabled state afterwards.
GSimpleAction* AppMenuBarBinding::action_for(const MenuItemModel& item) {
    const std::string name = command_action_name(item.command);
    GAction* found = g_action_map_lookup_action(G_ACTION_MAP(app_), name.c_str());
    // A marked item needs an action with a state: the stateless one goes.
    if (found && (g_action_get_state_type(found) != nullptr) == item.markable) return G_SIMPLE_ACTION(found);
    // Whether an action has a state is fixed when it is made. An unmarked command that becomes
    // markable therefore gets a new action in place of the old one, and the other way round.
    GSimpleAction* action = item.markable
                                ? g_simple_action_new_stateful(name.c_str(), nullptr, g_variant_new_boolean(item.marked))
                                : g_simple_action_new(name.c_str(), nullptr);
    g_signal_connect(action, "activate", G_CALLBACK(on_activate), nullptr);
    g_action_map_add_action(G_ACTION_MAP(app_), G_ACTION(action));  // replaces one of the same name
    g_object_unref(action);
    return action;
}

void AppMenuBarBinding::bar_changed(const AppMenus& menus) {
    std::vector<int16_t> numbers;
    for (int16_t number : menus.barOrder())
        if (number == kWindowMenuId || menus.menu(number).present) numbers.push_back(number);
    // The actions are brought up to date on every call, even if no menu is filled anew, because
    // same_items does not look at marks and enabled states.
    for (int16_t number : numbers) {
        if (number == kWindowMenuId) continue;
        for (const MenuItemModel& it : menus.menu(number).items) {
            if (it.command == 0 || it.separator) continue;
            GSimpleAction* action = action_for(it);
            if (it.markable) g_simple_action_set_state(action, g_variant_new_boolean(it.marked));
            const std::string detailed = "app." + command_action_name(it.command);
            // The list ends at the first null, so an item without an accelerator passes an empty
            // list, which removes a key bound to the command earlier.
            const char* accels[] = {it.accelerator.empty() ? nullptr : it.accelerator.c_str(), nullptr};
            gtk_application_set_accels_for_action(app_, detailed.c_str(), accels);
            g_simple_action_set_enabled(action, it.enabled);
        }
    }
    // The same menus under the same titles: only the menus whose items
    // changed are filled anew, so an open menu of another stays as it is.
    bool sameBar = numbers.size() == shown_.size();
    for (size_t k = 0; sameBar && k < numbers.size(); ++k)
        sameBar = shown_[k].number == numbers[k] &&
                  (numbers[k] == kWindowMenuId || shown_[k].title == menus.menu(numbers[k]).title);
    // A menu that was added, dropped, moved or renamed rebuilds the whole bar. With File and Edit
    // shown, a new title for Edit alone is enough.
    if (!sameBar) {
        g_menu_remove_all(bar_);
        clear_shown();
    }
    for (size_t k = 0; k < numbers.size(); ++k) {
        const int16_t number = numbers[k];
        if (!sameBar) {
            Shown m;
            m.number = number;
            // Takes the reference that clear_shown gives back: a further one on the shared Window
            // menu, or the first one of a new menu.
            m.menu = number == kWindowMenuId ? G_MENU(g_object_ref(windowMenu_)) : g_menu_new();
            if (number != kWindowMenuId) m.title = menus.menu(number).title;
            shown_.push_back(m);
        }
        Shown& m = shown_[k];
        if (number != kWindowMenuId) {
            const MenuModel& model = menus.menu(number);
            const bool recent = gAppInfos.recentMenu > 0 && number == gAppInfos.recentMenu;
            const char* emptyText = recent ? kNoRecentDocuments : nullptr;
            // The text for an empty menu is compared as well: a menu that becomes the recent one
            // with its items unchanged must still be filled.
            if (!sameBar || !same_items(m.items, model.items) || m.emptyText != emptyText) {
                fill(m.menu, model, emptyText);
                m.items = model.items;
                m.emptyText = emptyText;
            }
        }
        if (!sameBar)
            g_menu_append_submenu(bar_, number == kWindowMenuId ? "Window" : m.title.c_str(), G_MENU_MODEL(m.menu));
    }
    refresh_window_menu();
}

void AppMenuBarBinding::command_enabled(int32_t command, bool enable) {
    GAction* found = g_action_map_lookup_action(G_ACTION_MAP(app_), command_action_name(command).c_str());
    // A command that no item has brought into the action map yet is passed over; bar_changed sets
    // its state when it makes the action.
    if (found) g_simple_action_set_enabled(G_SIMPLE_ACTION(found), enable);
}

void AppMenuBarBinding::command_marked(int32_t command, bool on) {
    MenuItemModel item;
    item.command = command;
    item.markable = true;
    item.marked = on;
    GAction* before = g_action_map_lookup_action(G_ACTION_MAP(app_), command_action_name(command).c_str());
    // Read before action_for, which may replace the action with an enabled one. A greyed command
    // marked for the first time thus stays grey.
    const bool enabled = before ? g_action_get_enabled(before) : true;
    GSimpleAction* action = action_for(item);
    g_simple_action_set_enabled(action, enabled);
    g_simple_action_set_state(action, g_variant_new_boolean(on));
}

void AppMenuBarBinding::refresh_window_menu() {
    g_menu_remove_all(windowMenu_);
    for (int slot = 0; slot < kDocumentSlots; ++slot) {
        GtkWindow* w = edoc_gtk_window(gAppInfos.documents[slot]);
        if (!w) continue;
        const char* title = gtk_window_get_title(w);
        GMenuItem* item = g_menu_item_new(title && *title ? title : "Untitled", nullptr);
        // The target must be an int32, the parameter type the action was made with;
        // on_present_window reads the slot back from it.
        g_menu_item_set_action_and_target_value(item, "app.present-window", g_variant_new_int32(slot));
        g_menu_append_item(windowMenu_, item);
        g_object_unref(item);
    }
}

void ui_gtk_schedule_menu_adjust() {
    if (gAdjustSource) return;
    gAdjustSource = g_idle_add(
        [](gpointer) -> gboolean {
            // Cleared before the adjust, so that a change made during it can ask for another turn.
            gAdjustSource = 0;
            gMenu.AdjustMenus();
            return G_SOURCE_REMOVE;
        },
        nullptr);
}

void ui_gtk_adjust_menus_now() {
    // The adjust made here does the work of the waiting one, which would only repeat it.
    if (gAdjustSource) g_source_remove(gAdjustSource);
    gAdjustSource = 0;
    gMenu.AdjustMenus();
}

bool ui_gtk_adjust_menus_if_asked() {
    if (!gAdjustSource) return false;
    ui_gtk_adjust_menus_now();
    return true;
}

void ui_gtk_attach_menu_bar(GtkApplication* app) {
    auto* bar = new AppMenuBarBinding(app);
    // The bar goes with its application; gMenu then tells no one.
    g_object_set_data_full(G_OBJECT(app), "korvane-menu-bar", bar, [](gpointer p) {
        if (gMenu.listener == p) gMenu.listener = nullptr;
        delete static_cast<AppMenuBarBinding*>(p);
    });
    // Set after the binding is stored: storing over an earlier one deletes that one and clears the
    // listener if it pointed there.
    gMenu.listener = bar;
}

namespace {

// Runs the action of the key's command when `takes` takes the request it
// is to the loops; true when one ran.
bool take_command_key(const GdkEventKey* key, bool (*takes)(LoopRequest)) {
    GApplication* app = g_application_get_default();
    if (!key || key->is_modifier || !GTK_IS_APPLICATION(app)) return false;
    // Leaves out Caps Lock and Num Lock, which would keep the key from matching. Shift stays a
    // modifier while the letter is lowered: Ctrl+Shift+S is looked up as s with Ctrl and Shift.
    const auto mods = GdkModifierType(key->state & gtk_accelerator_get_default_mod_mask());
    gchar* accel = gtk_accelerator_name(gdk_keyval_to_lower(key->keyval), mods);
    gchar** actions = gtk_application_get_actions_for_accel(GTK_APPLICATION(app), accel);
    g_free(accel);
    bool taken = false;
    for (gchar** a = actions; a && *a && !taken; ++a) {
        const std::string detailed = *a;
        if (detailed.rfind("app.", 0) != 0) continue;
        const std::string name = detailed.substr(4);
        int32_t command = 0;
        // The caller's condition is asked before the menus are adjusted, so a key it refuses
        // changes nothing here and can go on to other handlers.
        if (!command_of_action_name(name, &command) || !takes(loop_request_of_command(command))) continue;
        ui_gtk_adjust_menus_now();  // the key finds its command as the state now has it
        g_action_group_activate_action(G_ACTION_GROUP(app), name.c_str(), nullptr);
        // Set even when the adjusted command turns out disabled: GIO then ignores the activation,
        // but the key is still used up.
        taken = true;
    }
    g_strfreev(actions);
    return taken;
}

}  // namespace

bool ui_gtk_take_command_key(const GdkEventKey* key) {
    return take_command_key(key, [](LoopRequest) { return true; });
}

bool ui_gtk_take_quit_or_close_key(const GdkEventKey* key) { return take_command_key(key, is_quit_request); }

// Narrower than the function above: only kQuit itself passes, and a key for any other request
// gives false.
bool ui_gtk_take_quit_key(const GdkEventKey* key) {
    return take_command_key(key, [](LoopRequest r) { return r == LoopRequest::kQuit; });
}

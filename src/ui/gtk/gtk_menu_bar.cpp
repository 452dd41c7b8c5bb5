#include "ui/gtk/gtk_menu_bar.h"

#include <string>

#include "platform/app_infos.h"

namespace {

guint gAdjustSource = 0;

void on_activate(GSimpleAction* action, GVariant*, gpointer) {
    int32_t command = 0;
    if (!command_of_action_name(g_action_get_name(G_ACTION(action)), &command)) return;
    if (gAppInfos.commandProc) gAppInfos.commandProc(command, nullptr);
    ui_gtk_schedule_menu_adjust();
}

GMenu* build_menu(const MenuModel& model) {
    GMenu* menu = g_menu_new();
    GMenu* section = g_menu_new();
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
        // An item without a command has no action and shows insensitive.
        std::string action = it.command != 0 ? "app." + command_action_name(it.command) : std::string("app.none");
        GMenuItem* item = g_menu_item_new(it.label.c_str(), action.c_str());
        if (!it.accelerator.empty()) g_menu_item_set_attribute(item, "accel", "s", it.accelerator.c_str());
        g_menu_append_item(section, item);
        g_object_unref(item);
    }
    close_section();
    g_object_unref(section);
    return menu;
}

}  // namespace

GSimpleAction* AppMenuBarBinding::action_for(int32_t command) {
    const std::string name = command_action_name(command);
    GAction* found = g_action_map_lookup_action(G_ACTION_MAP(app_), name.c_str());
    if (found) return G_SIMPLE_ACTION(found);
    GSimpleAction* action = g_simple_action_new(name.c_str(), nullptr);
    g_signal_connect(action, "activate", G_CALLBACK(on_activate), nullptr);
    g_action_map_add_action(G_ACTION_MAP(app_), G_ACTION(action));
    g_object_unref(action);
    return action;
}

void AppMenuBarBinding::bar_changed(const AppMenus& menus) {
    GMenu* bar = g_menu_new();
    for (int16_t number : menus.barOrder()) {
        if (number == kWindowMenuId) {
            GMenu* window = g_menu_new();
            g_menu_append_submenu(bar, "Window", G_MENU_MODEL(window));
            g_object_unref(window);
            continue;
        }
        const MenuModel& model = menus.menu(number);
        if (!model.present) continue;
        for (const MenuItemModel& it : model.items) {
            if (it.command == 0 || it.separator) continue;
            GSimpleAction* action = action_for(it.command);
            const std::string detailed = "app." + command_action_name(it.command);
            const char* accels[] = {it.accelerator.empty() ? nullptr : it.accelerator.c_str(), nullptr};
            gtk_application_set_accels_for_action(app_, detailed.c_str(), accels);
            g_simple_action_set_enabled(action, it.enabled);
        }
        GMenu* menu = build_menu(model);
        g_menu_append_submenu(bar, model.title.c_str(), G_MENU_MODEL(menu));
        g_object_unref(menu);
    }
    gtk_application_set_menubar(app_, G_MENU_MODEL(bar));
    g_object_unref(bar);
}

void AppMenuBarBinding::command_enabled(int32_t command, bool enable) {
    GAction* found = g_action_map_lookup_action(G_ACTION_MAP(app_), command_action_name(command).c_str());
    if (found) g_simple_action_set_enabled(G_SIMPLE_ACTION(found), enable);
}

void ui_gtk_schedule_menu_adjust() {
    if (gAdjustSource) return;
    gAdjustSource = g_idle_add(
        [](gpointer) -> gboolean {
            gAdjustSource = 0;
            gMenu.AdjustMenus();
            return G_SOURCE_REMOVE;
        },
        nullptr);
}

void ui_gtk_attach_menu_bar(GtkApplication* app) {
    auto* bar = new AppMenuBarBinding(app);
    // The bar goes with its application; gMenu then tells no one.
    g_object_set_data_full(G_OBJECT(app), "korvane-menu-bar", bar, [](gpointer p) {
        if (gMenu.listener == p) gMenu.listener = nullptr;
        delete static_cast<AppMenuBarBinding*>(p);
    });
    gMenu.listener = bar;
}

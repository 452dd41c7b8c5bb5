#include "editor/gtk/editor_keys.h"

#include <string>

#include "editor/editor_commands.h"
#include "platform/four_char_code.h"
#include "ui/toolkit/app_menus.h"
#include "ui/toolkit/twindow.h"

namespace {

void on_save_as(GSimpleAction*, GVariant*, gpointer app) {
    // The key follows the menu item: nothing while Save As is disabled.
    const std::string name = command_action_name(int32_t(fourcc("sava")));
    GAction* item = g_action_map_lookup_action(G_ACTION_MAP(app), name.c_str());
    if (item && !g_action_get_enabled(item)) return;
    DoGeneralCommand(int32_t(fourcc("sava")), nullptr);
}

void on_close(GSimpleAction*, GVariant*, gpointer) {
    if (gCurDoc && gCurDoc->callback) gCurDoc->callback(gCurDoc, int32_t(fourcc("clos")), nullptr);
}

}  // namespace

void install_editor_keys(GtkApplication* app) {
    const GActionEntry entries[] = {
        {"save-as-key", on_save_as, nullptr, nullptr, nullptr, {}},
        {"close-window", on_close, nullptr, nullptr, nullptr, {}},
    };
    g_action_map_add_action_entries(G_ACTION_MAP(app), entries, G_N_ELEMENTS(entries), app);
    const char* saveAs[] = {"<Primary><Shift>s", nullptr};
    const char* close[] = {"<Primary>w", nullptr};
    gtk_application_set_accels_for_action(app, "app.save-as-key", saveAs);
    gtk_application_set_accels_for_action(app, "app.close-window", close);
}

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

// Ctrl+W is the document window's close, as its close box is.
void on_close(GSimpleAction*, GVariant*, gpointer) {
    if (auto* window = dynamic_cast<TWindow*>(gCurDoc)) window->AskToClose();
}

}  // namespace

void install_editor_keys(GtkApplication* app) {
    // The close key's action is named after the close command: whatever
    // loop reads the keys (an export's), the key is known as a close.
    const std::string close = command_action_name(int32_t(fourcc("clos")));
    const GActionEntry entries[] = {
        {"save-as-key", on_save_as, nullptr, nullptr, nullptr, {}},
        {close.c_str(), on_close, nullptr, nullptr, nullptr, {}},
    };
    g_action_map_add_action_entries(G_ACTION_MAP(app), entries, G_N_ELEMENTS(entries), app);
    const char* saveAs[] = {"<Primary><Shift>s", nullptr};
    const char* closeKey[] = {"<Primary>w", nullptr};
    gtk_application_set_accels_for_action(app, "app.save-as-key", saveAs);
    gtk_application_set_accels_for_action(app, ("app." + close).c_str(), closeKey);
}

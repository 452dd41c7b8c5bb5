#include "platform/gtk/gtk_recent_sink.h"

#include <string>

#include "platform/app_infos.h"
#include "platform/mac_roman.h"

namespace {

// The program that opens the files again: the editor, with the file's URI.
constexpr char kOpenCommand[] = "korvane %u";

std::string application_name() {
    std::string name;
    mac_roman_to_utf8(gAppInfos.appName, &name);
    return name.empty() ? "Korvane" : name;
}

}  // namespace

GtkRecentSink::GtkRecentSink(GtkRecentManager* manager)
    : manager_(manager ? manager : gtk_recent_manager_get_default()) {}

void GtkRecentSink::add(const std::string& path, const std::string& mimeType) {
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    if (!uri) return;
    // GTK keeps the list in the user's data folder, which a fresh home may
    // lack: it would only warn and drop the entry.
    g_mkdir_with_parents(g_get_user_data_dir(), 0700);
    const std::string app = application_name();
    GtkRecentData data{};
    data.mime_type = const_cast<gchar*>(mimeType.c_str());
    data.app_name = const_cast<gchar*>(app.c_str());
    data.app_exec = const_cast<gchar*>(kOpenCommand);
    gtk_recent_manager_add_full(manager_, uri, &data);
    g_free(uri);
}

void GtkRecentSink::remove(const std::string& path) {
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    if (!uri) return;
    // An item the desktop list no longer holds is no error here.
    gtk_recent_manager_remove_item(manager_, uri, nullptr);
    g_free(uri);
}

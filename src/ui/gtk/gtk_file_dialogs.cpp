#include "ui/gtk/gtk_file_dialogs.h"

#include <cctype>

#include "platform/app_infos.h"

namespace {

GtkWindow* front_window() {
    GList* windows = gtk_window_list_toplevels();
    GtkWindow* front = nullptr;
    for (GList* w = windows; w; w = w->next)
        if (gtk_window_is_active(GTK_WINDOW(w->data))) front = GTK_WINDOW(w->data);
    g_list_free(windows);
    return front;
}

GtkWidget* new_chooser(const std::string& prompt, GtkFileChooserAction action, const char* accept) {
    GtkWidget* dialog = gtk_file_chooser_dialog_new(prompt.c_str(), front_window(), action, "_Cancel",
                                                    GTK_RESPONSE_CANCEL, accept, GTK_RESPONSE_ACCEPT, nullptr);
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    gtk_file_chooser_set_local_only(GTK_FILE_CHOOSER(dialog), TRUE);
    if (!gAppInfos.applicationFolder.path.empty())
        gtk_file_chooser_add_shortcut_folder(GTK_FILE_CHOOSER(dialog), gAppInfos.applicationFolder.path.c_str(), nullptr);
    return dialog;
}

// "*.png" matching any case of the ending: GTK's patterns are case-sensitive.
std::string any_case_pattern(const std::string& ending) {
    std::string pattern = "*.";
    for (char c : ending) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (std::isalpha(u) && u < 0x80) {
            pattern += '[';
            pattern += static_cast<char>(std::tolower(u));
            pattern += static_cast<char>(std::toupper(u));
            pattern += ']';
        } else if (c == '*' || c == '?' || c == '[' || c == ']') {
            pattern += '[';
            pattern += c;
            pattern += ']';
        } else {
            pattern += c;
        }
    }
    return pattern;
}

void add_filter(GtkWidget* dialog, const std::vector<std::string>& endings) {
    if (endings.empty()) return;
    GtkFileFilter* filter = gtk_file_filter_new();
    std::string name;
    for (const std::string& e : endings) {
        gtk_file_filter_add_pattern(filter, any_case_pattern(e).c_str());
        name += (name.empty() ? "" : ", ") + ("." + e);
    }
    gtk_file_filter_set_name(filter, name.c_str());
    gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(dialog), filter);
}

std::optional<std::string> run_dialog(GtkFileChooser* chooser) {
    std::optional<std::string> out;
    if (gtk_dialog_run(GTK_DIALOG(chooser)) == GTK_RESPONSE_ACCEPT) {
        if (char* path = gtk_file_chooser_get_filename(chooser)) {
            out = path;
            g_free(path);
        }
    }
    return out;
}

}  // namespace

std::optional<std::string> GtkFileDialogs::run(GtkWidget* dialog) {
    std::optional<std::string> out = (runner_ ? runner_ : run_dialog)(GTK_FILE_CHOOSER(dialog));
    gtk_widget_destroy(dialog);
    return out;
}

std::optional<std::string> GtkFileDialogs::askOpen(const std::string& prompt,
                                                   const std::vector<std::string>& extensions) {
    GtkWidget* dialog = new_chooser(prompt, GTK_FILE_CHOOSER_ACTION_OPEN, "_Open");
    add_filter(dialog, extensions);
    return run(dialog);
}

std::optional<std::string> GtkFileDialogs::askSave(const std::string& prompt, const std::string& extension,
                                                   const std::string& defaultName) {
    GtkWidget* dialog = new_chooser(prompt, GTK_FILE_CHOOSER_ACTION_SAVE, "_Save");
    gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(dialog), TRUE);
    gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(dialog), defaultName.c_str());
    if (!extension.empty()) add_filter(dialog, {extension});
    return run(dialog);
}

std::optional<std::string> GtkFileDialogs::askFolder(const std::string& prompt) {
    return run(new_chooser(prompt, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "_Choose"));
}

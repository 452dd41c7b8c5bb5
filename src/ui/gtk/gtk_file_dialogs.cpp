#include "ui/gtk/gtk_file_dialogs.h"

#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <vector>

#include "platform/app_infos.h"
#include "platform/file_access.h"
#include "platform/file_search.h"
#include "platform/mac_roman.h"
#include "platform/recent_files.h"
#include "platform/inner_loops.h"
#include "platform/message_boxes.h"
#include "ui/gtk/gtk_windows.h"
#include "ui/toolkit/event_loop_hooks.h"

namespace {

// The choosers open, the innermost last, and whether they (and those asked
// until the event loop is back at its top level) answer Cancel.
std::vector<GtkWidget*> gOpenChoosers;
bool gCancelChoosers = false;

// Said when GTK's chooser ends with no file and no Cancel.
constexpr const char* kNoFileGivenBack = "No file was chosen. Choose one again, or Cancel.";

bool is_folder(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

Rect area_rect(GtkWidget* area) {
    return Rect{0, 0, int16_t(std::min(gtk_widget_get_allocated_height(area), 32767)),
                int16_t(std::min(gtk_widget_get_allocated_width(area), 32767))};
}

bool inside(Rect r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// Moves the chooser to a location: the item's folder when parent is set and
// the item is a file, else the item (a folder is browsed, a file selected).
void set_location(GtkFileChooser* chooser, const std::string& item, bool parent) {
    if (item.empty()) return;
    if (is_folder(item)) gtk_file_chooser_set_current_folder(chooser, item.c_str());
    else if (parent) gtk_file_chooser_set_current_folder(chooser, std::filesystem::path(item).parent_path().c_str());
    else gtk_file_chooser_set_filename(chooser, item.c_str());
}

// A button of the custom area: a raised box, or a sunken one while pressed,
// with a folder (favourites) or a list (recent files) sign.
void draw_button(cairo_t* cr, Rect r, bool pressed, bool recent) {
    const double x = r.left, y = r.top, w = r.right - r.left, h = r.bottom - r.top;
    cairo_set_source_rgb(cr, pressed ? 0.62 : 0.86, pressed ? 0.62 : 0.86, pressed ? 0.66 : 0.88);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
    cairo_set_line_width(cr, 1);
    cairo_set_source_rgb(cr, 0.35, 0.35, 0.4);
    cairo_rectangle(cr, x + 0.5, y + 0.5, w - 1, h - 1);
    cairo_stroke(cr);
    if (recent) {
        for (int k = 0; k < 3; ++k) {
            cairo_move_to(cr, x + 8, y + 7.5 + 4 * k);
            cairo_line_to(cr, x + w - 8, y + 7.5 + 4 * k);
        }
        cairo_stroke(cr);
    } else {
        cairo_rectangle(cr, x + 8.5, y + 8.5, w - 17, h - 15);
        cairo_move_to(cr, x + 8.5, y + 8.5);
        cairo_line_to(cr, x + 12.5, y + 5.5);
        cairo_line_to(cr, x + 16.5, y + 8.5);
        cairo_stroke(cr);
    }
}

struct AreaState {
    GtkFileChooser* chooser = nullptr;
    int pressed = 0;  // 1 favourites, 2 recent files
};

AreaState* state_of(GtkWidget* area) { return static_cast<AreaState*>(g_object_get_data(G_OBJECT(area), "korvane-area")); }

// The preview procedure with the dialog's current item: in an open dialog
// the selection when there is one, in a save dialog nothing.
void call_preview(cairo_t* cr, Rect area, int16_t mode) {
    if (!gIOdata.preview) return;
    gIOdata.previewContext = reinterpret_cast<_cairo*>(cr);
    if (!gIOdata.saveFlag && gIOdata.selectionCount > 0)
        gIOdata.preview(xFile_getType(&gIOdata.selection), &gIOdata.selection, area, mode);
    else if (mode == 0 || gIOdata.saveFlag)
        gIOdata.preview(0, nullptr, area, mode);
    gIOdata.previewContext = nullptr;
}

// The frame a click's preview draws into, shown when the next begins or
// the click ends.
GtkWidget* gClickedArea = nullptr;
GdkDrawingContext* gClickFrame = nullptr;
cairo_region_t* gClickRegion = nullptr;

void end_click_frame() {
    if (gClickFrame) gdk_window_end_draw_frame(gtk_widget_get_window(gClickedArea), gClickFrame);
    if (gClickRegion) cairo_region_destroy(gClickRegion);
    gClickFrame = nullptr;
    gClickRegion = nullptr;
    gIOdata.previewContext = nullptr;
}

void redraw_during_click(Rect r) {
    end_click_frame();
    gdk_display_flush(gdk_display_get_default());
    GdkWindow* window = gClickedArea ? gtk_widget_get_window(gClickedArea) : nullptr;
    if (!window || !gtk_widget_is_drawable(gClickedArea) || r.right <= r.left || r.bottom <= r.top) return;
    const cairo_rectangle_int_t part{r.left, r.top, r.right - r.left, r.bottom - r.top};
    gClickRegion = cairo_region_create_rectangle(&part);
    gClickFrame = gdk_window_begin_draw_frame(window, gClickRegion);
    gIOdata.previewContext = reinterpret_cast<_cairo*>(gdk_drawing_context_get_cairo_context(gClickFrame));
}

gboolean on_area_draw(GtkWidget* area, cairo_t* cr, gpointer) {
    const Rect r = area_rect(area);
    AreaState* s = state_of(area);
    draw_button(cr, favourite_button_rect(r), s && s->pressed == 1, false);
    draw_button(cr, recent_button_rect(r), s && s->pressed == 2, true);
    call_preview(cr, r, 0);
    return TRUE;
}

gboolean on_area_press(GtkWidget* area, GdkEventButton* ev, gpointer) {
    if (ev->type != GDK_BUTTON_PRESS || ev->button != 1) return TRUE;
    if (AreaState* s = state_of(area)) file_dialog_custom_click(s->chooser, int(ev->x), int(ev->y));
    return TRUE;
}

// The dialog offers the area its allocation; an edge that falls short is
// asked for again.
void on_area_allocate(GtkWidget* area, GdkRectangle* a, gpointer) {
    int16_t right = int16_t(std::clamp(a->width, 0, 32767)), bottom = int16_t(std::clamp(a->height, 0, 32767));
    NavCustomizeArea(&right, &bottom);
    if (right > a->width || bottom > a->height) gtk_widget_set_size_request(area, right, bottom);
}

// The selection follows the chooser, for the preview.
void on_update_preview(GtkFileChooser* chooser, GtkWidget* area) {
    char* path = gtk_file_chooser_get_preview_filename(chooser);
    gIOdata.selectionCount = path ? 1 : 0;
    if (path) {
        gIOdata.selection = FSRef{path};
        g_free(path);
    }
    gtk_widget_queue_draw(area);
}

void add_custom_area(GtkWidget* dialog) {
    GtkWidget* area = gtk_drawing_area_new();
    auto* s = new AreaState;
    s->chooser = GTK_FILE_CHOOSER(dialog);
    g_object_set_data_full(G_OBJECT(area), "korvane-area", s, [](gpointer p) { delete static_cast<AreaState*>(p); });
    int16_t right = 0, bottom = 0;
    gIOdata.customRight = gIOdata.customBottom = 0;  // each dialog negotiates anew
    NavCustomizeArea(&right, &bottom);
    gtk_widget_set_size_request(area, right, bottom);
    gtk_widget_add_events(area, GDK_BUTTON_PRESS_MASK);
    g_signal_connect(area, "draw", G_CALLBACK(on_area_draw), nullptr);
    g_signal_connect(area, "button-press-event", G_CALLBACK(on_area_press), nullptr);
    g_signal_connect(area, "size-allocate", G_CALLBACK(on_area_allocate), nullptr);
    g_signal_connect(dialog, "update-preview", G_CALLBACK(on_update_preview), area);
    gtk_file_chooser_set_extra_widget(GTK_FILE_CHOOSER(dialog), area);
}

// GTK's chooser gives the keyboard to its location field as soon as Ctrl+L
// or a typed "/" asks for it, before that field is realized: a key coming
// in between met GTK's assertion. The field is made ready for it first.
gboolean realize_focus(GtkWidget* dialog, GdkEventKey*, gpointer) {
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(dialog));
    if (focus && gtk_widget_get_realized(dialog) && !gtk_widget_get_realized(focus)) gtk_widget_realize(focus);
    return FALSE;
}

GtkWidget* new_chooser(const std::string& prompt, GtkFileChooserAction action, const char* accept) {
    GtkWidget* dialog = gtk_file_chooser_dialog_new(prompt.empty() ? nullptr : prompt.c_str(), ui_gtk_dialog_parent(), action,
                                                    "_Cancel", GTK_RESPONSE_CANCEL, accept, GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    g_signal_connect(dialog, "key-press-event", G_CALLBACK(realize_focus), nullptr);
    g_signal_connect(dialog, "key-release-event", G_CALLBACK(realize_focus), nullptr);
    gtk_file_chooser_set_local_only(chooser, TRUE);
    std::vector<FSRef> favourites = gIOdata.favourites;
    if (favourites.empty()) favourites.push_back(gAppInfos.applicationFolder);
    for (const FSRef& f : favourites)
        if (!f.path.empty()) gtk_file_chooser_add_shortcut_folder(chooser, f.path.c_str(), nullptr);
    if (gIOdata.hasDefaultLocation) set_location(chooser, gIOdata.defaultLocation.path, gIOdata.parentFlag);
    if (gIOdata.preview) add_custom_area(dialog);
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

void add_filter(GtkWidget* dialog, const std::vector<std::string>& endings, const std::string& name) {
    if (endings.empty()) return;
    GtkFileFilter* filter = gtk_file_filter_new();
    for (const std::string& e : endings) gtk_file_filter_add_pattern(filter, any_case_pattern(e).c_str());
    gtk_file_filter_set_name(filter, name.c_str());
    gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(dialog), filter);
}

// An open dialog lists the files of its kind, named by their kind, and
// offers every file beside them (a file of the kind whose name lacks the
// ending is still reachable).
void add_open_filters(GtkWidget* dialog, const std::vector<std::string>& endings) {
    if (endings.empty()) return;
    add_filter(dialog, endings, open_filter_name(endings));
    GtkFileFilter* every = gtk_file_filter_new();
    gtk_file_filter_add_pattern(every, "*");
    gtk_file_filter_set_name(every, "All files");
    gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(dialog), every);
}

// Runs the chooser until it gives a file or is cancelled (its Cancel,
// Escape, its window closed, or the chooser destroyed). GTK may end it
// with no file: its Open confirmed while it checked a typed name whose
// folder changed meanwhile gives back none, and a chooser hidden from
// outside ends with no answer at all. Taken for a Cancel, the person who
// confirmed a name would see nothing open and no word: the program says
// so, and the chooser asks again.
std::optional<std::string> run_dialog(GtkFileChooser* chooser) {
    bool destroyed = false;
    const gulong watch = g_signal_connect(chooser, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer flag) {
                                              *static_cast<bool*>(flag) = true;
                                          }),
                                          &destroyed);
    std::optional<std::string> out;
    for (;;) {
        const int answer = gtk_dialog_run(GTK_DIALOG(chooser));
        if (destroyed || answer == GTK_RESPONSE_CANCEL || answer == GTK_RESPONSE_DELETE_EVENT) break;
        if (answer == GTK_RESPONSE_ACCEPT)
            if (char* path = gtk_file_chooser_get_filename(chooser)) {
                out = path;
                g_free(path);
                break;
            }
        alert_user_text(kNoFileGivenBack);
        // Quit while the alert stood answers the chooser Cancel.
        if (destroyed || gCancelChoosers) break;
    }
    if (!destroyed) g_signal_handler_disconnect(chooser, watch);
    return out;
}

constexpr const char* kTypedFolderKey = "korvane-typed-folder";

// In a folder chooser, a folder typed into the location field (Ctrl+L) and
// Return chooses it: GTK would only go into it, with nothing selected.
gboolean on_folder_key(GtkWidget* dialog, GdkEventKey* ev, gpointer) {
    if (ev->keyval != GDK_KEY_Return && ev->keyval != GDK_KEY_KP_Enter && ev->keyval != GDK_KEY_ISO_Enter) return FALSE;
    // Once chosen, the chooser's fields are going: its key up reaches none.
    if (g_object_get_data(G_OBJECT(dialog), kTypedFolderKey)) return TRUE;
    if (ev->type != GDK_KEY_PRESS) return FALSE;
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(dialog));
    if (!focus || !GTK_IS_ENTRY(focus)) return FALSE;
    std::string typed = gtk_entry_get_text(GTK_ENTRY(focus));
    if (typed.empty()) return FALSE;
    if (typed[0] == '~') typed = std::string(g_get_home_dir()) + typed.substr(1);
    std::filesystem::path folder(typed);
    if (folder.is_relative()) {
        char* current = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(dialog));
        folder = std::filesystem::path(current ? current : "") / folder;
        g_free(current);
    }
    folder = folder.lexically_normal();
    std::string chosen = folder.string();
    while (chosen.size() > 1 && chosen.back() == '/') chosen.pop_back();
    if (!is_folder(chosen)) return FALSE;
    g_object_set_data_full(G_OBJECT(dialog), kTypedFolderKey, g_strdup(chosen.c_str()), g_free);
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    return TRUE;
}

}  // namespace

GtkWidget* file_dialog_custom_area(GtkFileChooser* chooser) {
    GtkWidget* extra = gtk_file_chooser_get_extra_widget(chooser);
    return extra && state_of(extra) ? extra : nullptr;
}

void file_dialog_custom_click(GtkFileChooser* chooser, int x, int y) {
    GtkWidget* area = file_dialog_custom_area(chooser);
    if (!area) return;
    AreaState* s = state_of(area);
    const Rect r = area_rect(area);
    gIOdata.clickX = int16_t(x);
    gIOdata.clickY = int16_t(y);
    auto press = [&](int which) {
        s->pressed = which;
        gtk_widget_queue_draw(area);
    };
    FSRef folder;
    if (inside(recent_button_rect(r), x, y)) {
        press(2);
        const int16_t chosen = App_frefinfosPopUp();
        if (recent_entry_location(chosen, &folder))
            set_location(chooser, folder.path, gAppInfos.recent[chosen - 1].folderFlag != 0);
        press(0);
    } else if (inside(favourite_button_rect(r), x, y)) {
        press(1);
        if (favourite_location(PopUpFavoriteDir(), &folder)) set_location(chooser, folder.path, false);
        press(0);
    } else if (gIOdata.preview) {
        // The preview procedure may change the save dialog's name.
        if (gIOdata.saveFlag) {
            char* name = gtk_file_chooser_get_current_name(chooser);
            gIOdata.selection = FSRef{name ? name : ""};
            g_free(name);
            gIOdata.preview(0, &gIOdata.selection, r, 1);
            gtk_file_chooser_set_current_name(chooser, gIOdata.selection.path.c_str());
        } else if (gIOdata.selectionCount > 0) {
            // The preview may draw while the click lasts (a sound plays
            // under its playing picture).
            gClickedArea = area;
            gIOdata.previewRedraw = redraw_during_click;
            gIOdata.preview(xFile_getType(&gIOdata.selection), &gIOdata.selection, r, 1);
            gIOdata.previewRedraw = nullptr;
            end_click_frame();
            gClickedArea = nullptr;
        }
        gtk_widget_queue_draw(area);
    }
}

std::optional<std::string> GtkFileDialogs::run(GtkWidget* dialog) {
    if (gCancelChoosers) {
        gtk_widget_destroy(dialog);
        return std::nullopt;
    }
    gOpenChoosers.push_back(dialog);
    std::optional<std::string> out;
    {
        // Quit answers the chooser Cancel, and those the task that opened
        // it opens before it ends.
        const InnerLoopScope loop(InnerLoop::kFileChooser, nullptr, [] { ui_gtk_cancel_choosers(); });
        out = (runner_ ? runner_ : run_dialog)(GTK_FILE_CHOOSER(dialog));
    }
    std::erase(gOpenChoosers, dialog);
    if (gCancelChoosers) out.reset();
    if (const auto* typed = static_cast<const char*>(g_object_get_data(G_OBJECT(dialog), kTypedFolderKey))) out = typed;
    gtk_widget_destroy(dialog);
    return out;
}

std::optional<std::string> GtkFileDialogs::askOpen(const std::string& prompt,
                                                   const std::vector<std::string>& extensions) {
    GtkWidget* dialog = new_chooser(prompt, GTK_FILE_CHOOSER_ACTION_OPEN, "_Open");
    add_open_filters(dialog, extensions);
    return run(dialog);
}

std::optional<std::string> GtkFileDialogs::askSave(const std::string& prompt, const std::string& extension,
                                                   const std::string& defaultName) {
    GtkWidget* dialog = new_chooser(prompt, GTK_FILE_CHOOSER_ACTION_SAVE, "_Save");
    gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(dialog), TRUE);
    // A default file (not its folder) selects it; the name proposed wins.
    gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(dialog), defaultName.c_str());
    if (!extension.empty()) add_filter(dialog, {extension}, "." + extension);
    return run(dialog);
}

std::optional<std::string> GtkFileDialogs::askFolder(const std::string& prompt) {
    GtkWidget* dialog = new_chooser(prompt, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "_Choose");
    g_signal_connect(dialog, "key-press-event", G_CALLBACK(on_folder_key), nullptr);
    g_signal_connect(dialog, "key-release-event", G_CALLBACK(on_folder_key), nullptr);
    return run(dialog);
}

bool ui_gtk_choosers_open() { return !gOpenChoosers.empty(); }

bool ui_gtk_cancel_choosers() {
    if (gOpenChoosers.empty()) return false;
    gCancelChoosers = true;
    for (GtkWidget* dialog : gOpenChoosers) gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
    const auto endCancelling = [] { gCancelChoosers = false; };
    if (gTopLevelIdleHook) gTopLevelIdleHook(endCancelling);
    else gCancelChoosers = false;
    return true;
}

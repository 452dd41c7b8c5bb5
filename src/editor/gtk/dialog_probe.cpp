#include "editor/gtk/dialog_probe.h"

#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "colour/drawn_texts.h"
#include "platform/four_char_code.h"
#include "ui/gtk/gtk_windows.h"
#include "ui/toolkit/dialog_frame.h"
#include "ui/toolkit/item_container.h"
#include "ui/toolkit/item_records.h"
#include "ui/toolkit/uitem.h"

namespace {

const char* title_of(GtkWindow* w) {
    const char* t = gtk_window_get_title(w);
    return t ? t : "";
}

// A pop-up item shows its choice as text: drawn again, it must note one
// inside its box.
bool popup_draws_text(uiset* items, short n) {
    std::vector<DrawnText>& texts = drawn_texts();
    const size_t before = texts.size();
    items->Drawuitem(n);
    const Rect r = items->GetuitemBox(n);
    bool drawn = false;
    for (size_t k = before; k < texts.size(); ++k) {
        const DrawnText& t = texts[k];
        drawn = drawn || (t.inkRight > r.left && t.inkLeft < r.right && t.inkBottom > r.top && t.inkTop < r.bottom &&
                          !t.text.empty());
    }
    texts.resize(before);  // the probe's own drawing is no news of the window
    return drawn;
}

void probe_widgets(FILE* f, GtkWidget* w, const char* title) {
    if (!gtk_widget_get_visible(w)) return;
    if (GTK_IS_LABEL(w) && gtk_widget_get_mapped(w) && gtk_label_get_ellipsize(GTK_LABEL(w)) == PANGO_ELLIPSIZE_NONE) {
        int width = 0, height = 0;
        pango_layout_get_pixel_size(gtk_label_get_layout(GTK_LABEL(w)), &width, &height);
        GtkAllocation a;
        gtk_widget_get_allocation(w, &a);
        if (width > a.width || height > a.height)
            std::fprintf(f, "cutlabel %s\t%s\n", title, gtk_label_get_text(GTK_LABEL(w)));
    }
    if (GTK_IS_COMBO_BOX(w) && gtk_widget_get_mapped(w)) {
        GtkTreeModel* model = gtk_combo_box_get_model(GTK_COMBO_BOX(w));
        if (!model || gtk_tree_model_iter_n_children(model, nullptr) == 0) std::fprintf(f, "emptycombo %s\n", title);
    }
    if (GTK_IS_CONTAINER(w)) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(w));
        for (GList* c = children; c; c = c->next) probe_widgets(f, GTK_WIDGET(c->data), title);
        g_list_free(children);
    }
}

// The labelled buttons of a dialog made of GTK's own widgets (a file
// chooser), on the screen, their mnemonics' underscores left out.
void probe_buttons(FILE* f, GtkWidget* w, GtkWidget* top) {
    if (!gtk_widget_get_mapped(w)) return;
    if (GTK_IS_BUTTON(w) && gtk_button_get_label(GTK_BUTTON(w))) {
        int x = 0, y = 0, ox = 0, oy = 0;
        gtk_widget_translate_coordinates(w, top, 0, 0, &x, &y);
        gdk_window_get_origin(gtk_widget_get_window(top), &ox, &oy);
        GtkAllocation a;
        gtk_widget_get_allocation(w, &a);
        std::string label = gtk_button_get_label(GTK_BUTTON(w));
        std::erase(label, '_');
        std::fprintf(f, "dialogbutton %d %d %d %d %s\n", oy + y, ox + x, oy + y + a.height, ox + x + a.width, label.c_str());
    }
    if (GTK_IS_CONTAINER(w)) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(w));
        for (GList* c = children; c; c = c->next) probe_buttons(f, GTK_WIDGET(c->data), top);
        g_list_free(children);
    }
}

// The location field of GTK's file chooser (its own entry class), shown.
GtkWidget* location_field(GtkWidget* w) {
    if (!gtk_widget_get_mapped(w)) return nullptr;
    if (GTK_IS_ENTRY(w) && std::string(G_OBJECT_TYPE_NAME(w)) == "GtkFileChooserEntry") return w;
    GtkWidget* found = nullptr;
    if (GTK_IS_CONTAINER(w)) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(w));
        for (GList* c = children; c && !found; c = c->next) found = location_field(GTK_WIDGET(c->data));
        g_list_free(children);
    }
    return found;
}

// A file chooser's filters, the one in use first, and the files of its
// folder that the one in use lists.
void probe_chooser(FILE* f, GtkWindow* w) {
    if (!GTK_IS_FILE_CHOOSER(w)) return;
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(w);
    GtkFileFilter* current = gtk_file_chooser_get_filter(chooser);
    if (current) std::fprintf(f, "dialogfilter %s\n", gtk_file_filter_get_name(current));
    GSList* filters = gtk_file_chooser_list_filters(chooser);
    for (GSList* l = filters; l; l = l->next)
        if (l->data != current) std::fprintf(f, "dialogfilter %s\n", gtk_file_filter_get_name(GTK_FILE_FILTER(l->data)));
    g_slist_free(filters);
    gchar* folder = gtk_file_chooser_get_current_folder(chooser);
    if (!folder) return;
    if (GDir* dir = g_dir_open(folder, 0, nullptr)) {
        while (const char* name = g_dir_read_name(dir)) {
            GtkFileFilterInfo info{};
            info.contains = GTK_FILE_FILTER_DISPLAY_NAME;
            info.display_name = name;
            if (!current || gtk_file_filter_filter(current, &info)) std::fprintf(f, "dialogshows %s\n", name);
        }
        g_dir_close(dir);
    }
    g_free(folder);
}

}  // namespace

void probe_dialogs(FILE* f) {
    GList* windows = gtk_window_list_toplevels();
    for (GList* l = windows; l; l = l->next) {
        GtkWindow* w = GTK_WINDOW(l->data);
        if (!gtk_widget_get_mapped(GTK_WIDGET(w))) continue;
        const char* title = title_of(w);
        probe_widgets(f, GTK_WIDGET(w), title);
        if (gtk_window_get_window_type(w) == GTK_WINDOW_POPUP || !gtk_window_get_modal(w)) continue;
        std::fprintf(f, "dialog %s\n", title);
        probe_buttons(f, GTK_WIDGET(w), GTK_WIDGET(w));
        // The folder a file chooser shows.
        if (GTK_IS_FILE_CHOOSER(w)) {
            gchar* folder = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(w));
            std::fprintf(f, "chooserfolder %s\n", folder ? folder : "");
            g_free(folder);
            // The text of a save chooser's name field.
            if (gtk_file_chooser_get_action(GTK_FILE_CHOOSER(w)) == GTK_FILE_CHOOSER_ACTION_SAVE) {
                gchar* name = gtk_file_chooser_get_current_name(GTK_FILE_CHOOSER(w));
                std::fprintf(f, "choosername %s\n", name ? name : "");
                g_free(name);
            }
            // The text of an open chooser's location field while it has the
            // keyboard (typing elsewhere fills its search field, which opens
            // nothing): read, never set. And what has the keyboard.
            GtkWidget* focus = gtk_window_get_focus(w);
            if (gtk_file_chooser_get_action(GTK_FILE_CHOOSER(w)) == GTK_FILE_CHOOSER_ACTION_OPEN && focus &&
                focus == location_field(GTK_WIDGET(w)))
                std::fprintf(f, "chooserlocation %s\n", gtk_entry_get_text(GTK_ENTRY(focus)));
            std::fprintf(f, "chooserfocus %s\n", focus ? G_OBJECT_TYPE_NAME(focus) : "");
            // What it selects: an open chooser selects the first file it lists.
            GSList* selected = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(w));
            for (GSList* s = selected; s; s = s->next) std::fprintf(f, "chooserselected %s\n", static_cast<char*>(s->data));
            g_slist_free_full(selected, g_free);
        }
        probe_chooser(f, w);
        auto* dialog = dynamic_cast<IBbasedlog*>(static_cast<Edoc*>(g_object_get_data(G_OBJECT(w), "korvane-edoc")));
        if (!dialog || !dialog->items || !drawn_texts_recorded()) continue;
        uiset* items = dialog->items;
        // Its items on the screen, as the document window's are reported.
        int x = 0, y = 0;
        if (GtkWidget* canvas = edoc_gtk_canvas(dialog); canvas && gtk_widget_get_window(canvas))
            gdk_window_get_origin(gtk_widget_get_window(canvas), &x, &y);
        const Rect c = items->cancelRect;
        if (c.right > c.left) std::fprintf(f, "dialogcancel %d %d %d %d\n", c.top + y, c.left + x, c.bottom + y, c.right + x);
        // Its OK: the picture of the frame, or the item that sends 'ok  '.
        Rect ok = items->okRect;
        for (short n = 0; n < items->count && ok.right <= ok.left; ++n) {
            uitem* item = items->Getuitem(n);
            if (item && item->GetOpcode() == int32_t(fourcc("ok  ")) && item->info.state != 2 &&
                items->isinlayer(item->info.layer))
                ok = items->GetuitemBox(n);
        }
        if (ok.right > ok.left) std::fprintf(f, "dialogok %d %d %d %d\n", ok.top + y, ok.left + x, ok.bottom + y, ok.right + x);
        for (short n = 0; n < items->count; ++n) {
            const Rect r = items->GetuitemBox(n);
            std::fprintf(f, "dialogitem %d %d %d %d %d\n", n, r.top + y, r.left + x, r.bottom + y, r.right + x);
        }
        for (short n = 0; n < items->count; ++n) {
            const uitem* item = items->Getuitem(n);
            if (!item || item->info.kind != kItemPopMenu || item->info.state == 2) continue;
            if (!items->isinlayer(item->info.layer)) continue;
            const Rect r = item->info.rect;
            if (r.right <= r.left || r.bottom <= r.top) continue;
            if (!popup_draws_text(items, n)) std::fprintf(f, "emptypopup %s\t%d\n", title, int(n));
        }
    }
    g_list_free(windows);
}

// korvane-window-shot TITLE OUT.png [SECONDS]: waits for a window whose
// title begins with TITLE on the X display, then for its picture to stop
// changing (a render in progress), and writes that picture as a PNG. The
// metainfo's screenshots are taken of the programs this way
// (`make screenshots`). Exit 0 written, 1 no such window in time, 2 usage.
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The first window in the tree under `w` whose name begins with `title`.
Window find_titled(Display* d, Window w, const char* title) {
    char* name = nullptr;
    if (XFetchName(d, w, &name) && name) {
        const bool match = std::strncmp(name, title, std::strlen(title)) == 0;
        XFree(name);
        if (match) return w;
    }
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &count)) return 0;
    Window found = 0;
    for (unsigned k = 0; k < count && !found; ++k) found = find_titled(d, children[k], title);
    if (children) XFree(children);
    return found;
}

GdkPixbuf* capture(GdkDisplay* display, Window w) {
    GdkWindow* window = gdk_x11_window_foreign_new_for_display(display, w);
    if (!window) return nullptr;
    GdkPixbuf* picture =
        gdk_pixbuf_get_from_window(window, 0, 0, gdk_window_get_width(window), gdk_window_get_height(window));
    g_object_unref(window);
    return picture;
}

bool same(GdkPixbuf* a, GdkPixbuf* b) {
    if (!a || !b || gdk_pixbuf_get_width(a) != gdk_pixbuf_get_width(b) ||
        gdk_pixbuf_get_height(a) != gdk_pixbuf_get_height(b) || gdk_pixbuf_get_rowstride(a) != gdk_pixbuf_get_rowstride(b))
        return false;
    gsize na = 0, nb = 0;
    const guint8* pa = gdk_pixbuf_read_pixels(a);
    const guint8* pb = gdk_pixbuf_read_pixels(b);
    na = gdk_pixbuf_get_byte_length(a);
    nb = gdk_pixbuf_get_byte_length(b);
    return na == nb && std::memcmp(pa, pb, na) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: korvane-window-shot TITLE OUT.png [SECONDS]\n");
        return 2;
    }
    const double seconds = argc == 4 ? std::atof(argv[3]) : 60;
    gdk_set_allowed_backends("x11");
    if (!gtk_init_check(&argc, &argv)) {
        std::fprintf(stderr, "korvane-window-shot: no X display\n");
        return 1;
    }
    GdkDisplay* display = gdk_display_get_default();
    Display* x = gdk_x11_display_get_xdisplay(display);
    const gint64 end = g_get_monotonic_time() + gint64(seconds * 1e6);
    GdkPixbuf* last = nullptr;
    while (g_get_monotonic_time() < end) {
        g_usleep(500000);
        const Window w = find_titled(x, DefaultRootWindow(x), argv[1]);
        if (!w) continue;
        GdkPixbuf* now = capture(display, w);
        // Unchanged over half a second: the window is drawn.
        if (same(last, now)) {
            GError* error = nullptr;
            const bool saved = gdk_pixbuf_save(now, argv[2], "png", &error, nullptr);
            if (!saved) std::fprintf(stderr, "korvane-window-shot: %s\n", error->message);
            return saved ? 0 : 1;
        }
        if (last) g_object_unref(last);
        last = now;
    }
    std::fprintf(stderr, "korvane-window-shot: no steady window titled '%s'\n", argv[1]);
    return 1;
}

// korvane-ui-demo: the window classes on screen. A document window from the
// demo layout with its status line; clicking the "Button" item opens a frame
// dialog (OK and Cancel below the items), the "Field" item the dialog of
// "Dialogs.ui" with its icon buttons, the "Picture" item a temporary window
// for a second. Right of them the display variants of text items, picture
// buttons and boxes and a custom item: buttons light under the pointer,
// show pressed while held and send their command on the press, which the
// demo prints as a "command" line; the custom item shows where the pointer
// is over it and prints each click on it as a "custom click" line. Below the
// items, a curve strip of 24 values: dragging draws them under the mouse
// (Shift moves one sample), the pointer over it is the vertical-drag cursor,
// and each drag prints the values as a "curve" line. Closing the window ends
// the demo.
//   korvane-ui-demo LAYOUT_SOURCE RESOURCES_FOLDER
#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "effects/effects_startup.h"
#include "layout_tool.h"
#include "platform/app_infos.h"
#include "platform/four_char_code.h"
#include "ui/gtk/gtk_windows.h"
#include "ui/toolkit/curve_drawing.h"
#include "ui/toolkit/cursors.h"
#include "ui/toolkit/dialog_frame.h"
#include "ui/toolkit/icon_button.h"
#include "ui/toolkit/interface_startup.h"
#include "ui/toolkit/temp_window.h"
#include "ui/toolkit/twindow.h"

namespace {

constexpr short kDemoLayout = 128;
constexpr short kButtonItem = 2, kFieldItem = 3, kPictureItem = 4;
// The variants' items: text variant 1 (its string's entry is the demo's
// choice), box variant 10 (it shows the demo's picture) and the custom item.
constexpr short kListTextItem = 16, kPictureBoxItem = 34, kCustomItem = 35;
constexpr short kListTextEntry = 2;

const unsigned char kStatus[] = "\x1E" "Click Button, Field or Picture";

// The curve strip under the layout's items.
constexpr Rect kStrip{300, 10, 390, 410};
constexpr short kStripValues = 24;
constexpr short kVerticalDragCursor = 133;
constexpr normalcolor kStripCurve{255, 250, 220, 40}, kStripBackground{255, 30, 40, 50};

bool in_strip(Point p) {
    return p.h >= kStrip.left && p.h < kStrip.right && p.v >= kStrip.top && p.v < kStrip.bottom;
}

struct FrameDialog : IBbasedlog {
    FrameDialog() : IBbasedlog(kDemoLayout, 4, 1, 0) {}
    long mouse(Point where) override {
        if (!Act(where, &answer)) return 0;
        QuitAppModalLoopForWindow();
        return 1;
    }
};

void run_frame_dialog() {
    FrameDialog d;
    if (!d.items || !d.host) return;
    d.Center32Window();
    d.host->show();
    d.InstallHandler();
    d.openContext();
    d.Draw();
    d.RunAppModalLoopForWindow();
    std::printf("frame dialog answered %d\n", d.answer);
    std::fflush(stdout);
}

void run_nib_dialog() {
    IBbasedlog d(0, "Demo");
    if (!d.host) return;
    d.InstallHandler(XHVEventHandlerProc);
    d.answer = 0;
    d.Center32Window();
    d.host->show();
    d.RunAppModalLoopForWindow();
    std::printf("nib dialog answered %d\n", d.answer);
    std::fflush(stdout);
}

void show_temp_window() {
    Rect r{0, 0, 120, 240};
    IBPopUpdlog* w = OpenTempWindow(10, &r, 3, 0);
    g_timeout_add(1000, [](gpointer p) -> gboolean {
        delete static_cast<IBPopUpdlog*>(p);
        return G_SOURCE_REMOVE;
    }, w);
}

// Every command the items send, as its four characters when it is a
// four-character code.
int16_t print_command(Edoc*, int32_t command, char*) {
    const uint32_t c = uint32_t(command);
    const char text[5] = {char(c >> 24), char(c >> 16), char(c >> 8), char(c), 0};
    if (std::all_of(text, text + 4, [](char k) { return k >= 32 && k < 127; })) std::printf("command %s\n", text);
    else std::printf("command %d\n", int(command));
    std::fflush(stdout);
    return 0;
}

// The custom item: a dark panel with a ring where the pointer last was over
// it; clicks are printed.
struct CustomPanel {
    Point pointer{-1, -1};
};
CustomPanel gPanel;

void custom_panel(e_uiteminfos* item, char* data, short message, Point* p) {
    auto* window = reinterpret_cast<TWindow*>(data);
    if (message == 0 && p) {
        std::printf("custom click %d %d\n", p->h, p->v);
        std::fflush(stdout);
    } else if (message == 10 && p && window->items) {
        gPanel.pointer = *p;
        window->items->Drawuitem(kCustomItem);
    } else if (message == 1 && window->ctx) {
        cairo_t* c = window->ctx;
        const Rect r = item->rect;
        cairo_save(c);
        cairo_rectangle(c, r.left + 1, r.top + 1, r.right - r.left - 2, r.bottom - r.top - 2);
        cairo_clip(c);
        cairo_set_source_rgb(c, item->colour1.red / 255.0, item->colour1.green / 255.0, item->colour1.blue / 255.0);
        cairo_paint(c);
        if (gPanel.pointer.h >= 0) {
            cairo_set_source_rgb(c, 0.98, 0.86, 0.16);
            cairo_set_line_width(c, 2);
            cairo_arc(c, gPanel.pointer.h, gPanel.pointer.v, 8, 0, 2 * M_PI);
            cairo_stroke(c);
        }
        cairo_restore(c);
    }
}

struct DemoWindow : TWindow {
    double curve[kStripValues];
    cairo_surface_t* boxPicture = nullptr;
    DemoWindow(const std::filesystem::path& resources)
        : TWindow(6, 0, Rect{60, 60, 480, 1080}, kDemoLayout, false) {
        for (int k = 0; k < kStripValues; ++k) curve[k] = 0.5 + 0.3 * std::sin(k * 0.5);
        if (!items) return;
        items->SetCallBackCmdptr(print_command, nullptr);
        if (uitem* text = items->Getuitem(kListTextItem)) text->info.classWord = kListTextEntry;
        boxPicture = cairo_image_surface_create_from_png((resources / "DefaultPicture.png").c_str());
        if (auto* box = dynamic_cast<uitem_Box*>(items->Getuitem(kPictureBoxItem))) box->imageReference = &boxPicture;
        items->SetCustomProc(kCustomItem, custom_panel);
    }
    ~DemoWindow() override {
        if (items) items->Killuiset();
        cairo_surface_destroy(boxPicture);
    }
    void Draw() override {
        TWindow::Draw();
        if (!ctx || !items) return;
        items->Draw(&portBounds);
        dvector_normdrawEdit(this, curve, kStripValues, kStrip, kStripCurve, kStripBackground, nullptr);
        TextDisplay(kStatus, normalcolor{255, 40, 40, 60}, normalcolor{255, 240, 240, 240});
    }
    void Idle(Point where) override {
        DChangeCursor(in_strip(where) ? kVerticalDragCursor : 0);
        if (!items) return;
        openContext();
        items->PreHilite(where);
        items->IdleHit(where, items->hover);
    }
    long Act(Point where) override {
        openContext();
        if (in_strip(where)) {
            dvector_normdrawEdit(this, curve, kStripValues, kStrip, kStripCurve, kStripBackground, &where);
            std::printf("curve");
            for (double v : curve) std::printf(" %.17g", v);
            std::printf("\n");
            std::fflush(stdout);
            return 0;
        }
        const short n = items ? items->Act(where) : -1;
        if (n == kButtonItem) run_frame_dialog();
        if (n == kFieldItem) run_nib_dialog();
        if (n == kPictureItem) show_temp_window();
        return 0;
    }
};

int16_t demo_command(Edoc*, int32_t command, char*) {
    if (command == int32_t(fourcc("clos"))) gtk_main_quit();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    ui_gtk_start(&argc, &argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: korvane-ui-demo LAYOUT_SOURCE RESOURCES_FOLDER\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LayoutSource source;
    std::string error;
    if (!parse_layout_source(text, &source, &error)) {
        std::fprintf(stderr, "korvane-ui-demo: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    // The demo's resources: the layout as layout 128 beside the dialog file.
    std::string pattern = (std::filesystem::temp_directory_path() / "korvane-ui-demo-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 1;
    const std::filesystem::path folder = pattern;
    const std::vector<uint8_t> bytes = write_layout_file(source);
    std::ofstream(folder / "UI_128", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    std::error_code ec;
    std::filesystem::copy_file(std::filesystem::path(argv[2]) / "Dialogs.ui", folder / "Dialogs.ui", ec);
    gAppInfos.resourcesFolder = FSRef{folder.string()};
    load_interface_pictures(FSRef{argv[2]});  // the icons of the shipped sheets
    CIEffect_PreloadFiltersFrom(argv[2]);     // the radial and texture boxes

    auto window = std::make_unique<DemoWindow>(argv[2]);
    if (!window->host) return 1;
    window->callback = demo_command;
    window->Show();
    window->openContext();
    gtk_main();
    window.reset();
    std::filesystem::remove_all(folder, ec);
    return 0;
}

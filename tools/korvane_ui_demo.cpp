// korvane-ui-demo: the window classes on screen. A document window from the
// demo layout with its status line; clicking the "Button" item opens a frame
// dialog (OK and Cancel below the items), the "Field" item the dialog of
// "Dialogs.ui" with its icon buttons, the "Picture" item a temporary window
// for a second, the "Controls" button the controls window (the layout
// controls.layout.txt beside the demo layout, its pictures beside it): every
// ordinary control bound to a variable of its own, the values shown in its
// status line and printed as a "values" line after each change, and each
// button's command printed as a "command" line. Right of the first items the
// display variants of text items, picture buttons and boxes and a custom
// item: buttons light under the pointer, show pressed while held and send
// their command on the press, which the demo prints as a "command" line; the
// custom item shows where the pointer is over it and prints each click on it
// as a "custom click" line. Below the items, a curve strip of 24 values:
// dragging draws them under the mouse (Shift moves one sample), the pointer
// over it is the vertical-drag cursor, and each drag prints the values as a
// "curve" line. The "Pop-ups and colours" button opens the window of
// popups.layout.txt: every pop-up, swatch, gradation and vector pad bound to
// a variable of its own, the values in its status line and printed as a
// "popups" line after each change. Closing the demo window ends the demo.
//   korvane-ui-demo LAYOUT_SOURCE RESOURCES_FOLDER
#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

#include "effects/effects_startup.h"
#include "layout_tool.h"
#include "platform/app_infos.h"
#include "platform/four_char_code.h"
#include "ui/gtk/gtk_popup_menu.h"
#include "ui/gtk/gtk_windows.h"
#include "ui/toolkit/popup_menus.h"
#include "ui/toolkit/curve_drawing.h"
#include "ui/toolkit/cursors.h"
#include "ui/toolkit/dialog_frame.h"
#include "ui/toolkit/icon_button.h"
#include "ui/toolkit/interface_startup.h"
#include "ui/toolkit/temp_window.h"
#include "ui/toolkit/twindow.h"

namespace {

constexpr short kDemoLayout = 128;
constexpr short kControlsLayout = 129;
constexpr short kPopUpsLayout = 130;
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

// The variables of the controls window, one per control.
struct ControlValues {
    double real = 0.25, logValue = 1, field = 0.5, typed = 0, bar = 0.5;
    int32_t integer = 0, rail = 10;
    float floatValue = 2.5f;
    int16_t arrows = 10, pictures = 40;
    int16_t check = 0, states = 0, shown = 0, icon = 0, selector = 0;
    int16_t radio = 0, radioPictures = 0, ring = 0, list = 0;
    unsigned char text[64] = "\007edit me";
};

// Item numbers of controls.layout.txt.
enum ControlItem : short {
    kReal = 1, kLog, kInteger, kFloat, kArrows, kField, kTyped, kBar, kPictures, kRail,
    kText = 13, kCheck = 15, kStates, kShown, kIcon, kSelector, kRadio, kRadioPictures, kRing = 23, kList,
};

int16_t controls_command(Edoc* window, int32_t command, char*);

// A window of bound items: prints its values line after each change and
// shows its values in the status line.
struct ValuesWindow : TWindow {
    using TWindow::TWindow;
    std::string lastReport;
    virtual std::string report() const = 0;
    virtual std::string status() const = 0;
    void showStatus() {
        const std::string line = status().substr(0, 255);
        unsigned char text[256];
        text[0] = static_cast<unsigned char>(line.size());
        std::memcpy(text + 1, line.data(), line.size());
        TextDisplay(text, normalcolor{255, 40, 40, 60}, normalcolor{255, 240, 240, 240});
    }
    void reportChange() {
        const std::string now = report();
        if (now == lastReport) return;
        lastReport = now;
        std::printf("%s\n", now.c_str());
        std::fflush(stdout);
        if (ctx) showStatus();
    }
    void Draw() override {
        TWindow::Draw();
        if (!ctx || !items) return;
        items->Draw(&portBounds);
        showStatus();
    }
};

struct ControlsWindow : ValuesWindow {
    ControlValues v;
    ControlsWindow() : ValuesWindow(6, 0, Rect{80, 560, 390, 1320}, kControlsLayout, false) {
        callback = controls_command;
        bind();
    }
    void bind() {
        if (!items) return;
        const std::pair<short, void*> bound[] = {
            {kReal, &v.real}, {kLog, &v.logValue}, {kInteger, &v.integer}, {kFloat, &v.floatValue},
            {kArrows, &v.arrows}, {kField, &v.field}, {kTyped, &v.typed}, {kBar, &v.bar},
            {kPictures, &v.pictures}, {kRail, &v.rail}, {kText, v.text}, {kCheck, &v.check},
            {kStates, &v.states}, {kShown, &v.shown}, {kIcon, &v.icon}, {kSelector, &v.selector},
            {kRadio, &v.radio}, {kRadioPictures, &v.radioPictures}, {kRing, &v.ring}, {kList, &v.list},
        };
        for (const auto& [item, variable] : bound) items->SetuitemDataPointer(item, static_cast<char*>(variable));
        items->SetCallBackCmdptr(controls_command, nullptr);
    }
    std::string text() const { return std::string(reinterpret_cast<const char*>(v.text + 1), v.text[0]); }
    // The values line printed after each change.
    std::string report() const override {
        char line[512];
        std::snprintf(line, sizeof line,
                      "values real=%.17g log=%.17g integer=%d float=%.9g arrows=%d field=%.17g typed=%.17g bar=%.17g "
                      "pictures=%d rail=%d check=%d states=%d shown=%d icon=%d selector=%d radio=%d "
                      "radioPictures=%d ring=%d list=%d text=%s",
                      v.real, v.logValue, int(v.integer), double(v.floatValue), int(v.arrows), v.field, v.typed,
                      v.bar, int(v.pictures), int(v.rail), int(v.check), int(v.states), int(v.shown), int(v.icon),
                      int(v.selector), int(v.radio), int(v.radioPictures), int(v.ring), int(v.list), text().c_str());
        return line;
    }
    // The status line: every bound value, briefly.
    std::string status() const override {
        char line[256];
        std::snprintf(line, sizeof line, "%.4g %.4g %d %.3g | %d %.3g %.4g | %.3g %d %d | %d%d%d%d%d | %d %d %d %d | %s",
                      v.real, v.logValue, int(v.integer), double(v.floatValue), int(v.arrows), v.field, v.typed, v.bar,
                      int(v.pictures), int(v.rail), int(v.check), int(v.states), int(v.shown), int(v.icon),
                      int(v.selector), int(v.radio), int(v.radioPictures), int(v.ring), int(v.list), text().c_str());
        return line;
    }
    long Act(Point where) override {
        openContext();
        // Keys go to the window last clicked, with or without a window manager.
        if (host && !host->isFront()) host->takeFocus();
        if (items) items->Act(where);
        reportChange();
        return 0;
    }
    long Key(signed char c) override {
        const long r = TWindow::Key(c);
        reportChange();
        return r;
    }
    void reset() {
        v = ControlValues{};
        if (items) items->DrawFlush(&portBounds);
        if (ctx) showStatus();
        reportChange();
    }
};

ControlsWindow* gControls = nullptr;

int16_t controls_command(Edoc* window, int32_t command, char*) {
    auto* controls = static_cast<ControlsWindow*>(window);
    if (command == int32_t(fourcc("clos")) || command == int32_t(fourcc("cwin"))) {
        // The window goes once the click that closed it is over.
        if (controls == gControls) gControls = nullptr;
        Edoc_DeleteLater(window);
        return 0;
    }
    if (command == int32_t(fourcc("helo")) || command == int32_t(fourcc("rset"))) {
        const uint32_t c = uint32_t(command);
        std::printf("command %c%c%c%c\n", char(c >> 24), char(c >> 16), char(c >> 8), char(c));
        std::fflush(stdout);
        if (command == int32_t(fourcc("rset")) && controls) controls->reset();
    }
    return 0;
}

// Until the string dialog is built, a Control-click on the text field shows
// what it would edit; nothing is confirmed.
int show_string_dialog(unsigned char* text) {
    std::printf("string dialog %.*s\n", int(text[0]), reinterpret_cast<const char*>(text + 1));
    std::fflush(stdout);
    return 2;
}

void open_controls() {
    if (gControls) return;
    if (!gStringDialogHook) gStringDialogHook = show_string_dialog;
    gControls = new ControlsWindow();
    if (!gControls->host) {
        delete gControls;
        gControls = nullptr;
        return;
    }
    gControls->Show();
    gControls->host->takeFocus();
    gControls->openContext();
    gControls->Draw();
    gControls->reportChange();
}

// The pop-ups window's variables, one per item.
struct PopUpValues {
    int16_t shape = 1, tile = 0, listed = 3;
    normalcolor swatch{255, 200, 60, 40}, opacity{128, 40, 120, 220};
    float floats[4] = {0.2f, 0.8f, 0.4f, 1.0f};
    normalcolor gradient[5] = {{255, 0, 0, 0}, {255, 120, 20, 90}, {255, 240, 80, 20}, {255, 250, 220, 60}, {255, 255, 255, 255}};
    normalcolor cells[5] = {{255, 200, 40, 40}, {255, 40, 200, 40}, {255, 40, 40, 200}, {255, 200, 200, 40}, {255, 40, 200, 200}};
    int16_t bars[8] = {10, 30, 50, 70, 90, 70, 50, 30}, bars2[8] = {5, 15, 25, 35, 45, 55, 65, 75};
    double reals[6] = {0.1, 0.3, 0.5, 0.7, 0.9, 0.6};
    int16_t curve[12] = {10, 30, 50, 70, 90, 110, 120, 100, 80, 60, 40, 20};
    normalcolor rgb{255, 250, 128, 30};
    float disk[2] = {1.0f, 0.5f}, light[3] = {0.3f, 0.4f, 0.86f};
    float litSphere[8] = {0.3f, 0.4f, 0.86f, 10.0f, 0.9f, 0.6f, 0.2f, 0.5f};
};

enum PopUpItem : short {
    kShape = 1, kShapeAlone, kTile, kListed, kSwatch = 6, kOpacity, kFloats, kGradient, kCells,
    kBars = 12, kBarsLine, kReals, kCurve, kRgb, kDisk, kLight, kLitSphere,
};

// The demo's string lists: a menu with a sub-menu.
bool demo_lists(short list, short index, std::string* out) {
    static const std::vector<std::string> top{"4", "Circle", "Square", "Blur120_", "Star"};
    static const std::vector<std::string> sub{"3", "Soft", "Medium", "Hard"};
    const std::vector<std::string>* l = list == 90 ? &top : list == 120 ? &sub : nullptr;
    if (!l || index < 1 || index > short(l->size())) return false;
    *out = (*l)[size_t(index - 1)];
    return true;
}

// The custom list: 40 entries shown 10 at a time, the entry under the mouse
// in the information area below.
void demo_list_proc(Edoc* window, uitem*, Rect* r, short index, short message, void* data) {
    if (message == 14) *static_cast<int32_t*>(data) = 40;
    if (message == 17) static_cast<Point*>(data)->v = int16_t(static_cast<Point*>(data)->v + 22);
    if (!r || !window || !window->ctx) return;
    char text[32];
    const normalcolor colour = message == 6 ? normalcolor{255, 255, 230, 120} : normalcolor{255, 230, 230, 230};
    switch (message) {
        case 1: case 6: case 8: std::snprintf(text, sizeof text, "Entry %d", int(index)); break;
        case 18: case 19: std::snprintf(text, sizeof text, index >= 0 ? "Over entry %d" : "Release here: 4095", int(index)); break;
        case 13: {
            cairo_t* c = window->ctx;
            cairo_set_source_rgb(c, 0.3, 0.3, 0.35);
            cairo_rectangle(c, r->left, r->top, r->right - r->left, 12);
            cairo_rectangle(c, r->left, r->bottom, r->right - r->left, 12);
            cairo_fill(c);
            return;
        }
        default: return;
    }
    unsigned char p[32];
    p[0] = uint8_t(std::strlen(text));
    std::memcpy(p + 1, text, p[0]);
    Rect box = *r;
    box.left = int16_t(box.left + 4);
    window->DrawText(p, &box, &window->textStyle, nullptr, colour);
}

int16_t popups_command(Edoc* window, int32_t command, char*);

struct PopUpsWindow : ValuesWindow {
    PopUpValues v;
    PopUpsWindow() : ValuesWindow(6, 0, Rect{420, 560, 780, 1320}, kPopUpsLayout, false) {
        callback = popups_command;
        if (!items) return;
        const std::pair<short, void*> bound[] = {
            {kShape, &v.shape}, {kShapeAlone, &v.shape}, {kTile, &v.tile}, {kListed, &v.listed},
            {kSwatch, &v.swatch}, {kOpacity, &v.opacity}, {kFloats, v.floats}, {kGradient, v.gradient},
            {kCells, v.cells}, {kBars, v.bars}, {kBarsLine, v.bars2}, {kReals, v.reals}, {kCurve, v.curve},
            {kRgb, &v.rgb}, {kDisk, v.disk}, {kLight, v.light}, {kLitSphere, v.litSphere},
        };
        for (const auto& [item, variable] : bound) items->SetuitemDataPointer(item, static_cast<char*>(variable));
        items->SetCustomProc(kListed, popup_list_proc_as_item_proc(demo_list_proc));
        items->SetCallBackCmdptr(popups_command, nullptr);
    }
    std::string report() const override {
        char line[768];
        const uitem* cells = items ? items->Getuitem(kCells) : nullptr;
        std::snprintf(line, sizeof line,
                      "popups shape=%d tile=%d list=%d swatch=%d,%d,%d,%d opacity=%d,%d,%d,%d floats=%.3g,%.3g,%.3g,%.3g "
                      "gradient1=%d,%d,%d cell=%d bars=%d,%d,%d,%d,%d,%d,%d,%d reals=%.3g,%.3g rgb=%d,%d,%d "
                      "disk=%.3g,%.3g light=%.3g,%.3g,%.3g lit=%.3g,%.3g,%.3g,%.3g,%.3g,%.3g,%.3g,%.3g",
                      int(v.shape), int(v.tile), int(v.listed), v.swatch.alpha, v.swatch.red, v.swatch.green,
                      v.swatch.blue, v.opacity.alpha, v.opacity.red, v.opacity.green, v.opacity.blue,
                      double(v.floats[0]), double(v.floats[1]), double(v.floats[2]), double(v.floats[3]),
                      v.gradient[1].red, v.gradient[1].green, v.gradient[1].blue, cells ? int(cells->info.classWord) : -1,
                      int(v.bars[0]), int(v.bars[1]), int(v.bars[2]), int(v.bars[3]), int(v.bars[4]), int(v.bars[5]),
                      int(v.bars[6]), int(v.bars[7]), v.reals[0], v.reals[1], v.rgb.red, v.rgb.green, v.rgb.blue,
                      double(v.disk[0]), double(v.disk[1]), double(v.light[0]), double(v.light[1]), double(v.light[2]),
                      double(v.litSphere[0]), double(v.litSphere[1]), double(v.litSphere[2]), double(v.litSphere[3]),
                      double(v.litSphere[4]), double(v.litSphere[5]), double(v.litSphere[6]), double(v.litSphere[7]));
        return line;
    }
    std::string status() const override { return report().substr(7); }
    long Act(Point where) override {
        openContext();
        if (host && !host->isFront()) host->takeFocus();
        if (items) {
            items->Act(where);
            items->DrawFlush(&portBounds);
        }
        reportChange();
        return 0;
    }
};

PopUpsWindow* gPopUps = nullptr;

int16_t popups_command(Edoc* window, int32_t command, char*) {
    if (command == int32_t(fourcc("clos")) || command == int32_t(fourcc("cwin"))) {
        if (window == gPopUps) gPopUps = nullptr;
        Edoc_DeleteLater(window);
    }
    return 0;
}

void open_popups() {
    if (gPopUps) return;
    popup_string_lists() = demo_lists;
    gPopUps = new PopUpsWindow();
    if (!gPopUps->host) {
        delete gPopUps;
        gPopUps = nullptr;
        return;
    }
    gPopUps->Show();
    gPopUps->host->takeFocus();
    gPopUps->openContext();
    gPopUps->Draw();
    gPopUps->reportChange();
}

int16_t demo_command(Edoc*, int32_t command, char*) {
    if (command == int32_t(fourcc("clos"))) gtk_main_quit();
    // Opened once the press that asked for it is handled.
    if (command == int32_t(fourcc("ctrl")))
        g_idle_add([](gpointer) -> gboolean {
            open_controls();
            return G_SOURCE_REMOVE;
        }, nullptr);
    if (command == int32_t(fourcc("popc")))
        g_idle_add([](gpointer) -> gboolean {
            open_popups();
            return G_SOURCE_REMOVE;
        }, nullptr);
    return 0;
}

// The items' commands are printed, then acted on like the window's.
int16_t item_command(Edoc* window, int32_t command, char* data) {
    print_command(window, command, data);
    return demo_command(window, command, data);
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
    // The button that opens the controls window joins the demo's items.
    LayoutSourceItem controlsButton;
    controlsButton.kind = 2;
    controlsButton.frame = 11;
    controlsButton.scheme = 2;
    const uint8_t buttonFace[4] = {255, 70, 110, 170}, buttonText[4] = {255, 255, 255, 255};
    std::copy(buttonFace, buttonFace + 4, controlsButton.colour1);
    std::copy(buttonText, buttonText + 4, controlsButton.colour2);
    const int buttonRect[4] = {276, 10, 296, 134}, buttonStyle[4] = {12, 1, 0, 1};
    std::copy(buttonRect, buttonRect + 4, controlsButton.rect);
    std::copy(buttonStyle, buttonStyle + 4, controlsButton.style);
    controlsButton.command = int32_t(fourcc("ctrl"));
    controlsButton.text = "Controls";
    source.items.push_back(controlsButton);
    // And the button of the pop-ups window beside it.
    LayoutSourceItem popUpsButton = controlsButton;
    const int popUpsRect[4] = {276, 144, 296, 300};
    std::copy(popUpsRect, popUpsRect + 4, popUpsButton.rect);
    popUpsButton.command = int32_t(fourcc("popc"));
    popUpsButton.text = "Pop-ups and colours";
    source.items.push_back(popUpsButton);
    // The demo's resources: the layout as layout 128 beside the dialog file.
    std::string pattern = (std::filesystem::temp_directory_path() / "korvane-ui-demo-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 1;
    const std::filesystem::path folder = pattern;
    const std::vector<uint8_t> bytes = write_layout_file(source);
    std::ofstream(folder / "UI_128", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    std::error_code ec;
    std::filesystem::copy_file(std::filesystem::path(argv[2]) / "Dialogs.ui", folder / "Dialogs.ui", ec);
    // The controls window's layout beside the demo layout, its pictures
    // beside it, the picture slider's among the shipped resources.
    const std::filesystem::path demoFolder = std::filesystem::path(argv[1]).parent_path();
    std::ifstream controlsIn(demoFolder / "controls.layout.txt");
    const std::string controlsText((std::istreambuf_iterator<char>(controlsIn)), std::istreambuf_iterator<char>());
    LayoutSource controls;
    if (!controlsText.empty()) {
        if (!parse_layout_source(controlsText, &controls, &error)) {
            std::fprintf(stderr, "korvane-ui-demo: controls.layout.txt: %s\n", error.c_str());
            return 1;
        }
        const std::vector<uint8_t> controlBytes = write_layout_file(controls);
        std::ofstream(folder / "UI_129", std::ios::binary)
            .write(reinterpret_cast<const char*>(controlBytes.data()), std::streamsize(controlBytes.size()));
    }
    std::ifstream popUpsIn(demoFolder / "popups.layout.txt");
    const std::string popUpsText((std::istreambuf_iterator<char>(popUpsIn)), std::istreambuf_iterator<char>());
    LayoutSource popUps;
    if (!popUpsText.empty()) {
        if (!parse_layout_source(popUpsText, &popUps, &error)) {
            std::fprintf(stderr, "korvane-ui-demo: popups.layout.txt: %s\n", error.c_str());
            return 1;
        }
        const std::vector<uint8_t> popUpBytes = write_layout_file(popUps);
        std::ofstream(folder / "UI_130", std::ios::binary)
            .write(reinterpret_cast<const char*>(popUpBytes.data()), std::streamsize(popUpBytes.size()));
    }
    for (const std::filesystem::path& from : {std::filesystem::path(argv[2]), demoFolder})
        for (const auto& entry : std::filesystem::directory_iterator(from, ec))
            if (entry.path().filename().string().rfind("rim", 0) == 0)
                std::filesystem::copy_file(entry.path(), folder / entry.path().filename(),
                                           std::filesystem::copy_options::overwrite_existing, ec);
    gAppInfos.resourcesFolder = FSRef{folder.string()};
    // The application's UI colour: pressed arrows, chosen entries, crosses.
    const uint8_t uiColour[4] = {255, 0, 255, 120};
    std::copy(uiColour, uiColour + 4, gAppInfos.uiColour);
    load_interface_pictures(FSRef{argv[2]});  // the icons of the shipped sheets
    CIEffect_PreloadFiltersFrom(argv[2]);     // the radial and texture boxes

    ui_gtk_install_popups();
    auto window = std::make_unique<DemoWindow>(argv[2]);
    if (!window->host) return 1;
    window->callback = demo_command;
    if (window->items) window->items->SetCallBackCmdptr(item_command, nullptr);
    window->Show();
    window->openContext();
    gtk_main();
    delete gControls;
    gControls = nullptr;
    delete gPopUps;
    gPopUps = nullptr;
    Edoc_RunDeferredDeletes();
    window.reset();
    std::filesystem::remove_all(folder, ec);
    return 0;
}

// Icon buttons in a dialog made from "Dialogs.ui": hover and inactive looks,
// views without "hcmd", and the keys and clicks that end the dialog, driven
// through XTest on the X server.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <filesystem>

#include "platform/app_infos.h"
#include "platform/temp_folder.h"
#include "test_paths.h"
#include "ui/gtk/gtk_windows.h"
#include "ui/gtk/thview_widget.h"
#include "dialog_driver.h"
#include "window_acts.h"
#include "xtest_input.h"

namespace {

void write_picture(const TempFolder& folder, int n, double r, double g, double b) {
    cairo_surface_t* pic = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 32, 32);
    cairo_t* c = cairo_create(pic);
    cairo_set_source_rgb(c, r, g, b);
    cairo_paint(c);
    cairo_destroy(c);
    cairo_surface_write_to_png(pic, folder.file("rim" + std::to_string(n) + ".png").c_str());
    cairo_surface_destroy(pic);
}

// The shipped "Dialogs.ui" beside our fixture pictures.
struct NibDialog : ::testing::Test {
    TempFolder folder;
    FSRef savedResources = gAppInfos.resourcesFolder;
    void SetUp() override {
        ui_gtk_install();
        std::filesystem::copy_file(std::string(KORVANE_SOURCE_RESOURCES) + "/Dialogs.ui", folder.file("Dialogs.ui"));
        write_picture(folder, 900, 1, 0, 0);
        write_picture(folder, 901, 0, 0, 1);
        write_picture(folder, 902, 0, 1, 0);
        gAppInfos.resourcesFolder = FSRef{folder.path().string()};
        gAppInfos.uiColour[0] = 255, gAppInfos.uiColour[1] = gAppInfos.uiColour[2] = gAppInfos.uiColour[3] = 200;
    }
    void TearDown() override {
        settle(20);
        gAppInfos.resourcesFolder = savedResources;
        gWindowHostFactory = nullptr;
    }
};

GtkWidget* find_named(GtkWidget* root, const char* buildable) {
    if (GTK_IS_BUILDABLE(root)) {
        const char* name = gtk_buildable_get_name(GTK_BUILDABLE(root));
        if (name && std::string(name) == buildable) return root;
    }
    if (!GTK_IS_CONTAINER(root)) return nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(root));
    GtkWidget* found = nullptr;
    for (GList* c = children; c && !found; c = c->next) found = find_named(GTK_WIDGET(c->data), buildable);
    g_list_free(children);
    return found;
}

struct Shown {
    IBbasedlog dialog{0, "Demo"};
    GtkWidget* ok = nullptr;
    GtkWidget* cancel = nullptr;
    GtkWidget* entry = nullptr;
    Shown() {
        if (!dialog.host) return;
        dialog.InstallHandler(XHVEventHandlerProc);
        dialog.ShowCenterOffsetDialog(200, 200);
        GtkWidget* w = GTK_WIDGET(edoc_gtk_window(&dialog));
        ok = find_named(w, "demo-ok");
        cancel = find_named(w, "demo-cancel");
        entry = find_named(w, "demo-entry");
        pump_until([&] { return gtk_widget_get_mapped(w); });
        dialog.host->takeFocus();
        // The keys the tests send go to the focused window: one sent before
        // the dialog has the focus is lost, and its modal loop never ends.
        pump_until([&] { return dialog.host->isFront(); });
        Stand seen;
        wait_until_stands(widget_target(w, "the dialog"), &seen);
    }
    // The screen point at the middle of a view.
    void centre(GtkWidget* view, int* x, int* y) {
        GtkWidget* top = gtk_widget_get_toplevel(view);
        gdk_window_get_origin(gtk_widget_get_window(top), x, y);
        int dx = 0, dy = 0;
        gtk_widget_translate_coordinates(view, top, gtk_widget_get_allocated_width(view) / 2,
                                         gtk_widget_get_allocated_height(view) / 2, &dx, &dy);
        *x += dx, *y += dy;
    }
};

}  // namespace

TEST_F(NibDialog, RegisteringAgainAnswersZero) {
    EXPECT_EQ(THView_Register(), 0);
    EXPECT_EQ(THView_Register(), 0);
}

TEST_F(NibDialog, AViewWithoutHcmdIsNotShown) {
    GtkBuilder* b = gtk_builder_new_from_string(
        "<interface><object class='GtkWindow' id='w'><child><object class='GtkBox'>"
        "<child><object class='KvTHView' id='bare'><property name='idxx'>900</property></object></child>"
        "<child><object class='KvTHView' id='button'><property name='idxx'>900</property>"
        "<property name='hcmd'>0</property></object></child>"
        "</object></child></object></interface>",
        -1);
    GtkWidget* w = GTK_WIDGET(gtk_builder_get_object(b, "w"));
    gtk_widget_show_all(w);
    EXPECT_FALSE(gtk_widget_get_visible(GTK_WIDGET(gtk_builder_get_object(b, "bare"))));
    EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(gtk_builder_get_object(b, "button"))));
    gtk_widget_destroy(w);
    g_object_unref(b);
}

TEST_F(NibDialog, AMissingWindowMakesNoDialog) {
    IBbasedlog d(0, "NoSuchWindow");
    EXPECT_EQ(d.host, nullptr);
}

TEST_F(NibDialog, HoverAndInactiveLooks) {
    // Away from where the dialog comes: a test before may have left the
    // pointer on its buttons, which would show the hover look at once.
    xtest_move(5, 5);
    Shown s;
    ASSERT_NE(s.ok, nullptr);
    int x = 0, y = 0;
    s.centre(s.ok, &x, &y);
    EXPECT_TRUE(pump_until([&] { return screen_pixel(x, y) == 0xFF0000u; }));  // the normal picture
    xtest_move(x, y);
    ASSERT_TRUE(pump_until([&] { return kv_thview_highlight(KV_THVIEW(s.ok)) == 2; }));
    EXPECT_TRUE(pump_until([&] { return screen_pixel(x, y) != 0xFF0000u; }));  // the highlighted picture, tinted
    xtest_move(5, 5);
    ASSERT_TRUE(pump_until([&] { return kv_thview_highlight(KV_THVIEW(s.ok)) == 0; }));
    EXPECT_TRUE(pump_until([&] { return screen_pixel(x, y) == 0xFF0000u; }));
    gtk_widget_set_sensitive(s.ok, FALSE);
    EXPECT_EQ(kv_thview_highlight(KV_THVIEW(s.ok)), 255);
}

TEST_F(NibDialog, ReturnReachesTheFieldAndEnterEnds) {
    Shown s;
    ASSERT_NE(s.entry, nullptr);
    HViewSelectText(edoc_gtk_window(&s.dialog), s.entry);
    static int activations;
    activations = 0;
    g_signal_connect(s.entry, "activate", G_CALLBACK(+[](GtkEntry*, gpointer) { ++activations; }), nullptr);
    // Each key waits until it can land: Return once the dialog has the
    // keyboard and the field the focus, keypad Enter once Return reached the
    // field. A dialog that never gets there is ended, not waited on forever.
    struct Keys {
        Shown* shown;
        int step = 0;
        gint64 start = g_get_monotonic_time();
        bool gaveUp = false;
    } keys{&s};
    g_timeout_add(25, [](gpointer p) -> gboolean {
        auto& k = *static_cast<Keys*>(p);
        GtkWindow* window = edoc_gtk_window(&k.shown->dialog);
        if (g_get_monotonic_time() - k.start > gint64(kWaitMs) * kWaitSlack * 1000) {
            report_wait_ran_out(std::source_location::current(), double(g_get_monotonic_time() - k.start) / 1e6);
            k.gaveUp = true;
            k.shown->dialog.QuitAppModalLoopForWindow();
            return G_SOURCE_REMOVE;
        }
        if (k.step == 0) {
            if (!gtk_window_is_active(window) || !gtk_widget_has_focus(k.shown->entry)) {
                k.shown->dialog.host->takeFocus();
                return G_SOURCE_CONTINUE;
            }
            xtest_key(XK_Return);
            k.step = 1;
        } else if (activations >= 1) {
            xtest_key(XK_KP_Enter);
            return G_SOURCE_REMOVE;
        }
        return G_SOURCE_CONTINUE;
    }, &keys);
    s.dialog.answer = -1;
    s.dialog.RunAppModalLoopForWindow();
    EXPECT_FALSE(keys.gaveUp) << "at step " << keys.step << " (0: Return not yet sent; 1: Return sent, no activation)";
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(s.dialog.answer, 1);
}

TEST_F(NibDialog, ClickingTheButtonsAnswers) {
    for (bool ok : {true, false}) {
        Shown s;
        ASSERT_NE(s.cancel, nullptr);
        // Clicked inside the dialog's loop once it stands, the button's
        // place read there.
        DialogDriver driver;
        driver.click_box([&](const DrivenDialog&) {
            int x = 0, y = 0;
            s.centre(ok ? s.ok : s.cancel, &x, &y);
            return Box{y - 2, x - 2, y + 3, x + 3};
        });
        driver.start();
        s.dialog.answer = -1;
        s.dialog.RunAppModalLoopForWindow();
        EXPECT_FALSE(driver.timed_out());
        EXPECT_EQ(s.dialog.answer, ok ? 1 : 0);
    }
}

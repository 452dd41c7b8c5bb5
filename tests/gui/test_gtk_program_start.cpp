// The shell's hold on the X server: the active flag follows the focus
// between our windows and another client's, Escape held stops a long task
// and drops the keys typed meanwhile, and the recent-files pop-up opens at
// the pointer and answers the item chosen there.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>

#include <functional>
#include <memory>

#include "platform/app_infos.h"
#include "ui/gtk/gtk_popup_menu.h"
#include "ui/gtk/gtk_program_start.h"
#include "ui/gtk/gtk_windows.h"
#include "ui/toolkit/colour_popup.h"
#include "ui/toolkit/popup_menu_model.h"
#include "ui/toolkit/twindow.h"
#include "window_acts.h"
#include "xtest_input.h"

namespace {

int gKeys = 0;
int16_t count_keys(Edoc*, int32_t command, char*) {
    if (command > 0 && command < 128) ++gKeys;
    return 0;
}

struct ProgramStart : ::testing::Test {
    void SetUp() override {
        ui_gtk_install();
        ui_gtk_follow_focus();
        ui_gtk_install_shell_hooks();
        initAppGlobals(nullptr, 0, fourcc("Reru"));
        window = std::make_unique<TWindow>(6, 0, Rect{100, 100, 260, 400}, 0, false);
        window->callback = count_keys;
        window->Show();
        ASSERT_TRUE(pump_until([&] {
            GdkWindow* g = gtk_widget_get_window(GTK_WIDGET(edoc_gtk_window(window.get())));
            return g && gdk_window_is_viewable(g);
        }));
    }
    void TearDown() override {
        window.reset();
        settle(20);
        gdk_event_handler_set([](GdkEvent* e, gpointer) { gtk_main_do_event(e); }, nullptr, nullptr);
        gAppShellHooks.flushKeyDowns = nullptr;
        gAppShellHooks.pointerPosition = nullptr;
        gWindowHostFactory = nullptr;
    }
    void focus_ours() {
        XSetInputFocus(xtest_display(), GDK_WINDOW_XID(gtk_widget_get_window(GTK_WIDGET(edoc_gtk_window(window.get())))),
                       RevertToParent, CurrentTime);
        XFlush(xtest_display());
    }
    std::unique_ptr<TWindow> window;
};

// Gives the act to the menu that holds the grab once it stands (mapped,
// drawn, at the same place two looks apart), read anew each time, then
// again after each wait twice the one before while the menu stays open: a
// loaded machine maps a menu before it is placed or drawn, and a click
// given then is lost. The act ends with the object, after the menu's call.
class MenuActs {
public:
    explicit MenuActs(std::function<void(GtkWidget* menu)> act) : act_(std::move(act)) {
        source_ = g_timeout_add(25, [](gpointer p) -> gboolean {
            static_cast<MenuActs*>(p)->tick();
            return G_SOURCE_CONTINUE;
        }, this);
    }
    ~MenuActs() { g_source_remove(source_); }
    MenuActs(const MenuActs&) = delete;
    MenuActs& operator=(const MenuActs&) = delete;
    int acts() const { return acts_; }

private:
    std::function<void(GtkWidget*)> act_;
    guint source_ = 0;
    Stand last_;
    gint64 lookAt_ = 0, actedAt_ = 0;
    int every_ = kFirstTryMs, acts_ = 0;
    void tick() {
        GtkWidget* grab = gtk_grab_get_current();
        if (!grab || !GTK_IS_MENU(grab) || !gtk_widget_get_mapped(grab)) return void(last_ = Stand{});
        const gint64 now = g_get_monotonic_time();
        if (acts_ && now - actedAt_ < gint64(every_) * 1000) return;
        if (now - lookAt_ < gint64(kStandLookMs) * 1000) return;
        Stand seen = widget_target(grab, "the menu").look();
        if (seen.shown) window_acts_detail::ink_of(seen.place, &seen);
        const bool stands = seen.shown && seen == last_ && seen.colours > 1;
        last_ = stands ? Stand{} : seen;
        lookAt_ = now;
        if (!stands) return;
        if (acts_++) every_ = std::min(every_ * 2, kWaitMs / 4);
        actedAt_ = now;
        act_(grab);
    }
};

// Clicks the middle of the menu's item.
void click_item(GtkWidget* menu, int index) {
    GList* items = gtk_container_get_children(GTK_CONTAINER(menu));
    GtkWidget* item = GTK_WIDGET(g_list_nth_data(items, guint(index)));
    g_list_free(items);
    GtkAllocation a;
    gtk_widget_get_allocation(item, &a);
    int x = 0, y = 0;
    gdk_window_get_origin(gtk_widget_get_window(item), &x, &y);
    xtest_click(x + a.x + a.width / 2, y + a.y + a.height / 2);
}

TEST_F(ProgramStart, ActiveFlagFollowsTheFocus) {
    gAppInfos.appActive = 0;
    focus_ours();
    EXPECT_TRUE(pump_until([] { return gAppInfos.appActive == 1; }));
    // Another client's window takes the focus.
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    const Window w = XCreateSimpleWindow(other, DefaultRootWindow(other), 600, 100, 100, 100, 0, 0, 0);
    XSelectInput(other, w, StructureNotifyMask);
    XMapWindow(other, w);
    for (XEvent e; XWindowEvent(other, w, StructureNotifyMask, &e), e.type != MapNotify;) {
    }
    XSetInputFocus(other, w, RevertToParent, CurrentTime);
    XFlush(other);
    EXPECT_TRUE(pump_until([] { return gAppInfos.appActive == 0; }));
    focus_ours();
    EXPECT_TRUE(pump_until([] { return gAppInfos.appActive == 1; }));
    XDestroyWindow(other, w);
    XCloseDisplay(other);
}

TEST_F(ProgramStart, EscapeHeldAbortsAndDropsTheKeysTypedMeanwhile) {
    gAppInfos.appActive = 0;
    focus_ours();
    ASSERT_TRUE(pump_until([] { return gAppInfos.appActive == 1; }));
    Display* d = xtest_display();
    const KeyCode escape = XKeysymToKeycode(d, XK_Escape);
    XTestFakeKeyEvent(d, escape, True, 0);
    XFlush(d);
    ASSERT_TRUE(pump_until([] { return gAppInfos.keys[kKeyEscape] == 1; }));
    gKeys = 0;
    xtest_key(XK_b);  // typed while the task runs
    XSync(d, False);
    gAppInfos.abortWord = 0;
    EXPECT_EQ(App_ProcessAborted(0), 1);
    EXPECT_EQ(gAppInfos.abortWord.load(), 1);
    settle(100);
    EXPECT_EQ(gKeys, 0);
    XTestFakeKeyEvent(d, escape, False, 0);
    XFlush(d);
    settle(50);
    gAppInfos.abortWord = 0;
}

TEST_F(ProgramStart, RecentPopUpOpensAtThePointerAndAnswersTheItem) {
    pointer_to(500, 500);
    {
        // Once the menu stands, the second item is clicked where it stands.
        const MenuActs second([](GtkWidget* grab) {
            // The menu's top-left corner stands 4 right of and 2 above the pointer.
            int menuX = 0, menuY = 0;
            gdk_window_get_origin(gtk_widget_get_window(gtk_widget_get_toplevel(grab)), &menuX, &menuY);
            EXPECT_EQ(menuX, 504);
            EXPECT_EQ(menuY, 498);
            click_item(grab, 1);
        });
        EXPECT_EQ(ui_gtk_popup_menu_at_pointer({"-", "b_c.korv", "c"}), 2);
    }
    {
        // Dismissed with Escape: no choice.
        const MenuActs escape([](GtkWidget*) { xtest_key(XK_Escape); });
        EXPECT_EQ(ui_gtk_popup_menu_at_pointer({"a", "b"}), 0);
    }
    EXPECT_EQ(ui_gtk_popup_menu_at_pointer({}), 0);
}

// Clicks the menu item `index` of the menu that holds the grab once it
// stands (a sub-menu: the item of the deepest menu shown), recording where
// the menu stands; Escape instead closes it.
struct MenuClick {
    int index;
    bool escape;
};
MenuClick gMenuClick;
int gMenuX = 0, gMenuY = 0;

void click_menu_item(GtkWidget* grab) {
    gdk_window_get_origin(gtk_widget_get_window(gtk_widget_get_toplevel(grab)), &gMenuX, &gMenuY);
    if (gMenuClick.escape) return xtest_key(XK_Escape);
    click_item(grab, gMenuClick.index);
}

PopMenuRecord three_items(uint32_t greyMask) {
    PopMenuRecord m;
    const char* texts[] = {"one", "two", "th\x8Ere"};  // Mac Roman é
    for (int i = 0; i < 3; ++i) {
        PopMenuEntry e;
        e.text = texts[i];
        e.code = i + 1;
        e.checked = i == 1;
        e.greyed = (greyMask >> i) & 1;
        m.entries.push_back(std::move(e));
    }
    return m;
}

TEST_F(ProgramStart, StringListMenusOpenBelowThePointerAndAnswerTheCode) {
    pointer_to(500, 500);
    gMenuClick = {2, false};
    {
        const MenuActs third(click_menu_item);
        EXPECT_EQ(ui_gtk_popup_record_at_pointer(three_items(0)), 3);
    }
    EXPECT_EQ(gMenuX, 504);  // the corner 4 right of and 12 below the pointer
    EXPECT_EQ(gMenuY, 512);
    // A greyed item takes no click; Escape then closes the menu with no
    // choice: given in one act, the Escape's effect bounding the click's.
    {
        const MenuActs greyedThenEscape([](GtkWidget* grab) {
            gMenuClick = {0, false};
            click_menu_item(grab);
            xtest_key(XK_Escape);
        });
        EXPECT_EQ(ui_gtk_popup_record_at_pointer(three_items(1)), 0);
    }
    gMenuClick = {0, true};
    const MenuActs escape(click_menu_item);
    EXPECT_EQ(ui_gtk_popup_record_at_pointer(three_items(0)), 0);
}

TEST_F(ProgramStart, ADashEntryOfAStringListMenuIsDrawnAsALine) {
    pointer_to(500, 500);
    PopMenuRecord m = three_items(0);
    m.entries[1].text = "-";
    static bool separatorShown;
    separatorShown = false;
    const MenuActs third([](GtkWidget* grab) {
        GList* items = gtk_container_get_children(GTK_CONTAINER(grab));
        GtkWidget* second = GTK_WIDGET(g_list_nth_data(items, 1));
        separatorShown = GTK_IS_SEPARATOR_MENU_ITEM(second) && !GTK_IS_CHECK_MENU_ITEM(second);
        g_list_free(items);
        gMenuClick = {2, false};
        click_menu_item(grab);
    });
    // The line keeps its place: the entry after it still answers its own code.
    EXPECT_EQ(ui_gtk_popup_record_at_pointer(m), 3);
    EXPECT_TRUE(separatorShown);
}

TEST_F(ProgramStart, TheScreenReaderReadsAPlainXWindow) {
    ui_gtk_install_popups();
    Display* d = xtest_display();
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 700, 300, 40, 40, 0, 0, 0x3C78B4);
    XSetWindowAttributes attributes;
    attributes.override_redirect = True;
    XChangeWindowAttributes(d, w, CWOverrideRedirect, &attributes);
    XMapRaised(d, w);
    XSync(d, False);
    settle(50);
    normalcolor c{77, 0, 0, 0};
    EXPECT_TRUE(pump_until([&] {
        read_screen_colour(Point{320, 720}, &c, nullptr, 0);
        return c.red == 0x3C;
    }));
    EXPECT_EQ(c.green, 0x78);
    EXPECT_EQ(c.blue, 0xB4);
    EXPECT_EQ(c.alpha, 77);  // alpha kept
    XDestroyWindow(d, w);
    XSync(d, False);
}

}  // namespace

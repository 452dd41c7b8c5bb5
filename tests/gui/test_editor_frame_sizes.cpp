// The editor's document window at every frame size the program offers (the
// standard formats of Preferences and of the movie export, and the extremes
// Preferences' fields take), as the preferences a user left hold it, under
// a window manager: each of its items stands inside the window as the X
// server has it, nothing is drawn across the window's edges, and the view
// has the frame's shape.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "editor/editor_prefs.h"
#include "engine/evaluation/render_settings.h"
#include "engine/evaluation/video_format.h"
#include "managed_editor_view.h"

namespace {

using namespace editor_gui;

constexpr const char* kTitle = "sizes.korv";
// The window's background, which every edge of a whole window shows.
constexpr int kBackground = 48;

// The sizes offered: the standard formats' frame sizes, each once, then the
// narrowest and the widest frame Preferences' fields take.
std::vector<std::pair<int, int>> offered_sizes() {
    std::vector<std::pair<int, int>> sizes;
    std::set<std::pair<int, int>> seen;
    for (const StdVideoFormat& f : kStdVideoFormatTable)
        if (seen.insert({f.width, f.height}).second) sizes.emplace_back(f.width, f.height);
    sizes.emplace_back(64, 4096);
    sizes.emplace_back(4096, 64);
    return sizes;
}

// Where the client window of that title stands on the screen, as the X
// server has it (false while it is not there).
bool window_rect(const char* title, Box* b) {
    Display* d = xtest_display();
    gdk_x11_display_error_trap_push(gdk_display_get_default());
    bool ok = false;
    if (const Window w = client_titled(title)) {
        XWindowAttributes a{};
        Window child = 0;
        int x = 0, y = 0;
        ok = XGetWindowAttributes(d, w, &a) && XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child);
        *b = Box{y, x, y + a.height, x + a.width};
    }
    gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default());
    return ok;
}

struct EditorFrameSizes : ManagedEditorView {
    void preferences_with(int width, int height) {
        EditorPrefs p = default_prefs();
        VideoFormatRecord f = render_settings_video_format(p.renderSettings);
        f.width = f.displayWidth = int16_t(width);
        f.height = f.displayHeight = int16_t(height);
        FindSTDVideoFormatIndex(&f);
        write_video_format(p.renderSettings + kRenderSettingsVideoFormat, f);
        std::filesystem::create_directories(dir.file("config/korvane"));
        ASSERT_TRUE(write_preferences(dir.file("config/korvane/Korvane.prefs"), p));
    }

    // The view has the frame's shape within 2 %; a frame far taller than
    // wide gives the narrowest view, whose shape is only tall.
    static bool shaped_as(const Box& view, int width, int height) {
        if (view.width() <= 0 || view.height() <= 0) return false;
        const double want = double(width) / height, got = double(view.width()) / view.height();
        return std::abs(got / want - 1) < 0.02 || (want < 0.5 && got < 0.6);
    }

    // Once the window is laid out and drawn for the size and the window
    // manager has given it its size: every item inside the window, and its
    // edges showing only the window's background. Returns the pairs of
    // items that share some of the screen.
    std::set<std::pair<int, int>> whole_at(int width, int height) const {
        Box window;
        const Probe p = rendered([&](const Probe& q, const Picture&) {
            return window_rect(kTitle, &window) && window.width() * std::max(1, q.scale) == q.portWidth;
        });
        std::set<std::pair<int, int>> meeting;
        if (!p.items.count(kRenderView)) {
            ADD_FAILURE() << "no window laid out";
            return meeting;
        }
        EXPECT_TRUE(shaped_as(p.items.at(kRenderView), width, height))
            << "view " << p.items.at(kRenderView).width() << " x " << p.items.at(kRenderView).height();
        for (const auto& [n, b] : p.items) {
            if (b.width() <= 0 || b.height() <= 0) continue;
            EXPECT_TRUE(b.left >= window.left && b.right <= window.right && b.top >= window.top &&
                        b.bottom <= window.bottom)
                << "item " << n << " at " << b.left << ".." << b.right << " x " << b.top << ".." << b.bottom
                << " in the window " << window.left << ".." << window.right << " x " << window.top << ".."
                << window.bottom;
            for (const auto& [m, o] : p.items)
                if (m > n && o.width() > 0 && o.height() > 0 && b.left < o.right && o.left < b.right &&
                    b.top < o.bottom && o.top < b.bottom)
                    meeting.emplace(n, m);
        }
        // The content under the menu bar: its left, right and bottom edges.
        const int contentTop = window.bottom - p.portHeight / std::max(1, p.scale);
        const Box edges[] = {{contentTop, window.left, window.bottom, window.left + 2},
                             {contentTop, window.right - 2, window.bottom, window.right},
                             {window.bottom - 2, window.left, window.bottom, window.right}};
        for (const Box& e : edges) {
            const Picture shot = screenshot(e);
            EXPECT_EQ(shot.size(), size_t(e.width()) * size_t(e.height()) * 3);
            for (size_t at = 0; at + 2 < shot.size(); at += 3)
                if (shot[at] != kBackground || shot[at + 1] != kBackground || shot[at + 2] != kBackground) {
                    const int i = int(at / 3);
                    ADD_FAILURE() << "drawn across the window's edge at (" << e.left + i % e.width() << ", "
                                  << e.top + i / e.width() << "): " << int(shot[at]) << "," << int(shot[at + 1])
                                  << "," << int(shot[at + 2]);
                    break;
                }
        }
        return meeting;
    }
};

// Each size from a start on the preferences that hold it. The items that
// share some of the screen (a box and what it frames, the tree view and its
// backdrop) are at every size those of the default frame: no row runs into
// another.
TEST_F(EditorFrameSizes, TheWindowIsWholeAtEveryFrameSizeOffered) {
    const std::string path = document(kTitle);
    std::map<std::pair<int, int>, std::set<std::pair<int, int>>> meeting;
    for (const auto& size : offered_sizes()) {
        const auto [width, height] = size;
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        preferences_with(width, height);
        // Under the window manager the window is a child of its frame.
        pid = start_program(KORVANE_EDITOR_BINARY, {path});
        ASSERT_TRUE(pump_until([] { return client_titled(kTitle) != 0; })) << "no window " << kTitle;
        meeting[size] = whole_at(width, height);
        EditorView::TearDown();
        pid = 0;
    }
    const auto standard = meeting.find({1280, 720});
    ASSERT_NE(standard, meeting.end());
    for (const auto& [size, pairs] : meeting)
        for (const auto& [n, m] : pairs)
            EXPECT_TRUE(standard->second.count({n, m}))
                << "items " << n << " and " << m << " meet at " << size.first << " x " << size.second;
}

}  // namespace

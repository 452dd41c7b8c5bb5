// Helpers of the pop-up and colour item tests: string lists from a table, a
// scripted menu, pop-up windows whose pointer follows a script, and an
// off-screen owner window holding one item.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "toolkit_fixture.h"
#include "ui/toolkit/edoc.h"
#include "ui/toolkit/interface_pictures.h"
#include "ui/toolkit/popup_menus.h"

namespace popup_fixture {

inline std::map<short, std::vector<std::string>> gLists;
inline std::vector<PopMenuRecord> gMenusShown;
inline int32_t gMenuAnswer = 0;
// The pointer of the next pop-up window: positions while the button is down.
inline std::vector<Point> gPopUpScript;
// Where each pop-up window stood and its size, recorded as it closes.
struct PopUpShown {
    short left, top, width, height;
};
inline std::vector<PopUpShown> gPopUpHosts;

struct RecordingHost : OffscreenHost {
    using OffscreenHost::OffscreenHost;
    ~RecordingHost() override { gPopUpHosts.push_back({left, top, width, height}); }
};

inline int32_t scripted_menu(const PopMenuRecord& menu) {
    PopMenuRecord copy;
    copy.list = menu.list;
    for (const auto& e : menu.entries) {
        PopMenuEntry c;
        c.text = e.text, c.checked = e.checked, c.greyed = e.greyed, c.code = e.code;
        copy.entries.push_back(std::move(c));
    }
    gMenusShown.push_back(std::move(copy));
    return gMenuAnswer;
}

inline std::unique_ptr<WindowHost> scripted_host(Edoc*, const WindowSpec& spec) {
    if (spec.windowClass != 10) return std::make_unique<OffscreenHost>(spec);
    auto host = std::make_unique<RecordingHost>(spec);
    host->drag = gPopUpScript;
    gPopUpScript.clear();
    return host;
}

// Installs the table lists, the scripted menu and scripted pop-up windows
// for the test's lifetime.
struct Scripted {
    Scripted() {
        gLists.clear(), gMenusShown.clear(), gPopUpScript.clear(), gPopUpHosts.clear();
        gMenuAnswer = 0;
        saved = popup_string_lists();
        popup_string_lists() = [](short list, short index, std::string* out) {
            auto it = gLists.find(list);
            if (it == gLists.end() || index < 1 || index > short(it->second.size())) return false;
            *out = it->second[size_t(index - 1)];
            return true;
        };
        set_popup_menu_runner(scripted_menu);
        gWindowHostFactory = scripted_host;
    }
    ~Scripted() {
        popup_string_lists() = saved;
        set_popup_menu_runner(nullptr);
        gWindowHostFactory = nullptr;
    }
    StringListReader saved;
};

// An off-screen window at (100, 200) on the screen holding one item.
struct OneItemWindow {
    explicit OneItemWindow(const e_uiallinfos& record) {
        window.createWindow(WindowSpec{6, 0, Rect{100, 200, 400, 600}});
        window.openContext();
        fill_container(&set, {record}, &window);
        set.uiColours[2] = {255, 120, 120, 120};
    }
    uitem* item() { return set.items[0].get(); }
    OffscreenHost* host() { return static_cast<OffscreenHost*>(window.host.get()); }
    Edoc window;
    uiset set;
};

// Where the colour pop-up of palette picture 1100 has the top of its red
// column (full red): 33 left of its right edge, one below its top.
inline Point red_column_top() {
    cairo_surface_t* palette = QZ_LoadUIImage(1100);
    const int w = palette ? cairo_image_surface_get_width(palette) : 0;
    if (palette) cairo_surface_destroy(palette);
    return {1, int16_t(w + 34 - 33 + 4)};
}

// Red, green, blue of a window's port at (x, y).
inline uint32_t rgb_at_port(Edoc& w, int x, int y) {
    cairo_surface_flush(w.port);
    const unsigned char* row = cairo_image_surface_get_data(w.port) + y * cairo_image_surface_get_stride(w.port);
    uint32_t px;
    std::memcpy(&px, row + x * 4, 4);
    return px & 0xFFFFFFu;
}

}  // namespace popup_fixture

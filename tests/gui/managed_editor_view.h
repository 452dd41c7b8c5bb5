// The editor's document window driven as EditorView drives it, under a
// window manager (openbox) the fixture starts on the display: the window is
// framed, placed and sized as on a desktop. Without one the test is skipped.
#pragma once

#include <gtest/gtest.h>

#include "editor_window_driver.h"
#include "window_manager.h"

namespace editor_gui {

struct ManagedEditorView : EditorView {
    GPid wm = 0;

    void SetUp() override {
        EditorView::SetUp();
        wm = start_window_manager();
        if (!wm) GTEST_SKIP() << "no window manager (openbox) to frame the windows";
        ASSERT_TRUE(pump_until(window_manager_running));
    }
    void TearDown() override {
        EditorView::TearDown();
        stop_window_manager(wm);
    }
};

}  // namespace editor_gui

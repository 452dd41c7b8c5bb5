// The editor's document window driven as EditorView drives it, under a
// window manager (openbox) the fixture starts on the display: the window is
// framed, placed and sized as on a desktop.
#pragma once

#include <gtest/gtest.h>

#include "editor_window_driver.h"
#include "window_manager.h"

namespace editor_gui {

struct ManagedEditorView : UnderWindowManager<EditorView> {};

}  // namespace editor_gui

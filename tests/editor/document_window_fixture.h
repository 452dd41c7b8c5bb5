// A document window on layout 128 over the default world, with no display,
// and counting stand-ins for the hooks of the parts still to come.
#pragma once

#include <algorithm>

#include <gtest/gtest.h>

#include "editor/doc_movies.h"
#include "editor/document_hooks.h"
#include "editor/document_items.h"
#include "editor/document_window.h"
#include "editor/editor_commands.h"
#include "editor/editor_prefs.h"
#include "engine/core/program_startup.h"
#include "engine/core/world.h"
#include "engine/evaluation/render_settings.h"
#include "engine/evaluation/video_format.h"
#include "engine/editing/editor_services.h"
#include "platform/app_infos.h"
#include "ui/toolkit/item_container.h"

struct HookCalls {
    int updateScroller = 0, buildKeyIcons = 0, replacePalettes = 0, remix = 0, contentScroller = 0;
};
inline HookCalls gHookCalls;

// Movies written as PNG frames of that size at 25 frames a second: quick
// to render and to read back.
inline void small_png_movies(int16_t width, int16_t height) {
    VideoFormatRecord f = render_settings_video_format(gPrefs.renderSettings);
    f.outputKind = 0;
    f.stdIndex = 0;
    f.width = f.displayWidth = width;
    f.height = f.displayHeight = height;
    f.frameRate = 25;
    write_video_format(gPrefs.renderSettings + kRenderSettingsVideoFormat, f);
    CompressionSettings png;
    png.codecType = kCodecPng;
    png.depth = 24;
    set_prefs_compression_settings(gPrefs.renderSettings, png);
}

struct LaidOutWindow : ::testing::Test {
    IB_MainDoc* doc = nullptr;

    void SetUp() override {
        Korvane_StartUp(ProgramKind::kKorvane, 7778, nullptr);
        // A new document here is the default tree: no structure presets.
        gKorvaneWorld->structuresPresets.clear();
        gPrefs = default_prefs();
        settle_prefs(&gPrefs);
        gAppInfos.singleDocument = 1;
        gAppInfos.shiftKey = gAppInfos.optionKey = gAppInfos.commandKey = gAppInfos.controlKey = 0;
        gdocIndex = 0;
        gCurDoc = nullptr;
        gCurstree = nullptr;
        gCurstreeEdit = 0;
        gEditorClipboards = {};
        gHookCalls = {};
        gDocumentHooks = {};
        gDocumentHooks.updateScroller = [](IB_MainDoc*) { ++gHookCalls.updateScroller; };
        gDocumentHooks.buildKeyIcons = [](IB_MainDoc*, sfuncSystem*) { ++gHookCalls.buildKeyIcons; };
        gDocumentHooks.replacePalettes = [](sfuncSystem*) { ++gHookCalls.replacePalettes; };
        gDocumentHooks.remix = [](sfuncSystem*) { ++gHookCalls.remix; };
        gDocumentHooks.contentScroller = [](IB_MainDoc*, int) { ++gHookCalls.contentScroller; };
        doc = new IB_MainDoc(6, 31, gPrefs.mainWindow, kDocumentLayout, false);
        ASSERT_NE(doc->items, nullptr) << "layout 128 was not read";
        gHookCalls = {};
    }
    void TearDown() override {
        delete doc;
        gDocumentHooks = {};
        gCurstree = nullptr;
        gCurstreeEdit = 0;
        gCurDoc = nullptr;
        gAppInfos.shiftKey = 0;
    }
    Rect box(short n) const { return doc->items->GetuitemBox(n); }
    // What the window centres: its items' bounds, with the room kept right
    // of the tree view (7 units).
    Rect centred_box() const {
        Rect b = doc->items->bounds;
        b.right = int16_t(std::max<int>(b.right, box(kItemTreeView).right + 7));
        return b;
    }
};

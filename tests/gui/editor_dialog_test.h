// What every test of an editor dialog on the screen starts from and puts
// back: the GTK side and its pop-ups installed, the source tree's
// resources, default preferences; at the end the dialogs' deferred deletes
// run and the preferences and the resources folder are as they were.
#pragma once

#include <gtest/gtest.h>

#include "dialog_driver.h"
#include "editor/editor_prefs.h"
#include "platform/app_infos.h"
#include "test_paths.h"
#include "ui/gtk/gtk_popup_menu.h"
#include "ui/gtk/gtk_windows.h"
#include "ui/toolkit/edoc.h"

struct EditorDialogTest : ::testing::Test {
    FSRef savedResources = gAppInfos.resourcesFolder;
    EditorPrefs savedPrefs = gPrefs;

    static void start_dialogs() {
        ui_gtk_install();
        ui_gtk_install_popups();
        gAppInfos.resourcesFolder = FSRef{KORVANE_SOURCE_RESOURCES};
        gPrefs = default_prefs();
    }
    // Lets closed dialogs go before anything they used is put back.
    static void end_dialogs() {
        settle(20);
        Edoc_RunDeferredDeletes();
    }
    void restore_prefs() {
        gPrefs = savedPrefs;
        gAppInfos.resourcesFolder = savedResources;
    }
};

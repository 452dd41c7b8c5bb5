// The message actions and "open" of a program's GtkApplication: blocks
// arriving as "ay" parameters and files handed to the program reach the
// command procedure as the bus would deliver them.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/app_infos.h"
#include "platform/temp_folder.h"
#include "ui/gtk/gtk_program_messages.h"
#include "ui/toolkit/interface_startup.h"
#include "ui/toolkit/program_messages.h"

namespace {

std::vector<int32_t> gCommands;
int32_t record(int32_t command, void*) {
    gCommands.push_back(command);
    return 0;
}

GVariant* bytes(const std::vector<uint8_t>& b) {
    return g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, b.data(), b.size(), 1);
}

TEST(GtkProgramMessages, ActionsAndOpenReachTheCommandProcedure) {
    GtkApplication* app =
        gtk_application_new("org.korvane.MessagesTest", GApplicationFlags(G_APPLICATION_NON_UNIQUE | G_APPLICATION_HANDLES_OPEN));
    ASSERT_TRUE(g_application_register(G_APPLICATION(app), nullptr, nullptr));
    initAppGlobals(record, 1, fourcc("Reru"));
    gCommands.clear();
    ui_gtk_install_messages(app);

    g_action_group_activate_action(G_ACTION_GROUP(app), "opcd", bytes({'b', 'l', 'k', '1', 7}));
    g_action_group_activate_action(G_ACTION_GROUP(app), "opcd", bytes({'b', 'l'}));  // refused
    frefinfos f{};
    f.name[0] = 5;
    std::memcpy(f.name + 1, "a.png", 5);
    f.parent = FSRef{"/tmp"};
    g_action_group_activate_action(G_ACTION_GROUP(app), "opcf", bytes(encode_opcode_file_block(fourcc("ofsr"), f)));
    EXPECT_EQ(gCommands, (std::vector<int32_t>{int32_t(fourcc("blk1")), kCommandOpenFile}));

    TempFolder dir;
    const std::string path = (dir.path() / "s.korv").string();
    std::ofstream(path) << "x";
    GFile* files[] = {g_file_new_for_path(path.c_str()), g_file_new_for_path((dir.path() / "gone").c_str())};
    gCommands.clear();
    g_application_open(G_APPLICATION(app), files, 2, "");
    EXPECT_EQ(gCommands, (std::vector<int32_t>{501, kCommandOpenFile, 501}));
    for (GFile* file : files) g_object_unref(file);

    EXPECT_STREQ(program_application_id(fourcc("Reru")), "org.korvane.Korvane");
    EXPECT_STREQ(program_application_id(fourcc("Zrpr")), "org.korvane.KorvaneBrowser");
    EXPECT_EQ(program_application_id(fourcc("MACS")), nullptr);
    ASSERT_NE(gScreenDepthHook, nullptr);
    EXPECT_EQ(gScreenDepthHook(), 24);  // the test screen
    gScreenDepthHook = nullptr;
    SetProgramLauncher(nullptr);
    g_object_unref(app);
}

}  // namespace

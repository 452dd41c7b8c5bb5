// The message actions and "open" of a program's GtkApplication: blocks
// arriving as "ay" parameters and files handed to the program reach the
// command procedure as the bus would deliver them.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstring>
#include <fstream>
#include <functional>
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

// What comes over the bus runs once its call has been answered: at the
// main loop's next turns.
void answer_calls() {
    while (g_main_context_pending(nullptr)) g_main_context_iteration(nullptr, FALSE);
}

// A companion program's file block for a record named `name` whose folder
// is `folder`, with `extra` bytes more after it.
std::vector<uint8_t> file_block(const std::string& folder, size_t extra = 0) {
    frefinfos f{};
    f.name[0] = 6;
    std::memcpy(f.name + 1, "a.korv", 6);
    f.parent = FSRef{folder};
    std::vector<uint8_t> b = encode_opcode_file_block(fourcc("ofsr"), f);
    b.resize(b.size() + extra, 0);
    return b;
}

// A folder path of `bytes` bytes.
std::string folder_of(size_t bytes) {
    std::string path;
    while (path.size() < bytes) path += "/" + std::string(std::min<size_t>(100, bytes - path.size() - 1), 'f');
    return path;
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
    EXPECT_TRUE(gCommands.empty());  // the calls are answered first
    answer_calls();
    EXPECT_EQ(gCommands, (std::vector<int32_t>{int32_t(fourcc("blk1")), kCommandOpenFile}));

    TempFolder dir;
    const std::string path = (dir.path() / "s.korv").string();
    std::ofstream(path) << "x";
    GFile* files[] = {g_file_new_for_path(path.c_str()), g_file_new_for_path((dir.path() / "gone").c_str())};
    gCommands.clear();
    g_application_open(G_APPLICATION(app), files, 2, "");
    answer_calls();
    EXPECT_EQ(gCommands, (std::vector<int32_t>{501, kCommandOpenFile, 501}));
    for (GFile* file : files) g_object_unref(file);

    // Each kind that comes over the bus, as large as its fields hold and one
    // byte more: the first reaches the command procedure, the second is
    // refused where it arrives.
    std::vector<uint8_t> message(324, 0);
    std::memcpy(message.data(), "blk2", 4);
    const std::vector<uint8_t> longestFile = file_block(folder_of(4096));
    ASSERT_EQ(longestFile.size(), 4446u);
    const std::string longestPath = (dir.path() / "gone").string() + folder_of(4095 - dir.path().string().size() - 5);
    ASSERT_EQ(longestPath.size(), 4095u);
    const struct Row {
        const char* what;
        std::function<void(size_t more)> send;
        std::vector<int32_t> taken;
    } rows[] = {
        {"program message",
         [&](size_t more) {
             std::vector<uint8_t> b = message;
             b.resize(b.size() + more, 0);
             g_action_group_activate_action(G_ACTION_GROUP(app), "opcd", bytes(b));
         },
         {int32_t(fourcc("blk2"))}},
        {"file of a companion program",
         [&](size_t more) {
             g_action_group_activate_action(G_ACTION_GROUP(app), "opcf", bytes(file_block(folder_of(4096), more)));
         },
         {kCommandOpenFile}},
        {"file handed over",
         [&](size_t more) {
             GFile* file = g_file_new_for_path((longestPath + std::string(more, 'g')).c_str());
             g_application_open(G_APPLICATION(app), &file, 1, "");
             g_object_unref(file);
         },
         {501}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        for (size_t more : {0, 1}) {
            gCommands.clear();
            r.send(more);
            answer_calls();
            EXPECT_EQ(gCommands, more ? std::vector<int32_t>{} : r.taken) << more << " byte more";
        }
    }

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

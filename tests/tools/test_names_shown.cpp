// A file name reaches the user in many places: the Recent menu and its
// pop-up, a window's title, the browser, an alert's sentence, the tools'
// messages on a terminal. Each shows it the one way visible_name does, so
// a name that carries a terminal's escape sequence, a direction override, a
// line break or bytes that are no UTF-8 is shown, never obeyed.
#include <glib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "browser/folder_listing.h"
#include "editor/document_window.h"
#include "platform/app_infos.h"
#include "platform/mac_roman.h"
#include "platform/message_boxes.h"
#include "platform/recent_files.h"
#include "platform/recording_message_boxes.h"
#include "platform/save_target.h"
#include "platform/temp_folder.h"
#include "program_run_guard.h"
#include "test_paths.h"

namespace {

// Retitles and clears a terminal, turns what follows right to left, breaks
// a line and holds a byte that is no UTF-8.
const std::string kHostile = "a\x1B]0;owned\x07\x1B[2J\u202Egnp\n\xFF.korv";

// The program's standard error, run as a user runs it (argv, no shell).
std::string tool_says(const std::vector<std::string>& args) {
    const std::string guard = std::to_string(kProgramRunGuardSeconds);
    std::vector<const char*> argv{"timeout", guard.c_str()};
    for (const std::string& a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    gchar* err = nullptr;
    g_spawn_sync(nullptr, const_cast<char**>(argv.data()), nullptr, G_SPAWN_SEARCH_PATH_FROM_ENVP,
                 nullptr, nullptr, nullptr, &err, nullptr, nullptr);
    std::string said = err ? err : "";
    g_free(err);
    return said;
}

struct ScriptedPopUp : RecentPopUp {
    std::vector<std::string> names;
    int16_t choose(const std::vector<std::string>& shown) override {
        names = shown;
        return 0;
    }
};

std::string last_alert(const std::string& text) {
    RecordingMessageBoxes boxes;
    alert_user_text(text);
    return boxes.shown.empty() ? std::string() : boxes.shown.back().text;
}

}  // namespace

TEST(NamesShown, EveryPlaceShowsANameTheOneWay) {
    const std::string shown = visible_name(kHostile);
    ASSERT_EQ(shown, "a\\x1B]0;owned\\x07\\x1B[2J\\xE2\\x80\\xAEgnp\\x0A\\xFF.korv");
    TempFolder dir;
    const std::string folder = dir.path().string();
    // Links whose text is the name: a save onto one is refused, naming it.
    const std::string link = dir.file("link.korv"), pictureLink = dir.file("link.png");
    ASSERT_EQ(::symlink(kHostile.c_str(), link.c_str()), 0);
    ASSERT_EQ(::symlink(kHostile.c_str(), pictureLink.c_str()), 0);

    frefinfos f{};
    ASSERT_EQ(recent_record_of_path(folder + "/" + kHostile, &f), 1);
    App_Initfrefinfos();
    App_setupfrefinfos(nullptr, &f);
    ScriptedPopUp popUp;
    RecentPopUp* popUpBefore = SetRecentPopUp(&popUp);
    App_frefinfosPopUp();
    SetRecentPopUp(popUpBefore);
    const std::string recentLabel = recent_menu_label(0);
    App_Initfrefinfos();

    const struct Row {
        const char* place;
        std::string says;
    } rows[] = {
        {"the Recent menu", recentLabel},
        {"the recent-files pop-up", popUp.names.empty() ? std::string() : popUp.names[0]},
        {"a document window's title", document_window_title(kHostile, 0)},
        {"the browser's listing", browser::shown_name(folder + "/" + kHostile)},
        {"an alert naming a missing file", last_alert(missing_files_message({folder + "/" + kHostile}))},
        {"an alert refusing a save onto the link", last_alert(save_target_refusal_message(link, save_target(link)))},
        {"korvane-render reading it", tool_says({KORVANE_RENDER_BINARY, folder + "/" + kHostile, "-o",
                                                 dir.file("out.png")})},
        {"korvane-edit reading it", tool_says({KORVANE_EDIT_BINARY, folder + "/" + kHostile, "farb_AddSimilar",
                                               "-o", dir.file("out.korv")})},
        {"korvane-render writing onto the link", tool_says({KORVANE_RENDER_BINARY, "--size", "8x8", "-o", pictureLink})},
        {"korvane-edit writing onto the link", tool_says({KORVANE_EDIT_BINARY, "farb_AddSimilar", "-o", link})},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.place);
        EXPECT_NE(r.says.find(shown), std::string::npos) << r.says;
        EXPECT_TRUE(g_utf8_validate(r.says.data(), gssize(r.says.size()), nullptr)) << r.says;
        // Nothing a terminal or the text layout would act on: no control
        // byte but the message's own line breaks (the name's shows as
        // \x0A), no direction override.
        for (const unsigned char b : r.says) EXPECT_TRUE(b >= 0x20 || b == '\n') << r.says;
        EXPECT_EQ(r.says.find("\u202E"), std::string::npos) << r.says;
    }
}

// The alert, warning and save question on a real X server, driven from
// inside their modal loops: what each shows, how each ending answers, where
// the box stands and where its message inks, boxes over boxes, boxes asked
// for from another thread, and the plain box when a layout cannot be read.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "dialog_driver.h"
#include "colour/drawn_texts.h"
#include "platform/app_infos.h"
#include "platform/mac_roman.h"
#include "platform/message_boxes.h"
#include "platform/string_list.h"
#include "platform/text_table.h"
#include "test_paths.h"
#include "ui/gtk/gtk_dialog_boxes.h"
#include "ui/gtk/gtk_windows.h"
#include "ui/toolkit/message_dialogs.h"

namespace {

struct MessageDialogs : ::testing::Test {
    FSRef savedResources = gAppInfos.resourcesFolder;
    DialogMessageBoxes boxes;
    MessageBoxes* saved = nullptr;
    void SetUp() override {
        ui_gtk_install();
        gAppInfos.resourcesFolder = FSRef{KORVANE_SOURCE_RESOURCES};
        saved = SetMessageBoxes(&boxes);
        xtest_move(0, 0);  // no button under the pointer
    }
    void TearDown() override {
        SetMessageBoxes(saved);
        settle(20);
        Edoc_RunDeferredDeletes();
        gAppInfos.resourcesFolder = savedResources;
    }
};

const MessageBox_dlog* box_of(const DrivenDialog& d) { return dynamic_cast<const MessageBox_dlog*>(d.frame); }

std::string shown_message(const DrivenDialog& d) {
    const MessageBox_dlog* box = box_of(d);
    if (!box) return "(no box)";
    if (!box->ownMessage) {
        const unsigned char* t = box->items->Getuitem(2)->info.text;
        return "layout:" + std::string(reinterpret_cast<const char*>(t + 1), t[0]);
    }
    return box->messageText;
}

enum class End { kReturn, kEscape, kKeypadEnter, kItem3, kItem4, kItem5, kCloseBox, kAltN };

void end_with(DialogDriver& d, End e) {
    switch (e) {
    case End::kReturn: d.key(XK_Return); break;
    case End::kEscape: d.key(XK_Escape); break;
    case End::kKeypadEnter: d.key(XK_KP_Enter); break;
    case End::kItem3: d.click(3); break;
    case End::kItem4: d.click(4); break;
    case End::kItem5: d.click(5); break;
    case End::kCloseBox: d.then([](const DrivenDialog& w) { gtk_window_close(w.window); }); break;
    case End::kAltN: d.alt(true).type("n").alt(false); break;
    }
}

}  // namespace

TEST_F(MessageDialogs, TheAlertShowsItsMessageAndEveryEndingAnswersOne) {
    const std::string abc = "abc";
    struct Row {
        short n;
        std::string shown;
        End end;
    } rows[] = {
        {0, abc, End::kReturn},
        {-1, "layout:Korvane cannot go on with this.", End::kEscape},
        {13, message_text(13), End::kItem3},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.n);
        std::string seen;
        DialogDriver d;
        d.then([&](const DrivenDialog& w) { seen = shown_message(w); });
        end_with(d, r.end);
        d.start();
        unsigned char text[256];
        HFS_2_PSTRING("abc", text);
        EXPECT_EQ(do_AlertUser_dlog(kAlertLayout, r.n, text), 1);
        EXPECT_EQ(seen, r.shown);
        EXPECT_FALSE(d.timed_out());
    }
}

// The program's sentence names files whole: letters Mac Roman lacks keep
// theirs, a colon first stays, bytes that are no letters show escaped.
TEST_F(MessageDialogs, AnAlertNamingAFileShowsTheNameWholeAndValid) {
    struct Row {
        std::string sentence, shown;
    };
    std::vector<Row> rows;
    for (const UnusualText& t : texts_with_unusual_bytes()) {
        rows.push_back({"The file \"" + t.bytes + "\" could not be read.", "The file \"" + t.inText + "\" could not be read."});
        rows.push_back({t.bytes + " could not be read.", t.inText + " could not be read."});
    }
    static int pangoWarnings = 0;
    const guint handler = g_log_set_handler(
        "Pango", G_LOG_LEVEL_WARNING, [](const gchar*, GLogLevelFlags, const gchar*, gpointer) { ++pangoWarnings; },
        nullptr);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.shown);
        pangoWarnings = 0;
        std::string seen;
        DialogDriver d;
        d.then([&](const DrivenDialog&) { seen = message_box_shown(); });
        end_with(d, End::kReturn);
        d.start();
        unsigned char text[256];
        HFS_2_PSTRING(r.sentence, text);
        EXPECT_EQ(do_AlertUser_dlog(kAlertLayout, 0, text), 1);
        EXPECT_EQ(seen, r.shown);
        EXPECT_EQ(pangoWarnings, 0);
        EXPECT_FALSE(d.timed_out());
    }
    g_log_remove_handler("Pango", handler);
}

// Alerts longer than a length-prefixed text: letters Mac Roman lacks are
// shown, never "?"; a text the box can hold is shown whole; an alert about
// a 4 KB name, more than the screen holds, reaches its reason.
TEST_F(MessageDialogs, ALongAlertShowsItsLettersWholeOrCutWithAnEllipsis) {
    std::string cjk, cyrillic;
    for (int k = 0; k < 100; ++k) cjk += "\u6587";
    for (int k = 0; k < 300; ++k) cyrillic += "\u0434";
    struct Row {
        std::string text, shown;
    } rows[] = {
        {"The file \"/tmp/" + cjk + ".korv\" could not be read.", "The file \"/tmp/" + cjk + ".korv\" could not be read."},
        {cyrillic, cyrillic},
        {name_not_kept_message(std::string(4096, 'k') + ".korv"), ""},
    };
    for (const Row& r : rows) {
        std::string seen;
        DialogDriver d;
        d.then([&](const DrivenDialog& w) { seen = shown_message(w); });
        end_with(d, End::kReturn);
        d.start();
        EXPECT_EQ(alert_user_text(r.text), 1);
        if (r.shown.empty()) {
            EXPECT_TRUE(seen.ends_with("Choose a shorter name.")) << seen;
        } else {
            EXPECT_EQ(seen, r.shown);
        }
        EXPECT_EQ(seen.find('?'), std::string::npos) << seen;
        EXPECT_FALSE(d.timed_out());
    }
}

// A box shows its message whole while it can: it grows down (its OK with
// it) to hold every line, and only a message the screen cannot hold loses
// its middle, behind "…", its beginning and its reason kept. A name of
// long words is never cut while the box has room.
TEST_F(MessageDialogs, ABoxGrowsToHoldItsMessageAndCutsOnlyWhatTheScreenCannot) {
    const std::string path =
        "/tmp/this is a rather long name of a document that no longer exists and that fills the help line.korv";
    std::string notice;  // the help line's whole message of a document that lost much on opening
    for (int k = 0; notice.size() < 1200; ++k)
        notice += "The input \"picture " + std::to_string(k) +
                  ".png\" links to a file outside the document's folder and was not opened.\n";
    notice += "The document opens without its sound.";
    std::string huge;  // more than a box on any screen holds
    for (int k = 0; huge.size() < 20000; ++k) huge += "word" + std::to_string(k) + " ";
    huge += "That is why.";
    struct Row {
        const char* what;
        std::string text;
        std::string whole;  // what the box shows, empty when it is cut
        bool grows;
    } rows[] = {
        {"a name of long words", missing_files_message({path}),
         "The file \"" + path + "\" could not be opened: there is no such file.", false},
        {"a message longer than the box", notice, notice, true},
        {"a message longer than the screen", huge, "", true},
    };
    // The box as its layout makes it, holding a word.
    int layoutHeight = 0;
    {
        DialogDriver d;
        d.then([&](const DrivenDialog& w) { layoutHeight = w.height; }).key(XK_Return);
        d.start();
        alert_user_text("Done.");
        ASSERT_GT(layoutHeight, 0);
    }
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        std::string seen;
        DrivenDialog box;
        Rect message{}, ok{};
        std::vector<DrawnText> drawn;
        DialogDriver d;
        d.then([&](const DrivenDialog& w) {
            seen = message_box_shown();
            box = w;
            message = w.frame->items->GetuitemBox(2);
            ok = w.frame->items->GetuitemBox(3);
            drawn = drawn_texts();
            record_drawn_texts(false);
        });
        d.key(XK_Return);
        d.start();
        record_drawn_texts(true);
        EXPECT_EQ(alert_user_text(r.text), 1);
        EXPECT_FALSE(d.timed_out());
        if (!r.whole.empty()) {
            EXPECT_EQ(seen, r.whole);
        } else {
            EXPECT_NE(seen.find("\u2026"), std::string::npos);
            EXPECT_TRUE(seen.starts_with("word0 word1 ")) << seen.substr(0, 40);
            EXPECT_TRUE(seen.ends_with("That is why.")) << seen.substr(seen.size() - 40);
        }
        EXPECT_EQ(box.height > layoutHeight, r.grows) << box.height;
        // On the screen, the OK under the message, every line of it inside
        // its item.
        EXPECT_GE(box.top, 0);
        EXPECT_LE(box.top + box.height, 1080);
        EXPECT_GE(ok.top, message.bottom);
        EXPECT_LE(ok.bottom, box.height);
        const auto it = std::find_if(drawn.begin(), drawn.end(), [&](const DrawnText& t) { return t.text == seen; });
        ASSERT_NE(it, drawn.end());
        EXPECT_FALSE(it->overflows()) << it->inkBottom << " past " << it->boxBottom;
    }
}

TEST_F(MessageDialogs, WarningAnswersByButtonAndKey) {
    struct Row {
        short withCancel;
        End end;
        int answer;
    } rows[] = {
        {0, End::kItem4, 1},  {0, End::kReturn, 1}, {0, End::kEscape, 1},  // OK is the only answer offered
        {1, End::kItem3, 0},  {1, End::kEscape, 0}, {1, End::kCloseBox, 0},
        {1, End::kItem4, 1},  {1, End::kReturn, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.withCancel << " " << int(r.end));
        DialogDriver d;
        std::string seen;
        d.then([&](const DrivenDialog& w) { seen = shown_message(w); });
        end_with(d, r.end);
        d.start();
        EXPECT_EQ(do_warning_dlog(kWarningLayout, kMessagePresetsMissing, r.withCancel), r.answer);
        EXPECT_EQ(seen, warning_text(kMessagePresetsMissing));
        EXPECT_FALSE(d.timed_out());
    }
}

TEST_F(MessageDialogs, AWarningWithoutCancelShowsBackgroundThereAndTakesNoClickThere) {
    DialogDriver d;
    ScreenShot shot;
    Rect cancel{};
    d.screenshot(&shot).then([&](const DrivenDialog& w) { cancel = w.frame->items->GetuitemBox(3); });
    d.click(3).then([&](const DrivenDialog& w) { EXPECT_TRUE(gtk_widget_get_mapped(GTK_WIDGET(w.window))); });
    d.click(4);
    d.start();
    EXPECT_EQ(do_warning_dlog(kWarningLayout, kMessagePresetsMissing, 0), 1);
    ASSERT_FALSE(shot.pixels.empty());
    const uint32_t background = 0x282830;  // the layout's colour 0
    for (int v = cancel.top; v < cancel.bottom; ++v)
        for (int h = cancel.left; h < cancel.right; ++h) ASSERT_EQ(shot.at(h, v), background) << h << "," << v;
}

TEST_F(MessageDialogs, TheSaveQuestionAnswersSaveDontSaveOrCancel) {
    struct Row {
        End end;
        int answer;
    } rows[] = {{End::kItem5, 1}, {End::kReturn, 1}, {End::kKeypadEnter, 0}, {End::kItem4, 0},
                {End::kAltN, 0},  {End::kItem3, 2},  {End::kEscape, 2},      {End::kCloseBox, 2}};
    for (const Row& r : rows) {
        SCOPED_TRACE(int(r.end));
        DialogDriver d;
        if (r.end == End::kKeypadEnter) {
            // Keypad Enter is no answer here: the box stays until Don't Save.
            d.key(XK_KP_Enter);
            end_with(d, End::kItem4);
        } else {
            end_with(d, r.end);
        }
        d.start();
        const unsigned char text[] = "\x05Save?";
        EXPECT_EQ(do_saveask_dlog(kSaveAskLayout, text), r.answer);
        EXPECT_FALSE(d.timed_out());
    }
}

TEST_F(MessageDialogs, TheBoxIsCentredAndALongMessageInksOnlyItsItemWrapped) {
    std::string longText;
    while (longText.size() < 255) longText += "Quietly glowing paths hold the picture. ";
    longText.resize(255);
    ScreenShot empty, full;
    Rect message{};
    int left = 0, top = 0;
    for (ScreenShot* shot : {&empty, &full}) {
        DialogDriver d;
        d.screenshot(shot).then([&](const DrivenDialog& w) {
            message = w.frame->items->GetuitemBox(2);
            left = w.left, top = w.top;
        });
        d.key(XK_Return);
        d.start();
        unsigned char text[256];
        HFS_2_PSTRING(shot == &empty ? std::string() : longText, text);
        do_AlertUser_dlog(kAlertLayout, 0, text);
    }
    ASSERT_EQ(full.pixels.size(), empty.pixels.size());
    ASSERT_FALSE(full.pixels.empty());
    EXPECT_NEAR(left, (1920 - full.width) / 2, 1);
    EXPECT_NEAR(top, (1080 - full.height) / 2, 1);
    int inkTop = full.height, inkBottom = -1;
    for (int v = 0; v < full.height; ++v)
        for (int h = 0; h < full.width; ++h) {
            if (full.at(h, v) == empty.at(h, v)) continue;
            ASSERT_TRUE(h >= message.left && h < message.right && v >= message.top && v < message.bottom) << h << "," << v;
            inkTop = std::min(inkTop, v), inkBottom = std::max(inkBottom, v);
        }
    // Several lines: the ink runs down most of the item.
    EXPECT_GT(inkBottom - inkTop, (message.bottom - message.top) / 2);
}

TEST_F(MessageDialogs, ABoxOverADialogIsTransientForItAndTheDialogTakesNoClick) {
    DialogDriver outer;
    bool innerOver = false;
    outer.then([&](const DrivenDialog& dialog) {
        DialogDriver inner;
        inner.then([&](const DrivenDialog& box) {
            innerOver = gtk_window_get_transient_for(box.window) == dialog.window;
            // The warning's OK under the box's side: the warning takes no click.
            const Rect ok = dialog.frame->items->GetuitemBox(4);
            xtest_click(dialog.left + (ok.left + ok.right) / 2, dialog.top + (ok.top + ok.bottom) / 2);
        });
        inner.click(3);
        inner.start();
        const unsigned char text[] = "\x05inner";
        do_AlertUser_dlog(kAlertLayout, 0, text);
        EXPECT_FALSE(inner.timed_out());
    });
    outer.key(XK_Escape);
    outer.start();
    EXPECT_EQ(do_warning_dlog(kWarningLayout, kMessagePresetsMissing, 1), 0);
    EXPECT_TRUE(innerOver);
    EXPECT_FALSE(outer.timed_out());
}

TEST_F(MessageDialogs, ABoxAskedForOnAnotherThreadIsShownOnTheMainOneWhileTheCallerWaits) {
    DialogDriver d;
    std::string seen;
    d.then([&](const DrivenDialog& w) { seen = shown_message(w); }).click(4);
    d.start();
    int answer = -1;
    bool mainThread = true;
    std::thread worker([&] {
        answer = do_warning_dlog(kWarningLayout, kMessagePresetsMissing, 1);
        mainThread = false;
    });
    EXPECT_TRUE(pump_until([&] { return answer != -1; }));
    worker.join();
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(seen, warning_text(kMessagePresetsMissing));
}

TEST_F(MessageDialogs, AnUnreadableLayoutGivesThePlainBoxAndSaysSoOnStandardError) {
    // First the frame's own "Dialog can't be open" alert, then the plain box.
    DialogDriver d;
    std::string first;
    GtkWindow* alert = nullptr;
    d.then([&](const DrivenDialog& w) {
        first = shown_message(w);
        alert = w.window;
    });
    // Return until the alert is gone: the next step looks at the box after
    // it, and a loaded machine takes the key after the driver's next tick.
    d.act_until([](const DrivenDialog&) { xtest_key(XK_Return); },
                [&] { return DialogDriver::find_dialog().window != alert; });
    d.then([](const DrivenDialog& w) { EXPECT_TRUE(GTK_IS_MESSAGE_DIALOG(w.window)); }).key(XK_Escape);
    d.start();
    testing::internal::CaptureStderr();
    const unsigned char text[] = "\x05Save?";
    EXPECT_EQ(do_saveask_dlog(4321, text), 2);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(first, "Dialog can't be open");
    EXPECT_NE(err.find("4321"), std::string::npos);
    EXPECT_FALSE(d.timed_out());
}

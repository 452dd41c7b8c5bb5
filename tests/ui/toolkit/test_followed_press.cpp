// The press a drag follows, as its loop sees it: the window records the
// pointer's events as they come (in whatever loop handles them), the loop
// looks when it can. Each row is a script of events and looks, and what
// each look gives.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "ui/toolkit/followed_press.h"

namespace {

// One look: "W" wait for the next event, "P<x>" a place of the drag,
// "E<x>" the drag is over, ended at x.
std::string look(FollowedPress& f, const void* window) {
    Point at{0, -999};
    switch (f.next(window, &at)) {
        case FollowedPress::Step::kWait: return "W";
        case FollowedPress::Step::kPlace: return "P" + std::to_string(at.h);
        case FollowedPress::Step::kEnded: return "E" + std::to_string(at.h);
    }
    return "?";
}

// Runs the script: p press, m move, r release (at x), o a move over
// another window, e Escape, q Quit, h the click handled, L a look.
std::string run(const std::string& script) {
    static const int window = 0, other = 0;
    FollowedPress f;
    unsigned press = 0;
    std::istringstream words(script);
    std::string out;
    for (std::string w; words >> w;) {
        const Point at{0, int16_t(w.size() > 1 ? std::stoi(w.substr(1)) : 0)};
        switch (w[0]) {
            case 'p': press = f.press(&window, at); break;
            case 'm': f.moved(&window, at); break;
            case 'r': f.released(&window, at); break;
            case 'o': f.moved(&other, at), f.released(&other, at); break;
            case 'e': f.end(); break;
            case 'q': f.endWhereGiven(&window); break;
            case 'h': f.handled(press); break;
            case 'L': out += (out.empty() ? "" : " ") + look(f, &window); break;
        }
    }
    return out;
}

}  // namespace

TEST(FollowedPress, ADragEndsWhereItsButtonWasReleasedWhateverCameAfter) {
    struct Row {
        const char* what;
        const char* script;
        const char* looks;
    } rows[] = {
        {"nothing new: the loop waits", "p0 L", "W"},
        {"a slow drag: the moves it missed fold into the last, the release ends it, later moves never count",
         "p0 L m25 L m50 m75 r100 m-50 m-150 L L L", "W P25 P100 E100 E100"},
        {"released where the drag last was: no step more", "p0 m100 L r100 m-50 L", "P100 E100"},
        {"a quick click, over before the loop looks", "p0 r0 m40 L", "E0"},
        {"released elsewhere before the loop looks", "p0 m30 r40 m90 L L", "P40 E40"},
        {"Escape ends it where the pointer is", "p0 m25 L m50 e m75 m100 r100 L L", "P25 P50 E50"},
        {"Quit ends it where the loop last was", "p0 m25 L m50 q m100 r100 L L", "P25 E25 E25"},
        {"another window's moves and release are not the drag's", "p0 o90 L m30 L r30 L", "W P30 E30"},
        {"a loop begun after the click was handled follows no press", "p0 r40 h L", "E40"},
        {"a press still down when its click was handled may be followed yet", "p0 h m40 L r40 L", "P40 E40"},
        {"a new press begins a new drag", "p0 m20 L r20 L p100 m130 L r130 L", "P20 E20 P130 E130"},
    };
    for (const Row& r : rows) EXPECT_EQ(run(r.script), r.looks) << r.what;
}

TEST(FollowedPress, EscapeEndsOnlyADragUnderWay) {
    static const int window = 0;
    FollowedPress f;
    EXPECT_FALSE(f.end());  // no press yet
    f.press(&window, Point{0, 0});
    EXPECT_TRUE(f.end());
    EXPECT_FALSE(f.end());  // ended already
    f.press(&window, Point{0, 0});
    f.released(&window, Point{0, 5});
    EXPECT_FALSE(f.end());  // released: the key is the window's
}

// Every text a shipped window layout draws fits the item it belongs to: each
// layout is drawn in each of its states through the item container, with
// Pango's measures of the fonts installed, and no label may leave its box
// (cut by the frame or running into its neighbours).
#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "colour/drawn_texts.h"
#include "layout_tool.h"
#include "platform/string_list.h"
#include "ui/toolkit/item_container.h"
#include "ui/toolkit/item_owner.h"

namespace {

std::vector<std::filesystem::path> shipped_layouts() {
    std::vector<std::filesystem::path> found;
    const std::filesystem::path root = resources_folder();
    for (const auto& folder : {root, root / "browser"})
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().filename().string().rfind("UI_", 0) == 0) found.push_back(entry.path());
    return found;
}

// The texts drawn when the layout is drawn in state `state`.
std::vector<DrawnText> texts_drawn(const std::vector<uint8_t>& bytes, int state) {
    uiset set;
    if (!set.ReadLayoutBytes(bytes)) return {};
    if (set.layered) set.SwitchState(uint8_t(state));
    const int width = set.contentWidth, height = set.contentHeight;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* ctx = cairo_create(surface);
    ContextOwner owner(ctx);
    set.owner = &owner;
    const Rect whole = {0, 0, int16_t(height), int16_t(width)};
    set.layoutRect = whole;
    record_drawn_texts(true);
    set.Draw(&whole);
    std::vector<DrawnText> out = drawn_texts();
    record_drawn_texts(false);
    set.owner = nullptr;
    cairo_destroy(ctx);
    cairo_surface_destroy(surface);
    return out;
}

std::string describe(const DrawnText& t) {
    auto span = [](double a, double b) { return std::to_string(int(std::floor(a))) + ".." + std::to_string(int(std::ceil(b))); };
    return "\"" + t.text + "\" ink x " + span(t.inkLeft, t.inkRight) + " y " + span(t.inkTop, t.inkBottom) +
           " in box x " + span(t.boxLeft, t.boxRight) + " y " + span(t.boxTop, t.boxBottom);
}

TEST(LayoutTextFit, TheCheckSeesATextWiderOrTallerThanItsItem) {
    const DrawnText fits{"Path", 10, 10, 50, 30, 14, 15, 40, 25};
    const DrawnText wide{"Scrub", 10, 10, 30, 30, 12, 15, 36, 25};
    const DrawnText tall{"A2", 10, 10, 30, 20, 12, 12, 20, 24};
    EXPECT_FALSE(fits.overflows());
    EXPECT_TRUE(wide.overflows());
    EXPECT_TRUE(tall.overflows());
}

TEST(LayoutTextFit, EveryShippedLayoutsTextsFitTheirItemsInEveryState) {
    const std::vector<std::filesystem::path> layouts = shipped_layouts();
    ASSERT_GE(layouts.size(), 15u);
    for (const auto& path : layouts) {
        SCOPED_TRACE(path.string());
        std::ifstream in(path, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        size_t seen = 0;
        for (int state = 0; state < 4; ++state) {
            const std::vector<DrawnText> texts = texts_drawn(bytes, state);
            seen += texts.size();
            for (const DrawnText& t : texts)
                if (t.overflows()) ADD_FAILURE() << "state " << state << ": " << describe(t);
        }
        if (path.filename() == "UI_128") {  // the document windows of both programs
            EXPECT_GE(seen, 15u);  // the check saw the labels
        }
    }
}

TEST(LayoutTextFit, EveryStringListPopUpShowsItsChoiceInAnOpaqueColourOfItsOwn) {
    // A pop-up's closed text is drawn in its second colour over its first: a
    // transparent or equal colour shows an empty box.
    const std::filesystem::path root = resources_folder();
    int popUps = 0;
    for (const auto& folder : {root / "layouts", root / "browser"})
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().extension() != ".txt") continue;
            std::ifstream in(entry.path(), std::ios::binary);
            LayoutSource source;
            std::string error;
            ASSERT_TRUE(parse_layout_source(std::string((std::istreambuf_iterator<char>(in)), {}), &source, &error))
                << entry.path() << ": " << error;
            for (size_t n = 0; n < source.items.size(); ++n) {
                const LayoutSourceItem& it = source.items[n];
                if (it.kind != 8 || it.variant > 1) continue;  // variant 4 lists draw themselves
                ++popUps;
                EXPECT_EQ(it.colour2[0], 255) << entry.path().filename() << " item " << n;
                EXPECT_NE(std::memcmp(it.colour1 + 1, it.colour2 + 1, 3), 0) << entry.path().filename() << " item " << n;
            }
        }
    EXPECT_GE(popUps, 3);
}

}  // namespace

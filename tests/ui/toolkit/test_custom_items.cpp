// Custom items: which messages reach the owner's procedure, with what data
// and point, and where its painting is clipped.
#include <gtest/gtest.h>

#include <vector>

#include "toolkit_fixture.h"

namespace {

// Draws, clicks and idles a custom item on a 100 × 100 probe surface, then reads back two things:
// the calls its procedure received and the colour of single pixels. Pixels nobody painted, or that
// a test wiped, have this black, so blue at a pixel means the procedure reached it and green means
// the item filled itself.
constexpr uint32_t kBackground = 0x000000;

// hasPoint keeps a null point apart from a real one at 0,0; p means something only when it is set.
struct ProcCall {
    short message;
    char* data;
    bool hasPoint;
    Point p;
};
std::vector<ProcCall> gProcCalls;
// The fixture points this at its own surface and its destructor clears it, so the procedure can't
// paint on a context that has gone. While null, calls are recorded without painting.
cairo_t* gPaintOn = nullptr;

// Records the call and paints everything it can, to show the clip.
void painting_proc(e_uiteminfos*, char* data, short message, Point* p) {
    gProcCalls.push_back({message, data, p != nullptr, p ? *p : Point{}});
    // Message −1 announces the installation, so it paints nothing.
    if (gPaintOn && message >= 0) {
        cairo_set_source_rgb(gPaintOn, 0, 0, 1);
        cairo_paint(gPaintOn);
    }
}

struct CustomFixture {
    FakeOwner owner{100, 100};
    uiset set;
    explicit CustomFixture(uint8_t variant, int8_t frame = 1) {
        e_uiallinfos rec = item_record(kItemCustom, Rect{20, 20, 60, 60});
        rec.info.displayVariant = variant;
        rec.info.frameStyle = frame;
        rec.info.colour1 = {255, 0, 200, 0};
        // The calls are cleared after the container is filled, so a test counts what it triggers
        // itself.
        fill_container(&set, {rec}, &owner);
        gProcCalls.clear();
        gPaintOn = owner.probe.cr;
    }
    ~CustomFixture() { gPaintOn = nullptr; }
    uitem* item() { return set.items[0].get(); }
    uint32_t at(int x, int y) { return rgb_at(owner.probe, x, y); }
};

}  // namespace

TEST(CustomItem, InstallingSendsMinusOneOnceWithTheDataSet) {
    CustomFixture f(0);
    char owned = 'o';
    // The data is set before the procedure because −1 goes out during SetCustomProc and must
    // already carry it.
    f.item()->SetDataPointer(&owned);
    f.set.SetCustomProc(0, painting_proc);
    ASSERT_EQ(gProcCalls.size(), 1u);
    EXPECT_EQ(gProcCalls[0].message, -1);
    EXPECT_EQ(gProcCalls[0].data, &owned);
    EXPECT_FALSE(gProcCalls[0].hasPoint);
}

TEST(CustomItem, MessagesAndClipsByVariant) {
    char data = 'd';
    for (const uint8_t variant : {0, 1, 2, 3, 4, 7}) {
        CustomFixture f(variant);
        f.item()->SetDataPointer(&data);
        // Assigned directly instead of through SetCustomProc, so no −1 is sent and Draw's message
        // is the first one recorded.
        f.item()->procedure = painting_proc;
        const bool clipped = variant == 1 || variant == 2;
        f.item()->Draw(&f.set);
        ASSERT_EQ(gProcCalls.size(), 1u) << int(variant);
        EXPECT_EQ(gProcCalls[0].message, 1);
        EXPECT_EQ(gProcCalls[0].data, &data);
        EXPECT_FALSE(gProcCalls[0].hasPoint);
        // The item spans 20 to 60 both ways, so (5, 5) lies outside it and turns blue only when
        // the procedure paints unclipped.
        EXPECT_EQ(f.at(5, 5), clipped ? kBackground : 0x0000FFu) << int(variant);
        EXPECT_EQ(f.at(40, 40), 0x0000FFu) << int(variant);

        // Back to black, so that blue seen after the click comes from Act and not from Draw.
        cairo_set_source_rgb(f.owner.probe.cr, 0, 0, 0);
        cairo_paint(f.owner.probe.cr);
        gProcCalls.clear();
        f.item()->Act(&f.set, Point{30, 35});
        ASSERT_EQ(gProcCalls.size(), 1u) << int(variant);
        EXPECT_EQ(gProcCalls[0].message, 0);
        ASSERT_TRUE(gProcCalls[0].hasPoint);
        EXPECT_EQ(gProcCalls[0].p.v, 30);
        EXPECT_EQ(gProcCalls[0].p.h, 35);
        EXPECT_EQ(f.at(5, 5), clipped ? kBackground : 0x0000FFu) << int(variant);

        gProcCalls.clear();
        f.item()->Idle(&f.set, Point{31, 36});
        ASSERT_EQ(gProcCalls.size(), variant >= 4 ? 1u : 0u) << int(variant);
        if (variant >= 4) {
            EXPECT_EQ(gProcCalls[0].message, 10);
            EXPECT_EQ(gProcCalls[0].p.h, 36);
        }
    }
}

TEST(CustomItem, NothingIsSentWithoutProcedureOrData) {
    char data = 'd';
    for (const int missing : {0, 1}) {
        // Variant 4 receives all three messages when complete, so silence here is due to the
        // missing half: the procedure for 0, the data for 1.
        CustomFixture f(4);
        if (missing == 0) f.item()->SetDataPointer(&data);
        else f.item()->procedure = painting_proc;
        f.item()->Draw(&f.set);
        f.item()->Act(&f.set, Point{30, 30});
        f.item()->Idle(&f.set, Point{30, 30});
        EXPECT_TRUE(gProcCalls.empty()) << missing;
    }
}

// No procedure is installed, so what shows is the item's own fill in colour1, whose green of 200
// is 0xC8. It appears for variants 1 and 3 with drawMode 1, and not with 0 or −1.
TEST(CustomItem, FullPassFillsVariantsOneAndThree) {
    struct Row {
        uint8_t variant;
        int8_t frame;
        int8_t drawMode;
        bool filled;
    };
    const Row rows[] = {
        {1, 1, 1, true}, {3, 1, 1, true}, {1, 1, 0, false}, {3, 1, -1, false}, {0, 1, 1, false}, {2, 1, 1, false},
    };
    for (const Row& row : rows) {
        CustomFixture f(row.variant, row.frame);
        f.set.drawMode = row.drawMode;
        f.item()->Draw(&f.set);
        EXPECT_EQ(f.at(40, 40), row.filled ? 0x00C800u : kBackground)
            << int(row.variant) << " frame " << int(row.frame) << " mode " << int(row.drawMode);
        // A click draws nothing of its own.
        cairo_set_source_rgb(f.owner.probe.cr, 0, 0, 0);
        cairo_paint(f.owner.probe.cr);
        f.item()->Act(&f.set, Point{40, 40});
        EXPECT_EQ(f.at(40, 40), kBackground);
    }
}

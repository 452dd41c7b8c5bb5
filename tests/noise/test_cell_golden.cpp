// Fixed values of the rock bases, the fp bases and every cell pattern at a
// fixed seed, bit for bit: a change of any bit is a change of a document's
// look. KV_PRINT_GOLDEN=1 prints the current table.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "noise/accumulating_drivers.h"
#include "noise/crystal_circle_maps.h"
#include "noise/facet_spaces.h"
#include "noise/fp_bases.h"
#include "noise/jittered_cells.h"
#include "noise/octave_drivers.h"
#include "noise/rock_bases.h"
#include "noise_fixture.h"

namespace {

struct Entry {
    std::string name;
    double value;
};

// Entries are matched to the stored table by position, so their order must not change. a, b and v3
// are handed by pointer from call to call, so dropping or moving a call can change later values
// too.
std::vector<Entry> cell_golden_values(fractalsinfos* fi, double x, double y, double z) {
    const KVtables* t = fi->tables;
    std::vector<Entry> e;
    // The name is copied into the entry, so a temporary string behind c_str() may end with the
    // statement.
    auto add = [&](const char* n, double v) { e.push_back({n, v}); };
    double a = 0.1, b = -0.2;
    vec3 v3{};
    add("Jitter_Voron", Jitter_Voron(t, x, y));
    add("Jitter_Circle", Jitter_Circle(t, x, y));
    add("Jitter_SmoothVoronXYA", Jitter_SmoothVoronXYA(t, x, y, &v3));
    add("Jitter_SmoothVoronXYA.z", v3.z);
    Jitter_Cones(t, x, y, &a, 1.7);
    add("Jitter_Cones", a);
    Jitter_VecBubble(t, x, y, &a, &b, 2.5);
    add("Jitter_VecBubble.y", b);
    Jitter_Twirl(t, x, y, &a, &b, 3.5);
    add("Jitter_Twirl.x", a);
    Jitter_FacetSpace(t, x, y, &a, &b, 0.6);
    add("Jitter_FacetSpace.x", a);
    // Gives a and b a fresh start; after this they carry over again.
    a = b = 2.0;
    Jitter_FacetSpaceMirror(t, x, y, &a, &b, 0.6);
    add("Jitter_FacetSpaceMirror.y", b);
    Jitter_FacetSpaceRotate(t, x, y, &a, &b, 0.6, 1.3);
    add("Jitter_FacetSpaceRotate.x", a);
    int32_t i, j;
    Jitter_CTFacetSpace(t, x, y, &i, &j);
    // Packs both indices into one number: i = 2 and j = −3 give 1997.
    add("Jitter_CTFacetSpace", double(i) * 1000.0 + double(j));
    add("Jitter_SparceSpotXYA", Jitter_SparceSpotXYA(t, x * 0.37, y * 0.41, 900, &v3));
    add("Jitter_SparceSpotXYA.x", v3.x);
    add("Jitter_Cristal", Jitter_Cristal(t, x, y, 0.01, 0.4));
    add("CristalMap", CristalMap(t, x, y, &a, &b, 0.3));
    add("CristalMap.y", b);
    jitteredCircleMap(t, x, y, &a, &b, 0.3);
    add("jitteredCircleMap.x", a);
    jitteredCircleInverts(t, x, y, &a, &b, 1.2, 1.7, 0.05);
    add("jitteredCircleInverts.y", b);

    // Runs in parallel with names below: position n in one belongs to position n in the other, and
    // the loop bound must match both.
    const FpnoiseProc2D rocks[] = {fpnoise_sparcefractale, fpnoise_bubblerock2D, fpnoise_lunarrock2D,
                                   fpnoise_stonescluster,  fpnoise_sharpdrock,   fpnoise_fridgedtomfe};
    const char* names[] = {"sparcefractale", "bubblerock2D", "lunarrock2D",
                           "stonescluster",  "sharpdrock",   "fridgedtomfe"};
    for (int n = 0; n < 6; ++n) {
        add(names[n], Multifractal2Dparam_procptr(fi, rocks[n], x, y, 0.3, 0.45, 1.0, 40.0, 1.0, 0.55));
        // Read straight after its run, because the next driver call stores its own result in the
        // same field.
        add((std::string(names[n]) + ".result").c_str(), fi->result);
    }
    vec4 v{};
    MFPV4d_procptr(fi, fp4futur, x, y, z, 0.2, 0.6, 1.0, 40.0, 0.5, &v);
    add("fp4futur.x", v.x), add("fp4futur.w", v.w), add("fp4futur.result", fi->result);
    MFPV4d_procptr(fi, fpssharpminnoise, x, y, z, 0.2, 0.6, 1.0, 40.0, 0.5, &v);
    add("fpssharpminnoise.y", v.y), add("fpssharpminnoise.w", v.w);
    double s = 0;
    MFPswscalarA2_procptr(fi, fp1fracturedrocks, x, y, z, 0.7, 1.0, 40.0, 0.5, &s);
    add("fp1fracturedrocks", s), add("fp1fracturedrocks.result", fi->result);
    return e;
}

// Each string is a name, a space and the value in %a form, in the order the test collects them.
const char* const kGolden[] = {
#include "cell_golden_values.inc"
};

TEST(CellGolden, ValuesAtAFixedSeedStayTheSameBits) {
    NoiseTables nt;
    fractalsinfos fi{};
    Korvane_DefaultFractGlobals(&fi);
    fi.octaves = 16;
    fi.tables = &nt.world->tables;
    // fi.colors points at this array, so it must live until both sample points are done.
    double colours[6] = {12, 40, 200, 250, 90, 3};
    fi.colors = colours;
    fi.param1() = 1.3;
    KVtables& t = nt.world->tables;
    t.palette.count = 2;
    t.palette.colours[0] = {255, 10, 20, 30};
    t.palette.colours[1] = {255, 250, 128, 0};
    // Between the two sample points each coordinate is once positive and once negative.
    std::vector<Entry> got = cell_golden_values(&fi, 1.37, -2.61, 0.73);
    for (const Entry& e : cell_golden_values(&fi, -4.02, 3.55, -1.9)) got.push_back(e);
    // %a writes a double exactly, in hexadecimal. The quotes and the comma make each printed line
    // an element of the string array above.
    if (std::getenv("KV_PRINT_GOLDEN")) {
        for (const Entry& e : got) std::printf("    \"%s %a\",\n", e.name.c_str(), e.value);
    }
    // Stops on a length mismatch, since the loop below would otherwise read past the end of
    // kGolden.
    ASSERT_EQ(got.size(), std::size(kGolden));
    for (size_t n = 0; n < got.size(); ++n) {
        char line[160];
        // Uses the same format as the printout, so equal text means the same value to the last
        // bit, and a mismatch shows the entry's name.
        std::snprintf(line, sizeof line, "%s %a", got[n].name.c_str(), got[n].value);
        EXPECT_STREQ(line, kGolden[n]);
    }
}

}  // namespace

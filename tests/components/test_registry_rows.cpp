// Checks over every row of every family table. The tests iterate the tables
// themselves, so rows that replace stubs are covered without edits here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "components/picture_slots.h"
#include "components/shared/frequency_option.h"
#include "engine/core/component_memory.h"
#include "engine/core/handler_messages.h"
#include "engine/core/registry.h"
#include "engine/core/tree_traversal.h"
#include "engine/world_fixture.h"
#include "engine/core/world_tables.h"
#include "engine/shading/colour_functions.h"
#include "noise/octave_drivers.h"
#include "platform/c_random.h"

namespace {

std::vector<const FamilyTable*> all_families() {
    std::vector<const FamilyTable*> out;
    for (short type = 1; type <= 18; ++type)
        if (const FamilyTable* f = family_table(type)) out.push_back(f);
    return out;
}

// Every row of a family, its holder last.
std::vector<const ComponentRow*> rows_of(const FamilyTable& f) {
    std::vector<const ComponentRow*> out;
    for (int i = 0; i < f.rowCount; ++i) out.push_back(&f.rows[i]);
    out.push_back(f.holder);
    return out;
}

std::string display_name(gfunc* node) {
    SendHandlerMessage(node, kMsgName);
    const uint8_t* b = node->world->labelBuffer;
    return std::string(reinterpret_cast<const char*>(b + 1), b[0]);
}

// A node that frees the memory its component allocated (the rings' circle
// tables) when it goes, as the tree services do before a node is cleared.
struct FreeComponentMemory {
    void operator()(gfunc* node) const {
        free_component_memory(node);
        delete node;
    }
};
using OwnedNode = std::unique_ptr<gfunc, FreeComponentMemory>;
OwnedNode new_node() { return OwnedNode(new gfunc()); }

bool finite_or_empty(double v) { return std::isfinite(v) || v == gINFINITY; }

// Rows whose formula gives ±∞ for ordinary inputs (their sweep allow-list
// lines say where): " Math : log & exp  " (log of x ≤ 0, exp overflowing).
bool gives_infinities(short type, short id) { return type == kF12 && id == 6; }

}  // namespace

TEST(WholeRegistry, IdsAndNamesAreUniqueAndCountsMatch) {
    TestWorld world;
    ASSERT_EQ(all_families().size(), 17u);
    for (const FamilyTable* f : all_families()) {
        SCOPED_TRACE(f->shape->name);
        ASSERT_NE(f->holder, nullptr);
        EXPECT_EQ(f->holder->id, kHolderId);
        EXPECT_TRUE(family_has_id(*f, f->defaultId));
        // Strictly increasing ids: (type, id) is unique and lookups may bisect.
        for (int i = 0; i < f->rowCount; ++i) {
            EXPECT_GE(f->rows[i].id, 0);
            EXPECT_LT(f->rows[i].id, f->idCount);
            if (i) {
                EXPECT_LT(f->rows[i - 1].id, f->rows[i].id);
            }
        }
        // One row per id. Exception: f25 counts 30 ids, but id 18 names no
        // component (binding gives it the family default and the id 8).
        EXPECT_EQ(f->rowCount, f->shape->type == kF25 ? f->idCount - 1 : getTypedFuncEntries(f->shape->type));
        std::set<std::string> evalNames, displayNames;
        for (const ComponentRow* row : rows_of(*f)) {
            ASSERT_NE(row->evalName, nullptr);
            ASSERT_NE(row->handlerName, nullptr);
            ASSERT_NE(row->eval, nullptr);
            ASSERT_NE(row->handler, nullptr);
            EXPECT_EQ(std::string(row->evalName).rfind(std::string(f->shape->name) + "_", 0), 0u) << row->evalName;
            EXPECT_TRUE(evalNames.insert(row->evalName).second) << row->evalName;
            if (!(row->flags & kRowStubHandler)) {
                auto node = std::make_unique<gfunc>();
                node->world = world.get();
                setFunc(node.get(), f->shape->type, row->id, 0);
                const std::string name = display_name(node.get());
                // The holders of f12, f13, f14, f21, f23, f25, f31 and f32 have an empty name.
                if (row->id == kHolderId &&
                    (f->shape->type == kF12 || f->shape->type == kF13 || f->shape->type == kF14 ||
                     f->shape->type == kF21 || f->shape->type == kF23 || f->shape->type == kF25 ||
                     f->shape->type == kF31 || f->shape->type == kF32)) {
                    EXPECT_EQ(name, "");
                    continue;
                }
                // The holders of f41, f43 and f44 share the name "Compiled tree".
                if (row->id == kHolderId && (f->shape->type == kF41 || f->shape->type == kF43 || f->shape->type == kF44)) {
                    EXPECT_EQ(name, "Compiled tree");
                    continue;
                }
                EXPECT_EQ(name.rfind(' ', 0), 0u) << name;  // a display name begins with one blank
                EXPECT_TRUE(displayNames.insert(name).second) << name;
            }
        }
    }
}

TEST(WholeRegistry, SliderMappingsAreValidAndDefaultsRoundTrip) {
    TestWorld world;
    for (const FamilyTable* f : all_families()) {
        for (const ComponentRow* row : rows_of(*f)) {
            SCOPED_TRACE(row->evalName);
            for (const ParamSpec& p : row->params) {
                if (!p.label) continue;
                EXPECT_TRUE(std::isfinite(p.lo) && std::isfinite(p.hi));
                EXPECT_NE(p.lo, p.hi);
            }
            auto node = std::make_unique<gfunc>();
            node->world = world.get();
            setFunc(node.get(), f->shape->type, row->id, 0);
            double min[kParams], max[kParams];
            arb_findparamrange(node.get(), min, max);
            for (int k = 0; k < node->paramCount; ++k) {
                EXPECT_TRUE(std::isfinite(min[k]) && std::isfinite(max[k])) << "p" << k + 1;
                EXPECT_NE(min[k], max[k]) << "p" << k + 1;
            }
            double defaults[kParams];
            std::memcpy(defaults, node->params, sizeof defaults);
            double s[kParams] = {-1, -1, -1};
            SendHandlerMessage(node.get(), kMsgReadSliders, &s[0], &s[1], &s[2]);
            SendHandlerMessage(node.get(), kMsgSetFromSliders, &s[0], &s[1], &s[2]);
            for (int k = 0; k < node->paramCount; ++k) {
                // Memory Diff's (f11, f44) default 0 lies just below its Smoothness range
                // (1e−7..2), Trees Structures' N rotate 0 below its 2..20.
                const bool belowRange =
                    (f->shape->type == kF11 && row->id == 50 && k == 0) || (f->shape->type == kF44 && row->id == 13 && k == 0) || (f->shape->type == kF44 && row->id == 18 && k == 0);
                if (!belowRange) {
                    EXPECT_GE(s[k], 0.0) << "p" << k + 1;
                }
                // Color spots' Chroma 4 lies above its plain 0..1 slider, the leaves'
                // Bending amount 45 above its 0..1 (message 8 lowers it to 1).
                const bool aboveRange =
                    (f->shape->type == kF33 && row->id == 20 && k == 0) || (f->shape->type == kF34 && row->id == 53 && k == 1);
                if (!aboveRange) {
                    EXPECT_LE(s[k], 1.0) << "p" << k + 1;
                }
                // An integer parameter comes back whole: a default of 0.5
                // (Math tools #) returns as the operation it selects, 0.
                if (row->params[k].integer)
                    EXPECT_EQ(node->params[k], std::trunc(defaults[k])) << "p" << k + 1;
                else
                    EXPECT_NEAR(node->params[k], defaults[k], 1e-12 * std::max(1.0, std::fabs(defaults[k])))
                        << "p" << k + 1;
            }
        }
    }
}

// A frequency of 0 has no wavelength: switching such a component to the
// wavelength mode leaves p3 as it was. The largest finite wavelength stored
// there put the slider position far past its end. (Components that raise a
// frequency of 0 to a floor before they keep it have a wavelength, finite.)
TEST(WholeRegistry, SwitchingAZeroFrequencyToWavelengthKeepsParameterThree) {
    TestWorld world;
    int kept = 0;
    for (const FamilyTable* f : all_families()) {
        for (const ComponentRow* row : rows_of(*f)) {
            if (row->defaults.optionKind != kFrequencyModes) continue;
            SCOPED_TRACE(row->evalName);
            auto node = std::make_unique<gfunc>();
            node->world = world.get();
            node->tree = world.get();
            setFunc(node.get(), f->shape->type, row->id, 0);
            node->optionMode = 0;
            node->params[2] = 0.0;
            SendHandlerMessage(node.get(), kMsgPrepare);
            node->optionMode = 1;
            SendHandlerMessage(node.get(), kMsgOptionChanged);
            EXPECT_TRUE(std::isfinite(node->params[2]) && node->params[2] < 1e300)
                << "p3 after switching from a frequency of 0 to the wavelength mode: " << node->params[2];
            if (node->params[2] != 0.0) continue;
            double s[kParams] = {-1, -1, -1};
            SendHandlerMessage(node.get(), kMsgReadSliders, &s[0], &s[1], &s[2]);
            EXPECT_GE(s[2], 0.0) << "slider position of p3";
            EXPECT_LE(s[2], 1.0) << "slider position of p3";
            ++kept;
        }
    }
    EXPECT_GT(kept, 20);
}

TEST(WholeRegistry, EveryRowEvaluatesItsOwnLaneOnly) {
    TestWorld world;
    world->samplesPerCall = kBlock;
    constexpr double kSentinel = -7.25e77;
    // Input blocks laid out like a father's outputs, so packed reads stay inside.
    static const double grid[] = {0.0, 0.25, -0.5, 1.0, -1.0, 3.141592653589793, 10.0, -100.0, 1000.0, 0.001};
    alignas(64) double inputs[kMaxInputs][kMaxOutputs][kBlock];
    for (const FamilyTable* f : all_families()) {
        for (const ComponentRow* row : rows_of(*f)) {
            SCOPED_TRACE(row->evalName);
            auto node = new_node();
            node->world = world.get();
            node->tree = world.get();
            setFunc(node.get(), f->shape->type, row->id, 0);
            SendHandlerMessage(node.get(), kMsgPrepare);
            const short lane = static_cast<short>((row->id + f->shape->type) % kLanes);
            double params[kParams];
            std::memcpy(params, node->params, sizeof params);
            for (int shift = 0; shift < 4; ++shift) {
                for (int i = 0; i < kMaxInputs; ++i)
                    for (int ch = 0; ch < kMaxOutputs; ++ch)
                        for (int k = 0; k < kBlock; ++k)
                            inputs[i][ch][k] = grid[(k * (i + 1) + shift + ch) % std::size(grid)];
                for (LaneSlot& slot : node->lanes) {
                    for (auto& out : slot.outputs)
                        for (double& v : out) v = kSentinel;
                }
                for (int i = 0; i < kMaxInputs; ++i) node->lanes[lane].inputs[i] = inputs[i][0];
                node->eval(node.get(), lane);
                for (int l = 0; l < kLanes; ++l)
                    for (int o = 0; o < kMaxOutputs; ++o)
                        for (int k = 0; k < kBlock; ++k) {
                            const double v = node->lanes[l].outputs[o][k];
                            if (l != lane) {
                                ASSERT_EQ(v, kSentinel) << "lane " << l << " output " << o + 1;
                            } else if (o < f->shape->outputs) {
                                ASSERT_TRUE(finite_or_empty(v) || (gives_infinities(f->shape->type, row->id) && !std::isnan(v)))
                                    << "output " << o + 1 << " sample " << k << ": " << v;
                            }
                        }
            }
            EXPECT_EQ(std::memcmp(params, node->params, sizeof params), 0);
        }
    }
}

// ---------------------------------------------------------------------------
// Sweeps over every built row (stub evaluations are skipped until their code
// lands): inputs from 0 to beyond every integer and table range, non-finite
// inputs, uniform and varying blocks, parameters at their defaults and both
// slider ends in every option mode.

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

const double kSweepInputs[] = {0.0,  -0.0,  1e-7,  -1e-7, 0.5,    -0.5,    1.0,  -1.0,  3.141592653589793,
                               -3.141592653589793, 1e3, -1e3, 2e6, -2e6, 3e9,   -3e9,   1e200, -1e200,
                               1e250, 1e300, kInf, -kInf, kNaN};

// Constants never read their input, so even a non-finite input leaves them.
struct Key {
    short type, id;
};
// Iterations outputs its pass value, whatever its input.
const Key kConstants[] = {{kF11, 28}, {kF11, 58}, {kF12, 0}, {kF13, 1}, {kF14, 1}};

// Memory components keep their memory for an empty sample (their first pass
// restarts it: the start value); Memory Max and Min keep it in output 2.
// " Conditional z set" keeps its output 3 the same way.
const Key kMemories[] = {{kF11, 29}, {kF11, 30}, {kF11, 40}, {kF11, 54}, {kF33, 28}, {kF33, 29}, {kF33, 30},
                         {kF33, 32}, {kF33, 35}, {kF33, 51}, {kF43, 8},  {kF43, 9},  {kF43, 11}, {kF43, 12},
                         {kF43, 13}, {kF44, 1},  {kF44, 2},  {kF44, 8},  {kF44, 11}, {kF44, 12}, {kF44, 13}, {kF34, 46}};
const Key kMemoryInOutput2[] = {{kF11, 29}, {kF11, 40}};
// The w memories of f43 keep their w in array 4.
const Key kMemoryInArray4[] = {{kF43, 12}, {kF43, 13}};
// " 3D Tree Structures #" remembers each sample's branch in arrays 4 and 5
// (kept for an empty sample, any whole number otherwise).
const Key kRemembersInArrays45[] = {{kF43, 30}};
// The perspectives also leave their scale factor in output 3.
const Key kScaleInOutput3[] = {{kF32, 8}, {kF32, 12}};

bool listed(const Key* begin, const Key* end, short type, short id) {
    return std::any_of(begin, end, [=](const Key& k) { return k.type == type && k.id == id; });
}
bool remembers_in_arrays45(short type, short id) {
    return listed(std::begin(kRemembersInArrays45), std::end(kRemembersInArrays45), type, id);
}
bool keeps_memory(short type, short id) { return listed(std::begin(kMemories), std::end(kMemories), type, id); }
int outputs_written(const FamilyTable& f, short id) {
    if (listed(std::begin(kScaleInOutput3), std::end(kScaleInOutput3), f.shape->type, id)) return 3;
    if (listed(std::begin(kMemoryInArray4), std::end(kMemoryInArray4), f.shape->type, id)) return 4;
    if (remembers_in_arrays45(f.shape->type, id)) return 5;
    return listed(std::begin(kMemoryInOutput2), std::end(kMemoryInOutput2), f.shape->type, id) ? 2 : f.shape->outputs;
}
// The same for a bound node, counting the three or four channels of a packed
// link it delivers (" Pack(x,y,z)").
int written_outputs(const FamilyTable& f, const gfunc* node) {
    const int n = outputs_written(f, node->id);
    if (node->outputKind == 2) return std::max(n, 3);
    if (node->outputKind == 3) return std::max(n, 4);
    return n;
}

// Outputs that may be ±∞ for a finite input: the formula itself overflows.
struct Overflow {
    short type, id;
    double input;
    const char* formula;
};
const Overflow kOverflows[] = {
    {kF11, 2, 1e200, "x power A: exp(log(x)·Power) with Power up to 16"},
    {kF11, 2, -1e200, "x power A: −exp(log(−x)·Power) with Power up to 16"},
    {kF11, 19, 1e3, "Exp : B(A power X): pow(4, 1000)"},
    {kF11, 19, -1e3, "Exp : B(A power X): pow(0.0625, −1000)"},
    {kF11, 19, 2e6, "Exp : B(A power X): pow(A, 2e6)"},
    {kF11, 19, -2e6, "Exp : B(A power X): pow(A, −2e6)"},
    {kF11, 19, 3e9, "Exp : B(A power X): pow(A, 3e9)"},
    {kF11, 19, -3e9, "Exp : B(A power X): pow(A, −3e9)"},
    {kF11, 19, 1e200, "Exp : B(A power X): pow(A, 1e200)"},
    {kF11, 19, -1e200, "Exp : B(A power X): pow(A, −1e200)"},
    {kF11, 19, 1e250, "Exp : B(A power X), uniform path without empty test: pow(A, 1e250)"},
    {kF11, 19, 1e300, "Exp : B(A power X), uniform path without empty test: pow(A, 1e300)"},
    {kF11, 48, 1e200, "x squared: (x/Scale)²·Scale"},
    {kF11, 55, 1e3, "Math tools # 3: exp(x)"},
    {kF11, 55, 2e6, "Math tools # 3: exp(x)"},
    {kF11, 55, 3e9, "Math tools # 3: exp(x)"},
    {kF11, 55, 1e200, "Math tools # 0 and 3: x², exp(x)"},
    {kF11, 55, -1e200, "Math tools # 0: x²"},
    {kF12, 6, 0.0, "Math : log & exp: Amplitude·log(max(x, 0)) for x ≤ 0 (−0 too)"},
    {kF12, 6, -1e-7, "Math : log & exp: Amplitude·log(max(x, 0)) for x ≤ 0"},
    {kF12, 6, -0.5, "Math : log & exp: Amplitude·log(max(x, 0)) for x ≤ 0"},
    {kF12, 6, -1.0, "Math : log & exp: Amplitude·log(max(x, 0)) for x ≤ 0"},
    {kF12, 6, -3.141592653589793, "Math : log & exp: Amplitude·log(max(x, 0)) for x ≤ 0"},
    {kF12, 6, -1e3, "Math : log & exp: Amplitude·log(max(x, 0)) for x ≤ 0"},
    {kF12, 6, -2e6, "Math : log & exp: Amplitude·log(max(x, 0)) for x ≤ 0"},
    {kF12, 6, -3e9, "Math : log & exp: Amplitude·log(max(x, 0)) for x ≤ 0"},
    {kF12, 6, -1e200, "Math : log & exp: Amplitude·log(max(x, 0)) for x ≤ 0"},
    {kF12, 6, 1e3, "Math : log & exp: Amplitude·exp(x)"},
    {kF12, 6, 2e6, "Math : log & exp: Amplitude·exp(x)"},
    {kF12, 6, 3e9, "Math : log & exp: Amplitude·exp(x)"},
    {kF12, 6, 1e200, "Math : log & exp: Amplitude·exp(x)"},
    {kF12, 6, 1e250, "Math : log & exp, uniform path without empty test: Amplitude·exp(x)"},
    {kF12, 6, 1e300, "Math : log & exp, uniform path without empty test: Amplitude·exp(x)"},
    {kF21, 2, 1e200, "Multiply (x+A)*(y+B): (x+A)·(y+B)"},
    {kF21, 2, -1e200, "Multiply (x+A)*(y+B): (x+A)·(y+B)"},
    {kF21, 45, 1e200, "Distance squared: x·x + y·y"},
    {kF21, 45, -1e200, "Distance squared: x·x + y·y"},
    {kF22, 24, 1e200, "Polar Space: p2·√(x² + y²)"},
    {kF21, 3, 1e200, "Distance: √((x + A)² + (y + B)²)"},
    {kF21, 3, -1e200, "Distance: √((x + A)² + (y + B)²)"},
    {kF21, 61, 0.0, "Math tools # modes 9, 27: 1/√(x² + y²), x/y at the origin"},
    {kF21, 61, 1e3, "Math tools # modes 25, 28: log(exp x + exp y), pow(x, y)"},
    {kF21, 61, 2e6, "Math tools # modes 25, 28: log(exp x + exp y), pow(x, y)"},
    {kF21, 61, 3e9, "Math tools # modes 25, 28: log(exp x + exp y), pow(x, y)"},
    {kF21, 61, 1e200, "Math tools # modes 2, 8, 13, 14, 17: x·y, √(x² + y²)"},
    {kF21, 61, -1e200, "Math tools # modes 2, 8: x·y, √(x² + y²)"},
    {kF22, 24, -1e200, "Polar Space: p2·√(x² + y²)"},
    {kF31, 2, 1e200, "x * y * z: p1·x·y·z"},
    {kF31, 2, -1e200, "x * y * z: p1·x·y·z"},
    {kF31, 3, 1e200, "Distance(x,y,z): √(x² + y² + z²)"},
    {kF31, 3, -1e200, "Distance(x,y,z): √(x² + y² + z²)"},
    {kF31, 21, 1e200, "(x:y) * z: ((1 − p1)·x + p1·y)·((z − 1)·p2 + 1)"},
    {kF31, 21, -1e200, "(x:y) * z: ((1 − p1)·x + p1·y)·((z − 1)·p2 + 1)"},
    {kF31, 32, 1e200, "x*y + z: p1·x·y + p2·z"},
    {kF31, 32, -1e200, "x*y + z: p1·x·y + p2·z"},
};

// The derivatives of several outputs without a dependency list: output 1 is
// their input, the others a zero derivative, 0.0 whatever the input.
bool zero_derivative_output(short type, short id, int o) {
    return o > 0 && ((type == kF12 && id == 8) || (type == kF13 && id == 12));
}

// The unpackers read packed links of three and four channels as such.
bool unpacks(short type, short id) { return (type == kF13 || type == kF14) && id == 0; }

// The empty tests of the four-input rows, typed from their descriptions:
// per input x, y, z, w, 0 untested (only NaN and ±∞ empty the sample), 1
// empty at or above 1e250, 2 also at or below −1e250, 3 the row decides
// colour by colour (every output finite or `gINFINITY`), 4 tested by the row
// itself, never emptying the sample; and the values an
// empty sample gives where a row states them (null: `gINFINITY` on every
// output). f42 rows all test x at both bounds and z at the upper one.
struct FourInputRule {
    short type, id;
    uint8_t tested[4];
    const double* stated;
};
// The f44 colours without colour: the default background (R 128, G 128,
// B 255) in colour units, and alpha −8 or whatever w's own rule gives (NaN:
// any finite value or `gINFINITY`). x and w tested by the row itself (4)
// give the background only through x, which the sweep's x lines check.
constexpr double kBackgroundRed = 128 * 8.0 / 255;
constexpr double kBackgroundAlphaMinus8[4] = {kBackgroundRed, kBackgroundRed, 8.0, -8.0};
constexpr double kBackgroundAnyAlpha[4] = {kBackgroundRed, kBackgroundRed, 8.0, std::numeric_limits<double>::quiet_NaN()};
// Memories skip an empty sample: it shows their reset values (NaN: any
// finite value, where the reset depends on the parameters).
constexpr double kAnyFinite = std::numeric_limits<double>::quiet_NaN();
constexpr double kResetAnyFinite[4] = {kAnyFinite, kAnyFinite, kAnyFinite, kAnyFinite};
constexpr double kResetMinus64[4] = {-64, -64, -64, 0};
constexpr double kResetWMax[4] = {gINFINITY, gINFINITY, gINFINITY, -gINFINITY};
constexpr double kResetZeros[4] = {0, 0, 0, 0};
constexpr double kResetAlpha[4] = {kAnyFinite, kAnyFinite, kAnyFinite, -1};
constexpr double kResetBackgroundWMax[4] = {kBackgroundRed, kBackgroundRed, 8.0, -800000};
// Holders without an inner tree: f41 gives 0, f43 (x, y, 0), f42 and f44
// their inputs (NaN and ±∞ as `gINFINITY`); loopers without F or G (x, y, 0).
constexpr double kHolderZero[4] = {0, 0, 0, 0};
constexpr double kHolderF43[4] = {gINFINITY, gINFINITY, 0, 0};
const FourInputRule kFourInputRules[] = {
    {kF41, kHolderId, {0, 0, 0, 0}, kHolderZero},
    {kF42, kHolderId, {4, 4, 4, 4}, nullptr},
    {kF43, kHolderId, {4, 4, 4, 4}, kHolderF43},
    {kF44, kHolderId, {4, 4, 4, 4}, nullptr},
    // Loopers without F and G pass (x, y, 0).
    {kF43, 26, {4, 4, 4, 4}, kHolderF43},
    {kF43, 27, {4, 4, 4, 4}, kHolderF43},
    {kF43, 28, {4, 4, 4, 4}, kHolderF43},
    {kF43, 8, {1, 0, 0, 0}, kResetAnyFinite},        // Memory Add: g = w·gain tested on its own
    {kF43, 9, {1, 0, 0, 1}, kResetMinus64},          // Memory Max
    {kF43, 11, {1, 0, 0, 1}, kResetAnyFinite},       // Memory w Alpha
    {kF43, 12, {1, 0, 0, 1}, nullptr},               // Memory w Min
    {kF43, 13, {1, 0, 0, 1}, kResetWMax},            // Memory w Max
    {kF44, 1, {1, 0, 0, 1}, kResetAlpha},            // Memory w Alpha
    {kF44, 2, {1, 0, 0, 1}, kResetZeros},            // Memory Weighted Add
    {kF44, 8, {1, 0, 0, 1}, kResetBackgroundWMax},   // Memory w Max: an empty w skips too
    {kF44, 11, {1, 0, 0, 1}, kResetZeros},           // Memory Add
    {kF44, 12, {1, 0, 0, 1}, kResetZeros},           // Memory Fractal Add
    {kF44, 13, {0, 0, 0, 1}, kResetZeros},           // Memory Diff: x decides the colour only
    {kF41, 0, {0, 0, 0, 0}, nullptr},  // Pack
    {kF41, 1, {1, 0, 0, 1}, nullptr},  // Ax+By+Cz+w
    {kF41, 2, {0, 0, 0, 0}, nullptr},  // Min
    {kF41, 3, {0, 0, 0, 0}, nullptr},  // Max
    {kF41, 4, {0, 0, 0, 0}, nullptr},  // Random Mix
    {kF41, 5, {1, 0, 0, 1}, nullptr},  // Multiply
    {kF41, 6, {1, 0, 0, 1}, nullptr},  // 4D Perlin noise
    {kF41, 7, {0, 0, 0, 0}, nullptr},  // Bezier Curve
    {kF41, 8, {1, 0, 0, 1}, nullptr},  // Determinant
    {kF41, 9, {1, 0, 0, 1}, nullptr},  // 3D w Fractal noise
    {kF44, 0, {4, 0, 0, 4}, kBackgroundAnyAlpha},    // XYZ Scale
    {kF44, 3, {1, 0, 0, 1}, nullptr},                // RGB * alpha
    {kF44, 4, {1, 0, 0, 1}, kBackgroundAlphaMinus8}, // Alpha Fade
    {kF44, 5, {1, 0, 0, 1}, nullptr},                // Alpha Shade
    {kF44, 10, {1, 0, 0, 1}, kBackgroundAlphaMinus8}, // Color Shift
    {kF44, 6, {4, 0, 0, 4}, kBackgroundAnyAlpha},    // Smooth floor
    {kF44, 7, {4, 0, 0, 4}, kBackgroundAnyAlpha},    // Alpha scale & offset
    {kF44, 9, {4, 0, 0, 4}, kBackgroundAnyAlpha},    // XYZ Offset
    {kF44, 14, {0, 0, 0, 4}, nullptr},               // Alpha gradient
    {kF44, 15, {4, 0, 0, 4}, kBackgroundAnyAlpha},   // Contrast & offset
    {kF44, 16, {0, 0, 0, 0}, nullptr},               // City Textures: only NaN and ±∞ empty
    {kF44, 17, {0, 0, 0, 0}, nullptr},               // SV Themes Filters
    {kF44, 18, {1, 0, 0, 1}, nullptr},               // Trees Structures
    {kF43, 29, {1, 0, 0, 1}, nullptr},               // w Space Distorts
    {kF43, 30, {1, 0, 0, 1}, nullptr},               // 3D Tree Structures
    {kF43, 0, {1, 0, 0, 1}, nullptr},   // RGB Mix
    {kF43, 1, {1, 0, 0, 1}, nullptr},   // RGB Multiply
    {kF43, 2, {1, 0, 0, 1}, nullptr},   // RGB Alpha
    {kF43, 3, {1, 0, 0, 1}, nullptr},   // RGB Interpolate
    {kF43, 5, {1, 0, 0, 4}, nullptr},   // w Offset: an empty w passes the point
    {kF43, 6, {1, 0, 0, 4}, nullptr},   // w Scale
    {kF43, 7, {1, 0, 0, 0}, nullptr},   // w Rotate
    {kF43, 24, {1, 0, 0, 1}, nullptr},  // w Color Shift
    {kF43, 25, {1, 0, 0, 1}, nullptr},  // w Color Fade
    {kF43, 31, {1, 0, 0, 1}, nullptr},  // w Multiply
    {kF43, 32, {1, 0, 0, 1}, nullptr},  // w Divide
    // Packed compositing decides colour by colour: outputs finite or `gINFINITY`.
    {kF43, 4, {3, 3, 3, 3}, nullptr},   // Packed Depth sort
    {kF43, 10, {3, 3, 3, 3}, nullptr},  // Packed RGB w Min
    {kF43, 14, {3, 3, 3, 3}, nullptr},  // Packed Alpha *w
    {kF43, 15, {3, 3, 3, 3}, nullptr},  // Packed a*w alpha b
    {kF43, 16, {3, 3, 3, 3}, nullptr},  // Packed (a+w) Alpha b
    {kF43, 17, {3, 3, 3, 3}, nullptr},  // Packed Blend & Alpha
    {kF43, 18, {3, 3, 3, 3}, nullptr},  // Packed Add & Add *w
    {kF43, 19, {3, 3, 3, 3}, nullptr},  // Packed Add & Blend *w
    {kF43, 20, {3, 3, 3, 3}, nullptr},  // Packed Add & Mul +w
    {kF43, 21, {3, 3, 3, 3}, nullptr},  // Packed Mul & Add *w
    {kF43, 22, {3, 3, 3, 3}, nullptr},  // Packed RGB w Min Blend
    {kF43, 23, {3, 3, 3, 3}, nullptr},  // Packed Blend *w & Blend
};
constexpr FourInputRule kF42Rule = {kF42, -1, {2, 0, 1, 0}, nullptr};

// The row's rule, or null when a built four-input row is missing from the table.
const FourInputRule* four_input_rule(short type, short id) {
    for (const FourInputRule& r : kFourInputRules)
        if (r.type == type && r.id == id) return &r;
    return type == kF42 ? &kF42Rule : nullptr;
}

// " Packed Alpha Compose" shows its background colour (any finite colour,
// by its parameter) with coverage 0 where neither picture is present.
constexpr double kZeroEmpty[4] = {0.0, 0.0, 0.0, 0.0};
constexpr double kComposeEmpty[4] = {std::numeric_limits<double>::quiet_NaN(),
                                     std::numeric_limits<double>::quiet_NaN(),
                                     std::numeric_limits<double>::quiet_NaN(), 0.0};

// The f34 shapes' stated empty samples: black with coverage −2 (polygon,
// circle, line), zeros (neon line, gaussian dot); the looper and the holder
// pass their inputs with output 4 at 0.
constexpr double kF34BlackOutside[4] = {0.0, 0.0, 0.0, -2.0};
constexpr double kF34PassedEmpty[4] = {gINFINITY, gINFINITY, gINFINITY, 0.0};
// The level textures give their empty level for an empty sample: the rocks
// (2, 2, 2, 0), the multifractal (4, 4, 4, 0), the bushes (8, 8, 6) with a
// height that follows their amplitude.
constexpr double kF34RockLevelEmpty[4] = {2.0, 2.0, 2.0, 0.0};
constexpr double kF34MultifractalLevelEmpty[4] = {4.0, 4.0, 4.0, 0.0};
constexpr double kF34BushLevelEmpty[4] = {8.0, 8.0, 6.0, std::numeric_limits<double>::quiet_NaN()};
const double* f34_stated(short id) {
    if (id == 10 || id == 11) return kF34RockLevelEmpty;
    if (id == 8) return kF34MultifractalLevelEmpty;
    if (id == 9) return kF34BushLevelEmpty;
    if (id == 0 || id == 1 || id == 2) return kF34BlackOutside;
    if (id == 3 || id == 39 || id == 23) return kZeroEmpty;
    if (id == 17) return kComposeEmpty;
    if (id == 52 || id == kHolderId) return kF34PassedEmpty;
    return nullptr;
}

// The f24 shapes' stated empty samples: transparent black (polygon,
// circle, line, half plane), zeros (neon line, gaussian dot).
const double* f24_stated(short id) {
    if (id == 21 || id == 22 || id == 23 || id == 43) return kF34BlackOutside;
    if (id == 24 || id == 51) return kZeroEmpty;
    return nullptr;
}

// What an empty sample gives on output o.
double stated_empty(short type, short id, int o) {
    if (type == kF24 && id == 35) return kComposeEmpty[o];
    if (type == kF24 && f24_stated(id)) return f24_stated(id)[o];
    if (type == kF34 && f34_stated(id)) return f34_stated(id)[o];
    const FourInputRule* r = four_input_rule(type, id);
    return r && r->stated ? r->stated[o] : gINFINITY;
}

// r is the stated empty value, or any finite value where a NaN stands.
bool matches_stated(double r, double stated) { return std::isnan(stated) ? std::isfinite(r) : r == stated; }

bool is_constant(short type, short id) {
    for (const Key& k : kConstants)
        if (k.type == type && k.id == id) return true;
    return false;
}

// Which allow-list lines the sweep met: a line never met is stale.
std::set<size_t> gOverflowsMet;

bool may_overflow(short type, short id, double input) {
    for (size_t i = 0; i < std::size(kOverflows); ++i) {
        const Overflow& o = kOverflows[i];
        if (o.type == type && o.id == id && o.input == input) {
            gOverflowsMet.insert(i);
            return true;
        }
    }
    return false;
}

struct BuiltWorld {
    TestWorld world;
    BuiltWorld() {
        KV_srandom(7778);
        arb_init_Tables(world.get());
        world->version = kTreeVersion;
        world->samplesPerCall = kBlock;
        std::copy(std::begin(kNewWorldShadingColours), std::end(kNewWorldShadingColours), world->shadingColours);
        // As the evaluation preparation does: each lane's drivers read the world's tables.
        for (LaneRecord& lane : world->lanes) lane.fractal.tables = &world->tables;
    }
    sfuncSystem* get() { return world.get(); }
    sfuncSystem* operator->() { return world.get(); }
};

OwnedNode bound(sfuncSystem* world, short type, short id) {
    OwnedNode node = new_node();
    node->world = world;
    node->tree = world;
    setFunc(node.get(), type, id, 0);
    return node;
}

// Every parameter setting of the sweep: defaults and both slider ends, in
// every option mode the component offers. Each call prepares the node.
template <typename F>
void for_each_setting(gfunc* node, F&& f) {
    double defaults[kParams];
    std::memcpy(defaults, node->params, sizeof defaults);
    const int modes = std::max<int>(1, node->optionKind);
    for (int mode = 0; mode < modes; ++mode) {
        for (int setting = 0; setting < 3; ++setting) {
            node->optionMode = static_cast<uint8_t>(mode);
            std::memcpy(node->params, defaults, sizeof defaults);
            double s = setting == 1 ? 0.0 : 1.0;
            double s2 = s, s3 = s;
            if (setting > 0) SendHandlerMessage(node, kMsgSetFromSliders, &s, &s2, &s3);
            SendHandlerMessage(node, kMsgCompile);
            SendHandlerMessage(node, kMsgPrepare);
            f(mode, setting);
        }
        // An integer selector (range class 4) is swept through every value it offers.
        if (node->rangeClass[0] == 4) {
            double min[kParams], max[kParams];
            arb_findparamrange(node, min, max);
            for (double v = min[0]; v <= max[0]; v += 1.0) {
                std::memcpy(node->params, defaults, sizeof defaults);
                node->params[0] = v;
                SendHandlerMessage(node, kMsgCompile);
                SendHandlerMessage(node, kMsgPrepare);
                f(mode, 3 + int(v - min[0]));
            }
        }
    }
    std::memcpy(node->params, defaults, sizeof defaults);
    node->optionMode = 0;
}

}  // namespace

// Every component computes: no row, the holders included, is a stand-in
// whose evaluation or handler does nothing, and binding gives the row's own.
TEST(WholeRegistry, NoRowBindsTheNeutralStandIn) {
    BuiltWorld w;
    for (const FamilyTable* f : all_families()) {
        for (const ComponentRow* row : rows_of(*f)) {
            SCOPED_TRACE(std::string(row->evalName) + " " + row->name);
            EXPECT_EQ(row->flags & kRowStub, 0);
            EXPECT_NE(row->eval, neutral_eval);
            EXPECT_NE(row->handler, ignore_messages);
            auto node = bound(w.get(), f->shape->type, row->id);
            EXPECT_NE(node->eval, neutral_eval);
            EXPECT_EQ(node->eval, row->eval);
        }
    }
}

TEST(WholeRegistry, SweepGivesEmptyForNonFiniteInputsAndNeverNaN) {
    BuiltWorld w;
    constexpr double kMarker = -7.25e77;
    alignas(64) double input[kMaxOutputs][kBlock];
    for (const FamilyTable* f : all_families()) {
        for (const ComponentRow* row : rows_of(*f)) {
            if (row->flags & kRowStubEval) continue;
            SCOPED_TRACE(row->evalName);
            auto node = bound(w.get(), f->shape->type, row->id);
            const bool constant = is_constant(f->shape->type, row->id);
            const bool memory = keeps_memory(f->shape->type, row->id);
            for_each_setting(node.get(), [&](int mode, int setting) {
                SCOPED_TRACE(testing::Message() << "option mode " << mode << ", setting " << setting
                                                << " (0 defaults, 1 sliders at 0, 2 at 1, 3.. selector values)");
                // Evaluating must not touch parameters, keyframes or the work area.
                const auto before = std::make_unique<gfunc>(*node);
                const bool unpacker = unpacks(f->shape->type, row->id);
                // The unpackers also read packed links of three and four channels,
                // their first channel alone empty too (variant 1).
                std::vector<std::pair<int16_t, int>> ways = {{kInputUniform, 0}, {kInputVarying, 0}};
                if (unpacker)
                    for (int16_t packed : {kInputPacked3, kInputPacked4})
                        for (int variant : {0, 1}) ways.emplace_back(packed, variant);
                for (double x : kSweepInputs) {
                    for (const auto& [inputMode, variant] : ways) {
                        const short lane = static_cast<short>((row->id + inputMode) % kLanes);
                        for (auto& channel : input)
                            for (double& v : channel) v = x;
                        if (variant == 1)
                            for (double& v : input[0]) v = gINFINITY;
                        const bool packed = inputMode == kInputPacked3 || inputMode == kInputPacked4;
                        const bool firstEmpty = variant == 1 || !(x < gINFINITY && std::isfinite(x));
                        for (int i = 0; i < kMaxInputs; ++i) {
                            node->inputModes[i] = inputMode;
                            node->lanes[lane].inputs[i] = input[0];
                        }
                        for (LaneSlot& slot : node->lanes)
                            for (auto& out : slot.outputs)
                                for (double& v : out) v = kMarker;
                        int16_t counters[kLanes];
                        std::memcpy(counters, w->loopCounters, sizeof counters);
                        node->eval(node.get(), lane);
                        for (int l = 0; l < kLanes; ++l)
                            for (int o = 0; o < kMaxOutputs; ++o)
                                for (int k = 0; k < kBlock; ++k) {
                                    const double v = node->lanes[l].outputs[o][k];
                                    if (l != lane || o >= written_outputs(*f, node.get())) {
                                        ASSERT_EQ(v, kMarker) << "lane " << l << " output " << o + 1;
                                        continue;
                                    }
                                    ASSERT_FALSE(std::isnan(v)) << "input " << x << " output " << o + 1;
                                    if (o >= 3 && remembers_in_arrays45(f->shape->type, row->id)) {
                                        ASSERT_TRUE(v == kMarker || v == std::trunc(v)) << "array " << o + 1 << ": " << v;
                                        continue;
                                    }
                                    if (unpacker && packed) {
                                        // A three-channel link gives coverage 4.0, or 0.0 where it is empty.
                                        const double expected = inputMode == kInputPacked3 && o == 3
                                                                    ? (firstEmpty ? 0.0 : 4.0)
                                                                    : (firstEmpty ? gINFINITY : x);
                                        ASSERT_EQ(v, expected) << "input " << x << " mode " << inputMode
                                                               << " variant " << variant << " output " << o + 1;
                                    } else if (!std::isfinite(x) && zero_derivative_output(f->shape->type, row->id, o)) {
                                        ASSERT_EQ(v, 0.0) << "input " << x << " output " << o + 1;
                                    } else if (!std::isfinite(x) && !constant && !memory) {
                                        ASSERT_TRUE(matches_stated(v, stated_empty(f->shape->type, row->id, o)))
                                            << "input " << x << " output " << o + 1;
                                    } else if (!std::isfinite(v)) {
                                        ASSERT_TRUE(may_overflow(f->shape->type, row->id, x))
                                            << "input " << x << " output " << o + 1 << ": " << v;
                                    }
                                }
                        // Only Math tools # (its escape test) and Iterations write a loop
                        // counter of their tree, their own lane's.
                        const bool counts = f->shape->type == kF11 && (row->id == 55 || row->id == 28);
                        for (int l = 0; l < kLanes; ++l) {
                            if (!(counts && l == lane)) {
                                ASSERT_EQ(w->loopCounters[l], counters[l]) << "loop counter " << l;
                            }
                        }
                        std::memcpy(w->loopCounters, counters, sizeof counters);
                    }
                }
                EXPECT_EQ(std::memcmp(before->params, node->params, sizeof node->params), 0);
                EXPECT_EQ(std::memcmp(before->keyParams, node->keyParams, sizeof node->keyParams), 0);
                EXPECT_EQ(std::memcmp(before->work, node->work, sizeof node->work), 0);
            });
        }
    }
    for (size_t i = 0; i < std::size(kOverflows); ++i)
        EXPECT_TRUE(gOverflowsMet.count(i)) << "allow-list line never met: " << kOverflows[i].formula << " at "
                                            << kOverflows[i].input;
}

TEST(WholeRegistry, EightLanesOnEightThreadsMatchTheSerialResults) {
    BuiltWorld w;
    alignas(64) double input[kLanes][kMaxOutputs][kBlock];
    for (int l = 0; l < kLanes; ++l)
        for (int c = 0; c < kMaxOutputs; ++c)
            for (int k = 0; k < kBlock; ++k)
                input[l][c][k] = kSweepInputs[(l * kBlock + k + c) % std::size(kSweepInputs)] * (1 + 0.125 * l);
    for (const FamilyTable* f : all_families()) {
        for (const ComponentRow* row : rows_of(*f)) {
            if (row->flags & kRowStubEval) continue;
            SCOPED_TRACE(row->evalName);
            auto node = bound(w.get(), f->shape->type, row->id);
            SendHandlerMessage(node.get(), kMsgCompile);
            SendHandlerMessage(node.get(), kMsgPrepare);
            for (int i = 0; i < kMaxInputs; ++i) node->inputModes[i] = kInputVarying;
            for (int l = 0; l < kLanes; ++l)
                for (int i = 0; i < kMaxInputs; ++i) node->lanes[l].inputs[i] = input[l][0];
            double serial[kLanes][kMaxOutputs][kBlock];
            for (short l = 0; l < kLanes; ++l) {
                node->eval(node.get(), l);
                std::memcpy(serial[l], node->lanes[l].outputs, sizeof serial[l]);
            }
            for (LaneSlot& slot : node->lanes)
                for (auto& out : slot.outputs)
                    for (double& v : out) v = 0.0;
            std::vector<std::thread> threads;
            for (short l = 0; l < kLanes; ++l) threads.emplace_back([&node, l] { node->eval(node.get(), l); });
            for (std::thread& t : threads) t.join();
            // f43 " Memory w Max" fills array 5 on message 8 only; no block writes it.
            const size_t compared = f->shape->type == kF43 && row->id == 13 ? sizeof serial[0][0] * (kMaxOutputs - 1)
                                                                              : sizeof serial[0];
            for (int l = 0; l < kLanes; ++l)
                EXPECT_EQ(std::memcmp(serial[l], node->lanes[l].outputs, compared), 0) << "lane " << l;
        }
    }
}

// Parameters from files, keyframes, mutation or typing can be anything:
// preparing and evaluating never crash and read nothing outside a table or
// the work area (the sanitizer build checks); values are not checked.
TEST(WholeRegistry, AnyParametersAreSafeToPrepareAndEvaluate) {
    BuiltWorld w;
    const double odd[] = {kNaN, kInf, -kInf, 1e300, -1e300, 0.0, -1.0, 1e-300, 3e9};
    const double inputs[] = {0.0, -1.0, 0.5, 3e9, -3e9, 1e250, kNaN, 1e-7, 2e6};
    alignas(64) double input[kMaxOutputs][kBlock];
    for (const FamilyTable* f : all_families()) {
        for (const ComponentRow* row : rows_of(*f)) {
            if (row->flags & kRowStubEval) continue;
            SCOPED_TRACE(row->evalName);
            auto node = bound(w.get(), f->shape->type, row->id);
            for (size_t i = 0; i < std::size(odd); ++i)
                for (size_t j = 0; j < std::size(odd); ++j) {
                    for (uint8_t mode : {uint8_t(0), uint8_t(1), uint8_t(2), uint8_t(200)}) {
                        node->params[0] = odd[i];
                        node->params[1] = odd[(i + j) % std::size(odd)];
                        node->params[2] = odd[(i + 2 * j) % std::size(odd)];
                        for (auto& key : node->keyParams) std::memcpy(key, node->params, sizeof key);
                        node->optionMode = mode;
                        w->version = 15;
                        SendHandlerMessage(node.get(), kMsgConvert);
                        double a = odd[j], b = odd[i], c = 0.5;
                        SendHandlerMessage(node.get(), kMsgReadSliders, &a, &b, &c);
                        for (short m = -1; m <= 2; ++m) SendHandlerMessage(node.get(), m, &a);
                        SendHandlerMessage(node.get(), kMsgCompile);
                        SendHandlerMessage(node.get(), kMsgPrepare);
                        for (double x : inputs) {
                            for (auto& channel : input)
                                for (double& v : channel) v = x;
                            for (int16_t inputMode : {kInputUniform, kInputVarying, kInputPacked3, kInputPacked4}) {
                                for (int in = 0; in < kMaxInputs; ++in) {
                                    node->inputModes[in] = inputMode;
                                    node->lanes[2].inputs[in] = input[0];
                                }
                                node->eval(node.get(), 2);
                            }
                        }
                    }
                }
        }
    }
}

// ---------------------------------------------------------------------------
// The two-input families: x and y of the sweep in every pairing, parameters
// at their defaults and slider ends per option mode, under the pixel scale
// of a tiny and of a huge render, with the lanes' default octave settings
// (and at the defaults with no octaves and with the most a lane runs).

namespace {

// Pairs whose outputs the formula itself overflows.
struct PairOverflow {
    short type, id;
    bool (*applies)(double x, double y);
    const char* formula;
};
const PairOverflow kPairOverflows[] = {
    {kF21, 2, [](double x, double y) { return std::fabs(x) >= 1e200 && std::fabs(y) >= 1e200; },
     "Multiply (x+A)*(y+B): (x+A)·(y+B)"},
    {kF21, 45, [](double x, double y) { return std::fabs(x) >= 1e200 || std::fabs(y) >= 1e200; },
     "Distance squared: x·x + y·y"},
    {kF21, 3, [](double x, double y) { return std::fabs(x) >= 1e200 || std::fabs(y) >= 1e200; },
     "Distance: √((x + A)² + (y + B)²)"},
    // Any mode: products and squares far out, quotients by 0, exp and pow of large values.
    {kF21, 61,
     [](double x, double y) {
         return std::fabs(x) >= 1e3 || std::fabs(y) >= 1e3 || std::fabs(x) <= 1e-7 || std::fabs(y) <= 1e-7;
     },
     "Math tools #: products, quotients, exp and pow"},
    {kF22, 24, [](double x, double y) { return std::fabs(x) >= 1e200 || std::fabs(y) >= 1e200; },
     "Polar Space: p2·√(x² + y²)"},
};
std::set<size_t> gPairOverflowsMet;

bool pair_may_overflow(short type, short id, double x, double y) {
    for (size_t i = 0; i < std::size(kPairOverflows); ++i) {
        const PairOverflow& o = kPairOverflows[i];
        if (o.type == type && o.id == id && o.applies(x, y)) {
            gPairOverflowsMet.insert(i);
            return true;
        }
    }
    return false;
}

// Which inputs must empty the outputs when they are NaN or infinite: both
// for a present input surviving an empty one (Min <-> Max), x alone for the
// f21 holder's copy of input 1; each input its own output where each output
// tests its own input (Scale Ax, By; the f22 holder's copy of both inputs);
// for the f22 mirrors that pass an empty x through (1e300 stays 1e300),
// either input output 1 under a present x, and y alone output 2; either,
// elsewhere.
// The f24 shapes with a stated empty value give it wherever either input is
// NaN or infinite (kStated).
enum class NonFiniteRule { kEither, kBoth, kXOnly, kOwnInput, kPassingEmptyX, kNever, kStated };
// The f24 packed operators pass a present input; Compose never empties.
constexpr short kF24PassingOperators[] = {14, 15, 16, 44, 45, 55, 60};
// The f23 packed operators too: Crossfade, Multiply and Add pass it, Depth
// sort keeps the least present value, Max and Min weigh an empty side as 0.
constexpr short kF23PassingOperators[] = {6, 7, 15, 16, 35, 46};
NonFiniteRule non_finite_rule(short type, short id) {
    if (type == kF21 && id == 17) return NonFiniteRule::kBoth;
    if (type == kF23 && std::find(std::begin(kF23PassingOperators), std::end(kF23PassingOperators), id) !=
                            std::end(kF23PassingOperators))
        return NonFiniteRule::kBoth;
    if (type == kF24 && std::find(std::begin(kF24PassingOperators), std::end(kF24PassingOperators), id) !=
                            std::end(kF24PassingOperators))
        return NonFiniteRule::kBoth;
    if (type == kF24 && id == 35) return NonFiniteRule::kNever;
    if (type == kF24 && f24_stated(id)) return NonFiniteRule::kStated;
    if (type == kF21 && id == kHolderId) return NonFiniteRule::kXOnly;
    if (type == kF22 && (id == 37 || id == kHolderId)) return NonFiniteRule::kOwnInput;
    if (type == kF22 && (id == 22 || id == 30 || id == 32 || id == 34)) return NonFiniteRule::kPassingEmptyX;
    return NonFiniteRule::kEither;
}

// Whether output o (0-based) must be empty under the rule.
bool must_empty(NonFiniteRule rule, int o, double x, bool xBad, bool yBad) {
    switch (rule) {
        case NonFiniteRule::kBoth: return xBad && yBad;
        case NonFiniteRule::kXOnly: return xBad;
        case NonFiniteRule::kOwnInput: return o == 0 ? xBad : yBad;
        case NonFiniteRule::kPassingEmptyX: return o == 0 ? xBad || (yBad && x < gINFINITY) : yBad;
        case NonFiniteRule::kNever:
        case NonFiniteRule::kStated: return false;
        case NonFiniteRule::kEither: break;
    }
    return xBad || yBad;
}

}  // namespace

TEST(WholeRegistry, PlanarSweepPairsXAndYUnderTinyAndHugePixelScales) {
    BuiltWorld w;
    constexpr double kMarker = -7.25e77;
    alignas(64) double xs[kMaxOutputs][kBlock], ys[kMaxOutputs][kBlock];
    for (LaneRecord& lane : w->lanes) {
        lane.fractal.octaves = 16;
        lane.fractal.tables = &w->tables;
        Korvane_DefaultFractGlobals(&lane.fractal);
    }
    // Every slot empty, then (for the picture inputs) a small picture in every slot.
    for (bool withPictures : {false, true}) {
        std::optional<SlotPictures> pictures;
        if (withPictures) pictures.emplace(w.get(), 7, 5);
        for (const FamilyTable* f : all_families()) {
            if (f->shape->inputs != 2) continue;
            for (const ComponentRow* row : rows_of(*f)) {
                if (row->flags & kRowStubEval) continue;
                if (withPictures && !(row->facts & kFactPictureInput)) continue;
                SCOPED_TRACE(testing::Message() << row->evalName << (withPictures ? " with pictures" : ""));
                auto node = bound(w.get(), f->shape->type, row->id);
                const NonFiniteRule rule = non_finite_rule(f->shape->type, row->id);
                // The lanes' 16 octaves under both pixel scales; no octaves and
                // the most a lane runs (200) at the defaults under the tiny one.
                for (auto [scale, octaves] : {std::pair{0.01, 16}, std::pair{1e7, 16}, std::pair{0.01, 0}, std::pair{0.01, 200}}) {
                    for (LaneRecord& lane : w->lanes) {
                        lane.pixelScale = scale;
                        lane.fractal.octaves = static_cast<int16_t>(octaves);
                    }
                    for_each_setting(node.get(), [&](int mode, int setting) {
                        if (octaves != 16 && setting != 0) return;
                        SCOPED_TRACE(testing::Message() << "pixel scale " << scale << ", octaves " << octaves
                                                        << ", option mode " << mode << ", setting " << setting);
                        const short lane = static_cast<short>((row->id + setting) % kLanes);
                        for (double x : kSweepInputs) {
                            for (double y : kSweepInputs) {
                                for (auto& c : xs) std::fill(std::begin(c), std::end(c), x);
                                for (auto& c : ys) std::fill(std::begin(c), std::end(c), y);
                                node->inputModes[0] = node->inputModes[1] = kInputVarying;
                                node->lanes[lane].inputs[0] = xs[0];
                                node->lanes[lane].inputs[1] = ys[0];
                                for (LaneSlot& slot : node->lanes)
                                    for (auto& out : slot.outputs)
                                        for (double& v : out) v = kMarker;
                                node->eval(node.get(), lane);
                                const bool xBad = !std::isfinite(x), yBad = !std::isfinite(y);
                                for (int l = 0; l < kLanes; ++l)
                                    for (int o = 0; o < kMaxOutputs; ++o)
                                        for (int k = 0; k < kBlock; ++k) {
                                            const double v = node->lanes[l].outputs[o][k];
                                            if (l != lane || o >= f->shape->outputs) {
                                                ASSERT_EQ(v, kMarker) << "lane " << l << " output " << o + 1;
                                                continue;
                                            }
                                            ASSERT_FALSE(std::isnan(v)) << "at " << x << ", " << y << " output " << o + 1;
                                            if (rule == NonFiniteRule::kStated && (xBad || yBad)) {
                                                ASSERT_EQ(v, stated_empty(f->shape->type, row->id, o))
                                                    << "at " << x << ", " << y << " output " << o + 1;
                                            } else if (must_empty(rule, o, x, xBad, yBad)) {
                                                ASSERT_EQ(v, gINFINITY) << "at " << x << ", " << y << " output " << o + 1;
                                            } else if (!std::isfinite(v)) {
                                                ASSERT_TRUE(pair_may_overflow(f->shape->type, row->id, x, y))
                                                    << "at " << x << ", " << y << " output " << o + 1 << ": " << v;
                                            }
                                        }
                            }
                        }
                    });
                }
            }
        }
    }
    for (size_t i = 0; i < std::size(kPairOverflows); ++i)
        EXPECT_TRUE(gPairOverflowsMet.count(i)) << "allow-list line never met: " << kPairOverflows[i].formula;
}

// ---------------------------------------------------------------------------
// The three-input families: each input in turn over the sweep, the other two
// over a short list, parameters at their defaults, slider ends and selector
// values, under a tiny and a huge pixel scale and the octave counts 2 and 16
// (200 at the defaults).

namespace {

const double kOtherInputs[] = {0.0, -3e9, 1e250, kInf};

// Triples whose outputs the formula itself overflows.
struct TripleOverflow {
    short type, id;
    bool (*applies)(double x, double y, double z);
    const char* formula;
};
bool big(double v) { return std::fabs(v) >= 1e200; }
// Decimal magnitude of a factor, at least 0.
double mag(double v) { return std::log10(std::max(std::fabs(v), 1.0)); }
const TripleOverflow kTripleOverflows[] = {
    {kF31, 2, [](double x, double y, double z) { return mag(x) + mag(y) + mag(z) > 307; }, "x * y * z: p1·x·y·z"},
    {kF31, 3, [](double x, double y, double z) { return big(x) || big(y) || big(z); }, "Distance(x,y,z): x² + y² + z²"},
    {kF31, 21, [](double x, double y, double z) { return std::max(mag(x), mag(y)) + mag(z) > 307; },
     "(x:y) * z: ((1 − p1)·x + p1·y)·((z − 1)·p2 + 1)"},
    {kF31, 32, [](double x, double y, double) { return mag(x) + mag(y) > 307; }, "x*y + z: p1·x·y"},
};
std::set<size_t> gTripleOverflowsMet;

bool triple_may_overflow(short type, short id, double x, double y, double z) {
    for (size_t i = 0; i < std::size(kTripleOverflows); ++i) {
        const TripleOverflow& o = kTripleOverflows[i];
        if (o.type == type && o.id == id && o.applies(x, y, z)) {
            gTripleOverflowsMet.insert(i);
            return true;
        }
    }
    return false;
}

// The f33 rows that read each input as a colour of its own and decide
// colour by colour (outputs finite or `gINFINITY`, never emptied by one
// input), and the memories, which keep their value for an empty sample.
const Key kF33ColourByColour[] = {{kF33, 9},  {kF33, 10}, {kF33, 11}, {kF33, 15}, {kF33, 16}, {kF33, 33},
                                  {kF33, 36}, {kF33, 47}, {kF33, 53}, {kF33, 28}, {kF33, 29}, {kF33, 30},
                                  {kF33, 35}, {kF33, 51}, {kF34, 13}, {kF34, 14}, {kF34, 15}, {kF34, 16},
                                  {kF34, 17}, {kF34, 29}, {kF34, 42}, {kF34, 46}, {kF34, 47}, {kF34, 48}};

// Which non-finite inputs must empty output o. The spatial rule: any of the
// three. Exceptions: Min <-> Max needs all three; the packer and the holders
// without an inner tree copy input o alone; " Gated Distance" and
// " Min(x z), Min(y z)" answer an empty x (0 and p3·z, z in both);
// " Conditional z set" copies x and y alone and keeps its output 3.
bool must_empty(short type, short id, int o, const double in[3]) {
    const bool bad[3] = {!std::isfinite(in[0]), !std::isfinite(in[1]), !std::isfinite(in[2])};
    if (type == kF31 && id == 12) return bad[0] && bad[1] && bad[2];
    if (listed(std::begin(kF33ColourByColour), std::end(kF33ColourByColour), type, id)) return false;
    if (type == kF33 && id == 32) return o < 2 && bad[o];
    if ((type == kF31 && id == 27) || ((type == kF31 || type == kF32 || type == kF33) && id == kHolderId)) return bad[o];
    if (type == kF34 && (id == 52 || id == kHolderId)) return o < 3 && bad[o];
    if (type == kF34 && f34_stated(id)) return false;
    // " Random Verticals" does not read y.
    if (type == kF34 && id == 4) return bad[0] || bad[2];
    if (type == kF32 && (id == 24 || id == 25)) return bad[1] || bad[2];
    return bad[0] || bad[1] || bad[2];
}

// The lane settings a component may use but must leave as it found them.
bool same_settings(const fractalsinfos& a, const fractalsinfos& b) {
    return a.flag == b.flag && a.octaves == b.octaves && a.shiftmul == b.shiftmul && a.rotsin == b.rotsin &&
           a.rotcos == b.rotcos && a.lacunarity == b.lacunarity && a.bandlimit == b.bandlimit &&
           a.colors == b.colors && a.extra == b.extra && a.tables == b.tables;
}

// What is wrong with the outputs of one evaluation at (x, y, z), or "": other
// lanes and unwritten outputs keep the marker, no NaN, empty where the rule
// says, finite (1e250 included) save the allow-list. Plain comparisons, so
// the sweep stays cheap under the sanitizers.
std::string triple_fault(const gfunc* node, short lane, int outputs, const double v3[3], double marker) {
    for (int l = 0; l < kLanes; ++l)
        for (int o = 0; o < kMaxOutputs; ++o)
            for (int k = 0; k < kBlock; ++k) {
                const double v = node->lanes[l].outputs[o][k];
                const auto where = [&] { return "lane " + std::to_string(l) + " output " + std::to_string(o + 1) + ": "; };
                if (l != lane || o >= outputs) {
                    if (v != marker) return where() + "written";
                    continue;
                }
                if (std::isnan(v)) return where() + "NaN";
                const bool anyBad = !std::isfinite(v3[0]) || !std::isfinite(v3[1]) || !std::isfinite(v3[2]);
                if (node->type == kF34 && node->id != 52 && node->id != 17 && node->id != kHolderId && f34_stated(node->id) && anyBad) {
                    if (!matches_stated(v, f34_stated(node->id)[o])) return where() + std::to_string(v) + " where stated";
                } else if (must_empty(node->type, node->id, o, v3)) {
                    if (v != gINFINITY) return where() + std::to_string(v) + " where empty";
                } else if (!std::isfinite(v) && !triple_may_overflow(node->type, node->id, v3[0], v3[1], v3[2])) {
                    return where() + std::to_string(v);
                }
            }
    return "";
}

}  // namespace

TEST(WholeRegistry, SpatialSweepTriplesUnderPixelScalesAndOctaveCounts) {
    BuiltWorld w;
    constexpr double kMarker = -7.25e77;
    alignas(64) double in[3][kMaxOutputs][kBlock];
    for (LaneRecord& lane : w->lanes) {
        lane.fractal.tables = &w->tables;
        Korvane_DefaultFractGlobals(&lane.fractal);
    }
    for (const FamilyTable* f : all_families()) {
        if (f->shape->inputs != 3) continue;
        for (const ComponentRow* row : rows_of(*f)) {
            if (row->flags & kRowStubEval) continue;
            SCOPED_TRACE(row->evalName);
            auto node = bound(w.get(), f->shape->type, row->id);
            for (double scale : {0.01, 1e7}) {
                for (int16_t octaves : {int16_t(2), int16_t(16), int16_t(200)}) {
                    for (LaneRecord& lane : w->lanes) {
                        lane.pixelScale = scale;
                        lane.fractal.octaves = octaves;
                    }
                    for_each_setting(node.get(), [&](int mode, int setting) {
                        // 200 octaves at the defaults only; 2 octaves at the tiny
                        // scale only; the selector values (settings 3 on) under
                        // one scale and octave count.
                        if (octaves == 200 && setting != 0) return;
                        if (octaves == 2 && scale != 0.01) return;
                        if (setting >= 3 && !(scale == 0.01 && octaves == 16)) return;
                        SCOPED_TRACE(testing::Message() << "pixel scale " << scale << ", octaves " << octaves
                                                        << ", option mode " << mode << ", setting " << setting);
                        const short lane = static_cast<short>((row->id + setting) % kLanes);
                        const int outputs = written_outputs(*f, node.get());
                        for (int swept = 0; swept < 3; ++swept)
                            for (double s : kSweepInputs)
                                for (double a : kOtherInputs)
                                    for (double b : kOtherInputs) {
                                        double v3[3];
                                        v3[swept] = s;
                                        v3[(swept + 1) % 3] = a;
                                        v3[(swept + 2) % 3] = b;
                                        for (int i = 0; i < 3; ++i) {
                                            for (auto& c : in[i]) std::fill(std::begin(c), std::end(c), v3[i]);
                                            node->inputModes[i] = kInputVarying;
                                            node->lanes[lane].inputs[i] = in[i][0];
                                        }
                                        for (LaneSlot& slot : node->lanes)
                                            for (auto& out : slot.outputs)
                                                for (double& v : out) v = kMarker;
                                        const fractalsinfos before = w->lanes[lane].fractal;
                                        node->eval(node.get(), lane);
                                        ASSERT_TRUE(same_settings(before, w->lanes[lane].fractal))
                                            << "lane settings changed at " << v3[0] << ", " << v3[1] << ", " << v3[2];
                                        const std::string fault = triple_fault(node.get(), lane, outputs, v3, kMarker);
                                        ASSERT_EQ(fault, "") << "at " << v3[0] << ", " << v3[1] << ", " << v3[2];
                                    }
                    });
                }
            }
        }
    }
    for (size_t i = 0; i < std::size(kTripleOverflows); ++i)
        EXPECT_TRUE(gTripleOverflowsMet.count(i)) << "allow-list line never met: " << kTripleOverflows[i].formula;
}

// ---------------------------------------------------------------------------
// The four-input families: each input over the sweep while the others hold
// 0.5, −1 or 1e250, parameters at their defaults and slider ends per option
// mode, under a tiny and a huge pixel scale and two octave counts.

TEST(WholeRegistry, FourInputSweepEmptiesByEachRowsTestsAndNeverNaN) {
    BuiltWorld w;
    constexpr double kMarker = -7.25e77;
    alignas(64) double in[kMaxInputs][kMaxOutputs][kBlock];
    for (const FamilyTable* f : all_families()) {
        if (f->shape->inputs != 4) continue;
        for (const ComponentRow* row : rows_of(*f)) {
            if (row->flags & kRowStubEval) continue;
            SCOPED_TRACE(row->evalName);
            const FourInputRule* rule = four_input_rule(f->shape->type, row->id);
            ASSERT_NE(rule, nullptr) << "a built row needs its line in kFourInputRules";
            auto node = bound(w.get(), f->shape->type, row->id);
            const int written = written_outputs(*f, node.get());
            for (double scale : {0.01, 1e7}) {
                for (int16_t octaves : {int16_t(2), int16_t(16)}) {
                    for (LaneRecord& lane : w->lanes) {
                        lane.pixelScale = scale;
                        lane.fractal.octaves = octaves;
                        lane.fractal.tables = &w->tables;
                        Korvane_DefaultFractGlobals(&lane.fractal);
                    }
                    for_each_setting(node.get(), [&](int mode, int setting) {
                        SCOPED_TRACE(testing::Message() << "pixel scale " << scale << ", octaves " << octaves
                                                        << ", option mode " << mode << ", setting " << setting);
                        const short lane = static_cast<short>((row->id + setting) % kLanes);
                        for (int i = 0; i < kMaxInputs; ++i) {
                            node->inputModes[i] = kInputVarying;
                            node->lanes[lane].inputs[i] = in[i][0];
                        }
                        for (int swept = 0; swept < 4; ++swept)
                            for (double other : {0.5, -1.0, 1e250})
                                for (double x : kSweepInputs) {
                                    double v[4] = {other, other, other, other};
                                    v[swept] = x;
                                    for (int i = 0; i < 4; ++i)
                                        for (auto& c : in[i]) std::fill(std::begin(c), std::end(c), v[i]);
                                    for (LaneSlot& slot : node->lanes)
                                        for (auto& out : slot.outputs)
                                            for (double& o : out) o = kMarker;
                                    const fractalsinfos before = w->lanes[lane].fractal;
                                    node->eval(node.get(), lane);
                                    bool empty = false;
                                    const bool byColour = rule->tested[0] == 3;
                                    for (int i = 0; i < 4 && !byColour; ++i) {
                                        empty |= !std::isfinite(v[i]) && rule->tested[i] != 4;
                                        if (rule->tested[i] == 1 || rule->tested[i] == 2) empty |= v[i] >= gINFINITY;
                                        if (rule->tested[i] == 2) empty |= v[i] <= -gINFINITY;
                                    }
                                    for (int l = 0; l < kLanes; ++l)
                                        for (int o = 0; o < kMaxOutputs; ++o)
                                            for (int k = 0; k < kBlock; ++k) {
                                                const double r = node->lanes[l].outputs[o][k];
                                                const bool remembered = o >= 3 && remembers_in_arrays45(f->shape->type, row->id);
                                                const bool ok = (l != lane || o >= written) ? r == kMarker
                                                                : remembered ? (r == kMarker || r == std::trunc(r))
                                                                : byColour ? std::isfinite(r)
                                                                : empty ? matches_stated(r, stated_empty(f->shape->type, row->id, o))
                                                                        : std::isfinite(r);
                                                ASSERT_TRUE(ok) << "input " << swept + 1 << " = " << x
                                                                << ", others " << other << ": lane " << l
                                                                << " output " << o + 1 << " is " << r
                                                                << (empty ? " (should be empty)" : "");
                                            }
                                    // Drivers may leave scratch, weight sum and result; nothing else.
                                    ASSERT_TRUE(same_settings(before, w->lanes[lane].fractal))
                                        << "lane settings changed: input " << swept + 1 << " = " << x;
                                }
                    });
                }
            }
        }
    }
}

// Checks over every row of every family table. The tests iterate the tables
// themselves, so rows that replace stubs are covered without edits here.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/handler_messages.h"
#include "engine/registry.h"
#include "engine/tree_traversal.h"
#include "engine/world_fixture.h"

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

bool finite_or_empty(double v) { return std::isfinite(v) || v == gINFINITY; }

}  // namespace

TEST(WholeRegistry, IdsAndNamesAreUniqueAndCountsMatch) {
    TestWorld world;
    ASSERT_EQ(all_families().size(), 17u);
    for (const FamilyTable* f : all_families()) {
        SCOPED_TRACE(f->name);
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
        EXPECT_EQ(f->rowCount, f->type == kF25 ? f->idCount - 1 : getTypedFuncEntries(f->type));
        std::set<std::string> evalNames, displayNames;
        for (const ComponentRow* row : rows_of(*f)) {
            ASSERT_NE(row->evalName, nullptr);
            ASSERT_NE(row->handlerName, nullptr);
            ASSERT_NE(row->eval, nullptr);
            ASSERT_NE(row->handler, nullptr);
            EXPECT_EQ(std::string(row->evalName).rfind(std::string(f->name) + "_", 0), 0u) << row->evalName;
            EXPECT_TRUE(evalNames.insert(row->evalName).second) << row->evalName;
            if (!(row->flags & kRowStubHandler)) {
                auto node = std::make_unique<gfunc>();
                node->world = world.get();
                setFunc(node.get(), f->type, row->id, 0);
                const std::string name = display_name(node.get());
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
            setFunc(node.get(), f->type, row->id, 0);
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
                EXPECT_GE(s[k], 0.0) << "p" << k + 1;
                EXPECT_LE(s[k], 1.0) << "p" << k + 1;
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

TEST(WholeRegistry, EveryRowEvaluatesItsOwnLaneOnly) {
    TestWorld world;
    constexpr double kSentinel = -7.25e77;
    // Input blocks laid out like a father's outputs, so packed reads stay inside.
    static const double grid[] = {0.0, 0.25, -0.5, 1.0, -1.0, 3.141592653589793, 10.0, -100.0, 1000.0, 0.001};
    alignas(64) double inputs[kMaxInputs][kMaxOutputs][kBlock];
    for (const FamilyTable* f : all_families()) {
        for (const ComponentRow* row : rows_of(*f)) {
            SCOPED_TRACE(row->evalName);
            auto node = std::make_unique<gfunc>();
            node->world = world.get();
            node->tree = world.get();
            setFunc(node.get(), f->type, row->id, 0);
            SendHandlerMessage(node.get(), kMsgPrepare);
            const short lane = static_cast<short>((row->id + f->type) % kLanes);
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
                            } else if (o < f->outputs) {
                                ASSERT_TRUE(finite_or_empty(v)) << "output " << o + 1 << " sample " << k << ": " << v;
                            }
                        }
            }
            EXPECT_EQ(std::memcmp(params, node->params, sizeof params), 0);
        }
    }
}

// Every mode and option list the parameter panel names for a component is
// shipped, with one entry for each choice the component offers, read the
// way the panel's pop-ups read them.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "editor/document_popups.h"
#include "editor/parameter_panel.h"
#include "engine/core/component_memory.h"
#include "engine/core/registry.h"
#include "engine/world_fixture.h"
#include "platform/string_list.h"
#include "ui/toolkit/popup_menu_model.h"

namespace {

struct FreeComponentMemory {
    void operator()(gfunc* node) const {
        free_component_memory(node);
        delete node;
    }
};
using OwnedNode = std::unique_ptr<gfunc, FreeComponentMemory>;

OwnedNode bound(sfuncSystem* world, short type, short id) {
    OwnedNode node(new gfunc());
    node->world = world;
    node->tree = world;
    setFunc(node.get(), type, id, 0);
    return node;
}

using Key = std::pair<short, short>;

// Modes kept in the evaluation flag: how many the component evaluates.
const std::map<Key, int> kFlagModes = {
    {{kF32, 14}, 4},   // the four projections
    {{kF33, 55}, 8},   // endless tiling, rows of 2 to 8 tiles
    {{kF34, 53}, 10},  // the ten leaf shapes
    {{kF41, 9}, 4},    // the four fractal bases
    {{kF43, 30}, 12},  // the twelve tree structures
    {{kF44, 18}, 1},   // the branching tree
};

// Modes parameter 1 holds beyond its slider's range, which the pop-up still
// offers: the sixteenth distortion, and the pass-through of the w displaces.
const std::map<Key, int> kModesBeyondSlider = {
    {{kF33, 57}, 16},
    {{kF43, 29}, 10},
};

// Options of the components whose option list is their own.
const std::map<Key, int> kComponentOptions = {
    {{kF11, 56}, 3},   // sharp, medium, soft steps
    {{kF33, 0}, 2},    // three scales, or one scale with y and z relative to it
    {{kF33, 55}, 2},   // tile sizes in percent or as periods
    {{kF43, 30}, 9},   // no segments, 1 to 8
    {{kF34, 53}, 8},   // the eight leaf arrangements
    {{kF34, 51}, 5},   // plain, three subdivisions, pass-through
    {{kF34, 54}, 10},  // the ten grass styles
};

// Options by option kind: frequency or wavelength; plain, reciprocal or
// degrees; radians or degrees; the two halves of parameter 1; and the
// compiled tree's two ways of feeding its passes.
const std::map<int, int> kKindOptions = {{2, 2}, {3, 3}, {4, 2}, {5, 2}, {6, 2}};

struct Named {
    short type, id;
    std::string name;
    int16_t list;
    int choices;  // −1: not known
};

// The lists the panel shows for every row of every family, with the
// choices the row offers.
std::vector<Named> named_lists(sfuncSystem* world, std::vector<std::string>* unknown) {
    std::vector<Named> out;
    for (short type = 1; type <= 18; ++type) {
        const FamilyTable* f = family_table(type);
        if (!f) continue;
        for (int i = 0; i <= f->rowCount; ++i) {
            const ComponentRow& row = i < f->rowCount ? f->rows[i] : *f->holder;
            OwnedNode node = bound(world, type, row.id);
            const PopUpSetup s = popup_setup(*node, 0, 0);
            const std::string name = std::string(row.evalName) + " (" + std::to_string(type) + ", " +
                                     std::to_string(row.id) + ")";
            const int split = s.split == ParamSplit::kTwo ? 2 : s.split == ParamSplit::kThree ? 3 : 1;
            if (s.modeShown) {
                int choices = -1;
                if (node->modeListKind == 2) {
                    const auto it = kFlagModes.find({type, row.id});
                    if (it != kFlagModes.end()) choices = it->second;
                } else if (kModesBeyondSlider.count({type, row.id})) {
                    choices = kModesBeyondSlider.at({type, row.id});
                } else if (row.params[0].integer || node->rangeClass[0] == 4) {
                    // The mode is parameter 1 (its whole part), split when it carries the option too.
                    const int lo = int(row.params[0].lo), hi = int(row.params[0].hi);
                    if (lo == 0 && hi >= 0) choices = (hi + 1 + split - 1) / split;
                }
                if (choices < 0) unknown->push_back("mode " + name);
                out.push_back({type, row.id, name, s.modeList, choices});
            }
            if (s.optionShown) {
                int choices = -1;
                const auto kind = kKindOptions.find(node->optionKind);
                const auto own = kComponentOptions.find({type, row.id});
                if (s.split == ParamSplit::kThree && own != kComponentOptions.end()) choices = own->second;
                else if (kind != kKindOptions.end()) choices = kind->second;
                else if (own != kComponentOptions.end()) choices = own->second;
                else if (type == kF21) choices = 2;  // clipped or signed
                if (choices < 0) unknown->push_back("option " + name);
                out.push_back({type, row.id, name, s.optionList, choices});
            }
        }
    }
    return out;
}

TEST(PanelStringLists, EveryListARowNamesHasAnEntryForEachChoice) {
    TestWorld world;
    std::vector<std::string> unknown;
    const std::vector<Named> named = named_lists(world.get(), &unknown);
    EXPECT_TRUE(unknown.empty()) << "rows whose choices the test does not know: " << unknown.size() << ", first "
                                 << (unknown.empty() ? "" : unknown.front());
    // Read as the pop-ups read: entry 1 a count or the name of the choices.
    const StringListReader lists = mode_lists_counted(shipped_string_lists());
    for (const Named& n : named) {
        SCOPED_TRACE(n.name + " list " + std::to_string(n.list));
        const int count = popup_list_count(lists, n.list);
        EXPECT_EQ(count, n.choices);
        std::string text;
        for (int k = 0; k < n.choices; ++k) {
            EXPECT_TRUE(lists(n.list, short(k + 2), &text)) << "choice " << k;
            EXPECT_FALSE(text.empty()) << "choice " << k;
        }
    }
}

// Every list a row names loads from the shipped resources, as the program
// loads it at start.
TEST(PanelStringLists, EveryListARowNamesLoads) {
    TestWorld world;
    std::vector<std::string> unknown;
    std::set<int16_t> lists;
    for (const Named& n : named_lists(world.get(), &unknown)) lists.insert(n.list);
    EXPECT_GE(lists.size(), 30u);
    for (int16_t list : lists) {
        unsigned char text[256];
        EXPECT_EQ(GetIndString(text, list, 1), 1) << list;
        EXPECT_EQ(GetIndString(text, list, 2), 1) << list;
    }
}

}  // namespace

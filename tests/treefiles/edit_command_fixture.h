// Live trees built from rows for the edit-command tests: a row is a
// component, its level and column and its four links (father index and
// selector). A command runs by name on the tree; the result is read back as
// the records of its file form, links by index, with the beeps it made and
// the node it selected.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/registry.h"
#include "engine/core/tree.h"
#include "engine/core/world.h"
#include "engine/editing/editor_services.h"
#include "engine/editing/form_check.h"
#include "engine/editing/tree_file_bridge.h"
#include "engine/editing/tree_lifecycle.h"
#include "engine/world_fixture.h"
#include "platform/sys_beep.h"
#include "treefiles/edit_commands.h"

namespace editcmd {

struct Link {
    int father = -1;  // index of the father row, −1 none
    int16_t selector = 0;
};

// Reads master inputs X and Y.
inline constexpr Link kX{-1, 6}, kY{-1, 7}, kZ{-1, 8}, kFree{};
inline Link out(int father, int16_t output) { return {father, output}; }

struct Row {
    int16_t type, id;
    int level, column;
    Link links[4];
    KindCode inputKind = 0;  // set by hand where no built row gives the kind; 0 leaves the row's
    int16_t slot = 0;
};

inline int gBeeps = 0;
inline void count_beep(short) { ++gBeeps; }

// Counts the beeps and resets the editor's state and undo store around a test.
struct EditSession {
    TestWorld w;
    BeepHook previousBeep = SetBeepHook(count_beep);
    EditSession() {
        arb_Init(w.get());
        reset_editor();
        gBeeps = 0;
    }
    ~EditSession() {
        SetBeepHook(previousBeep);
        reset_editor();
    }
    static void reset_editor() {
        gCurstree = nullptr;
        gCurstreeEdit = 0;
        gCurstreefather = nullptr;
        structural_undo_store() = StructuralUndo{};
    }
    sfuncSystem* world() { return w.get(); }

    // Replaces the main tree by the rows.
    void build(const std::vector<Row>& rows) {
        smalltree* t = w.get();
        t->count = 0;
        t->outputLevel = 0;
        for (const Row& r : rows) {
            gfunc* n = &t->nodes[t->count];
            *n = gfunc{};
            setFunc(n, r.type, r.id, 0);
            n->uid = t->count;
            n->level = static_cast<uint8_t>(r.level);
            n->column = static_cast<int8_t>(r.column);
            n->tree = t;
            n->world = w.get();
            if (r.inputKind) n->inputKind = r.inputKind;
            n->slot = r.slot;
            for (int i = 0; i < 4; ++i) {
                n->fathers[i] = r.links[i].father >= 0 ? &t->nodes[r.links[i].father] : nullptr;
                n->selectors[i] = r.links[i].selector;
            }
            if (r.level > t->outputLevel) t->outputLevel = static_cast<int16_t>(r.level);
            ++t->count;
        }
        arb_ServiceChanges(w.get(), 1);
        gBeeps = 0;
    }

    // A node of the tree by index; an index past the tree's room gives a node
    // of no tree, as a stale pointer from elsewhere would be.
    gfunc* node(int index) {
        static gfunc stray{};
        if (index < 0) return nullptr;
        return index < kMaxNodes ? &w->nodes[index] : &stray;
    }

    short run(const char* command, int node, int second = -1, int arg = 0) {
        const EditCommand* c = find_edit_command(command);
        EXPECT_NE(c, nullptr) << command;
        return c ? c->run(w.get(), this->node(node), this->node(second), arg) : 0;
    }
};

// One record of the file form, links by index.
struct Rec {
    int16_t type, id;
    int level;
    int fathers[4];
    int16_t selectors[4];
    bool operator==(const Rec&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Rec& r) {
    os << "{f" << r.type << " #" << r.id << " L" << r.level << " [";
    for (int i = 0; i < 4; ++i) os << r.fathers[i] << ":" << r.selectors[i] << (i < 3 ? " " : "");
    return os << "]}";
}

inline std::vector<Rec> records(smalltree* tree) {
    auto form = std::make_unique<filesmalltree>();
    arb_2_farb(tree, form.get(), tree->keyCount);
    std::vector<Rec> out;
    for (int k = 0; k < form->count; ++k) {
        const filegfunc& f = form->nodes[k];
        out.push_back({f.type, f.id, f.level, {f.fathers[0], f.fathers[1], f.fathers[2], f.fathers[3]},
                       {f.selectors[0], f.selectors[1], f.selectors[2], f.selectors[3]}});
    }
    return out;
}

inline std::vector<uint8_t> form_bytes(smalltree* tree) {
    auto form = std::make_unique<filesmalltree>();
    arb_2_farb(tree, form.get(), tree->keyCount);
    return filesmalltree_encode(*form);
}

// One command on one tree: what it must answer and beep, and what to check after.
struct Case {
    const char* what;
    std::vector<Row> rows;
    const char* command;
    int node, second, arg;
    short result;
    int beeps;
    std::function<void(EditSession&)> check = {};
};

// Every case also checks what holds for every command: a refusal leaves the
// form byte for byte and stores no undo; an acceptance stores the old form
// and leaves a form that needs no repair.
inline void run_cases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditSession s;
        s.build(c.rows);
        const std::vector<uint8_t> before = form_bytes(s.world());
        EXPECT_EQ(s.run(c.command, c.node, c.second, c.arg), c.result);
        EXPECT_EQ(gBeeps, c.beeps);
        if (c.result == 0) {
            EXPECT_EQ(form_bytes(s.world()), before);
            EXPECT_FALSE(structural_undo_store().stored);
        } else {
            EXPECT_TRUE(structural_undo_store().stored);
            if (structural_undo_store().stored) {
                EXPECT_EQ(filesmalltree_encode(structural_undo_store().block), before);
            }
            auto form = std::make_unique<filesmalltree>();
            arb_2_farb(s.world(), form.get(), s.world()->keyCount);
            EXPECT_EQ(check_filesmalltree(form.get()), 0);
        }
        if (c.check) c.check(s);
    }
}

inline Rec rec_at(EditSession& s, int k) { return records(s.world()).at(k); }

}  // namespace editcmd

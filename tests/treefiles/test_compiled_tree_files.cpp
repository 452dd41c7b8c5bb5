/*
 * Checks how compiled trees are allocated, built from nodes, saved, loaded and refused. Small
 * trees are built in a test world, turned into the fixed-size file block and written to a
 * temporary folder, with scripted dialog answers in place of a user. The results are then compared
 * as raw bytes at fixed offsets or read back through the loader. Selectors are the thread through
 * it: master inputs 6 to 9 stand as 14 to 17 inside a compiled tree, and the file's version
 * decides which form a load yields. Failed operations must leave the old file or the target tree
 * as it was.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/lifecycle_fixture.h"
#include "hang_alarm.h"
#include "engine/editing/tree_lifecycle.h"
#include "engine/world_fixture.h"
#include "platform/error_report.h"
#include "platform/fake_file_dialogs.h"
#include "platform/sys_beep.h"
#include "platform/temp_folder.h"
#include "treefiles/compiled_tree_files.h"
#include "engine/core/compiled_tree_shape.h"
#include "treefiles/tree_file_form.h"

using namespace lifefix;

namespace {

// Global because the beep hook is a plain function with no context to carry a counter.
int gBeeps = 0;
void count_beep(short) { ++gBeeps; }

// Counts beeps for one scope. The member initialiser installs the counting hook and keeps the
// earlier one, then the constructor zeroes the count; the destructor puts the earlier hook back,
// so later tests are not left with this one.
struct BeepCounter {
    BeepHook previous = SetBeepHook(count_beep);
    BeepCounter() { gBeeps = 0; }
    ~BeepCounter() { SetBeepHook(previous); }
};

// Names are length-prefixed: byte 0 holds the count and the characters follow, so no terminating
// zero is looked for.
std::string text(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

// Writes the length byte and the characters, with no terminator and no bounds check. The caller
// must keep the string within 255 characters and within the room behind p; bytes past the new end
// keep their old content.
void set(unsigned char* p, const std::string& s) {
    p[0] = static_cast<unsigned char>(s.size());
    std::memcpy(p + 1, s.data(), s.size());
}

// Names a file in the temporary folder the way the save and load calls take it: the folder as a
// path, the file name length-prefixed.
frefinfos record(const TempFolder& folder, const std::string& name) {
    frefinfos f{};
    f.parent.path = folder.path().string();
    set(f.name, name);
    return f;
}

// A main tree of two level-0 nodes on X, Y (and W) feeding a two-output node.
void build_main(smalltree* t) {
    // The third argument is the component id and the fourth the level. Node a keeps the default
    // links, selectors 6 and 7 for X and Y; b is moved to 9, which is W, so that the tree needs a
    // fourth input.
    gfunc* a = bind(t, kF21, 1, 0);
    gfunc* b = bind(t, kF11, 3, 0);
    b->selectors[0] = 9;
    bind(t, kF22, 0, 1, a, b);
    set(t->name, "Main");
}

// Stamps another version on an encoded block. The version is the first two bytes, high byte first,
// so 19 becomes 0, 19. The bytes are taken by value, which lets one encoded block serve every
// case.
std::vector<uint8_t> block_bytes(std::vector<uint8_t> bytes, short version) {
    bytes[0] = uint8_t(uint16_t(version) >> 8);
    bytes[1] = uint8_t(version);
    return bytes;
}

}  // namespace

// Fills the table in order and then asks once more. Only the fourth call passes a holder, so that
// node must end with slot 3 and the tree at index 3; the others show that a null holder is
// accepted.
TEST(CompiledTreeFiles, AllocateAppendsUpToSixteen) {
    TestWorld w;
    gfunc* holder = bind(w.get(), kF21, 0, 0);
    for (int i = 0; i < kMaxCompiledTrees; ++i) {
        smalltree* t = smalltree_Allocate(w.get(), i == 3 ? holder : nullptr);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(w->compiled[i], t);
    }
    EXPECT_EQ(holder->slot, 3);
    EXPECT_EQ(holder->innerTree, w->compiled[3]);
    gfunc other{};
    EXPECT_EQ(smalltree_Allocate(w.get(), &other), nullptr);  // the table is full: nothing changes
    EXPECT_EQ(w->compiledCount, kMaxCompiledTrees);
    EXPECT_EQ(other.innerTree, nullptr);
    EXPECT_EQ(other.slot, 0);
    arb_ClearAuxMemory(w.get(), 1);
}

TEST(CompiledTreeFiles, NewTreesFromANodeAndFromASelection) {
    TestWorld w;
    w->anim.keyCount = 3;
    gfunc* a = bind(w.get(), kF22, 2, 0);
    a->params[0] = 0.375;
    a->keyParams[9][2] = 0.5;
    a->componentFlag = 1;
    a->optionMode = 1;
    a->subtreeMark = 1;
    a->uid = 12;
    // The stale count of 7 shows that smalltree_newCT starts the tree afresh instead of appending:
    // it must come out as 1.
    auto tree = std::make_unique<smalltree>();
    tree->count = 7;
    smalltree_newCT(w.get(), a, tree.get());
    EXPECT_EQ(tree->count, 1);
    EXPECT_EQ(tree->version, 23);
    EXPECT_EQ(tree->outputLevel, 1);
    EXPECT_EQ(text(tree->name), "Untitled");
    EXPECT_EQ(tree->secondMarked, -1);
    EXPECT_EQ(tree->keyCount, 3);
    const gfunc& n = tree->nodes[0];
    EXPECT_EQ(n.type, kF22);
    EXPECT_EQ(n.id, 2);
    EXPECT_EQ(n.params[0], 0.375);
    EXPECT_EQ(n.keyParams[9][2], 0.5);
    EXPECT_EQ(n.componentFlag, 1);
    EXPECT_EQ(n.optionMode, 1);
    // The mark on the source node is dropped in the copy, while its flags, parameters, key values
    // and uid come along. The level asserted below is the copy's place in the new tree.
    EXPECT_EQ(n.subtreeMark, 0);
    EXPECT_EQ(n.uid, 12);
    EXPECT_EQ(n.level, 0);
    // Compiled-tree inputs on the node's own inputs only: inputs the family
    // lacks read nothing, or a two-input node would make a four-input tree.
    EXPECT_EQ(n.selectors[0], 14);
    EXPECT_EQ(n.selectors[1], 15);
    EXPECT_EQ(n.selectors[2], 0);
    EXPECT_EQ(n.selectors[3], 0);
    short inputs = 0;
    smalltree_GetInOuts(tree.get(), &inputs, nullptr, 0);
    EXPECT_EQ(inputs, 2);

    a->id = kHolderId;  // a holder is copied as component 0
    smalltree_newCT(w.get(), a, tree.get());
    EXPECT_EQ(tree->nodes[0].id, 0);

    // From a selection: the first node reads the compiled tree's inputs, the
    // others keep their links' selectors and their place.
    gfunc* b = bind(w.get(), kF11, 3, 2, a);
    b->selectors[0] = 2;
    b->lockMask = 4;
    b->column = -1;
    b->displayX = 40;
    smalltree_new(tree.get(), 2, 2, 2);
    // The first argument is the tree's first node and the last the destination. When they are the
    // same node the copy gets compiled-tree inputs; otherwise it keeps its links' selectors, here
    // 2.
    smalltree_copyfunc(&tree->nodes[0], a, &tree->nodes[0]);
    smalltree_copyfunc(&tree->nodes[0], b, &tree->nodes[1]);
    EXPECT_EQ(tree->nodes[0].selectors[1], 15);
    EXPECT_EQ(tree->nodes[1].selectors[0], 2);
    EXPECT_EQ(tree->nodes[1].lockMask, 4);
    EXPECT_EQ(tree->nodes[1].level, 2);
    EXPECT_EQ(tree->nodes[1].column, -1);
    EXPECT_EQ(tree->nodes[1].displayX, 40);
    EXPECT_EQ(tree->nodes[1].uid, b->uid);
}

TEST(CompiledTreeFiles, SaveLoadSaveIsByteIdentical) {
    TempFolder folder;
    FakeFileDialogs dialogs;
    TestWorld w;
    gfunc* holder = bind(w.get(), kF22, kHolderId, 0);
    smalltree* inner = smalltree_Allocate(w.get(), holder);
    ASSERT_NE(inner, nullptr);
    smalltree_newCT(w.get(), &w->nodes[0], inner);
    // Negative zero equals 0.0 in a comparison, so only the byte-for-byte check of the two files
    // can notice a lost sign bit.
    inner->nodes[0].params[1] = -0.0;
    set(inner->name, "Inner");

    frefinfos file = record(folder, "Saved");
    dialogs.answer(folder.file("Saved.cp22"));
    auto block = std::make_unique<filesmalltree>();
    std::memset(static_cast<void*>(block.get()), 0xEE, sizeof *block);  // old scratch content never reaches the file
    ASSERT_EQ(smalltree_save(inner, holder, &file, block.get()), 1);
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].prompt, "Save Compiled tree as ...");
    EXPECT_EQ(dialogs.asked[0].defaultName, "Saved.cp22");
    const std::vector<uint8_t> saved = folder.read("Saved.cp22");
    ASSERT_EQ(saved.size(), kFileSmallTreeBytes);
    // The name field starts at byte 14228: a length byte of 5, then five characters, six bytes in
    // all.
    EXPECT_EQ(std::string(saved.begin() + 14228, saved.begin() + 14234), "\x05Inner");
    // These two bytes would read 0xEE if the block's earlier content had leaked into the file.
    EXPECT_EQ(saved[14218], 0);
    EXPECT_EQ(saved[14219], 0);

    auto loaded = std::make_unique<smalltree>();
    ASSERT_EQ(smalltree_load(loaded.get(), &file, 0, block.get()), 1);
    // Loading names the tree after its file, not after the name stored inside. Inner has to be set
    // again before the second save, or the name bytes alone would make the files differ.
    EXPECT_EQ(text(loaded->name), "Saved");
    set(loaded->name, "Inner");
    frefinfos again = record(folder, "Again");
    dialogs.answer(folder.file("Again.cp22"));
    ASSERT_EQ(smalltree_save(loaded.get(), holder, &again, block.get()), 1);
    EXPECT_EQ(folder.read("Again.cp22"), saved);

    {
        BeepCounter beeps;  // a holder whose family gives no file type: a beep, no dialog, nothing written
        // A copy of the holder, so the family can be changed without disturbing the node that
        // later saves still use.
        gfunc odd = *holder;
        odd.type = 14;
        frefinfos none = record(folder, "None");
        EXPECT_EQ(smalltree_save(loaded.get(), &odd, &none, block.get()), 0);
        EXPECT_EQ(gBeeps, 1);
        // Still the two dialogs of the earlier successful saves: the refusal comes before the user
        // is asked.
        EXPECT_EQ(dialogs.asked.size(), 2u);
        EXPECT_FALSE(std::filesystem::exists(folder.file("None")));
    }
    dialogs.answer(std::nullopt);  // cancelled: nothing written
    frefinfos cancelled = record(folder, "Cancelled");
    EXPECT_EQ(smalltree_save(loaded.get(), holder, &cancelled, block.get()), 0);
    EXPECT_FALSE(std::filesystem::exists(folder.file("Cancelled.cp22")));
    arb_ClearAuxMemory(w.get(), 1);
}

TEST(CompiledTreeFiles, ConvertSaveStoresCompiledTreeInputsAndLeavesTheLiveTree) {
    TempFolder folder;
    FakeFileDialogs dialogs;
    TestWorld w;
    build_main(w.get());
    w->anim.keyCount = 0;
    // Encodes the whole live tree before the save. Comparing these bytes afterwards catches a
    // change in any stored field, not just in the selectors checked one by one.
    const std::vector<uint8_t> liveBefore = [&] {
        auto f = std::make_unique<filesmalltree>();
        arb_writeSTFileformat(w.get(), f.get(), 1);
        return filesmalltree_encode(*f);
    }();
    frefinfos file = record(folder, "Main");
    // The answer has no extension, yet the file is read back as Main.cp42, so the save itself must
    // add the suffix.
    dialogs.answer(folder.file("Main"));
    auto block = std::make_unique<filesmalltree>();
    ASSERT_EQ(smalltree_convertsave(w.get(), &file, block.get()), 1);
    EXPECT_EQ(dialogs.asked.at(0).prompt, "Save compiled tree as ...");
    EXPECT_EQ(dialogs.asked.at(0).defaultName, "Main.cp42");  // X, Y and W: four inputs, two outputs
    const std::vector<uint8_t> saved = folder.read("Main.cp42");
    ASSERT_EQ(saved.size(), kFileSmallTreeBytes);
    // Records start at byte 4 and are 444 bytes long; selectors start 20 bytes in, two bytes each,
    // high byte first. Selector 0 of record 1 is therefore at 4 + 444 + 20 = 468 and 469.
    auto selector = [&](int k, int i) { return int16_t(saved[4 + 444 * k + 20 + 2 * i] << 8 | saved[4 + 444 * k + 21 + 2 * i]); };
    EXPECT_EQ(selector(0, 0), 14);
    EXPECT_EQ(selector(0, 1), 15);
    EXPECT_EQ(selector(1, 0), 17);
    EXPECT_EQ(selector(2, 0), 1);  // not on level 0
    EXPECT_EQ(int16_t(saved[14212] << 8 | saved[14213]), 1);  // the world's key count, at least 1
    EXPECT_EQ(w->nodes[0].selectors[0], 6);
    EXPECT_EQ(w->nodes[1].selectors[0], 9);
    auto f = std::make_unique<filesmalltree>();
    arb_writeSTFileformat(w.get(), f.get(), 1);
    EXPECT_EQ(filesmalltree_encode(*f), liveBefore);

    // Opened as the main tree, the inputs go back to master inputs.
    auto loaded = std::make_unique<smalltree>();
    frefinfos saved_file = record(folder, "Main.cp42");
    ASSERT_EQ(smalltree_load(loaded.get(), &saved_file, 0, block.get()), 1);
    // The load leaves compiled-tree inputs in place, so this call is what brings 14 back to 6 and
    // 17 back to 9. Selector 1 on the level-1 node is a link to a father's output and stays.
    UnconvertCTinput(loaded.get());
    EXPECT_EQ(loaded->nodes[0].selectors[0], 6);
    EXPECT_EQ(loaded->nodes[1].selectors[0], 9);
    EXPECT_EQ(loaded->nodes[2].selectors[0], 1);
}

TEST(CompiledTreeFiles, AFailedSaveBeepsAndLeavesTheOldFile) {
    TempFolder folder;
    FakeFileDialogs dialogs;
    TestWorld w;
    build_main(w.get());
    const std::vector<uint8_t> old(100, 7);
    folder.write("Main.cp42", old);
    frefinfos file = record(folder, "Main");
    dialogs.answer(folder.file("Main.cp42"));
    auto block = std::make_unique<filesmalltree>();
    // CI runs as root: the write fails by a file-size limit in a child.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        BeepCounter beeps;
        // Without this the signal raised at the size limit would kill the child. Ignored, it lets
        // the write return an error, which is the path under test. The 1000-byte limit is far
        // below the size of a block.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{1000, 1000};
        setrlimit(RLIMIT_FSIZE, &limit);
        const int result = smalltree_convertsave(w.get(), &file, block.get());
        // Test assertions made in the child would not reach the parent, so both conditions travel
        // in the exit status. _exit ends the child without running destructors or exit handlers on
        // its copies of the test's objects.
        _exit(result == 0 && gBeeps == 1 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(folder.read("Main.cp42"), old);
}

TEST(CompiledTreeFiles, LoadFollowsTheVersionRulesAndNamesTheTree) {
    TestWorld w;
    build_main(w.get());
    w->nodes[0].column = 0;
    w->nodes[1].column = 1;
    auto form = std::make_unique<filesmalltree>();
    arb_writeSTFileformat(w.get(), form.get(), 2);
    const std::vector<uint8_t> bytes = filesmalltree_encode(*form);
    // The length byte is a separate literal because a hex escape takes in every hex digit after
    // it: the F of Foo and the A of the long name would otherwise become part of the number.
    static const unsigned char kName[] = "\x08" "Foo.cp21";
    static const unsigned char kLong[] = "\x28" "A very long name for a tree file.cp21xyz";

    // One version stamped on the same block, with what node 0 and the tree's name must then be.
    // For a refused version the selector, column and name are not looked at.
    struct Case {
        const char* what;
        short version;
        int result;
        int16_t selector0;
        int8_t column0;
        const unsigned char* name;
        std::string wantName;
    };
    const Case cases[] = {
        {"version 14 is refused", 14, 0, 0, 0, kName, ""},
        {"version 24 is refused", 24, 0, 0, 0, kName, ""},
        {"version 15 rebalances the columns", 15, 1, 14, -1, kName, "Foo"},
        {"version 19 reads master inputs as compiled-tree inputs", 19, 1, 14, 0, kName, "Foo"},
        {"version 20 keeps them", 20, 1, 6, 0, kName, "Foo"},
        {"a long name is cut to 30 characters", 23, 1, 6, 0, kLong, "A very long name for a tree fi"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto tree = std::make_unique<smalltree>();
        // A state unlike the file's, which has three records and another first family, so that a
        // refused load which had already written something would show.
        tree->count = 1;
        tree->nodes[0].type = kF12;
        auto block = std::make_unique<filesmalltree>();
        // Clears the message left by an earlier case, which could otherwise pass for this one's.
        KV_clear_error();
        ASSERT_EQ(smalltree_load_bytes(block_bytes(bytes, c.version), tree.get(), block.get(), c.name), c.result);
        if (!c.result) {
            EXPECT_FALSE(KV_last_error().empty());
            EXPECT_EQ(tree->count, 1);  // untouched
            EXPECT_EQ(tree->nodes[0].type, kF12);
            continue;
        }
        EXPECT_EQ(tree->version, c.version);
        EXPECT_EQ(tree->keyCount, 2);
        EXPECT_EQ(tree->count, 3);
        EXPECT_EQ(tree->nodes[0].selectors[0], c.selector0);
        EXPECT_EQ(tree->nodes[0].column, c.column0);
        EXPECT_EQ(text(tree->name), c.wantName);
    }
}

TEST(CompiledTreeFiles, ShortDamagedAndRefusedFiles) {
    TempFolder folder;
    TestWorld w;
    build_main(w.get());
    auto form = std::make_unique<filesmalltree>();
    arb_writeSTFileformat(w.get(), form.get(), 2);
    std::vector<uint8_t> bytes = filesmalltree_encode(*form);

    auto tree = std::make_unique<smalltree>();
    tree->count = 1;
    tree->nodes[0].type = kF12;
    auto block = std::make_unique<filesmalltree>();
    // One byte short of a full block, which is enough for the load to fail.
    folder.write("Short.cp42", std::vector<uint8_t>(bytes.begin(), bytes.end() - 1));
    const frefinfos shortFile = record(folder, "Short.cp42"), missing = record(folder, "None.cp42");
    EXPECT_EQ(smalltree_load(tree.get(), &shortFile, 0, block.get()), 0);
    EXPECT_EQ(smalltree_load(tree.get(), &missing, 0, block.get()), 0);
    // A pipe in a compiled tree's place is refused at once, not waited on.
    ASSERT_EQ(mkfifo(folder.file("Pipe.cp42").c_str(), 0600), 0);
    const frefinfos pipe = record(folder, "Pipe.cp42");
    {
        // Opening a pipe for reading normally waits for a writer, and there is none here, so the
        // alarm keeps a wrong load from hanging the whole run.
        HangAlarm guard("loading a compiled tree from a pipe");
        EXPECT_EQ(smalltree_load(tree.get(), &pipe, 0, block.get()), 0);
    }
    EXPECT_EQ(tree->count, 1);

    std::vector<uint8_t> refused = bytes;
    // Byte 4 + 888 + 1 = 893 is the low byte of the record's family. An unusable family refuses
    // the whole file, and the message must say which node it was.
    refused[4 + 444 * 2 + 1] = 14;  // record 2 names family 14
    KV_clear_error();
    EXPECT_EQ(smalltree_load_bytes(refused, tree.get(), block.get(), nullptr), 0);
    EXPECT_NE(KV_last_error().find("node 2"), std::string::npos);
    EXPECT_EQ(tree->nodes[0].type, kF12);

    std::vector<uint8_t> damaged = bytes;
    // Bytes 24 and 25 are selector 0 of record 0. Unlike a bad family, a bad selector is repaired:
    // it is set to 0, the load succeeds with all three nodes, and the error text serves as the
    // warning.
    damaged[4 + 20] = 0;
    damaged[4 + 21] = 99;  // a selector outside 0..17
    KV_clear_error();
    EXPECT_EQ(smalltree_load_bytes(damaged, tree.get(), block.get(), nullptr), 1);
    EXPECT_EQ(tree->count, 3);
    EXPECT_EQ(tree->nodes[0].selectors[0], 0);
    EXPECT_FALSE(KV_last_error().empty());  // opened with a warning
}

// The open dialogs' previews render in a world of their own: the picture is
// the document's, and the document, clipboard, undo and state stay.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "document_window_fixture.h"
#include "editor/open_previews.h"
#include "editor/parameter_clipboard.h"
#include "editor/undo_store.h"
#include "engine/core/registry.h"
#include "engine/core/tree_traversal.h"
#include "engine/evaluation/render_entry.h"
#include "platform/fake_file_dialogs.h"
#include "platform/mac_roman.h"
#include "platform/temp_folder.h"
#include "treefiles/compiled_tree_files.h"
#include "treefiles/document_file.h"

namespace {

// Draws previews into memory surfaces and compares their pixels, while a record of the editor's
// state taken before the call is checked against the state after it. The preview hooks draw to the
// context in gIOdata.previewContext, so a test sets it just before the call and clears it right
// after. One test checks the picture of a document file, the other that of a compiled tree through
// two different hooks.
constexpr Rect kArea{0, 0, 64, 256};

struct Surface {
    // The surface has the size of kArea and must be declared before the context, since members are
    // initialised in that order and the context is made from it. Both belong to this object, which
    // releases them in its destructor.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 256, 64);
    cairo_t* context = cairo_create(surface);
    ~Surface() {
        cairo_destroy(context);
        cairo_surface_destroy(surface);
    }
    std::vector<uint8_t> pixels() {
        // Cairo may hold back drawing, so the surface is flushed before its memory is read. The
        // copy spans whole rows by stride, including any padding.
        cairo_surface_flush(surface);
        const uint8_t* p = cairo_image_surface_get_data(surface);
        return std::vector<uint8_t>(p, p + size_t(cairo_image_surface_get_stride(surface)) * 64);
    }
};

struct PreviewWindow : LaidOutWindow {
    TempFolder folder;
    FakeFileDialogs dialogs;

    void SetUp() override {
        LaidOutWindow::SetUp();
        setFunc(&gKorvaneWorld->nodes[0], kF21, 12, 0);  // a noise
        gKorvaneWorld->structureChanged = 1;
    }
    std::string document(const std::string& name) {
        frefinfos f{};
        f.parent = FSRef{folder.path().string()};
        HFS_2_PSTRING(name, f.name);
        EXPECT_EQ(arb_WRITE(gKorvaneWorld, &f, nullptr), 1);
        return folder.file(name);
    }
    // What the preview must leave as it was.
    struct Kept {
        // The world is kept as the bytes a save would write, which covers the document in a single
        // comparison.
        std::vector<uint8_t> world;
        int16_t state, undo;
        int32_t clipboard;
        double param;
    };
    Kept kept() {
        return {arb_write_bytes(gKorvaneWorld, nullptr), doc->file.state, gUndofilled, parameter_clipboard().count,
                gKorvaneWorld->nodes[0].params[0]};
    }
    void expect_same(const Kept& k) {
        EXPECT_EQ(arb_write_bytes(gKorvaneWorld, nullptr), k.world);
        EXPECT_EQ(doc->file.state, k.state);
        EXPECT_EQ(gUndofilled, k.undo);
        EXPECT_EQ(parameter_clipboard().count, k.clipboard);
        EXPECT_EQ(gKorvaneWorld->nodes[0].params[0], k.param);
    }
};

TEST_F(PreviewWindow, ADocumentPreviewIsItsPictureAndChangesNothing) {
    const std::string path = document("a.korv");
    // The world then moves on; the preview shows the file.
    Surface want;
    // The rectangle's order is top, left, bottom, right, so the area is 256 wide and 64 high. The
    // largest square has sides of 64, and centring it leaves (256 - 64) / 2 = 96 on the left.
    const Rect square = preview_square(kArea);
    EXPECT_EQ(square.left, 96);
    EXPECT_EQ(square.bottom - square.top, 64);
    // The expected picture is drawn straight from the live world while it still equals the file.
    Korvane_previewToContext(gKorvaneWorld, want.context, square);
    // From here the live world differs from the file, so equal pixels at the end show that the
    // preview drew the file.
    gKorvaneWorld->nodes[0].params[0] += 1.5;
    doc->MarkModified();
    KVarb_storeUndo(gKorvaneWorld, 4);
    // State, undo and clipboard are moved on before they are recorded, so that a preview which
    // reset them would be noticed.
    parameter_clipboard().count = 2;
    const Kept before = kept();
    Surface got;
    gIOdata.previewContext = got.context;
    const FSRef file{path};
    EXPECT_EQ(myPreviewHookProc(fourcc("zrKv"), &file, kArea, 0), 1);
    // Cleared while the surface still exists, so the global doesn't keep a context that has been
    // destroyed.
    gIOdata.previewContext = nullptr;
    expect_same(before);
    EXPECT_EQ(got.pixels(), want.pixels());
    // Nothing for other messages, no file or an empty area.
    EXPECT_EQ(myPreviewHookProc(fourcc("zrKv"), &file, kArea, 1), 0);
    EXPECT_EQ(myPreviewHookProc(fourcc("zrKv"), nullptr, kArea, 0), 0);
    EXPECT_EQ(myPreviewHookProc(fourcc("zrKv"), &file, Rect{0, 0, 0, 0}, 0), 0);
}

TEST_F(PreviewWindow, CompiledTreePreviewsLeaveTheLiveNodeAlone) {
    // A .cp21 of one noise node.
    auto tree = std::make_unique<smalltree>();
    smalltree_newCT(gKorvaneWorld, &gKorvaneWorld->nodes[0], tree.get());
    frefinfos f{};
    f.parent = FSRef{folder.path().string()};
    // smalltree_save asks for its file name, so the answer has to be waiting.
    dialogs.answer(folder.file("n.cp21"));
    auto block = std::make_unique<filesmalltree>();
    ASSERT_EQ(smalltree_save(tree.get(), &gKorvaneWorld->nodes[0], &f, block.get()), 1);
    const FSRef file{folder.file("n.cp21")};
    const Kept before = kept();
    // A copy of the live node, kept for its function and memory pointers, which are compared
    // directly after each preview.
    const gfunc node = gKorvaneWorld->nodes[0];
    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(which == 0 ? "open dialog" : "node dialog");
        Surface got, blank;
        gIOdata.previewContext = got.context;
        const int32_t drew = which == 0 ? myPreviewHookProc(fourcc("st21"), &file, kArea, 0)
                                        : myPreviewsmalltree(fourcc("st21"), &file, kArea, 0);
        gIOdata.previewContext = nullptr;
        EXPECT_EQ(drew, 1);
        // There is no reference picture here; differing from an untouched surface shows that
        // something was drawn.
        EXPECT_NE(got.pixels(), blank.pixels());
        expect_same(before);
        EXPECT_EQ(gKorvaneWorld->nodes[0].id, node.id);
        EXPECT_EQ(gKorvaneWorld->nodes[0].eval, node.eval);
        EXPECT_EQ(gKorvaneWorld->nodes[0].auxMemory, node.auxMemory);
        EXPECT_EQ(gKorvaneWorld->compiledCount, 0);
    }
}

}  // namespace

// Icon-button views apart from their widget: the look of each highlight,
// the cached normal picture, missing pictures, and the keys and commands
// that end a nib dialog.
#include <gtest/gtest.h>

#include "platform/app_infos.h"
#include "platform/four_char_code.h"
#include <cstring>

#include "platform/temp_folder.h"
#include "ui/toolkit/icon_button.h"

namespace {

void write_picture(const TempFolder& folder, int n, int w, int h) {
    cairo_surface_t* pic = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* c = cairo_create(pic);
    cairo_set_source_rgb(c, 1, 0, 0);
    cairo_paint(c);
    cairo_destroy(c);
    cairo_surface_write_to_png(pic, folder.file("rim" + std::to_string(n) + ".png").c_str());
    cairo_surface_destroy(pic);
}

}  // namespace

TEST(IconButton, EachHighlightHasItsLook) {
    struct Row {
        int32_t command;
        int highlight;
        int offset, tint;
        short placement;
        bool cached;
    } rows[] = {{0, 0, 0, 0, 1, true},   {0, 2, 0, 0, 1, true},   {0, 255, 0, 0, 1, true},
                {1, 0, 0, 0, 1, true},   {1, 2, 1, 2, 0, false},  {1, 255, 0, 1, 0, true},
                {1, 1, 1, 0, 0, false},  {1, 7, 1, 0, 0, false}};
    for (const Row& r : rows) {
        const THViewLook look = THView_look(r.command, r.highlight);
        EXPECT_EQ(look.pictureOffset, r.offset) << r.command << "/" << r.highlight;
        EXPECT_EQ(look.tintState, r.tint) << r.command << "/" << r.highlight;
        EXPECT_EQ(look.placement, r.placement) << r.command << "/" << r.highlight;
        EXPECT_EQ(look.cached, r.cached) << r.command << "/" << r.highlight;
    }
}

TEST(IconButton, TheNormalPictureIsLoadedOnceAndAMissingOneRetried) {
    TempFolder folder;
    const FSRef saved = gAppInfos.resourcesFolder;
    gAppInfos.resourcesFolder = FSRef{folder.path().string()};
    cairo_surface_t* port = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 40);
    cairo_t* ctx = cairo_create(port);
    THView view;
    view.picture = 300;
    view.hasPicture = true;
    view.command = 1;
    view.Draw(ctx, Rect{0, 0, 40, 40}, 0);
    EXPECT_EQ(view.cached, nullptr);  // missing: nothing drawn, nothing kept
    write_picture(folder, 300, 10, 10);
    view.Draw(ctx, Rect{0, 0, 40, 40}, 0);
    cairo_surface_t* first = view.cached;
    ASSERT_NE(first, nullptr);
    // Drawn centred: the middle is red, the corner untouched.
    cairo_surface_flush(port);
    const uint32_t* px = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(port));
    const int stride = cairo_image_surface_get_stride(port) / 4;
    EXPECT_EQ(px[20 * stride + 20] & 0xFFFFFFu, 0xFF0000u);
    EXPECT_EQ(px[0], 0u);
    // The inactive look draws the cached picture at the corner; the hover
    // picture is loaded for its drawing only.
    view.Draw(ctx, Rect{0, 0, 40, 40}, 255);
    view.Draw(ctx, Rect{0, 0, 40, 40}, 2);
    EXPECT_EQ(view.cached, first);
    cairo_surface_flush(port);
    EXPECT_NE(px[0], 0u);
    // A view without a picture number draws nothing.
    THView blank;
    blank.command = 1;
    blank.Draw(ctx, Rect{0, 0, 40, 40}, 0);
    EXPECT_EQ(blank.cached, nullptr);
    cairo_destroy(ctx);
    cairo_surface_destroy(port);
    gAppInfos.resourcesFolder = saved;
}

TEST(IconButton, NibDialogsEndByEnterEscapeAndTheirCommands) {
    IBbasedlog dialog(0, "none");  // no nib: a bare frame to answer into
    struct Row {
        WindowEventKind kind;
        unsigned char character;
        const char* command;
        int32_t result;
        int16_t answer;
    } rows[] = {{WindowEventKind::KeyDown, 3, nullptr, 0, 1},
                {WindowEventKind::KeyDown, 27, nullptr, 0, 0},
                {WindowEventKind::KeyDown, 13, nullptr, kEventNotHandled, -1},
                {WindowEventKind::KeyDown, 'a', nullptr, kEventNotHandled, -1},
                {WindowEventKind::Command, 0, "ok  ", 0, 1},
                {WindowEventKind::Command, 0, "not!", 0, 0},
                {WindowEventKind::Command, 0, "abcd", kEventNotHandled, -1},
                {WindowEventKind::Click, 0, nullptr, kEventNotHandled, -1}};
    for (const Row& r : rows) {
        dialog.answer = -1;
        WindowEvent e;
        e.kind = r.kind;
        e.character = r.character;
        if (r.command) {
            char four[5];
            std::memcpy(four, r.command, 5);
            e.command = int32_t(fourcc(four));
        }
        EXPECT_EQ(XHVEventHandlerProc(&dialog, e), r.result) << int(r.character);
        EXPECT_EQ(dialog.answer, r.answer) << int(r.character);
    }
    // The Command and Option flags follow the keyboard at each key.
    for (int held : {1, 0}) {
        gAppInfos.keys[55] = gAppInfos.keys[58] = uint8_t(held);
        WindowEvent e;
        e.kind = WindowEventKind::KeyDown;
        e.character = 'x';
        XHVEventHandlerProc(&dialog, e);
        EXPECT_EQ(gAppInfos.commandKey, held);
        EXPECT_EQ(gAppInfos.optionKey, held);
    }
}

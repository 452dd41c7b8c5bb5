/*
 * Starts the interface library and releases its picture sheets at the end. init_EUILIB fills the
 * application record, loads the sheets in plain and double size from the resources folder, and
 * then checks the screen depth. The sheets live in the global arrays that the picture drawing
 * reads, and release_sheets empties both sets.
 */
#include "ui/toolkit/interface_startup.h"

#include <cairo.h>

#include <cstdio>
#include <cstring>

#include "colour/picture_files.h"
#include "effects/effects_startup.h"
#include "platform/file_dialog.h"
#include "platform/message_boxes.h"
#include "ui/toolkit/interface_pictures.h"
#include "ui/toolkit/screen_devices.h"

int (*gScreenDepthHook)() = nullptr;

namespace {

constexpr short kMessageScreenTooShallow = 7;
constexpr int kLeastScreenDepth = 24;

cairo_surface_t* load_picture(const FSRef& folder, const char* name) {
    frefinfos f{};
    // The name is stored with its length in the first byte and no closing zero.
    f.name[0] = static_cast<unsigned char>(std::strlen(name));
    std::memcpy(f.name + 1, name, f.name[0]);
    f.parent = folder;
    return QZ_lookforImageFile(&f, false);
}

void release_sheets() {
    for (_cairo_surface*& sheet : gAppInfos.pictureSheets) {
        if (sheet) cairo_surface_destroy(sheet);
        // Nulling the slot lets a later release or load pass over it.
        sheet = nullptr;
    }
    for (cairo_surface_t*& sheet : gFinePictureSheets) {
        if (sheet) cairo_surface_destroy(sheet);
        sheet = nullptr;
    }
}

}  // namespace

void load_interface_pictures(const FSRef& folder) {
    for (int k = 0; k < kPictureSheets; ++k) {
        char name[16];
        // Sheets are named by their first icon: k = 3 gives "rlist192". The longest name,
        // "rlist960@2x", needs 12 of the 16 bytes with its closing zero.
        std::snprintf(name, sizeof name, "rlist%03d", k * 64);
        if (gAppInfos.pictureSheets[k]) cairo_surface_destroy(gAppInfos.pictureSheets[k]);
        gAppInfos.pictureSheets[k] = load_picture(folder, name);
        std::snprintf(name, sizeof name, "rlist%03d@2x", k * 64);
        if (gFinePictureSheets[k]) cairo_surface_destroy(gFinePictureSheets[k]);
        gFinePictureSheets[k] = load_picture(folder, name);
    }
    // A highlight picture already in use is kept rather than freed under
    // whoever draws with it.
    if (!gAppInfos.highlightTexture) gAppInfos.highlightTexture = load_picture(folder, "rimhilit.tif");
}

int init_EUILIB(AppCommandProc proc, OSType signature, const uint8_t uiColour[4], int32_t singleDocument,
                bool openingFiles) {
    // The sheets go before initAppGlobals refills the record that holds their pointers; the
    // highlight picture is carried across it by hand.
    release_sheets();
    _cairo_surface* highlight = gAppInfos.highlightTexture;
    initAppGlobals(proc, singleDocument, signature);
    gAppInfos.highlightTexture = highlight;
    if (uiColour) std::memcpy(gAppInfos.uiColour, uiColour, sizeof gAppInfos.uiColour);
    // Textured boxes and backgrounds find the effects' filters ready.
    CIEffect_PreloadFilters();
    SetUpNavUserDatas(fourcc("TEXT"));
    // Takes the folder from the record, so this must come after initAppGlobals.
    load_interface_pictures(gAppInfos.resourcesFolder);
    if (GETMAINDEVICEDEPTH() < kLeastScreenDepth) {
        do_AlertUser_dlog(kAlertLayout, kMessageScreenTooShallow, nullptr);
        release_sheets();
        return kStartCannotShow;
    }
    return openingFiles ? 1 : 0;
}

void Kill_EUILIB() { release_sheets(); }

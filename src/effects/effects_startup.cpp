/*
 * Builds the effect layer's shared objects once and holds them in globals. A preload call walks
 * kGlobals and kStartupOrder side by side to construct the filters, then turns three map files
 * into images through load_map and image_of_cairo_surface, which copies a cairo picture into an
 * image that owns its pixels. gPreloaded stops a second run until forget_effects_startup clears
 * it. Nothing here locks, so start-up has to finish before other threads use the globals.
 */
#include "effects/effects_startup.h"

#include <cairo.h>

#include <cstring>
#include <vector>

#include "colour/picture_files.h"
#include "platform/string_list.h"

KeptFilter ZRCI_Composeinstance, ZRCI_Noiseinstance, ZRCI_Gamma3instance, ZRCI_Gradinstance, ZRCI_Remap3instance,
    ZRCI_Illuminstance, ZRCI_IllumBinstance, ZRCI_FractNoiseinstance, ZRCI_CloudsNoiseinstance,
    ZRCI_StarNoiseinstance, ZRCI_Turbulencesinstance, ZRCI_Mirrorsinstance, ZRCI_AffineFeedBackinstance,
    ZRCI_AffineMirFeedBackinstance, ZRCI_AlphaKeyerinstance, ZRCI_maskgradinstance, ZRCI_premulinstance;
EffectImageRef gEnvMaps[kEnvMapCount];

namespace {

bool gPreloaded = false;

// Entry i receives the class named by kStartupOrder[i], so both lists must keep the same order:
// entry 3 pairs ZRCI_Gradinstance with "ZRCI_Grad3".
KeptFilter* const kGlobals[kFilterClassCount] = {
    &ZRCI_Composeinstance,     &ZRCI_Noiseinstance,          &ZRCI_Gamma3instance,
    &ZRCI_Gradinstance,        &ZRCI_Remap3instance,         &ZRCI_Illuminstance,
    &ZRCI_IllumBinstance,      &ZRCI_FractNoiseinstance,     &ZRCI_CloudsNoiseinstance,
    &ZRCI_StarNoiseinstance,   &ZRCI_Turbulencesinstance,    &ZRCI_Mirrorsinstance,
    &ZRCI_AffineFeedBackinstance, &ZRCI_AffineMirFeedBackinstance, &ZRCI_AlphaKeyerinstance,
    &ZRCI_maskgradinstance,    &ZRCI_premulinstance,
};

EffectImageRef load_map(const std::string& folder, const char* name) {
    bool greyOnly = false;
    std::string why;
    cairo_surface_t* surface = decode_picture_file(folder + "/" + name, &greyOnly, &why);
    // A null surface comes back as a null image. Otherwise the image owns a copy of the pixels, so
    // the surface can be destroyed straight after.
    EffectImageRef img = image_of_cairo_surface(surface);
    if (surface) cairo_surface_destroy(surface);
    return img;
}

}  // namespace

EffectImageRef image_of_cairo_surface(cairo_surface_t* surface) {
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return nullptr;
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return nullptr;
    // Cairo may hold pending drawing, which must reach the memory before the bytes are read
    // directly.
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    if (!data || w < 1 || h < 1) return nullptr;
    auto wrapped = wrap_argb8(data, stride, w, h, false);
    if (!wrapped) return nullptr;
    // RGB24 leaves its top byte undefined: those pictures are opaque.
    std::vector<uint8_t> opaque;
    if (format == CAIRO_FORMAT_RGB24) {
        opaque.assign(data, data + size_t(stride) * size_t(h));
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c) {
                uint32_t v;
                std::memcpy(&v, &opaque[size_t(r) * size_t(stride) + 4 * size_t(c)], 4);
                v |= 0xFF000000u;
                std::memcpy(&opaque[size_t(r) * size_t(stride) + 4 * size_t(c)], &v, 4);
            }
        // The wrap only points at opaque, so that vector lives outside this block: it must last
        // until the render below.
        wrapped = wrap_argb8(opaque.data(), stride, w, h, false);
    }
    EffectPixels px;
    // Copies the pixels out of the borrowed memory. A picture beyond the render limits gives null:
    // 20000 × 20000 is 400 million pixels, above 2^28.
    if (!render_effect_image(wrapped, {0, 0, w, h}, &px)) return nullptr;
    return image_of_pixels(px.rect, std::move(px.rgba));
}

void CIEffect_PreloadFilters() { CIEffect_PreloadFiltersFrom(resources_folder()); }

void CIEffect_PreloadFiltersFrom(const std::string& folder) {
    // A second call would keep a second set; the first set stays.
    if (gPreloaded) return;
    // Set before the work, so a filter or map that fails is not tried again by a later call.
    gPreloaded = true;
    for (int i = 0; i < kFilterClassCount; ++i) *kGlobals[i] = filter_with_name(kStartupOrder[i]);
    if (ZRCI_Composeinstance) {
        ZRCI_Composeinstance->setDefaults();
        ZRCI_Composeinstance->set("isscrcpremul", EffectValue::number(0));
    }
    for (int i = 0; i < 3; ++i) gEnvMaps[i] = load_map(folder, kEnvMapFiles[i]);
}

void forget_effects_startup() {
    // Drops only these references: a filter or image still held elsewhere stays alive.
    for (KeptFilter* g : kGlobals) g->reset();
    for (EffectImageRef& m : gEnvMaps) m.reset();
    gPreloaded = false;
}

#include "media/picture_sequences.h"

#include <cairo.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "colour/colour_word.h"
#include "colour/picture_files.h"
#include "colour/pixel_buffer.h"
#include "engine/evaluation/video_format.h"
#include "media/export_written.h"
#include "platform/app_infos.h"
#include "platform/derived_names.h"
#include "platform/error_report.h"
#include "platform/file_refs.h"
#include "platform/mac_roman.h"

namespace {

// The frame as an image for the picture writers: RGB sharing the pixels, or
// with straight alpha made premultiplied as cairo keeps it (the writers
// store it straight again).
cairo_surface_t* frame_image(const AccessPix* p, bool alpha) {
    if (!alpha) return QZ_createImagefromBits(p->base, p->rowBytes, p->width, p->height, kAlphaNone);
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, p->width, p->height);
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(image);
        return nullptr;
    }
    cairo_surface_flush(image);
    uint8_t* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    for (int y = 0; y < p->height; ++y) {
        const auto* in = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(p->base) + ptrdiff_t(y) * p->rowBytes);
        auto* out = reinterpret_cast<uint32_t*>(data + ptrdiff_t(y) * stride);
        for (int x = 0; x < p->width; ++x) out[x] = premultiplied_pixel(in[x]);
    }
    cairo_surface_mark_dirty(image);
    return image;
}

}  // namespace

namespace {

// A frame's name: the base without its ending, its first 59 letters, the
// frame number in at least four digits and the picture's ending.
NameParts frame_name_parts(int32_t frame, int16_t outputKind) {
    return NameParts{.dropEnding = true, .number = frame, .numberWidth = 4, .ending = outputKind == 1 ? "png" : "tif"};
}

std::string sequence_base_name(const frefinfos* f) {
    std::string name;
    PSTRING_2_HFS(f->name, &name);
    return name;
}

}  // namespace

void picture_sequence_name(const frefinfos* base, int32_t frame, int16_t outputKind, frefinfos* out) {
    *out = *base;
    // The 59 letters and the number always fit.
    HFS_2_PSTRING(make_name(sequence_base_name(base), frame_name_parts(frame, outputKind)).name, out->name);
    out->type = outputKind == 1 ? kTypePNG : kTypeTIFF;
    out->state = 0;
}

MadeName take_picture_sequence_names(RunNames* names, const frefinfos* base, int32_t first, int32_t end,
                                     int16_t outputKind) {
    for (int64_t frame = first; frame < end; ++frame) {
        MadeName made = names->make(base->parent.path, sequence_base_name(base), frame_name_parts(int32_t(frame), outputKind));
        if (!made.made()) return made;
    }
    return {};
}

int QZ_RenderMovieImages(MovieRender* m, const frefinfos* base, short width, short height, MovieFrameProc frameproc,
                         double fps) {
    if (!m || !base || !m->format) return -1;
    if (width <= 0 || height <= 0) {
        width = m->format->width;
        height = m->format->height;
    }
    m->frameproc = frameproc;
    if (!export_begin(m, width, height, fps)) return -1;
    const bool alpha = (m->kind & 0xFF) != 0;
    int result = 0;
    // The frames this sequence made where there was no file: what a cancel
    // removes (a batch's earlier sequences stay whole).
    std::vector<std::string> created;
    bool cancelled = false;
    // The counter is the whole 32-bit frame number: a 16-bit one wrapped above 32,767.
    for (int64_t frame = export_first_frame(m->format); frame < m->format->endFrame; ++frame) {
        if (frameproc) frameproc(m, int32_t(frame));
        if (export_stopped(0)) {
            cancelled = true;
            break;
        }
        const int answer = QZ_Renderfeedback(m, int32_t(frame));
        frefinfos file;
        picture_sequence_name(base, int32_t(frame), m->format->outputKind, &file);
        const std::string path = frefinfos_path(&file);
        std::error_code ec;
        const bool existed = std::filesystem::exists(path, ec);
        cairo_surface_t* image = frame_image(&m->pixbuf, alpha);
        const int saved = image ? Save_CGImage(&file, image, gAppInfos.signature) : 0;
        if (image) cairo_surface_destroy(image);
        if (!saved) {
            // Save_CGImage reported why; the sequence stops rather than leave a gap.
            KV_report_error("The picture sequence stopped at frame " + std::to_string(frame) + ".");
            result = -1;
            break;
        }
        if (!existed) created.push_back(path);
        if (m->written) m->written->placed(path, existed);
        if (export_stopped(answer)) {
            cancelled = true;
            break;
        }
    }
    if (cancelled) {
        // A cancelled sequence leaves none of the frames it made (pictures
        // that were there before stay), nor, left empty, the "NAME#" folder
        // the save made for them; any other folder, even empty, is the user's.
        for (const std::string& path : created) {
            std::error_code ec;
            if (std::filesystem::remove(path, ec) && m->written) m->written->removed(path);
        }
        std::error_code ec;
        const std::filesystem::path folder = base->parent.path;
        const std::string folderName = folder.filename().string();
        if (!folderName.empty() && folderName.back() == '#' && std::filesystem::is_empty(folder, ec))
            std::filesystem::remove(folder, ec);
        result = kMovieCancelled;
    }
    export_end(m);
    return result;
}

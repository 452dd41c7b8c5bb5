/*
 * Turns requests for a picture into render jobs and passes the pixels on to a cairo target, a file
 * or a keyframe icon. The usual path allocates a buffer, fills the job, attaches the picture,
 * works out the metrics and then runs KV_MultiProcRender. That order matters, because the metrics
 * are computed from the job's world and the attached picture's size. The players keep one buffer
 * and repeat the metrics and the render for each frame, choosing the frame from gPlayerClock.
 */
#include "engine/evaluation/render_entry.h"


#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <string>

#include "colour/colour_word.h"
#include "colour/picture_decoding.h"
#include "colour/picture_files.h"
#include "colour/pixel_buffer.h"
#include "engine/animation/animation_time.h"
#include "platform/app_infos.h"
#include "engine/core/world.h"
#include "platform/error_report.h"
#include "platform/mac_roman.h"
#include "platform/message_boxes.h"
#include "platform/millisecond_clock.h"
#include "platform/numeric.h"

MillisecondClockProc gPlayerClock = GetMillisecondTime;
ButtonProc gMouseButtonDown = nullptr;

namespace {

// The most a keyframe icon may take.
constexpr double kKeyframeIconSeconds = 0.25;

void flush(cairo_t* context) {
    if (context) cairo_surface_flush(cairo_get_target(context));
}

cairo_t* context_of(const RenderTarget* target) { return target ? target->context : nullptr; }

// Rect holds edges while FloatRect takes a corner and a size: left 20, top 10, right 100, bottom
// 50 becomes 20, 10, 80, 40.
FloatRect float_rect(const Rect& r) {
    return {float(r.left), float(r.top), float(r.right - r.left), float(r.bottom - r.top)};
}

void show_no_memory() { do_AlertUser_dlog(kAlertLayout, kMessageNoRenderMemory, nullptr); }

// Draws a finished render on its target at the job's destination.
void draw_result(const renderjob* job, int result, bool flushNow) {
    cairo_t* context = context_of(job->target);
    // Any other result adds nothing here, though FullScreenproc may already have put the upper
    // rows of a stopped render on the target.
    if (result != kRenderFinished || !context) return;
    QZ_DrawAccessPix(job->picture, context, float_rect(job->destination));
    if (flushNow) flush(context);
}

// A new cairo image of the picture's size whose row y is filled from the
// picture's row y by convert(in, out, width); null when cairo cannot make it.
template <typename In, typename Convert>
cairo_surface_t* image_from_rows(const AccessPix* p, cairo_format_t format, Convert convert) {
    cairo_surface_t* image = cairo_image_surface_create(format, p->width, p->height);
    // cairo reports failure through the surface's status and not through a null pointer, and the
    // error surface may be destroyed like any other.
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(image);
        return nullptr;
    }
    // cairo wants a flush before its pixels are touched directly and a mark_dirty afterwards, or
    // it may go on using stale contents.
    cairo_surface_flush(image);
    uint8_t* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    for (int y = 0; y < p->height; ++y) {
        // cairo chooses its own stride, which can differ from rowBytes, so each side steps by its
        // own row length, in bytes. The ptrdiff_t keeps the offset of a large picture from
        // overflowing int.
        const auto* in = reinterpret_cast<const In*>(static_cast<const uint8_t*>(p->base) + ptrdiff_t(y) * p->rowBytes);
        convert(in, reinterpret_cast<uint32_t*>(data + ptrdiff_t(y) * stride), p->width);
    }
    cairo_surface_mark_dirty(image);
    return image;
}

// A 32-bit colour picture as an image for the picture writers: straight
// alpha (premultiplied for cairo) when the world gives alpha, else RGB
// sharing the picture's pixels.
cairo_surface_t* colour_image(const AccessPix* p, bool alpha) {
    // This image borrows the picture's pixels, so the picture must outlive it.
    if (!alpha) return QZ_createImagefromBits(p->base, p->rowBytes, p->width, p->height, kAlphaNone);
    return image_from_rows<uint32_t>(p, CAIRO_FORMAT_ARGB32, [](const uint32_t* in, uint32_t* out, int n) {
        for (int x = 0; x < n; ++x) out[x] = premultiplied_pixel(in[x]);
    });
}

// An 8-bit grey picture as an RGB image.
cairo_surface_t* grey_image(const AccessPix* p) {
    return image_from_rows<uint8_t>(p, CAIRO_FORMAT_RGB24, [](const uint8_t* in, uint32_t* out, int n) {
        // Repeats the grey in all three colour bytes under an opaque top byte: 0x80 becomes
        // 0xFF808080.
        for (int x = 0; x < n; ++x) out[x] = 0xFF000000u | uint32_t(in[x]) * 0x010101u;
    });
}

// One frame of a run: the time of the frame position, then the frame's preparation.
void set_frame(sfuncSystem* world, short mode, double frame) {
    Anim_SetTime_fromframe(world, mode != 0, frame);
    Anim_Paramlists(world, mode, 1, 8, 1);
}

bool stop_key_down() { return isPressed(kKeyEscape) || (gMouseButtonDown && gMouseButtonDown()); }

// Allocates the players' buffer and prepares their job; alert 13 when the
// buffer cannot be had.
bool set_up_player(RenderTarget* target, renderjob* jobs, sfuncSystem* world, const PlayerFit& fit, AccessPix* buffer) {
    if (!QZ_AllocateRenderBuffer(buffer, unsigned(fit.width), unsigned(fit.height), 32)) {
        show_no_memory();
        return false;
    }
    // The rectangle is copied into the job, so fit need not outlive this call.
    SetUpRender(world, &jobs[0], target, &fit.rect, nullptr);
    jobs[0].picture = buffer;
    // Only the first record is prepared; KV_MultiProcRenderSplit copies it into the records of the
    // other bands.
    findRenderMetrics(&jobs[0], 1);
    return true;
}

// Renders without antialias, draws unless aborted, flushes and hands the
// frame to the screen.
void show_frame(renderjob* jobs) {
    const int result = KV_MultiProcRender(jobs, 0);
    draw_result(&jobs[0], result, false);
    flush(context_of(jobs[0].target));
    // The owner is told even after a stopped or refused render, when no finished picture was
    // drawn.
    if (const RenderTarget* t = jobs[0].target; t && t->frameShown) t->frameShown(t->owner);
}

// The players' loop: each pass shows the frame due at the time elapsed since
// the start, until a stop key or the end frame. Leaves the world to prepare
// its whole tree again.
template <typename BeforeRender>
void play(renderjob* jobs, sfuncSystem* world, short mode, double firstFrame, double endFrame, BeforeRender before) {
    Anim_Start(world, mode, 1);
    // The clock is read after Anim_Start, so the time that call takes does not push the first
    // frame forward.
    const double t0 = gPlayerClock();
    double elapsed = 0;
    for (;;) {
        // At 25 frames per second, 400 ms after a start at frame 10 the position is 20. It follows
        // the clock and not a count of passes, so slow renders skip frames instead of slowing the
        // animation.
        const double frame = elapsed * 0.001 * world->anim.frameRate + firstFrame;
        set_frame(world, mode, frame);
        // Runs after the frame is prepared because the metrics are computed from the world's view,
        // and must take up any change the preparation made to it.
        before();
        show_frame(jobs);
        const double t = gPlayerClock();
        // Tested after showing, so at least one frame appears even when the start is not below the
        // end.
        if (stop_key_down() || !(world->anim.currentFrame < endFrame)) break;
        elapsed = t - t0;
    }
    world->structureChanged = 1;
}

}  // namespace

int Korvane_SetUpQuartzRender(RenderTarget* target, renderjob* job, sfuncSystem* world, Rect destination, int width,
                              int height, AccessPix* picture) {
    job->task = 0;
    // The sizes are tested before the casts: a negative width would turn into a huge unsigned one.
    if (width < 1 || height < 1 || !QZ_AllocateRenderBuffer(picture, unsigned(width), unsigned(height), 32)) {
        picture->base = nullptr;
        show_no_memory();
        return 0;
    }
    SetUpRender(world, job, target, &destination, nullptr);
    job->picture = picture;
    findRenderMetrics(job, 1);
    return 1;
}

int Korvane_SetUpHMRender(RenderTarget* target, renderjob* job, sfuncSystem* world, Rect destination, int width,
                          int height, AccessPix* picture) {
    job->task = 0;
    if (width < 1 || height < 1 || !QZ_AllocateRenderBuffer(picture, unsigned(width), unsigned(height), 16)) {
        picture->base = nullptr;
        // render_refusal_reason turns down a job without a picture, so running this job anyway
        // ends in kRenderRefused.
        job->picture = nullptr;
        show_no_memory();
        return 0;
    }
    SetUpRender(world, job, target, &destination, nullptr);
    job->picture = picture;
    picture->alpha = kAlphaNone;
    findRenderMetrics(job, 1);
    return 1;
}

int Korvane_RenderToContext(renderjob* job, int, int antialias) {
    // Zero and negative values mean no antialias. A 16-bit picture is supersampled either way, as
    // row_proc_of picks its row worker by depth first.
    const int result = KV_MultiProcRender(job, antialias > 0 ? 1 : 0);
    draw_result(job, result, false);
    return result;
}

int Korvane_WritePicture(const frefinfos* file, const AccessPix* p, const sfuncSystem* world) {
    if (!p || !p->base || p->width < 1 || p->height < 1) return 0;
    // Heights go to their exporters directly, without the cairo image that the other depths need.
    if (p->depth == 16)
        return file->type == kTypePNG ? QZ_ExportPNG16(file, p) : QZ_ExportRaw16(file, p, fourcc("Reru"));
    cairo_surface_t* image = nullptr;
    // Checked before the image is built, so a picture the format cannot take costs no further
    // memory.
    const std::string tooLarge = picture_size_refusal(file->type, false, p->width, p->height);
    if (!tooLarge.empty()) {
        KV_report_error("Could not save \"" + visible_name(frefinfos_path(file)) + "\": " + tooLarge + ".");
        return 0;
    }
    if (p->depth == 32) image = colour_image(p, world && world->alphaOutput);
    else if (p->depth == 8) image = grey_image(p);
    if (!image) {
        KV_report_error("Could not save \"" + visible_name(frefinfos_path(file)) + "\": there is not enough memory to prepare the picture.");
        return 0;
    }
    const int written = Save_CGImage(file, image, fourcc("Reru"));
    cairo_surface_destroy(image);
    return written;
}

int Korvane_RenderToFile(const frefinfos* file, renderjob* job, sfuncSystem* world, bool* written) {
    const int result = KV_MultiProcRender(job, 1);
    // Only a whole picture is written: a render stopped by the user or its
    // deadline must not replace a file that may already be there.
    const bool wrote = result == kRenderFinished && Korvane_WritePicture(file, job->picture, world);
    if (written) *written = wrote;
    return result;
}

void Korvane_PreviewToImage(RenderTarget* target, sfuncSystem* world, Rect rect, float factor, AccessPix* picture) {
    // Zeroed records carry no deadline, abort check or block checks. The render needs the whole
    // array, since it writes one record per band.
    renderjob jobs[kRenderJobs] = {};
    int w = rect.right - rect.left, h = rect.bottom - rect.top;
    // Dividing means a small factor enlarges: a rect 200 wide gives 400 at factor 0.5 and 100 at
    // factor 2.
    if (factor > 0) {
        // A tiny factor asks for a picture beyond any int: saturate, then refuse it below.
        w = sat_trunc_i32(float(w) / factor);
        h = sat_trunc_i32(float(h) / factor);
    }
    AccessPix temporary{};
    // A picture supplied by the caller is rendered at its own size; w and h then have no effect.
    if (!picture) {
        if (w < 1 || h < 1 || !picture_size_allowed(unsigned(w), unsigned(h), kMaxPicturePixels) ||
            !QZ_AllocateRenderBuffer(&temporary, unsigned(w), unsigned(h), 32))
            return;
        picture = &temporary;
    }
    // The job gets no target, so no partial rows are shown while it renders; the finished picture
    // is drawn once, below.
    SetUpRender(world, &jobs[0], nullptr, &rect, nullptr);
    jobs[0].picture = picture;
    // The 4 multiplies only the lanes' pixelScale, not the sampling steps: 100 rows over a view 2
    // high give 200 instead of 50.
    findRenderMetrics(&jobs[0], 4);
    // A factor of 0 or below also counts as below 1 and is antialiased.
    const int result = KV_MultiProcRender(jobs, factor < 1 ? 1 : 0);
    if (target && target->context && result == kRenderFinished) {
        QZ_DrawAccessPix(picture, target->context, float_rect(rect));
        flush(target->context);
    }
    if (picture == &temporary) QZ_DisposeAccessPix(&temporary);
}

int Korvane_GetPreviewImage(RenderTarget* target, sfuncSystem* world, Rect rect, AccessPix* picture) {
    renderjob jobs[kRenderJobs] = {};
    if (!picture || !picture->base || preview_width(rect.right - rect.left) > picture->width) return kRenderRefused;
    // The render fills the whole picture whatever the size of rect, which only says where progress
    // appears on the target.
    SetUpRender(world, &jobs[0], target, &rect, nullptr);
    jobs[0].picture = picture;
    findRenderMetrics(&jobs[0], 8);
    return KV_MultiProcRender(jobs, 0);
}

void Korvane_previewToContext(sfuncSystem* world, cairo_t* context, Rect rect) {
    renderjob jobs[kRenderJobs] = {};
    // The target and abort check stay null from the zeroing, so nothing reaches the context before
    // the copy below.
    jobs[0].world = world;
    const int w = preview_width(rect.right - rect.left), h = rect.bottom - rect.top;
    AccessPix buffer{};
    if (w < 1 || h < 1 || !QZ_AllocateRenderBuffer(&buffer, unsigned(w), unsigned(h), 32)) return;
    jobs[0].picture = &buffer;
    findRenderMetrics(&jobs[0], 2);
    KV_MultiProcRender(jobs, 0);
    if (context) {
        QZ_DrawAccessPix(&buffer, context, FloatRect{float(rect.left), float(rect.top), float(w), float(h)});
        flush(context);
    }
    QZ_DisposeAccessPix(&buffer);
}

bool fit_player_picture(Rect rect, int64_t ax, int64_t ay, PlayerFit* fit) {
    // 64-bit arithmetic keeps products such as w * ay in range for any unsigned aspect the players
    // pass.
    const int64_t w0 = preview_width(rect.right - rect.left), h0 = rect.bottom - rect.top;
    if (w0 < 1 || h0 < 1 || ax < 0 || ay < 0) return false;
    int64_t w = w0, h = h0;
    if (ax > 0 && ay > 0) {
        // In a rect of 320 by 240, an aspect of 16:9 gives 320 by 180, which fits.
        auto full_width = [&] {
            w = w0;
            h = w * ay / ax;
            return h <= h0;
        };
        // Rounding the width to 8 may overshoot the height: step back by 8.
        auto full_height = [&] {
            // The cap keeps an extreme aspect within int before the rounding.
            w = preview_width(int(std::min<int64_t>(h0 * ax / ay, 65535)));
            h = w * ay / ax;
            // With height 104 and aspect 3:4, the width 78 rounds up to 80, whose height 106 is
            // too much; one step back gives 72 by 96.
            while (h > h0 && w > 8) {
                w -= 8;
                h = w * ay / ax;
            }
            return w <= w0 && h <= h0;
        };
        if (ax >= ay) {
            if (!full_width()) full_height();
        } else {
            if (!full_height()) full_width();
        }
    }
    // When both ways failed, w and h still hold the last attempt, which is refused here.
    if (w < 1 || h < 1 || w > w0 || h > h0) return false;
    fit->width = int(w);
    fit->height = int(h);
    // Half of the spare space goes on each side: a height of 180 in 240 starts 30 below the rect's
    // top.
    const int64_t top = rect.top + (h0 - h) / 2, left = rect.left + (w0 - w) / 2;
    fit->rect = Rect{int16_t(top), int16_t(left), int16_t(top + h), int16_t(left + w)};
    return true;
}

void Korvane_previewMovie(RenderTarget* target, sfuncSystem* world, short mode, Rect rect, unsigned ax, unsigned ay) {
    PlayerFit fit;
    if (!fit_player_picture(rect, ax, ay, &fit)) return;
    renderjob jobs[kRenderJobs] = {};
    AccessPix buffer{};
    if (!set_up_player(target, jobs, world, fit, &buffer)) return;
    // The still shows the world as it stands, with no animation time set and the metrics from
    // set_up_player.
    if (mode == -1) show_frame(jobs);
    else play(jobs, world, mode, 0.0, double(world->anim.frameCount), [&] { findRenderMetrics(&jobs[0], 1); });
    QZ_DisposeAccessPix(&buffer);
}

void Korvane_previewMovieIO(RenderTarget* target, sfuncSystem* world, short mode, Rect rect, int inFrame,
                            int outFrame, const VideoFormatRecord* format) {
    PlayerFit fit;
    if (!format || !fit_player_picture(rect, format->displayWidth, format->displayHeight, &fit)) return;
    renderjob jobs[kRenderJobs] = {};
    AccessPix buffer{};
    if (!set_up_player(target, jobs, world, fit, &buffer)) return;
    // The display size shapes the picture, while the storage size enters only pixelAspect: 720 by
    // 576 stored and 1024 by 576 displayed give about 0.70.
    const VideoFrameFormat frame{format->displayWidth, format->displayHeight, format->width, format->height};
    play(jobs, world, mode, double(inFrame), double(outFrame),
         [&] { MapRenderMetrics(&jobs[0], &frame, fit.width, fit.height); });
    QZ_DisposeAccessPix(&buffer);
}

int Anim_buildKeyframeIcon(RenderTarget* target, sfuncSystem* world, short k, AbortCheckProc abort) {
    if (k < 0 || k >= kMaxKeys || !world->anim.keys[k].used) return kRenderRefused;
    AccessPix* icon = &world->anim.icons[k];
    // The pixels belong to the world's icon and are kept, so a later call for the same key renders
    // into them again.
    if (!icon->base && !QZ_AllocateRenderBuffer(icon, 32, 32, 32)) return kRenderRefused;
    const Rect rect{0, 0, 32, 32};
    renderjob jobs[kRenderJobs] = {};
    SetUpRender(world, &jobs[0], target, &rect, abort);
    // With block checks the render moves worker 0 to its own thread, leaving this one free to take
    // the abort check.
    jobs[0].blockChecks = abort != nullptr;
    jobs[0].picture = icon;
    findRenderMetrics(&jobs[0], 8);
    // Icons are made while a document opens: one whose work multiplies
    // would hold the window for as long as its picture takes. Its icon
    // stays unfinished instead, and says nothing.
    KV_SetRenderDeadline(&jobs[0], kKeyframeIconSeconds);
    // A passed deadline makes the render report an error of its own. The earlier message is saved
    // here so that it can be put back afterwards.
    const std::string before = KV_last_error();
    const int result = KV_MultiProcRender(jobs, 0);
    if (result == kRenderDeadlinePassed) {
        KV_clear_error();
        if (!before.empty()) KV_report_error(before);
    }
    return result;
}

void prepare_frame_at(sfuncSystem* world, short mode, double seconds) {
    Anim_Start(world, mode, 1);
    // Two seconds at 25 frames per second is frame 50; an infinite or NaN time falls back to frame
    // 0.
    set_frame(world, mode, std::isfinite(seconds) ? seconds * world->anim.frameRate : 0.0);
}

/*
 * Checks a node's picture descriptor before pixels are read through it, works out tiling periods
 * from its sides, and keeps a blurred copy in the node's aux memory between calls. A null base
 * marks an input without a picture. The periods are set only after the picture has passed, since
 * they need its sides.
 */
#include "components/shared/picture_input.h"

#include <algorithm>
#include <new>

#include "colour/pixel_buffer.h"
#include "engine/core/component_memory.h"
#include "engine/core/handler_messages.h"
#include "engine/core/pm_input.h"

bool prepare_picture_input(gfunc* node, pictinfos* info) {
    prepare_pictmovie_input(node, info);
    if (!info->base) return false;
    const AccessPix& pix = node->pictInput->pix;
    const int64_t bytesPerPixel = pix.depth == 32 ? 4 : (pix.depth == 8 ? 1 : 0);
    if (pix.width < 1 || pix.height < 1 || bytesPerPixel == 0 || pix.rowBytes < int64_t(pix.width) * bytesPerPixel) {
        info->base = nullptr;
        return false;
    }
    return true;
}

bool picture_prepares(short message) { return message == kMsgCompile || message == kMsgPrepare; }

bool prepare_tiled_picture(gfunc* node, pictinfos* info, bool clampTiling) {
    const bool present = prepare_picture_input(node, info);
    if (clampTiling) node->params[2] = std::min(node->params[2], 1.0);
    const double p3 = node->params[2];
    const bool tiled = p3 > 0.0;
    if (present && tiled) {
        // A width of 100 with p3 = 0.5 gives a period of 200, leaving a gap after each tile; p3 =
        // 2 gives 50.
        info->guardA = picture_period(info->width, p3);
        info->guardB = picture_period(info->height, p3);
    }
    return tiled;
}

void prepare_mirrored_picture(gfunc* node, pictinfos* info) {
    if (!prepare_picture_input(node, info)) return;
    info->guardA = std::max<uint32_t>(1, info->width - 1u);
    info->guardB = std::max<uint32_t>(1, info->height - 1u);
}

uint32_t picture_period(double side, double p) {
    const double q = std::trunc(side / p);
    if (!(q == q)) return kPictGuard;
    if (q < 1.0) return 1;
    // Bounding q first keeps the cast below within range; a positive side over a p of 0 is
    // infinite and ends here.
    if (q > double(kPictGuard)) return kPictGuard;
    return static_cast<uint32_t>(q);
}

AccessPix* blurred_copy_for(gfunc* node, const pictinfos& info, bool* fresh) {
    *fresh = false;
    auto* copy = static_cast<AccessPix*>(node->auxMemory);
    if (copy && (copy->width != info.width || copy->height != info.height || !copy->base)) {
        free_component_memory(node);
        copy = nullptr;
    }
    if (copy) return copy;
    copy = new (std::nothrow) AccessPix{};
    if (!copy) return nullptr;
    // The copy joins the node only once its buffer exists, so a failure here has just the
    // descriptor to delete.
    if (!QZ_AllocateRenderBuffer(copy, info.width, info.height, 32)) {
        delete copy;
        return nullptr;
    }
    node->auxMemory = copy;
    *fresh = true;
    return copy;
}

#include "components/shared/picture_input.h"

#include <new>

#include "colour/pixel_buffer.h"
#include "engine/core/component_memory.h"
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

uint32_t picture_period(double side, double p) {
    const double q = std::trunc(side / p);
    if (!(q == q)) return kPictGuard;
    if (q < 1.0) return 1;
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
    if (!QZ_AllocateRenderBuffer(copy, info.width, info.height, 32)) {
        delete copy;
        return nullptr;
    }
    node->auxMemory = copy;
    *fresh = true;
    return copy;
}

#include "colour/picture_files.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "colour/picture_decoding.h"
#include "colour/picture_encoding.h"
#include "colour/pixel_buffer.h"
#include "platform/app_infos.h"
#include "platform/atomic_save.h"
#include "platform/error_report.h"
#include "platform/mac_roman.h"
#include "platform/string_list.h"

namespace {

// Files larger than this are not read as pictures.
constexpr std::streamoff kMaxPictureFileBytes = std::streamoff(1) << 30;

bool read_file(const std::string& path, std::vector<uint8_t>* bytes) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff size = in.tellg();
    if (size < 0 || size > kMaxPictureFileBytes) return false;
    bytes->resize(size_t(size));
    in.seekg(0);
    return size == 0 || bool(in.read(reinterpret_cast<char*>(bytes->data()), size));
}

cairo_surface_t* decode_file(const std::string& path, bool* greyOnly) {
    std::vector<uint8_t> bytes;
    if (!read_file(path, &bytes)) return nullptr;
    return decode_picture(bytes, greyOnly);
}

bool save_bytes(const frefinfos* f, const std::vector<uint8_t>& bytes) {
    return atomic_save(frefinfos_path(f), bytes);
}

}  // namespace

int QZ_LoadImageToAccessPix(AccessPix* p, const frefinfos* f, bool grey) {
    std::string name;
    PSTRING_2_HFS(f->name, &name);
    FSRef file;
    if (!MakeFileFSRef(&f->parent, name, &file)) return 0;
    bool greyOnly = false;
    cairo_surface_t* image = decode_file(file.path, &greyOnly);
    if (!image) return 0;
    // Decoded into a fresh record, so that p keeps its pixels when this fails.
    AccessPix fresh{};
    QZ_ImageToAccessPix(image, &fresh, grey || greyOnly);
    cairo_surface_destroy(image);
    if (fresh.context) {
        cairo_t* cr = static_cast<cairo_t*>(fresh.context);
        cairo_surface_flush(cairo_get_target(cr));
        cairo_destroy(cr);
        fresh.context = nullptr;
    }
    if (!fresh.base) return 0;
    QZ_DisposeAccessPix(p);
    *p = fresh;
    return 1;
}

int findGfileExtension(const frefinfos* f, FSRef* found) {
    std::string name;
    PSTRING_2_HFS(f->name, &name);
    for (const char* ending : kPictureEndings) {
        if (file_type_of_extension(ending) == kTypePICT) continue;
        std::string candidate = name;
        xConcatExtension(&candidate, ending, int(std::char_traits<char>::length(ending)));
        if (MakeFileFSRef(&f->parent, candidate, found)) return 1;
    }
    return 0;
}

cairo_surface_t* QZ_lookforImageFile(frefinfos* f, bool inResources) {
    if (inResources)
        f->parent = gAppInfos.resourcesFolder.path.empty() ? FSRef{resources_folder()} : gAppInfos.resourcesFolder;
    std::string name;
    PSTRING_2_HFS(f->name, &name);
    FSRef file;
    bool greyOnly = false;
    cairo_surface_t* image = nullptr;
    if (MakeFileFSRef(&f->parent, name, &file)) image = decode_file(file.path, &greyOnly);
    // Missing or not a picture: try the other endings.
    if (!image && findGfileExtension(f, &file)) image = decode_file(file.path, &greyOnly);
    return image;
}

int Save_CGImage(const frefinfos* f, cairo_surface_t* image, OSType /*creator*/) {
    std::vector<uint8_t> bytes;
    const uint8_t alpha = image_alpha_info(image);
    bool encoded = false;
    switch (f->type) {
        case kTypePDF: return QZ_CGImagewritePdf(frefinfos_path(f), image);
        case kTypePICT:
            KV_report_error("Could not save \"" + frefinfos_path(f) +
                            "\": PICT pictures cannot be written. Choose PNG, JPEG, TIFF or PDF.");
            return 0;
        case kTypePNG: encoded = encode_png(image, alpha, &bytes); break;
        case kTypeJPEG: encoded = encode_jpeg(image, &bytes); break;
        default: encoded = encode_tiff(image, alpha, &bytes); break;
    }
    if (!encoded) {
        KV_report_error("Could not save \"" + frefinfos_path(f) + "\": the picture could not be encoded.");
        return 0;
    }
    return save_bytes(f, bytes) ? 1 : 0;
}

int QZ_CGImagewritePdf(const std::string& path, cairo_surface_t* image) {
    std::vector<uint8_t> bytes;
    if (!image || cairo_surface_get_type(image) != CAIRO_SURFACE_TYPE_IMAGE) return 0;
    const FloatRect box{0, 0, float(cairo_image_surface_get_width(image)), float(cairo_image_surface_get_height(image))};
    if (!encode_pdf(image, box, &bytes)) {
        KV_report_error("Could not save \"" + path + "\": the PDF could not be made.");
        return 0;
    }
    return atomic_save(path, bytes) ? 1 : 0;
}

int QZ_ExportRaw16(const frefinfos* f, const AccessPix* p, OSType /*creator*/) {
    std::vector<uint8_t> bytes;
    if (!encode_raw(p, &bytes)) return 0;
    return save_bytes(f, bytes) ? 1 : 0;
}

int QZ_ExportPNG16(const frefinfos* f, const AccessPix* p) {
    std::vector<uint8_t> bytes;
    if (!encode_png16(p, &bytes)) return 0;
    return save_bytes(f, bytes) ? 1 : 0;
}

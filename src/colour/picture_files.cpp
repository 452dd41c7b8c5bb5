/*
 * Turns picture files into cairo surfaces or pixel buffers, and surfaces or height buffers into
 * files. Reading goes through decode_picture_file, which runs read_picture_file under a watch that
 * can stop it and hands back either an image or a cause. The loaders above it turn that cause into
 * a warning, while an empty cause stays silent. Saving encodes the whole file in memory first and
 * hands the bytes to atomic_save only when encoding succeeded, so a picture that cannot be encoded
 * never touches the target.
 */
#include "colour/picture_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "colour/picture_decoding.h"
#include "colour/picture_encoding.h"
#include "colour/picture_read_watch.h"
#include "colour/pixel_buffer.h"
#include "platform/app_infos.h"
#include "platform/atomic_save.h"
#include "platform/error_report.h"
#include "platform/mac_roman.h"
#include "platform/regular_file.h"
#include "platform/string_list.h"

namespace {

// Files larger than this are not read as pictures.
constexpr uint64_t kMaxPictureFileBytes = uint64_t(1) << 30;
// Refusal messages round sizes up to whole megabytes: a file one byte over the limit gives
// (1073741825 + 1048575) / 1048576 = 1025 MB. Rounding down would report 1024 MB as more than 1024
// MB.
constexpr uint64_t kMegabyte = uint64_t(1) << 20;

std::string file_name(const std::string& path) {
    return visible_name(std::filesystem::path(path).filename().string());
}

// A picture refused with a cause is named in a warning.
void warn_unread(const std::string& path, const std::string& why) {
    // An empty cause, as a missing file gives, produces no warning here.
    if (!why.empty()) KV_report_warning("The picture \"" + file_name(path) + "\" cannot be read: " + why + ".");
}

cairo_surface_t* decode_file(const std::string& path, bool* greyOnly) {
    std::string why;
    cairo_surface_t* image = decode_picture_file(path, greyOnly, &why);
    warn_unread(path, why);
    return image;
}

// A file found in a folder is read only when it is a regular file inside
// that folder; anything else is skipped with a warning naming it.
bool readable_in_folder(const FSRef& folder, const FSRef& file, const std::string& name) {
    // A missing file is passed over in silence, because findGfileExtension probes several names
    // and most may not exist.
    const FileCheck check = check_file_in_folder(folder.path, file.path);
    if (check == FileCheck::kReadable) return true;
    if (check != FileCheck::kMissing) KV_report_warning(file_check_message(check, name));
    return false;
}

// Returns 0, the savers' failure result, so that they can report and return in one statement.
int not_encoded(const frefinfos* f, const char* what) {
    KV_report_error("Could not save \"" + visible_name(frefinfos_path(f)) + "\": the " + what + " could not be encoded.");
    return 0;
}

bool save_bytes(const frefinfos* f, const std::vector<uint8_t>& bytes) {
    return atomic_save(frefinfos_path(f), bytes);
}

}  // namespace

std::string picture_size_refusal(OSType type, bool heights, int64_t width, int64_t height) {
    if (width < 1 || height < 1) return "a picture needs at least one pixel a side";
    // Height maps are written from their own buffer, up to its 65,535 a side.
    if (heights) return {};
    // PICT has a tighter limit of its own within the common one: 5000 x 100 is refused by
    // pict_size_refusal, being wider than 4095, while 40000 x 100 falls through to the general
    // message below.
    if (type == kTypePICT && width <= kMaxWrittenPictureSide && height <= kMaxWrittenPictureSide)
        return pict_size_refusal(width, height);
    if (width <= kMaxWrittenPictureSide && height <= kMaxWrittenPictureSide) return {};
    // A type not listed is called TIFF, matching the default case of Save_CGImage.
    const char* format = type == kTypePDF    ? "PDF"
                         : type == kTypePNG  ? "PNG"
                         : type == kTypeJPEG ? "JPEG"
                         : type == kTypePICT ? "PICT"
                                             : "TIFF";
    return std::string(format) + " pictures are written at most " + std::to_string(kMaxWrittenPictureSide) +
           " pixels a side; " + std::to_string(width) + " x " + std::to_string(height) + " is too large";
}

namespace {

cairo_surface_t* read_picture_file(const std::string& path, bool* greyOnly, std::string* refusal,
                                   const std::atomic<bool>& stop) {
    const int fd = open_regular_file(path, O_RDONLY);
    // The refusal is left empty here, which is how callers tell a file that could not be opened
    // from one that was refused.
    if (fd < 0) return nullptr;
    struct stat st {};
    std::vector<uint8_t> head;
    bool read = ::fstat(fd, &st) == 0 && st.st_size >= 0;
    const uint64_t size = read ? uint64_t(st.st_size) : 0;
    if (read) {
        // The head is cut to the file's size, so a file shorter than kPictureHeadBytes is not
        // asked for bytes it lacks.
        head.resize(size_t(std::min<uint64_t>(size, kPictureHeadBytes)));
        read = read_into(fd, &head);
    }
    if (!read) {
        *refusal = "the file could not be read";
    } else if (picture_format(head) == PictureFormat::kNone) {
        *refusal = "it is not a PNG, JPEG, TIFF, PDF, PSD or PICT picture";
        read = false;
    } else if (size > kMaxPictureFileBytes) {
        *refusal = "the file is " + std::to_string((size + kMegabyte - 1) / kMegabyte) + " MB, more than the " +
                   std::to_string(kMaxPictureFileBytes / kMegabyte) + " MB a picture file is read up to";
        read = false;
    }
    // The decoder reads the file where it needs its bytes, and no further.
    PictureSource source(fd, size);
    // Decoders can ask the source whether the read was stopped and give up partway, as decode_pdf
    // does between polls.
    source.stop_when(&stop);
    cairo_surface_t* image = read ? decode_picture(source, greyOnly, kMaxPicturePixels, refusal) : nullptr;
    ::close(fd);
    // The descriptor is closed by now, so decoding has to be complete before this point; the
    // source must not be read again.
    return image;
}

}  // namespace

cairo_surface_t* decode_picture_file(const std::string& path, bool* greyOnly, std::string* refusal) {
    refusal->clear();
    bool stopped = false;
    cairo_surface_t* image = watched_picture_read(
        [&](const std::atomic<bool>& stop) { return read_picture_file(path, greyOnly, refusal, stop); }, &stopped);
    // Being stopped replaces whatever cause the decoder left. An image that was finished all the
    // same is still returned.
    if (!image && stopped) *refusal = "its reading was stopped";
    return image;
}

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
    // A picture found to be grey only is stored as grey even when the caller asked for colour.
    QZ_ImageToAccessPix(image, &fresh, grey || greyOnly);
    cairo_surface_destroy(image);
    // Drawing still pending in cairo must reach the pixels before the context goes; p receives the
    // pixels with no context attached.
    if (fresh.context) {
        cairo_t* cr = static_cast<cairo_t*>(fresh.context);
        cairo_surface_flush(cairo_get_target(cr));
        cairo_destroy(cr);
        fresh.context = nullptr;
    }
    if (!fresh.base) return 0;
    // The old pixels are released only now that the new ones exist. The plain copy that follows
    // hands the fresh buffer to p, so fresh must not be disposed of as well.
    QZ_DisposeAccessPix(p);
    *p = fresh;
    return 1;
}

int findGfileExtension(const frefinfos* f, FSRef* found) {
    std::string name;
    PSTRING_2_HFS(f->name, &name);
    for (const char* ending : kPictureEndings) {
        // Each try starts again from the original name, so endings do not pile up: "a.psd" is
        // tried as "a.png", then "a.pdf".
        std::string candidate = name;
        xConcatExtension(&candidate, ending, int(std::char_traits<char>::length(ending)));
        if (MakeFileFSRef(&f->parent, candidate, found) && readable_in_folder(f->parent, *found, candidate)) return 1;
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
    std::string why;
    const bool named = MakeFileFSRef(&f->parent, name, &file) && readable_in_folder(f->parent, file, name);
    if (named) image = decode_picture_file(file.path, &greyOnly, &why);
    // Missing or not a picture: try the other endings (the named file
    // itself, when its ending is the first found, is not read again). The
    // named file's cause is told only when none of them is a picture either.
    const std::string namedPath = file.path;
    // The search reuses file for its result, which is why the named path was copied first. If
    // "a.png" is present but undecodable, the search finds "a.png" again and the comparison
    // prevents a second decoding.
    if (!image && findGfileExtension(f, &file) && !(named && file.path == namedPath))
        image = decode_file(file.path, &greyOnly);
    if (!image && named) warn_unread(namedPath, why);
    return image;
}

int Save_CGImage(const frefinfos* f, cairo_surface_t* image, OSType /*creator*/) {
    std::vector<uint8_t> bytes;
    const uint8_t alpha = image_alpha_info(image);
    bool encoded = false;
    switch (f->type) {
        // PDF returns directly because its writer encodes, reports and saves by itself; the other
        // formats share the steps after the switch.
        case kTypePDF: return QZ_CGImagewritePdf(frefinfos_path(f), image);
        case kTypePICT: encoded = encode_pict(image, &bytes); break;
        case kTypePNG: encoded = encode_png(image, alpha, &bytes); break;
        case kTypeJPEG: encoded = encode_jpeg(image, &bytes); break;
        default: encoded = encode_tiff(image, alpha, &bytes); break;
    }
    if (!encoded) return not_encoded(f, "picture");
    return save_bytes(f, bytes) ? 1 : 0;
}

int QZ_CGImagewritePdf(const std::string& path, cairo_surface_t* image) {
    std::vector<uint8_t> bytes;
    // The width and height calls below are meaningful only for image surfaces.
    if (!image || cairo_surface_get_type(image) != CAIRO_SURFACE_TYPE_IMAGE) return 0;
    // One pixel becomes one unit of the page: an 800 x 600 image gives an 800 x 600 box.
    const FloatRect box{0, 0, float(cairo_image_surface_get_width(image)), float(cairo_image_surface_get_height(image))};
    if (!encode_pdf(image, box, &bytes)) {
        KV_report_error("Could not save \"" + visible_name(path) + "\": the PDF could not be made.");
        return 0;
    }
    return atomic_save(path, bytes) ? 1 : 0;
}

int QZ_ExportRaw16(const frefinfos* f, const AccessPix* p, OSType /*creator*/) {
    std::vector<uint8_t> bytes;
    // A missing buffer also fails here, before any file is written.
    if (!encode_raw(p, &bytes)) return not_encoded(f, "height map");
    return save_bytes(f, bytes) ? 1 : 0;
}

int QZ_ExportPNG16(const frefinfos* f, const AccessPix* p) {
    std::vector<uint8_t> bytes;
    if (!encode_png16(p, &bytes)) return not_encoded(f, "height map");
    return save_bytes(f, bytes) ? 1 : 0;
}

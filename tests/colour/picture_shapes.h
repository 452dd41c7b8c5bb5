// Picture files at the edges of their formats, and the file shapes that only
// begin as a picture: a format's first bytes, then zeros. The tests read
// them from files (sparse ones, for the large) and from memory.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <cairo.h>
#include <jpeglib.h>
#include <tiffio.h>

namespace picture_shapes {

using Bytes = std::vector<uint8_t>;

// A file of `size` bytes that begins with `head`; the rest is a hole, which
// costs no disk and reads as zeros. False when it cannot be made.
inline bool sparse_file(const std::string& path, uint64_t size, const Bytes& head) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return false;
    const bool made =
        ::write(fd, head.data(), head.size()) == ssize_t(head.size()) && ::ftruncate(fd, off_t(size)) == 0;
    ::close(fd);
    return made;
}

inline Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

inline Bytes joined(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A PICT's header with the frame 0, 0 .. height, width, and the version 2
// opcode; its opcodes follow.
inline Bytes pict_header(int width, int height) {
    Bytes b(512 + 2, 0);
    for (int v : {0, 0, height, width}) {
        b.push_back(uint8_t(v >> 8));
        b.push_back(uint8_t(v));
    }
    for (uint8_t v : {0x00, 0x11, 0x02, 0xFF}) b.push_back(v);
    return b;
}

// The head of a grey 8-bit PSD of width x height whose PackBits rows each
// say they take `count` bytes: its header, empty sections, then the row
// counts. Rows of zeros that follow are each a run of one zero byte (00 00)
// and what is left of its count.
inline Bytes psd_counted_rows(uint32_t width, uint32_t height, uint16_t count) {
    Bytes b = text("8BPS");
    auto be = [&](uint64_t v, int n) {
        for (int i = n - 1; i >= 0; --i) b.push_back(uint8_t(v >> (8 * i)));
    };
    be(1, 2);  // version
    be(0, 6);
    be(1, 2);  // channels
    be(height, 4);
    be(width, 4);
    be(8, 2);   // bits a sample
    be(1, 2);   // grey
    be(0, 12);  // colour mode data, resources and layers: none
    be(1, 2);   // PackBits
    for (uint32_t y = 0; y < height; ++y) be(count, 2);
    return b;
}

struct JpegFail {
    jpeg_error_mgr mgr;
    jmp_buf jump;
};
inline void jpeg_fixture_fail(j_common_ptr c) { longjmp(reinterpret_cast<JpegFail*>(c->err)->jump, 1); }

// The image's colours, alpha dropped, as 8-bit RGB samples row by row.
inline std::vector<uint8_t> rgb_samples(cairo_surface_t* image) {
    const int w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
    std::vector<uint8_t> rgb(size_t(w) * size_t(h) * 3);
    cairo_surface_flush(image);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(image) +
                                                            y * cairo_image_surface_get_stride(image));
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c)
                rgb[(size_t(y) * size_t(w) + size_t(x)) * 3 + size_t(c)] = uint8_t(row[x] >> (16 - 8 * c));
    }
    return rgb;
}

// A JPEG written by libjpeg of `components` planes (1 grey, 3 RGB, 4 CMYK)
// whose sample c of pixel (x, y) is sample(x, y, c), progressive (a
// sequence of scans, each refining the last) when asked, with a restart
// marker after every `restartUnits` units of blocks (MCUs) when given;
// empty on failure.
template <class Sample>
Bytes jpeg_of_samples(int w, int h, int components, bool progressive, Sample sample, unsigned restartUnits = 0) {
    std::vector<uint8_t> row(size_t(w) * size_t(components));
    jpeg_compress_struct cinfo;
    JpegFail err;
    unsigned char* out = nullptr;
    unsigned long size = 0;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpeg_fixture_fail;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::free(out);
        return {};
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = JDIMENSION(w);
    cinfo.image_height = JDIMENSION(h);
    cinfo.input_components = components;
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 4 ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    if (progressive) jpeg_simple_progression(&cinfo);
    cinfo.restart_interval = restartUnits;
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        const int y = int(cinfo.next_scanline);
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < components; ++c) row[size_t(x * components + c)] = uint8_t(sample(x, y, c));
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes bytes(out, out + size);
    std::free(out);
    return bytes;
}

// The image as a JPEG (as jpeg_of_samples writes it).
inline Bytes jpeg_of(cairo_surface_t* image, bool progressive, unsigned restartUnits = 0) {
    const int w = cairo_image_surface_get_width(image);
    const std::vector<uint8_t> rgb = rgb_samples(image);
    return jpeg_of_samples(
        w, cairo_image_surface_get_height(image), 3, progressive,
        [&](int x, int y, int c) { return rgb[(size_t(y) * size_t(w) + size_t(x)) * 3 + size_t(c)]; }, restartUnits);
}

// Where a scan of a JPEG lies: from the end of what came before it (its
// tables), its start-of-scan segment, and its coded data up to the next
// marker that is not a restart marker.
struct JpegScan {
    size_t from, header, data, end;
};

// The scans of a JPEG written by libjpeg, in order.
inline std::vector<JpegScan> jpeg_scans(const Bytes& jpeg) {
    std::vector<JpegScan> scans;
    size_t at = 2, from = 2;
    while (at + 3 < jpeg.size() && jpeg[at] == 0xFF && jpeg[at + 1] != 0xD9) {
        const size_t end = at + 2 + size_t(jpeg[at + 2] << 8 | jpeg[at + 3]);
        if (jpeg[at + 1] != 0xDA) {
            at = end;
            continue;
        }
        size_t k = end;
        while (k + 1 < jpeg.size() && !(jpeg[k] == 0xFF && jpeg[k + 1] != 0 && (jpeg[k + 1] & 0xF8) != 0xD0)) ++k;
        scans.push_back({from, at, end, k});
        from = at = k;
    }
    return scans;
}

// The bytes from..to of a JPEG.
inline Bytes part(const Bytes& jpeg, size_t from, size_t to) {
    return Bytes(jpeg.begin() + ptrdiff_t(from), jpeg.begin() + ptrdiff_t(to));
}

// The bytes with `times` copies of `piece` put in at `at`.
inline Bytes with_inserted(const Bytes& bytes, size_t at, const Bytes& piece, size_t times) {
    Bytes out = part(bytes, 0, at);
    out.reserve(bytes.size() + piece.size() * times);
    for (size_t k = 0; k < times; ++k) out.insert(out.end(), piece.begin(), piece.end());
    out.insert(out.end(), bytes.begin() + ptrdiff_t(at), bytes.end());
    return out;
}

// Progressive JPEGs whose scans are repeated `times` before their end,
// each beside the picture it repeats and the cause its refusal gives: a
// grey `side` x `side` picture's scan of a coded run of empty blocks (its
// table before it) and its first scan without its data, and a CMYK picture
// of as many samples whose first scan, of its four components at once, is
// repeated without data. The pictures are one grey; read whole, each shows
// it.
struct RepeatedScans {
    const char* what;
    Bytes ordinary, bytes;
    std::string cause;
};
inline std::vector<RepeatedScans> repeated_scans(int side, size_t times) {
    const auto flat = [](int, int, int) { return 128; };
    const Bytes grey = jpeg_of_samples(side, side, 1, true, flat);
    const Bytes cmyk = jpeg_of_samples(side / 2, side / 2, 4, true, flat);
    const std::vector<JpegScan> greyScans = jpeg_scans(grey), cmykScans = jpeg_scans(cmyk);
    if (greyScans.size() < 2 || cmykScans.empty()) return {};
    const auto repeated = [&](const Bytes& jpeg, size_t from, size_t to) {
        return with_inserted(jpeg, jpeg.size() - 2, part(jpeg, from, to), times);
    };
    const auto cause = [](int n) {
        return "its JPEG scans go over its " + std::to_string(n) + " x " + std::to_string(n) +
               " pixels more than 64 times, more than any picture needs";
    };
    return {
        {"a scan of a coded run of empty blocks", grey, repeated(grey, greyScans[1].from, greyScans[1].end),
         cause(side)},
        {"a scan without data", grey, repeated(grey, greyScans[0].header, greyScans[0].data), cause(side)},
        {"a scan of four components without data", cmyk, repeated(cmyk, cmykScans[0].header, cmykScans[0].data),
         cause(side / 2)},
    };
}

// A JPEG's pixels as libjpeg itself decodes it from memory, reading every
// scan to the end (0xFFRRGGBB, row by row), with its sides; empty when
// libjpeg refuses it.
struct LibjpegPicture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};
inline LibjpegPicture libjpeg_decoded(const Bytes& jpeg) {
    jpeg_decompress_struct cinfo;
    JpegFail err;
    LibjpegPicture picture;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpeg_fixture_fail;
    err.mgr.output_message = [](j_common_ptr) {};
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return {};
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, jpeg.data(), jpeg.size());
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&cinfo);
    picture.width = int(cinfo.output_width);
    picture.height = int(cinfo.output_height);
    picture.pixels.resize(size_t(picture.width) * size_t(picture.height));
    while (cinfo.output_scanline < cinfo.output_height) {
        auto row = reinterpret_cast<JSAMPROW>(&picture.pixels[size_t(cinfo.output_scanline) * size_t(picture.width)]);
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    for (uint32_t& p : picture.pixels) p |= 0xFF000000u;
    return picture;
}

// The JPEG up to its first restart marker, that marker included.
inline Bytes up_to_first_restart(const Bytes& jpeg) {
    for (size_t k = 0; k + 1 < jpeg.size(); ++k)
        if (jpeg[k] == 0xFF && jpeg[k + 1] >= 0xD0 && jpeg[k + 1] <= 0xD7)
            return Bytes(jpeg.begin(), jpeg.begin() + ptrdiff_t(k + 2));
    return {};
}

// The JPEG without its end marker (its last two bytes).
inline Bytes without_end_marker(Bytes jpeg) {
    if (jpeg.size() >= 2 && jpeg[jpeg.size() - 2] == 0xFF && jpeg[jpeg.size() - 1] == 0xD9)
        jpeg.resize(jpeg.size() - 2);
    return jpeg;
}

// The bytes of a file.
inline Bytes file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The image's colours as an RGB TIFF written by libtiff at `path`, LZW
// compressed, in strips of `rowsPerStrip` rows, or in tiles of `tile` x
// `tile` pixels when tile is given (a multiple of 16); its bytes, empty on
// failure.
inline Bytes tiff_of(cairo_surface_t* image, const std::string& path, int rowsPerStrip, int tile = 0) {
    const int w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
    const std::vector<uint8_t> rgb = rgb_samples(image);
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (!tif) return {};
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(w));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(h));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(3));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, uint16_t(PHOTOMETRIC_RGB));
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG));
    TIFFSetField(tif, TIFFTAG_COMPRESSION, uint16_t(COMPRESSION_LZW));
    bool written = true;
    if (tile > 0) {
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, uint32_t(tile));
        TIFFSetField(tif, TIFFTAG_TILELENGTH, uint32_t(tile));
        std::vector<uint8_t> t(size_t(tile) * size_t(tile) * 3);
        for (int ty = 0; ty < h; ty += tile)
            for (int tx = 0; tx < w; tx += tile) {
                std::fill(t.begin(), t.end(), 0);
                for (int y = ty; y < std::min(h, ty + tile); ++y)
                    for (int x = tx; x < std::min(w, tx + tile); ++x)
                        std::memcpy(&t[(size_t(y - ty) * size_t(tile) + size_t(x - tx)) * 3],
                                    &rgb[(size_t(y) * size_t(w) + size_t(x)) * 3], 3);
                written = written && TIFFWriteTile(tif, t.data(), uint32_t(tx), uint32_t(ty), 0, 0) >= 0;
            }
    } else {
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(rowsPerStrip));
        std::vector<uint8_t> row(size_t(w) * 3);
        for (int y = 0; y < h; ++y) {
            std::memcpy(row.data(), &rgb[size_t(y) * size_t(w) * 3], row.size());
            written = written && TIFFWriteScanline(tif, row.data(), uint32_t(y), 0) == 1;
        }
    }
    TIFFClose(tif);
    return written ? file_bytes(path) : Bytes{};
}

// A one-page PDF whose page is `width` x `height` points of red, then an
// incremental update (a section appended to the file, with its own
// cross-reference and trailer pointing back at the first) that gives the
// page a new size of `newWidth` x `newHeight`.
inline Bytes pdf_with_update(int width, int height, int newWidth, int newHeight) {
    std::string pdf = "%PDF-1.4\n";
    std::vector<size_t> at(5, 0);
    const auto object = [&](int n, const std::string& body) {
        at[size_t(n)] = pdf.size();
        pdf += std::to_string(n) + " 0 obj\n" + body + "\nendobj\n";
    };
    const auto page = [&](int w, int h) {
        return "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(w) + " " + std::to_string(h) +
               "] /Contents 4 0 R >>";
    };
    const auto entry = [](size_t offset) {
        char line[32];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        return std::string(line);
    };
    const std::string content = "1 0 0 rg 0 0 1000 1000 re f";
    object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    object(3, page(width, height));
    object(4, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
    const size_t firstTable = pdf.size();
    pdf += "xref\n0 5\n0000000000 65535 f \n";
    for (int n = 1; n <= 4; ++n) pdf += entry(at[size_t(n)]);
    pdf += "trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref\n" + std::to_string(firstTable) + "\n%%EOF\n";
    object(3, page(newWidth, newHeight));
    const size_t secondTable = pdf.size();
    pdf += "xref\n0 1\n0000000000 65535 f \n3 1\n" + entry(at[3]);
    pdf += "trailer\n<< /Size 5 /Root 1 0 R /Prev " + std::to_string(firstTable) + " >>\nstartxref\n" +
           std::to_string(secondTable) + "\n%%EOF\n";
    return text(pdf);
}

// A one-page PDF of side x side points whose page draws `page`, with form
// XObjects: forms[k] is form k, named /X in the page's resources (k = 0)
// and in those of the form before it. Every stream is written as it is.
inline Bytes pdf_of_forms(int side, const std::string& page, const std::vector<std::string>& forms) {
    std::string pdf = "%PDF-1.4\n";
    std::vector<size_t> at;
    const std::string box = "[0 0 " + std::to_string(side) + " " + std::to_string(side) + "]";
    const auto object = [&](const std::string& body) {
        at.push_back(pdf.size());
        pdf += std::to_string(at.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    const auto stream = [](const std::string& dictionary, const std::string& content) {
        return "<< /Length " + std::to_string(content.size()) + dictionary + " >>\nstream\n" + content + "\nendstream";
    };
    // Form k is object 5 + k.
    const auto names_form = [&](size_t k) {
        return k < forms.size() ? " /Resources << /XObject << /X " + std::to_string(5 + k) + " 0 R >> >>" : std::string();
    };
    object("<< /Type /Catalog /Pages 2 0 R >>");
    object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    object("<< /Type /Page /Parent 2 0 R /MediaBox " + box + " /Contents 4 0 R" + names_form(0) + " >>");
    object(stream("", page));
    for (size_t k = 0; k < forms.size(); ++k)
        object(stream(" /Type /XObject /Subtype /Form /BBox " + box + names_form(k + 1), forms[k]));
    const size_t table = pdf.size();
    pdf += "xref\n0 " + std::to_string(at.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : at) {
        char line[32];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    pdf += "trailer\n<< /Size " + std::to_string(at.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(table) + "\n%%EOF\n";
    return text(pdf);
}

// The PDF of a 100-point page drawn by `doubling` forms, each drawing the
// next twice, the last of them drawing a form that fills the page blue:
// 2^doubling fills from a few kilobytes.
inline Bytes pdf_of_doubling_forms(int doubling) {
    std::vector<std::string> forms(size_t(doubling), "/X Do /X Do");
    forms.push_back("0 0 1 rg 0 0 100 100 re f");
    return pdf_of_forms(100, "/X Do", forms);
}

// The PDF of a 100-point page drawn by a chain of `depth` forms, each
// drawing the next once, the last filling the page blue.
inline Bytes pdf_of_chained_forms(int depth) {
    std::vector<std::string> forms(size_t(depth), "/X Do");
    forms.push_back("0 0 1 rg 0 0 100 100 re f");
    return pdf_of_forms(100, "/X Do", forms);
}

// The PDF of a 100-point page that fills itself `fills` times, red and blue
// in turn, blue last (a detailed page's work, every fill in the file).
inline Bytes pdf_of_fills(int fills) {
    std::string page;
    page.reserve(size_t(fills) * 26);
    for (int k = 0; k < fills; ++k) page += (fills - k) % 2 ? "0 0 1 rg 0 0 100 100 re f\n" : "1 0 0 rg 0 0 100 100 re f\n";
    return pdf_of_forms(100, page, {});
}

}  // namespace picture_shapes

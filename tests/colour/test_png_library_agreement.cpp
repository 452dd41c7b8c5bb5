// The program's PNG reader held to the picture library's own reading
// (ImageMagick's MagickWand, which the tests alone link, and only where the
// configure found it): every depth and colour type, with and without gamma,
// sRGB, transparency and Adam7, reads with the library's pixels.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "colour/picture_decoding.h"
#include "png_library_read.h"
#include "png_shapes.h"

TEST(PngLibraryAgreement, EveryDepthAndColourTypeReadsWithTheLibrarysPixels) {
    constexpr int kWidth = 13, kHeight = 11;
    for (const png_shapes::PngKind& kind : png_shapes::png_kinds()) {
        SCOPED_TRACE(kind.what);
        const png_shapes::Bytes bytes = png_shapes::png_of(kind, kWidth, kHeight);
        ASSERT_FALSE(bytes.empty());
        int w = 0, h = 0;
        std::vector<uint32_t> library;
        ASSERT_TRUE(library_read_png(bytes, &w, &h, &library));
        ASSERT_EQ(w, kWidth);
        ASSERT_EQ(h, kHeight);
        bool grey = false;
        std::string why;
        cairo_surface_t* image = decode_picture(bytes, &grey, kMaxPicturePixels, &why);
        ASSERT_NE(image, nullptr) << why;
        cairo_surface_flush(image);
        int differ = 0;
        std::ostringstream first;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint32_t straight = library[size_t(y * w + x)], a = straight >> 24;
                const auto pm = [a](uint32_t c) { return (c * a + 127u) / 255u; };
                const uint32_t want =
                    a << 24 | pm(straight >> 16 & 255) << 16 | pm(straight >> 8 & 255) << 8 | pm(straight & 255);
                const uint32_t got = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(image) +
                                                                       y * cairo_image_surface_get_stride(image))[x];
                if (got != want && differ++ == 0)
                    first << "(" << x << ", " << y << ") reads " << std::hex << got << " where the library reads "
                          << straight << std::dec;
            }
        EXPECT_EQ(differ, 0) << first.str() << "; of " << w * h << " pixels";
        cairo_surface_destroy(image);
    }
}

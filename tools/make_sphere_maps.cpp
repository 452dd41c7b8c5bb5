// Draws the environment maps the image effects load at start-up, pictures
// of our own: two sphere maps (a mirror ball reflecting a sky over ground:
// "SphereMapB.tif" cool daylight, the shading picture of the shaded-material
// effect; "SphereMapA.tif" warm studio light) and "lightball.tiff", a white
// ball lit from the upper left on a transparent ground. Run once after
// changing them:
//     build/tools/korvane_make_sphere_maps resources
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "colour/picture_encoding.h"
#include "platform/atomic_save.h"

namespace {

constexpr int kSide = 128;

struct Rgb {
    double r, g, b;
};

Rgb mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

struct Scene {
    Rgb zenith, horizon, ground, sun;
    double sunX, sunY, sunZ, sunSharpness;
};

// The colour the ball reflects in direction (x, y, z), y up, z towards the viewer.
Rgb environment(const Scene& s, double x, double y, double z) {
    Rgb c = y >= 0 ? mix(s.horizon, s.zenith, std::pow(y, 0.6)) : mix(s.horizon, s.ground, std::min(1.0, -y * 3.0));
    const double d = std::max(0.0, x * s.sunX + y * s.sunY + z * s.sunZ);
    const double glow = std::pow(d, s.sunSharpness);
    return {std::min(1.0, c.r + s.sun.r * glow), std::min(1.0, c.g + s.sun.g * glow), std::min(1.0, c.b + s.sun.b * glow)};
}

uint32_t level(double v) { return uint32_t(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5); }

// Each pixel of the disc: the normal of the ball there, the view reflected
// about it, and what the scene shows in that direction. Outside: black.
cairo_surface_t* sphere_map(const Scene& s) {
    cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kSide, kSide);
    auto* data = cairo_image_surface_get_data(img);
    const int stride = cairo_image_surface_get_stride(img);
    for (int row = 0; row < kSide; ++row)
        for (int col = 0; col < kSide; ++col) {
            const double u = (col + 0.5) / kSide * 2 - 1, v = 1 - (row + 0.5) / kSide * 2;
            const double r2 = u * u + v * v;
            Rgb c{0, 0, 0};
            if (r2 < 1) {
                const double nz = std::sqrt(1 - r2);
                c = environment(s, 2 * nz * u, 2 * nz * v, 2 * nz * nz - 1);
            }
            reinterpret_cast<uint32_t*>(data + row * stride)[col] =
                0xFF000000u | level(c.r) << 16 | level(c.g) << 8 | level(c.b);
        }
    cairo_surface_mark_dirty(img);
    return img;
}

// A white ball, diffuse light from the upper left plus a soft highlight,
// with an anti-aliased edge over transparency (premultiplied, as cairo keeps it).
cairo_surface_t* light_ball() {
    cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSide, kSide);
    auto* data = cairo_image_surface_get_data(img);
    const int stride = cairo_image_surface_get_stride(img);
    const double lx = -0.5, ly = 0.6, lz = 0.62;  // towards the light, y up
    for (int row = 0; row < kSide; ++row)
        for (int col = 0; col < kSide; ++col) {
            const double u = (col + 0.5) / kSide * 2 - 1, v = 1 - (row + 0.5) / kSide * 2;
            const double r = std::sqrt(u * u + v * v);
            const double a = std::clamp((1 - r) * kSide * 0.5, 0.0, 1.0);
            const double nz = std::sqrt(std::max(0.0, 1 - r * r));
            const double diffuse = std::max(0.0, u * lx + v * ly + nz * lz);
            const double spec = std::pow(std::max(0.0, 2 * nz * (u * lx + v * ly + nz * lz) * nz - lz), 24.0);
            const double shade = std::min(1.0, 0.15 + 0.85 * diffuse + 0.5 * spec);
            reinterpret_cast<uint32_t*>(data + row * stride)[col] =
                level(a) << 24 | level(shade * a) << 16 | level(shade * a) << 8 | level(shade * a);
        }
    cairo_surface_mark_dirty(img);
    return img;
}

bool save_tiff(cairo_surface_t* img, const std::string& path) {
    std::vector<uint8_t> bytes;
    const bool ok = encode_tiff(img, image_alpha_info(img), &bytes) && atomic_save(path, bytes);
    cairo_surface_destroy(img);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: korvane_make_sphere_maps RESOURCES_FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    const Scene daylight{{0.25, 0.45, 0.85}, {0.85, 0.9, 0.95}, {0.3, 0.27, 0.22}, {1.0, 0.95, 0.8}, -0.4, 0.8, 0.45, 40};
    const Scene studio{{0.35, 0.2, 0.1}, {0.95, 0.8, 0.6}, {0.15, 0.1, 0.08}, {1.0, 0.9, 0.7}, 0.5, 0.6, 0.62, 12};
    const bool ok = save_tiff(sphere_map(daylight), folder + "/SphereMapB.tif") &&
                    save_tiff(sphere_map(studio), folder + "/SphereMapA.tif") &&
                    save_tiff(light_ball(), folder + "/lightball.tiff");
    if (!ok) {
        std::fprintf(stderr, "korvane_make_sphere_maps: could not write into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}

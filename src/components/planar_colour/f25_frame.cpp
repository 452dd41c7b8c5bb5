/*
 * Support for the f25 components: an all-empty block, scaled document colours, the node's aux
 * table and circle geometry. Prepare hooks allocate the table and fill it, and the lane functions
 * then read it from auxMemory, where null makes them emit the empty block. CircleIntersect
 * supplies the base points from which OrthoCircle builds its circle.
 */
#include "components/planar_colour/f25_frame.h"

#include <cstdlib>

#include "platform/temp_block.h"

void f25_empty_block(gfunc* node, short lane) {
    LaneSlot& slot = node->lanes[lane];
    const int n = planar_block_length(node);
    for (auto& out : slot.outputs)
        for (int k = 0; k < n; ++k) out[k] = gINFINITY;
}

void f25_document_colour(gfunc* node, int i, double k, double* rgb) {
    const normalcolor& c = planar_world(node)->shadingColours[i];
    rgb[0] = c.red * k;
    rgb[1] = c.green * k;
    rgb[2] = c.blue * k;
}

void* f25_new_aux_table(gfunc* node, int count, size_t bytes) {
    std::free(node->auxMemory);
    // Cleared before either failure path, so a failed allocation leaves null and not a freed
    // pointer.
    node->auxMemory = nullptr;
    if (tTempBlockFailures > 0) {
        --tTempBlockFailures;
        return nullptr;
    }
    node->auxMemory = std::calloc(static_cast<size_t>(count), bytes);
    return node->auxMemory;
}

vec3* f25_new_circle_table(gfunc* node, int count) {
    return static_cast<vec3*>(f25_new_aux_table(node, count, sizeof(vec3)));
}

int CircleIntersect(const vec3* c1, const vec3* c2, vec3* p, vec3* q) {
    const double ex = c2->x - c1->x, ey = c2->y - c1->y;
    const double D = std::sqrt(ex * ex + ey * ey);
    if (!(D > 0.0)) {
        // Concentric circles have no line of centres: the common centre.
        p->x = c1->x, p->y = c1->y;
        if (q) q->x = c1->x, q->y = c1->y;
        return 1;
    }
    const double r1 = c1->z, r2 = c2->z;
    // Signed distance from c1's centre to the common chord: D = 6 with both radii 5 gives a = 3,
    // and h2 = 16 below.
    const double a = (D * D + r1 * r1 - r2 * r2) / (2.0 * D);
    const double mx = c1->x + ex * a / D, my = c1->y + ey * a / D;
    if (!q) {
        p->x = mx, p->y = my;
        return 1;
    }
    const double h2 = r1 * r1 - a * a;
    if (h2 >= 0.0) {
        // Divided by D because ex and ey are not normalised.
        const double h = std::sqrt(h2) / D;
        p->x = mx + ey * h, p->y = my - ex * h;
        q->x = mx - ey * h, q->y = my + ex * h;
    } else {
        p->x = q->x = mx;
        p->y = q->y = my;
    }
    return 1;
}

void OrthoCircle(const vec3* a, const vec3* b, const vec3* c, vec3* out) {
    *out = {0.0, 0.0, 0.0};
    vec3 p1{}, p2{}, p3{};
    CircleIntersect(a, b, &p1, nullptr);
    CircleIntersect(a, c, &p2, nullptr);
    CircleIntersect(b, c, &p3, nullptr);
    FindCircleFrom3P(&p1, &p2, &p3, out);
    // FindCircleFrom3P gives a squared radius; if it fails, the zero set above stays zero.
    out->z = std::sqrt(out->z);
}

void CreateCircleRing(short n, vec3* circles, double phase, double R, double* inner, double* mid, double* outer) {
    if (n <= 0) {
        if (mid) *mid = R;
        if (inner) *inner = 0.0;
        if (outer) *outer = 2.0 * R;
        return;
    }
    // Built first from unit circles at centre distance d with contacts at distance h, then scaled
    // by R / h. For n = 4, d is √2 and h is 1, so the radius is R and the edges lie near 0.414R
    // and 2.414R.
    double s = 3.141592653589793, d = 1.0, h = 1.0;
    if (n >= 3) {
        s = 6.283185307179586 / n;
        const double t = std::cos(s / 2) / std::sin(s / 2);
        d = std::sqrt(1.0 + t * t);
        const double cs = std::cos(s) + 1.0, sn = std::sin(s);
        h = d * 0.5 * std::sqrt(cs * cs + sn * sn);
    }
    const double f = R / h;
    for (int i = 0; i < n; ++i) {
        const double angle = (i + phase) * s;
        circles[i] = {d * std::cos(angle) * f, d * std::sin(angle) * f, f};
    }
    const double m = d * f;
    if (mid) *mid = m;
    if (inner) *inner = m - f;
    if (outer) *outer = m + f;
}

void FixSymMoebiusGeom(Complex* m, vec3* out) {
    Complex z{0.0, 0.0};
    double mx = 0.0;
    for (int k = 0; k < 128; ++k) {
        const Complex next = moebius_map(m, z);
        if (next.re > mx) mx = next.re;
        const double dx = next.re - z.re, dy = next.im - z.im;
        // Small steps end the loop only after the first 17, so a slow start is not taken for
        // convergence.
        if (k > 16 && std::sqrt(dx * dx + dy * dy) < 1e-6) break;
        z = next;
    }
    out->x = mx / 2;
    out->y = 0.0;
}

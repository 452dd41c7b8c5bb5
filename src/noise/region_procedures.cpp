#include "noise/region_procedures.h"

#include <cmath>

#include "noise/kv_tables.h"

namespace {

// The region's angle entry (cosine, sine, a value in −0.25..0.25) and
// random vector, n steps after its hash.
inline const dvec3& angle_entry(const fractalsinfos* lane, int32_t h, uint32_t n) {
    return lane->tables->angvec[(uint32_t(h) + n) & 255u];
}
inline const dvec3& random_vector(const fractalsinfos* lane, int32_t h, uint32_t n) {
    return lane->tables->rndvec[(uint32_t(h) + n) & uint32_t(kPermMask)];
}

// Cross section of a stick: 1 on its axis, 0 from 1/16 away.
inline double stick_profile(double s) {
    const double e = 16.0 * std::fabs(s);
    return e < 1.0 ? 1.0 - e * e * (3.0 - 2.0 * e) : 0.0;
}

// One circular star at distance a from the region's centre along its angle
// entry, of radius 1 − a, its colour base + k·r.
inline bool add_star(const fractalsinfos* lane, double u, double v, const dvec3& E, double a, const vec3& base,
                     double k, const dvec3& r, vec4* acc) {
    const double R = 1.0 - a;
    const double du = u + a * E.x, dv = v + a * E.y;
    const double d2 = du * du + dv * dv;
    if (!(d2 < R * R)) return false;
    const double q = (R - std::sqrt(d2)) / R;
    const double q4 = (q * q) * (q * q), q5 = q4 * q;
    const double f = q4 - q5 + q4 * q5;
    if (lane->flag == 0) {
        acc->x += f * (base.x + k * r.x);
        acc->y += f * (base.y + k * r.y);
        acc->z += f * (base.z + k * r.z);
    }
    acc->w += f;
    return true;
}

}  // namespace

void region_height_merge(vec4* acc, double height, const vec3& colour, bool relief) {
    const double delta = height + 0.1 - acc->w;
    double c;
    if (delta >= 0.2) {
        c = 1.0;
        acc->w = height;
    } else if (delta > 0.0) {
        c = 5.0 * delta;
        acc->w = acc->w + 2.5 * delta * delta;
    } else {
        return;  // under a higher shape (or no number): nothing changes
    }
    if (relief) return;
    const double W = acc->w;
    acc->x = acc->x + c * (W * colour.x - acc->x);
    acc->y = acc->y + c * (W * colour.y - acc->y);
    acc->z = acc->z + c * (W * colour.z - acc->z);
}

int32_t f2dregionSticks(fractalsinfos* lane, double u, double v, double, int32_t h, vec3* record, vec4* acc) {
    const double d = 1.0 - (u * u + v * v);
    if (!(d > 0.0)) return 0;
    const dvec3& E0 = angle_entry(lane, h, 0);
    const dvec3& E1 = angle_entry(lane, h, 1);
    const dvec3& E33 = angle_entry(lane, h, 33);
    // At orientation 0 both sticks stand upright; at 1 each takes its own direction.
    const double k = record[1].y;
    const double s1 = (1.0 - k * (1.0 - std::fabs(E0.x))) * u + k * E0.y * v + E1.x;
    const double s2 = (1.0 - k * (1.0 - std::fabs(E33.x))) * u + k * E33.y * v + E1.y;
    const double w1 = stick_profile(s1), w2 = stick_profile(s2);
    // Smooth maximum of the two sticks.
    const double m = w2 + 0.0375;
    double value;
    if (w1 > m) {
        value = w1;
    } else {
        const double q = (m - w1) / 0.15;
        value = q < 0.5 ? w1 + 0.15 * q * q : w2;
    }
    if (!(value > 0.0)) return 0;
    const dvec3& r = random_vector(lane, h, 0);
    const double var = record[1].x;
    const vec3 colour = {record[0].x + var * r.x, record[0].y + var * r.y, record[0].z + var * r.z};
    region_height_merge(acc, value * d, colour, lane->flag != 0);
    return 1;
}

int32_t f2dregionArcNoise(fractalsinfos* lane, double u, double v, double param, int32_t h, vec3*, vec4* acc) {
    const double d = 1.0 - (u * u + v * v);
    if (!(d > 0.0)) return 0;
    const double dome = d * d, m = dome - 0.0375;
    const dvec3& E = angle_entry(lane, h, 0);
    const double z = v + param * ((u * E.x + v * E.y) - v) + E.z;
    const double f = z + 0.2;
    // Smooth minimum of the slanted plane and the dome.
    double value;
    if (f < m) {
        value = f;
    } else {
        const double q = (m - f) / 0.15;
        value = q > -0.5 ? f - 0.15 * q * q : dome;
    }
    if (value < 0.0) return 0;
    const dvec3& r = random_vector(lane, h, 0);
    region_height_merge(acc, value, {100.0 + 100.0 * r.x, 180.0 + 100.0 * r.y, 120.0 + 100.0 * r.z},
                        lane->flag != 0);
    return 1;
}

int32_t f2dregionStars(fractalsinfos* lane, double u, double v, double, int32_t h, vec3* record, vec4* acc) {
    const double k1 = record[0].x, k2 = record[0].y;
    const dvec3& E1 = angle_entry(lane, h, 0);
    const bool first =
        add_star(lane, u, v, E1, E1.z + 0.5, {150.0, 170.0, 200.0}, k1, random_vector(lane, h, 0), acc);
    const dvec3& E2 = angle_entry(lane, h, 11);
    const bool second =
        add_star(lane, u, v, E2, 0.9 * E2.z + 0.6, {90.0, 120.0, 200.0}, k2, random_vector(lane, h, 11), acc);
    return first || second ? 1 : 0;
}

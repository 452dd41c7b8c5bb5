/*
 * Defines gQZ with its starting values; the shadow is translucent black.
 */
#include "colour/quartz_record.h"

QZRecord gQZ = {CAIRO_FORMAT_ARGB32, CAIRO_FORMAT_A8, {0.0f, 0.0f, 0.0f, 0.75f}, 1.0};

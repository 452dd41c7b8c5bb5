/*
 * Keeps two parallel tables, font names and the families that stand in for them, and turns a name
 * into the index they share. A caller looks a name up once, then uses the slot to read either
 * table, so an entry moved in one has to move in the other.
 */
#include "colour/font_names.h"

#include <cstring>

// Names may repeat: Helvetica-Bold fills slots 5 and 17, because the Monaco row borrows the
// Helvetica faces.
const char gfontnames[kFontNames][kFontNameSlot] = {
    "Arial",         "Arial-Bold",             "Arial-Italic",              "Arial-BoldItalic",
    "Helvetica",     "Helvetica-Bold",         "Helvetica-Oblique",         "Helvetica-BoldOblique",
    "CenturyGothic", "CenturyGothic-Bold",     "CenturyGothic-Italic",      "CenturyGothic-BoldItalic",
    "Futura-Medium", "Futura-CondensedMedium", "Futura-CondensedExtraBold", "Futura-MediumItalic",
    "Monaco",        "Helvetica-Bold",         "Helvetica-Oblique",         "Helvetica-BoldOblique",
    "Times",         "Times-Bold",             "Times-Italic",              "Times-BoldItalic",
    "Courier",       "Courier-Bold",           "Courier-Italic",            "Courier-BoldItalic",
    "Techno",        "Bauhaus93",              "intergalactic",             "Neutronica",
};

// Metric-compatible free fonts where there are some (Liberation, the URW base
// fonts), DejaVu for the rest; install-deps installs all of them.
const char* const gfontfamilies[kFontNames] = {
    "Liberation Sans", "Liberation Sans",    "Liberation Sans",    "Liberation Sans",
    "Nimbus Sans",     "Nimbus Sans",        "Nimbus Sans",        "Nimbus Sans",
    "URW Gothic",      "URW Gothic",         "URW Gothic",         "URW Gothic",
    "URW Gothic",      "Nimbus Sans Narrow", "Nimbus Sans Narrow", "URW Gothic",
    "DejaVu Sans Mono", "Nimbus Sans",       "Nimbus Sans",        "Nimbus Sans",
    "Nimbus Roman",    "Nimbus Roman",       "Nimbus Roman",       "Nimbus Roman",
    "Nimbus Mono PS",  "Nimbus Mono PS",     "Nimbus Mono PS",     "Nimbus Mono PS",
    "DejaVu Sans",     "DejaVu Sans",        "DejaVu Sans",        "DejaVu Sans",
};

int font_slot_named(const char* name) {
    if (!name) return -1;
    // The search runs upwards and stops at the first match, so a repeated name gives its lower
    // slot: Helvetica-Bold gives 5, never 17. Case counts, and a mere prefix does not match.
    for (int k = 0; k < kFontNames; ++k)
        if (std::strncmp(gfontnames[k], name, kFontNameSlot) == 0) return k;
    return -1;
}

#include "colour/font_names.h"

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

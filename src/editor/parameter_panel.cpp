/*
 * Translates between a node's stored parameters and what the panel shows: text, slider positions
 * and pop-up choices. Slider values and labels pass through the node's handler by messages, while
 * snapping and pop-up packing are worked out here. Constant tables map a component's family and
 * id, or its option kind, to the lists its pop-ups show. Reading a pop-up and writing it back must
 * use the same packing of parameter 1, or a choice would come back as another one.
 */
#include "editor/parameter_panel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/tree_traversal.h"
#include "engine/core/handler_messages.h"
#include "engine/core/world.h"
#include "platform/number_text.h"
#include "platform/numeric.h"
#include "platform/pascal_string.h"

unsigned char* GetFullParamString(short n, gfunc* node) {
    sfuncSystem* world = node && node->world ? node->world : gKorvaneWorld;
    if (!world) return nullptr;
    unsigned char* label = world->labelBuffer;
    label[0] = 0;
    if (!node) return label;
    // k is both the parameter index and the message sent: n = 0 gives −1, n = 1 gives 0, and n =
    // −2 gives 1. A negative n thus asks for the label of a parameter without its value, since the
    // return below precedes the number. Beyond the third parameter the text stays empty.
    const short k = short(std::abs(n) - 1);
    if (k > 2) return label;
    double shown = k >= 0 ? node->params[k] : 0.0;
    SendHandlerMessage(node, k, &shown);
    if (n < 1) return label;
    // This parameter is a whole number, so it is shown without decimals; the conversion saturates
    // instead of overflowing.
    if (n == 1 && node->rangeClass[0] == 4) {
        ConcatNumber(label, sat_trunc_i32(shown));
    } else {
        unsigned char value[256];
        CExToStr(&shown, 3, value);
        ConcatPString(label, value, 256);
    }
    return label;
}

void arb_getLasthitparams(gfunc* node, double* p1, double* p2, double* p3) {
    *p1 = *p2 = *p3 = -1.0;
    // The −1.0 set beforehand stands for every value the handler does not write.
    if (node) SendHandlerMessage(node, kMsgReadSliders, p1, p2, p3);
}

namespace {

// The integer part, taken of t − 1 for a negative t.
double grid_index(double t) { return std::trunc(t < 0 ? t - 1 : t); }

}  // namespace

double snap_parameter(double p, short snap, int c) {
    switch (snap) {
        // Whole numbers are cut towards zero, 2.7 to 2 and −2.7 to −2; class 1 is left as it is.
        case 1: return c == 1 ? p : std::trunc(p);
        case 2: {
            // s is the number of grid steps per unit, o shifts the catch zone to straddle each
            // grid point, and w is the zone's width. With the defaults 0.26 gives t = 1.2065,
            // within 0.333 of 1, and snaps to 0.25; 0.35 gives 1.5665 and stays free. Class 3 has
            // w = 1, so it always snaps to the nearest half: 0.7 becomes 0.5.
            double s = 4, o = 0.1665, w = 0.333;
            if (c == 1) s = 8;
            if (c == 2) s = 4 / std::numbers::pi;
            if (c == 3) s = 2, o = 0.5, w = 1.0;
            const double t = s * p + o;
            const double i = grid_index(t);
            return t - i < w ? i / s : p;
        }
        case 3:
        case 4: {
            // Rounds to the nearest multiple of π/4 or π/6: with snap 3, 1.0 / 0.7854 + 0.5 is
            // 1.77, index 1, so the result is 0.7854.
            const double step = std::numbers::pi / (snap == 3 ? 4 : 6);
            return grid_index(p / step + 0.5) * step;
        }
        default: return p;
    }
}

// The order matters: the handler first turns slider positions into parameters, snapping then
// alters the chosen one, and only after that is the node prepared, so that it is prepared from the
// snapped value.
void arb_setLasthitparams(gfunc* node, double* p1, double* p2, double* p3, short which, short snap, bool free) {
    if (!node) return;
    SendHandlerMessage(node, kMsgSetFromSliders, p1, p2, p3);
    const bool classFour = (which == 1 || which == 2) && node->rangeClass[which - 1] == 4;
    if (!free && !classFour && which >= 1 && which <= 3)
        node->params[which - 1] = snap_parameter(node->params[which - 1], snap, node->rangeClass[which - 1]);
    SendHandlerMessage(node, kMsgPrepare);
    const bool reachesWorld = (node->type == kF11 && node->id == 20) || (node->type == kF33 && node->id == 1) ||
                              (node->type == kF22 && node->id == 2);
    sfuncSystem* world = node->world ? node->world : gKorvaneWorld;
    if (reachesWorld && world) world->paramsChanged = 1;
}

// NaN is tested first because std::clamp would hand it back unchanged.
double settle_slider_value(double v) { return std::isnan(v) ? -1.0 : std::clamp(v, 0.0, 1.0); }

void read_slider_values(gfunc* node, double values[3]) {
    arb_getLasthitparams(node, &values[0], &values[1], &values[2]);
    // paramCount decides whether a parameter exists, not the −1.0 read above: settling would turn
    // that into 0.0.
    for (int k = 0; k < 3; ++k) values[k] = node && k < node->paramCount ? settle_slider_value(values[k]) : -1.0;
}

namespace {

struct ModeListRow {
    int16_t family, id, list;
};
constexpr ModeListRow kModeLists[] = {
        {kF11, 55, 1101}, {kF11, 56, 1102}, {kF21, 61, 2101}, {kF21, 62, 2102}, {kF21, 63, 2103},
        {kF24, 56, 2401}, {kF24, 58, 2402}, {kF31, 55, 3101}, {kF31, 57, 3102}, {kF31, 56, 3103},
        {kF32, 42, 3201}, {kF32, 14, 3202}, {kF33, 56, 3301}, {kF33, 55, 3302}, {kF33, 57, 3304},
        {kF34, 50, 3401}, {kF34, 49, 3402}, {kF34, 53, 3403}, {kF41, 9, 4101},  {kF42, 31, 4201},
        {kF43, 29, 4301}, {kF43, 30, 4302}, {kF44, 16, 4401}, {kF44, 17, 4402}, {kF44, 18, 4403},
};
constexpr int16_t kDefaultModeList = 1101;

}  // namespace

int16_t mode_list_of(int16_t family, int16_t id) {
    for (const ModeListRow& r : kModeLists)
        if (r.family == family && r.id == id) return r.list;
    return kDefaultModeList;
}

// The fallback 1101 is also a row of the table, so whatever mode_list_of returns is accepted here.
bool is_mode_list(int16_t list) {
    for (const ModeListRow& r : kModeLists)
        if (r.list == list) return true;
    return false;
}

namespace {

struct OptionRow {
    int16_t list;  // 0: item 73 hidden
    ParamSplit split;
};

struct OptionKindRow {
    int kind;
    OptionRow row;
};
constexpr OptionKindRow kOptionKinds[] = {
    {5, {2120, ParamSplit::kTwo}},  {2, {2124, ParamSplit::kNone}}, {4, {2222, ParamSplit::kNone}},
    {3, {1111, ParamSplit::kNone}}, {6, {2277, ParamSplit::kNone}},
};
constexpr int16_t kFamilyOptionList = 2121;  // the other kinds of family f21
struct OptionComponentRow {
    int16_t family, id;
    OptionRow row;
};
constexpr OptionComponentRow kOptionComponents[] = {
    {kF11, 8, {0, ParamSplit::kNone}},       {kF11, 56, {1103, ParamSplit::kThree}},
    {kF33, 0, {2223, ParamSplit::kNone}},    {kF33, 55, {3303, ParamSplit::kNone}},
    {kF43, 30, {4343, ParamSplit::kNone}},   {kF34, 53, {3404, ParamSplit::kNone}},
    {kF34, 51, {3410, ParamSplit::kNone}},   {kF34, 54, {3411, ParamSplit::kNone}},
};

// The option kind wins over the component: kind 4 gives 2222 whatever the node is. Family f21
// comes next, and the component table is searched last.
OptionRow option_list_of(int kind, int16_t family, int16_t id) {
    for (const OptionKindRow& k : kOptionKinds)
        if (k.kind == kind) return k.row;
    if (family == kF21) return {kFamilyOptionList, ParamSplit::kNone};
    for (const OptionComponentRow& r : kOptionComponents)
        if (r.family == family && r.id == id) return r.row;
    return {0, ParamSplit::kNone};
}

}  // namespace

bool is_panel_list(int16_t list) {
    // Zero must be refused before the searches, since the row for f11 id 8 holds 0 to hide the
    // item and would match.
    if (list == 0) return false;
    if (is_mode_list(list) || list == kFamilyOptionList) return true;
    for (const OptionKindRow& k : kOptionKinds)
        if (k.row.list == list) return true;
    for (const OptionComponentRow& r : kOptionComponents)
        if (r.row.list == list) return true;
    return false;
}

namespace {

int split_factor(ParamSplit s) { return s == ParamSplit::kTwo ? 2 : s == ParamSplit::kThree ? 3 : 1; }

ParamSplit split_of(const gfunc& node) {
    if (node.type == kF11 && node.id == 56) return ParamSplit::kThree;
    if (node.optionKind == 5) return ParamSplit::kTwo;
    return ParamSplit::kNone;
}

}  // namespace

PopUpSetup popup_setup(const gfunc& node, int16_t mode, int16_t option) {
    PopUpSetup s;
    s.mode = mode;
    s.option = option;
    if (node.modeListKind != 0) {
        // Kind 2 keeps its mode in componentFlag; other kinds keep it in parameter 1.
        s.mode = node.modeListKind == 2 ? int16_t(node.componentFlag) : sat_trunc_i16(node.params[0]);
        s.modeShown = true;
        s.modeList = mode_list_of(node.type, node.id);
    }
    if (node.optionKind != 0) {
        s.option = node.optionMode;
        const OptionRow row = option_list_of(node.optionKind, node.type, node.id);
        s.optionList = row.list;
        s.optionShown = row.list != 0;
        s.split = row.split;
        // A packed parameter replaces the mode and option read above. In threes, 7 is mode 2,
        // option 1.
        if (row.split != ParamSplit::kNone) {
            // Truncating division: −3 in twos is mode −1, option −1.
            const int k = split_factor(row.split);
            const int32_t p = sat_trunc_i32(node.params[0]);
            s.mode = int16_t(p / k);
            s.option = int16_t(p % k);
        }
    }
    return s;
}

bool write_popup(gfunc* node, short item, int16_t m, int16_t o) {
    if (!node || (item != 72 && item != 73)) return false;
    const ParamSplit split = split_of(*node);
    // The inverse of the division in popup_setup: in threes, mode 2 and option 1 give 7; in twos,
    // −1 and −1 give −3. Without a split the factor is 1 and the option is left out, so this is
    // the mode alone. The caller must pass both current values, as either item rewrites the whole
    // packed number.
    const double combined = double(split_factor(split)) * m + (split == ParamSplit::kNone ? 0 : o);
    if (item == 72) {
        if (node->modeListKind == 2)
            node->componentFlag = uint8_t(m);
        else
            node->params[0] = combined;
        return true;
    }
    node->optionMode = uint8_t(o);
    if (split != ParamSplit::kNone) node->params[0] = combined;
    // Sent after the option and the parameter are both stored, so the handler sees the new pair.
    SendHandlerMessage(node, kMsgOptionChanged);
    return true;
}

// A positive delta lowers the value: 0.75 with delta 256 becomes 0.5.
double wheel_slider_value(double value, long delta) { return std::clamp(value - double(delta) / 1024.0, 0.0, 1.0); }

/*
 * Looks up component rows by id and answers a node's messages from them: labels, slider mapping
 * and defaults. A lookup that finds no row falls back to the family's default row, so a handler
 * always has one to answer from. AnswerFromRow gives the generic answer first and then passes the
 * same message to the row's hook. Labels go into a buffer of the world, so each new label replaces
 * the last.
 */
#include "engine/core/component_row.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/handler_messages.h"
#include "engine/core/world.h"
#include "platform/pascal_string.h"

namespace {

// Binary search, so the rows must be sorted by ascending id. It can stop at the next higher id
// when one is absent, hence the equality test.
const ComponentRow* find_row(const FamilyTable& family, int16_t id) {
    const ComponentRow* end = family.rows + family.rowCount;
    const ComponentRow* row =
        std::lower_bound(family.rows, end, id, [](const ComponentRow& r, int16_t v) { return r.id < v; });
    return row != end && row->id == id ? row : nullptr;
}

double* slider_arg(short k, double* a, double* b, double* c) { return k == 0 ? a : k == 1 ? b : c; }

}  // namespace

bool family_has_id(const FamilyTable& family, int16_t id) {
    if (id == kHolderId) return family.holder != nullptr;
    return id >= 0 && id < family.idCount && find_row(family, id) != nullptr;
}

const ComponentRow& family_row(const FamilyTable& family, int16_t id) {
    if (id == kHolderId && family.holder) return *family.holder;
    if (id >= 0 && id < family.idCount) {
        if (const ComponentRow* row = find_row(family, id)) return *row;
    }
    // The table must hold a row for defaultId, since this result is dereferenced.
    return *find_row(family, family.defaultId);
}

void SetLabel(gfunc* node, const char* text) {
    sfuncSystem* world = node->world ? node->world : gKorvaneWorld;
    if (world) pstring_from_c(world->labelBuffer, text);
}

void AnswerFromRow(const ComponentRow& row, gfunc* node, short message, double* a, double* b, double* c) {
    switch (message) {
        case kMsgName:
            if (row.name) {
                SetLabel(node, row.name);
            } else {
                // Printing from the second character keeps the leading blank.
                char text[256] = " ";
                std::snprintf(text + 1, sizeof text - 1, "%s", row.evalName ? row.evalName : "");
                SetLabel(node, text);
            }
            break;
        case kMsgParam1:
        case kMsgParam2:
        case kMsgParam3: {
            // The message code doubles as the parameter index here.
            const ParamSpec& p = row.params[message];
            if (!p.label) break;
            SetLabel(node, p.label);
            if (a) *a = node->params[message];
            break;
        }
        case kMsgSetFromSliders:
            for (short k = 0; k < kParams; ++k) {
                const ParamSpec& p = row.params[k];
                const double* s = slider_arg(k, a, b, c);
                if (!p.label || !s) continue;
                // The slider is not clamped. With lo 1 and hi 10, slider 0.5 gives 5.5, stored as
                // 5 for an integer parameter; kMsgReadSliders then returns 4/9, not 0.5.
                double v = p.lo + *s * (p.hi - p.lo);
                node->params[k] = p.integer ? std::trunc(v) : v;
            }
            break;
        case kMsgReadSliders:
            for (short k = 0; k < kParams; ++k) {
                // This inverse mapping divides by the range, so a labelled parameter needs hi
                // different from lo.
                const ParamSpec& p = row.params[k];
                double* s = slider_arg(k, a, b, c);
                if (!p.label || !s) continue;
                *s = (node->params[k] - p.lo) / (p.hi - p.lo);
            }
            break;
        case kMsgDefaults: {
            double d[kParams];
            for (int k = 0; k < kParams; ++k) d[k] = row.params[k].label ? row.params[k].def : -1.0;
            Paraminit(node, d[0], d[1], d[2]);
            const DefaultsSpec& s = row.defaults;
            if (s.inputKind != kLeave) node->inputKind = static_cast<KindCode>(s.inputKind);
            if (s.outputKind != kLeave) node->outputKind = static_cast<KindCode>(s.outputKind);
            if (s.optionKind != kLeave) node->optionKind = static_cast<uint8_t>(s.optionKind);
            if (s.optionMode != kLeave) node->optionMode = static_cast<uint8_t>(s.optionMode);
            if (s.modeListKind != kLeave) node->modeListKind = static_cast<uint8_t>(s.modeListKind);
            if (s.componentFlag != kLeave) node->componentFlag = static_cast<uint8_t>(s.componentFlag);
            if (s.lockMask != kLeave) node->lockMask = static_cast<uint16_t>(s.lockMask);
            // The row can only set this mark; false leaves the node's value, as a zero range class
            // does below.
            if (s.rareMutation) node->rareMutation = 1;
            for (int k = 0; k < kParams; ++k)
                if (s.rangeClass[k]) node->rangeClass[k] = s.rangeClass[k];
            break;
        }
        default:
            break;
    }
    // Runs last and for every message, including those the switch ignores, so a hook can replace
    // the generic answer.
    if (row.hook) row.hook(node, message, a, b, c);
}

void neutral_eval(gfunc* node, short lane) {
    // A lane outside the range returns before the array is indexed.
    if (lane < 0 || lane >= kLanes) return;
    for (auto& out : node->lanes[lane].outputs)
        for (double& v : out) v = 0.0;
}

void ignore_messages(gfunc*, short, double*, double*, double*) {}

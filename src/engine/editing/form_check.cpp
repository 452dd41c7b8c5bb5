/*
 * Repairs a file-form tree in three steps: the two counts, then the family codes, then the fields
 * of each record. The counts come first because the loops index nodes by them. A refused block may
 * already have its counts clamped, but its records are unchanged.
 */
#include "engine/editing/form_check.h"

#include <algorithm>
#include <string>

#include "engine/core/family_shape.h"
#include "engine/core/pm_input.h"
#include "platform/error_report.h"

namespace {

constexpr int kMaxFormLevel = 13;

template <typename T>
int clamp_into(T& value, int lo, int hi) {
    // Reports 1 only when the clamp altered the value, so results can be summed: a count of 40
    // becomes 32 and adds one repair.
    const T was = value;
    value = static_cast<T>(std::clamp<int>(value, lo, hi));
    return value != was ? 1 : 0;
}

}  // namespace

int check_filesmalltree(filesmalltree* form) {
    int repairs = clamp_into(form->count, 0, kMaxNodes);
    repairs += clamp_into(form->keyCount, 0, kMaxKeys);
    for (int k = 0; k < form->count; ++k) {
        if (!is_known_family(form->nodes[k].type)) {
            KV_report_error("The tree cannot be read: node " + std::to_string(k) + " has the family code " +
                            std::to_string(form->nodes[k].type) + ", which names no component family.");
            return kFormRefused;
        }
    }
    for (int k = 0; k < form->count; ++k) {
        filegfunc& rec = form->nodes[k];
        for (int16_t& s : rec.selectors) {
            if (s < 0 || s > kSelectorLast) {
                s = 0;
                ++repairs;
            }
        }
        if (rec.id != kHolderId) repairs += clamp_into(rec.slot, 0, kPMInputs - 1);
        repairs += clamp_into(rec.level, 0, kMaxFormLevel);
        if (rec.level == 0) continue;  // level 0 reads master inputs: its references are never followed
        for (int16_t& f : rec.fathers) {
            if (f < 0) continue;
            const short index = findindexbyuniqid(form->nodes, form->count, f);
            // Rejecting index k as well stops a record from being its own father, and links that
            // only point backwards cannot form a cycle.
            if (index < 0 || index >= k) {
                f = -1;
                ++repairs;
            }
        }
    }
    return repairs;
}

/*
 * Edits the keyframe list, whose data lies in two places: camera and palette in the world's
 * animation record, parameter triples in the nodes of the trees. An operation on whole keys
 * changes the record and then sends a visitor through the nodes, with the key indexes or counts
 * passed in a small struct. The shift visitors work with the key count from before the move, so
 * set_key_count comes after them. Appending likewise writes the slot past the end first and counts
 * it afterwards.
 */
#include "engine/animation/keyframe_store.h"

#include <algorithm>

#include "colour/vector_helpers.h"
#include "engine/animation/camera_path.h"
#include "engine/core/handler_messages.h"
#include "engine/core/registry.h"
#include "engine/core/shared_labels.h"
#include "engine/core/tree_traversal.h"
#include "engine/core/world.h"

namespace {

bool valid_key(int k) { return k >= 0 && k < kMaxKeys; }

// Triple indexes clamped into the 16 a node holds.
int key_limit(int count) { return std::clamp(count, 0, kMaxKeys); }

// Leaves the node count and the triples alone; a caller that stores a full key sets them as well.
void write_view(sfuncSystem* world, short k) {
    Keyframe& key = world->anim.keys[k];
    key.used = 1;
    store_camera(&key, view_camera(world));
    key.palette = world->tables.palette;
}

// The count is held twice, in the animation record and in the world, and both must agree.
void set_key_count(sfuncSystem* world, int count) {
    world->anim.keyCount = static_cast<int16_t>(count);
    world->keyCount = static_cast<int16_t>(count);
}

}  // namespace

void Anim_Init(AnimationRecord* anim) {
    anim->keyCount = 0;
    for (Keyframe& key : anim->keys) key.used = 0;
    for (AccessPix& icon : anim->icons) icon.base = nullptr;
    anim->firstVisibleKey = 0;
    anim->mode = 1;
    anim->straightPath = 0;
    anim->constantSpeed = 0;
    anim->easing = 0;
    anim->follow = 0;
    anim->frameCount = 600;
    anim->frameRate = 25.0;
}

short Anim_Write_KeyFrameView(sfuncSystem* world, short k) {
    if (!valid_key(k)) return 0;
    write_view(world, k);
    return 1;
}

short Anim_Write_KeyFrame(sfuncSystem* world, short k) {
    // Only the slot range is checked, not the key count, which lets Anim_Add_KeyFrame write the
    // slot just past the last key.
    if (!valid_key(k)) return 0;
    write_view(world, k);
    KeyIndexData data{k, 0};
    arb_TraverseAll(world, Anim_TP_setkeyparam, &data);
    world->anim.keys[k].nodeCount = data.counter;
    return 1;
}

short Anim_Add_KeyFrame(sfuncSystem* world) {
    const int count = world->anim.keyCount;
    if (count < 0 || count >= kMaxKeys) return 0;
    Anim_Write_KeyFrame(world, static_cast<short>(count));
    set_key_count(world, count + 1);
    return 1;
}

short Anim_insert_KeyFrame(sfuncSystem* world, short k, short descend) {
    AnimationRecord& anim = world->anim;
    const int count = anim.keyCount;
    if (count < 0 || count >= kMaxKeys || k < 0 || k > count) return 0;
    // From the top down, so no key is overwritten before it has moved: with 3 keys and k 1, key 2
    // goes to 3, then key 1 to 2. The count below 16 keeps j + 1 inside the array.
    for (int j = count - 1; j >= k; --j) anim.keys[j + 1] = anim.keys[j];
    KeyShiftData data{k, static_cast<int16_t>(count)};
    if (descend)
        arb_TraverseAll(world, Anim_TP_insertKFparam, &data);
    else
        arb_TraverseST(world, Anim_TP_insertKFparam, &data);
    set_key_count(world, count + 1);
    return 1;
}

short Anim_delete_KeyFrame(sfuncSystem* world, short k) {
    AnimationRecord& anim = world->anim;
    const int count = anim.keyCount;
    if (count < 1 || count > kMaxKeys || k < 0 || k >= count) return 0;
    // From the bottom up, the reverse of an insertion: each key lands in a slot whose content has
    // already moved or is being deleted.
    for (int j = k + 1; j < count; ++j) anim.keys[j - 1] = anim.keys[j];
    KeyShiftData data{k, static_cast<int16_t>(count)};
    arb_TraverseAll(world, Anim_TP_deleteKFparam, &data);
    anim.keys[count - 1].used = 0;
    set_key_count(world, count - 1);
    return 1;
}

short Anim_GuessNext_KeyFrame(sfuncSystem* world) {
    AnimationRecord& anim = world->anim;
    const int before = anim.keyCount;
    if (!Anim_Add_KeyFrame(world)) return 0;
    const int n = anim.keyCount;
    // Two keys before the call give a plain copy of the current state;
    // from three on, the new key continues the last two.
    if (before >= 3) {
        // With 3 keys before the call n is 4, so keys 1 and 2 are continued into key 3: centres 1
        // and 3 give 5. Half widths 4 and 1 give −2, which is stored as it is and raised to the
        // floor when key_camera reads it.
        const Keyframe &a = anim.keys[n - 3], &b = anim.keys[n - 2];
        Keyframe& next = anim.keys[n - 1];
        next.centreX = 2 * b.centreX - a.centreX;
        next.centreY = 2 * b.centreY - a.centreY;
        next.halfWidth = 2 * b.halfWidth - a.halfWidth;
        next.nodeCount = b.nodeCount;
        next.palette = b.palette;
        GuessNextData data{static_cast<int16_t>(n - 3), static_cast<int16_t>(n - 2)};
        arb_TraverseAll(world, Anim_TP_GuessNext, &data);
    }
    world->paramsChanged = 1;
    return 1;
}

short Anim_ResampleKey(sfuncSystem* world, smalltree* tree) {
    AnimationRecord& anim = world->anim;
    const int w = anim.keyCount, t = tree->keyCount;
    if (!valid_key_count(w) || !valid_key_count(t)) return 0;
    if (t > w) {
        int count = w;
        if (count == 0) {
            // No last keyframe to copy: the first one is the current state of
            // the view and of the main tree's nodes.
            write_view(world, 0);
            KeyIndexData first{0, 0};
            arb_TraverseST(world, Anim_TP_setkeyparam, &first);
            anim.keys[0].nodeCount = first.counter;
            count = 1;
        }
        // Inserting at the last key moves its triple up one and leaves the original in place,
        // which duplicates it. From 2 keys to 4, keys 2 and 3 become copies of key 1.
        for (; count < t; ++count) {
            anim.keys[count] = anim.keys[count - 1];
            KeyShiftData data{static_cast<int16_t>(count - 1), static_cast<int16_t>(count)};
            arb_TraverseST(world, Anim_TP_insertKFparam, &data);
        }
        set_key_count(world, t);
    } else if (t < w) {
        KeyResampleData data{static_cast<int16_t>(t), static_cast<int16_t>(w)};
        arb_TraverseAll(tree, Anim_TP_resampleKFparam, &data);
        tree->keyCount = static_cast<int16_t>(w);
    }
    // With no keys the upper limit would be −1, below the lower one, which std::clamp does not
    // allow; hence the inner max.
    anim.currentKey = static_cast<int16_t>(std::clamp<int>(anim.currentKey, 0, std::max(anim.keyCount - 1, 0)));
    return 1;
}

// Works through the slider form: the candidates are put into a copy of the node, read as slider
// positions, limited to 0..1 and converted back to parameters.
void func_limitparam(gfunc* node, double* p1, double* p2, double* p3) {
    const uint32_t facts = component_facts(node->type, node->id);
    if (facts & kFactKeyframeUnlimited) return;
    bool exempt[kParams] = {(facts & kFactKeyframeFree1) != 0, (facts & kFactKeyframeFree2) != 0,
                            (facts & kFactKeyframeFree3) != 0};
    // Every message goes to a copy: the node itself is never changed.
    gfunc copy = *node;
    sfuncSystem* world = node->world ? node->world : gKorvaneWorld;
    for (short k = 0; k < kParams; ++k) {
        // Cleared first: a parameter without a label must not inherit the one before.
        if (world) world->labelBuffer[0] = 0;
        double shown = 0;
        // What counts here is the label left in the world's shared buffer, which marks a phase
        // parameter; the value shown is not used.
        SendHandlerMessage(&copy, static_cast<short>(kMsgParam1 + k), &shown);
        if (world && myequalstring(world->labelBuffer, kPhaseString.p())) exempt[k] = true;
    }
    copy.params[0] = *p1;
    copy.params[1] = *p2;
    copy.params[2] = *p3;
    double s[kParams] = {0, 0, 0};
    SendHandlerMessage(&copy, kMsgReadSliders, &s[0], &s[1], &s[2]);
    for (int k = 0; k < kParams; ++k) {
        if (exempt[k]) continue;
        s[k] = s[k] > 1 ? 1 : s[k] > 0 ? s[k] : 0;  // NaN becomes 0
    }
    // Exempt sliders go back as they were read, since the message takes all three at once.
    SendHandlerMessage(&copy, kMsgSetFromSliders, &s[0], &s[1], &s[2]);
    *p1 = copy.params[0];
    *p2 = copy.params[1];
    *p3 = copy.params[2];
}

int Anim_TP_setkeyparam(smalltree*, gfunc* node, void* data) {
    auto* d = static_cast<KeyIndexData*>(data);
    if (node->paramCount == 0 || !valid_key(d->k)) return 0;
    for (int j = 0; j < kParams; ++j) node->keyParams[d->k][j] = node->params[j];
    ++d->counter;
    return 0;
}

int Anim_TP_getkeyparam(smalltree*, gfunc* node, void* data) {
    const auto* d = static_cast<const KeyIndexData*>(data);
    if (node->paramCount == 0 || !valid_key(d->k)) return 0;
    for (int j = 0; j < kParams; ++j)
        if (!(node->lockMask & (1u << j))) node->params[j] = node->keyParams[d->k][j];
    return 0;
}

int Anim_TP_insertKFparam(smalltree*, gfunc* node, void* data) {
    const auto* d = static_cast<const KeyShiftData*>(data);
    if (node->paramCount == 0) return 0;
    // Triple 16 does not exist: the last triple that may move is 14.
    const int last = std::min<int>(d->count, kMaxKeys - 1) - 1;
    // Downwards for the same reason as the keyframes in Anim_insert_KeyFrame; the triple at the
    // index keeps its old values.
    for (int j = last; j >= std::max<int>(d->index, 0); --j)
        for (int p = 0; p < kParams; ++p) node->keyParams[j + 1][p] = node->keyParams[j][p];
    return 0;
}

int Anim_TP_deleteKFparam(smalltree*, gfunc* node, void* data) {
    const auto* d = static_cast<const KeyShiftData*>(data);
    if (node->paramCount == 0) return 0;
    const int count = key_limit(d->count);
    // Triple count − 1 keeps its old values; it lies past the new end.
    for (int j = std::max<int>(d->index, 0) + 1; j < count; ++j)
        for (int p = 0; p < kParams; ++p) node->keyParams[j - 1][p] = node->keyParams[j][p];
    return 0;
}

int Anim_TP_resampleKFparam(smalltree*, gfunc* node, void* data) {
    const auto* d = static_cast<const KeyResampleData*>(data);
    if (node->paramCount == 0) return 0;
    const int from = key_limit(d->oldCount), to = key_limit(d->newCount);
    // A single key has no course to resample, so its values are repeated.
    if (from == 1 && to > 1) {
        for (int j = 1; j < to; ++j)
            for (int p = 0; p < kParams; ++p) node->keyParams[j][p] = node->keyParams[0][p];
        return 0;
    }
    for (int p = 0; p < kParams; ++p) {
        if (from < 1 || to < 1) continue;
        // Triples are stored key by key, so each parameter is first gathered into a row of its
        // own.
        double values[kMaxKeys], resampled[kMaxKeys];
        for (int j = 0; j < from; ++j) values[j] = node->keyParams[j][p];
        dvector_resample(values, resampled, from, to);
        for (int j = 0; j < to; ++j) node->keyParams[j][p] = resampled[j];
    }
    return 0;
}

int Anim_TP_GuessNext(smalltree*, gfunc* node, void* data) {
    const auto* d = static_cast<const GuessNextData*>(data);
    if (node->paramCount == 0 || !valid_key(d->first) || !valid_key(d->second) || !valid_key(d->second + 1)) return 0;
    const double* a = node->keyParams[d->first];
    const double* b = node->keyParams[d->second];
    double v[kParams];
    // Continues the line through the last two keys: 0.2 and 0.5 give 0.8. func_limitparam then
    // pulls back what leaves the slider range.
    for (int p = 0; p < kParams; ++p) v[p] = 2 * b[p] - a[p];
    func_limitparam(node, &v[0], &v[1], &v[2]);
    for (int p = 0; p < kParams; ++p) node->keyParams[d->second + 1][p] = v[p];
    return 0;
}

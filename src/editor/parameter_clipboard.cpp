/*
 * Copies and pastes a world's parameters by walking its tree with a visitor that moves a cursor
 * through the clipboard's triples, so values meet their nodes by position alone.
 */
#include "editor/parameter_clipboard.h"

#include "engine/core/tree_traversal.h"
#include "engine/core/world.h"

ParameterClipboard& parameter_clipboard() {
    static ParameterClipboard clipboard;
    return clipboard;
}

void KVarb_CopyParameters(sfuncSystem* w, ParameterClipboard& c) {
    if (!w) return;
    ParamList list{c.triples, 0, kParamListMax};
    arb_TraverseAll(w, arb_TP_getcurparams, &list);
    c.count = uint16_t(list.index < kParamListMax ? list.index : kParamListMax);
    c.centreX = (w->viewX0 + w->viewX1) / 2;
    c.centreY = (w->viewY0 + w->viewY1) / 2;
    // The half width comes from x alone. A view of x 0..4 and y 0..2 stores centre (2, 1) and half
    // width 2, and pastes back as y −1..3.
    c.halfWidth = (w->viewX1 - w->viewX0) / 2;
    c.palette = w->tables.palette;
    c.filled = 1;
}

int KVarb_PasteParameters(sfuncSystem* w, const ParameterClipboard& c, bool keepView) {
    if (!w || c.filled == 0) return 0;
    // The visitor only reads the triples.
    ParamList list{const_cast<double (*)[kParams]>(c.triples), 0, int16_t(c.count)};
    arb_TraverseAll(w, arb_TP_setcurparams, &list);
    if (!keepView) {
        w->viewX0 = c.centreX - c.halfWidth, w->viewX1 = c.centreX + c.halfWidth;
        w->viewY0 = c.centreY - c.halfWidth, w->viewY1 = c.centreY + c.halfWidth;
    }
    w->tables.palette = c.palette;
    // Both flags are raised even when the view is kept.
    w->paramsChanged = 1;
    w->structureChanged = 1;
    return 1;
}

// Whether the mouse button is still down, for the tree view's hold-to-pick
// pop-ups: the pending events are handled first, so a press whose release
// is already queued counts as released.
#pragma once

bool tree_view_button_held();

// The one check of an untrusted tree file form, shared by the rebuild of the
// live tree and the tree-file readers: it repairs what can be repaired in
// place and refuses what cannot, before any live tree changes.
#pragma once

#include "engine/core/tree_file_record.h"

inline constexpr int kFormRefused = -1;

// Brings the block within the limits a live tree can hold: node count into
// 0..32 and key count into 0..16; selectors outside 0..17 become 0; picture
// slots of non-holders into 0..7;
// levels above 13 become 13 (the editor lays out 14 rows); a father reference of a record above level 0
// that names no record, or a record that is not an earlier one, becomes −1.
// Each change counts as one repair. A record (below the node count) whose
// family the registry cannot bind refuses the whole block: the error names
// the record (KV_report_error). Returns the repairs, or kFormRefused.
int check_filesmalltree(filesmalltree* form);

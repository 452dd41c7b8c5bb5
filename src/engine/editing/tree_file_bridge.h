// The bridge between a live tree (links are node pointers) and its flat file
// form (links are unique ids): structural edits, structural undo and the
// deep copy of a world go through it.
#pragma once

#include "engine/core/tree.h"
#include "engine/core/tree_file_record.h"

// Unique ids at and above this mark records an edit created: the rebuild
// keeps their binding's default parameters, keyframes and option mode.
inline constexpr int16_t kFirstNewUid = 76;

// The output-row record index of the form (byte 14225): the smallest node
// index above 0 whose level is the tree's output level, else 0.
uint8_t form_output_row_index(const smalltree* tree);

// Live to file form: renumbers the tree's unique ids to indexes, clears its
// layout-changed flag and fills every field of the form ("Main" as name,
// version 23). The form is cleared first, so reserved bytes are 0.
void arb_2_farb(smalltree* tree, filesmalltree* form, short keyCount);

// File form to live. The form is untrusted: it is checked first (see
// form_check.h) on a copy, and a refused form leaves the tree unchanged.
// Every one of the 32 node slots releases its component's memory and work
// area before the nodes are rebound. Inner trees are left null (the caller
// attaches them by slot); the version argument is not read. Returns the
// number of repairs made (0 for a sound form) or kFormRefused.
int arb_rebuild(const filesmalltree* form, smalltree* tree, short version);

// What differs between rebuilding for an edit and reading a file of a given
// version. Edits keep the option byte always and the option mode of records
// below kFirstNewUid; files keep both only from version 23 on (older files
// read option mode 0 and leave the option byte as it was), and read
// component id 63 as the holder up to version 18.
enum class FormSource { Edit, File };

// The one rebuild behind arb_rebuild and the file readers, with the same
// check, result and guarantees as arb_rebuild.
int rebuild_from_form(const filesmalltree* form, smalltree* tree, short version, FormSource source);

// The check rebuild_from_form makes, on the form in place (old holder ids
// converted for files, then check_filesmalltree): the repairs or
// kFormRefused. Readers that must refuse before changing anything call it
// on a copy first.
int check_form_for_rebuild(filesmalltree* form, short version, FormSource source);

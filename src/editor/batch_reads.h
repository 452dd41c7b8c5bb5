// What a batch reads, gathered before it writes anything: a picture or
// movie written for one document of a batch must not replace a file that a
// later document of the same batch reads.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class RunNames;

// Adds to the run each document at those paths and what its render reads,
// each document read as the batch reads it (a moved input searched for,
// nothing asked, its sound file when the preferences load one) into a
// world of its own: the document shown stays as it is. A document that
// cannot be read adds only itself (the batch will not render it).
// `next` is asked before each document, by its index: false stops there,
// and so does this (false).
bool run_reads_batch(RunNames* names, const std::vector<std::string>& documents,
                     const std::function<bool(size_t)>& next);

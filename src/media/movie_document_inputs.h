// Connects the document reader's picture/movie input slots to the movie
// layer: which input files are movies or numbered picture lists, and how one
// is opened into a slot.
#pragma once

// Installs the document reader's movie hooks (done by InitMovieToolbox).
void install_movie_document_inputs();

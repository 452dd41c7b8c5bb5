// What opening a document left out or mended (a picture input or the sound
// file skipped, a damaged part repaired) is told in a message box beside
// the document's window, once the window shows the document. The box holds
// nothing up: the window goes on answering and OK (or its close box) ends
// it. One at a time: a later document's notice replaces an earlier one.
#pragma once

#include <string>

// Installs the notice as the document window's way of telling it.
void install_open_notice();

// The text of the notice shown now (empty when none), for the probe.
const std::string& open_notice_shown();

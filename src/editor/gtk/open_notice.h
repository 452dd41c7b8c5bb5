// What opening a document left out or mended (a picture input or the sound
// file skipped, a damaged part repaired) is told in the program's alert,
// once the window shows the document (its help line says it too).
#pragma once

#include <string>

// Installs the notice as the document window's way of telling it.
void install_open_notice();

// The text of the notice shown now (empty when none), for the probe.
const std::string& open_notice_shown();

// "Save the changes?" before a changed document closes: the save-question
// box of the installed message boxes (layout 1057).
#pragma once

#include <string>

#include "editor/document_window.h"

// Save (its button or Return), Don't Save, or Cancel (its button, Escape,
// the close box, or a box that cannot be asked).
SaveAnswer ask_save_question(const std::string& documentName);

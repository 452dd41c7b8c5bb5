// "Save the changes?" as a GTK message box: Save, Don't Save, Cancel.
#pragma once

#include <string>

#include "editor/document_window.h"

// Escape and the close box answer Cancel.
SaveAnswer ask_save_question(const std::string& documentName);

/*
 * Asks the save question in its box and maps the number returned: 1 is Save, 0 is Don't Save,
 * anything else is Cancel.
 */
#include "editor/gtk/save_question.h"

#include "platform/mac_roman.h"
#include "platform/message_boxes.h"

SaveAnswer ask_save_question(const std::string& documentName) {
    switch (do_saveask_text(kSaveAskLayout,
                            "Save the changes to \u201c" + visible_name(documentName) + "\u201d before closing?")) {
    case 1: return SaveAnswer::kSave;
    case 0: return SaveAnswer::kDontSave;
    default: return SaveAnswer::kCancel;
    }
}

#include "editor/gtk/save_question.h"

#include "platform/mac_roman.h"
#include "platform/message_boxes.h"

SaveAnswer ask_save_question(const std::string& documentName) {
    unsigned char text[256];
    HFS_2_PSTRING("Save the changes to \u201c" + documentName + "\u201d before closing?", text);
    switch (do_saveask_dlog(kSaveAskLayout, text)) {
    case 1: return SaveAnswer::kSave;
    case 0: return SaveAnswer::kDontSave;
    default: return SaveAnswer::kCancel;
    }
}

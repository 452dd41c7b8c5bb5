/*
 * Routes a command to an application-wide action or to the current document's callback, and works
 * out which menu items are enabled. DoGeneralCommand offers each command to
 * keep_command_for_after_render first, then compares codes in turn and forwards what is left to
 * gCurDoc. AdjustMenu collects the state with current_menu_facts and passes it to menu_flags,
 * which reads no globals and so can be evaluated for any set of facts. The function pointers start
 * null and are tested before use.
 */
#include "editor/editor_commands.h"

#include "editor/anim_commands.h"
#include "editor/editor_menus.h"
#include "editor/parameter_clipboard.h"
#include "editor/view_render.h"
#include "engine/core/world.h"
#include "engine/editing/editor_services.h"
#include "platform/app_infos.h"
#include "platform/four_char_code.h"
#include "ui/toolkit/cursors.h"
#include "ui/toolkit/program_messages.h"
#include "ui/toolkit/twindow.h"
#include "ui/toolkit/window_host.h"

EditorClipboards gEditorClipboards;
Edoc* (*gMakeDocumentWindow)(bool show) = nullptr;
void (*gEndEventLoop)() = nullptr;
void (*gShowSplash)(int seconds) = nullptr;

namespace {

constexpr int32_t cmd(const char (&code)[5]) { return int32_t(fourcc(code)); }
constexpr int kAboutSeconds = 25;

// Answers 0 without a document or callback, which the caller cannot tell from a callback that
// answered 0.
int32_t forward(int32_t command, void* data) {
    if (!gCurDoc || !gCurDoc->callback) return 0;
    return gCurDoc->callback(gCurDoc, command, static_cast<char*>(data));
}

void new_window(void* data) {
    if (!gMakeDocumentWindow) return;
    // Null data asks for a shown window, anything else for a hidden one. If none could be made,
    // the former gCurDoc stays current.
    if (Edoc* w = gMakeDocumentWindow(data == nullptr)) gCurDoc = w;
}

}  // namespace

int32_t DoGeneralCommand(int32_t command, void* data) {
    // While a render of the window takes events, a command stops it and runs after it.
    if (keep_command_for_after_render(command, data, true)) return 0;
    if (command == cmd("new ")) {
        new_window(data);
        return 0;
    }
    // The place of the space makes this a different code from the one above: here an open document
    // gets the command, and a window is made only when there is none.
    if (command == cmd(" new")) {
        if (gCurDoc) return forward(command, data);
        new_window(data);
        return 0;
    }
    if (command == kCommandNewDocument) {
        if (!gCurDoc) new_window(nullptr);
        return 0;
    }
    if (command == 504) {
        // The document's answer is dropped, so the caller gets 0 whatever it was.
        forward(command, data);
        return 0;
    }
    if (command == cmd("quit")) {
        // Any answer but 0 from App_CloseAllDoc leaves the event loop running.
        if (App_CloseAllDoc() == 0 && gEndEventLoop) gEndEventLoop();
        return 0;
    }
    if (command == cmd("abou")) {
        if (gShowSplash) gShowSplash(kAboutSeconds);
        return 0;
    }
    if (command == cmd("madj")) {
        // The data must point to a 16-bit menu number.
        if (data) AdjustMenu(*static_cast<int16_t*>(data));
        return 0;
    }
    if (command == cmd("XPdr")) {
        // The document receives a different code here, and the caller's data is not passed on.
        if (gCurDoc && gCurDoc->callback) gCurDoc->callback(gCurDoc, cmd("rd44"), nullptr);
        return 0;
    }
    // Swallowed here so that it does not fall through to the document.
    if (command == cmd("StoP")) return 0;
    return forward(command, data);
}

std::vector<MenuFlag> menu_flags(int16_t menu, const MenuFacts& f) {
    const bool doc = f.document;
    switch (menu) {
    case kFileMenu:
        // Compiled export needs a document, and either a compiled tree open for editing or no
        // embedded ones.
        return {{cmd(" new"), true},
                {cmd("open"), doc},
                {cmd("save"), doc},
                {cmd("sava"), doc},
                {1191, doc},
                {cmd("rndr"), doc},
                {cmd("rndM"), doc},
                {cmd("sndF"), doc && f.soundTree},
                {cmd("svtr"), doc && f.sequeloInstalled},
                {cmd("svqu"), doc && f.lumivexInstalled},
                {cmd("svCT"), doc && (f.compiledTreeInEdit || f.embeddedCompiledTrees == 0)}};
    case kEditMenu:
        // With 3 keys, 1167 is enabled since it needs two, and 1168 only while the current key is
        // 2, the last one counting from 0. An open compiled tree enables paste even when the
        // parameter clipboard is empty.
        return {{cmd("undo"), f.undoKind != 0},
                {cmd("cut "), doc},
                {cmd("copy"), doc},
                {cmd("past"), (doc && f.scrapFilled) || f.compiledTreeInEdit},
                {cmd("clea"), false},
                {1165, f.keyCount > 0},
                {1166, f.cameraEntries > 0},
                {1167, f.keyCount >= 2},
                {1168, f.keyCount > 0 && f.currentKey == f.keyCount - 1},
                {1169, doc},
                {1171, doc},
                {kChangeFamilyCommand, doc},
                {kLockAllCommand, doc},
                {kUnlockAllCommand, doc},
                {kReconnectCommand, doc}};
    case kAnimationMenu:
        return {{cmd("rply"), doc}, {cmd("flpl"), doc}, {cmd("an63"), doc}, {cmd("o130"), doc}, {cmd("o131"), doc},
                {kDeleteAllKeys, f.keyCount > 0}};
    default:
        return {};
    }
}

MenuFacts current_menu_facts() {
    MenuFacts f;
    f.document = gCurDoc != nullptr;
    f.sequeloInstalled = OutsideProgramInstalled(fourcc("VudI"));
    f.lumivexInstalled = OutsideProgramInstalled(fourcc("lmVx"));
    f.undoKind = gUndofilled;
    f.scrapFilled = parameter_clipboard().filled != 0;
    f.compiledTreeInEdit = compiled_tree_open_for_editing();
    f.cameraEntries = gEditorClipboards.cameraEntries;
    // Without a world these facts keep their defaults of zero and false, which disables the
    // commands that depend on keys.
    if (const sfuncSystem* w = gKorvaneWorld) {
        f.embeddedCompiledTrees = w->compiledCount;
        f.keyCount = w->anim.keyCount;
        f.soundTree = w->soundMode == 1;
        f.currentKey = w->anim.currentKey;
    }
    return f;
}

void AdjustMenu(int16_t menu) {
    DChangeCursor(0);
    for (const MenuFlag& flag : menu_flags(menu, current_menu_facts())) gMenu.UpdateMenuFlag(flag.command, flag.enabled);
}

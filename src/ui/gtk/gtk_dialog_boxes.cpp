/*
 * Shows each message box through the toolkit's own layouts, and through the plain GTK box when the
 * layout runner answers with a negative number. Every request passes through one helper that moves
 * it to the main thread and blocks the caller until it is done. That is why the tasks can capture
 * arguments and results by reference. The boxes must be constructed on the thread that runs the
 * GTK main loop, since the constructor records it.
 */
#include "ui/gtk/gtk_dialog_boxes.h"

#include <glib.h>

#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/gtk/gtk_message_boxes.h"
#include "ui/toolkit/message_dialogs.h"

namespace {

std::thread::id gMainThread;

// Runs the task on the main thread: at once there, otherwise from the main
// loop while this thread waits for it to finish.
void on_main_thread(const std::function<void()>& task) {
    if (std::this_thread::get_id() == gMainThread) return task();
    // Lives on the waiting thread's stack, so this function must not return before the callback
    // has finished with it.
    struct Call {
        const std::function<void()>* task = nullptr;
        std::mutex lock;
        std::condition_variable finished;
        bool done = false;
    } call;
    call.task = &task;
    g_main_context_invoke(
        nullptr,
        [](gpointer p) -> gboolean {
            auto* c = static_cast<Call*>(p);
            (*c->task)();
            // Notifying under the lock keeps the waiter from returning, and so destroying the
            // condition variable, before notify_one is through. The done flag covers a task that
            // finishes before the wait begins.
            std::lock_guard<std::mutex> hold(c->lock);
            c->done = true;
            c->finished.notify_one();
            return G_SOURCE_REMOVE;
        },
        &call);
    std::unique_lock<std::mutex> hold(call.lock);
    call.finished.wait(hold, [&] { return call.done; });
}

void say_unreadable(short layout, const std::string& text) {
    std::fprintf(stderr, "korvane: the box of layout %d cannot be shown: %s\n", int(layout), text.c_str());
}


}  // namespace

DialogMessageBoxes::DialogMessageBoxes() { gMainThread = std::this_thread::get_id(); }

void DialogMessageBoxes::alert(short layout, const std::string& text) {
    on_main_thread([&] {
        if (run_alert_box(layout, &text) >= 0) return;
        say_unreadable(layout, text);
        GtkMessageBoxes().alert(layout, text);
    });
}

void DialogMessageBoxes::layoutAlert(short layout) {
    on_main_thread([&] {
        // A null text, unlike an empty one, tells the runner that no text was given.
        if (run_alert_box(layout, nullptr) >= 0) return;
        say_unreadable(layout, std::string());
        GtkMessageBoxes().alert(layout, std::string());
    });
}

bool DialogMessageBoxes::warning(short layout, const std::string& text, bool withCancel) {
    bool ok = false;
    on_main_thread([&] {
        const int answer = run_warning_box(layout, &text, withCancel);
        if (answer >= 0) {
            // Only 1 is a yes: 0 returns false, while -1 goes on to the plain box.
            ok = answer == 1;
            return;
        }
        say_unreadable(layout, text);
        ok = GtkMessageBoxes().warning(layout, text, withCancel);
    });
    return ok;
}

int DialogMessageBoxes::saveQuestion(short layout, const std::string* text) {
    int answer = 2;
    on_main_thread([&] {
        answer = run_saveask_box(layout, text);
        if (answer >= 0) return;
        say_unreadable(layout, text ? *text : std::string());
        answer = GtkMessageBoxes().saveQuestion(layout, text);
    });
    return answer;
}

void ui_gtk_install_message_boxes() {
    // Static, so the installed pointer stays valid, and the first call's thread is the one
    // recorded.
    static DialogMessageBoxes boxes;
    SetMessageBoxes(&boxes);
}

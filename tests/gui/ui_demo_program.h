// The demo program run for the GUI tests: started on the test's X server,
// its demo window awaited, and the lines it prints read back ("values",
// "popups", "command" …), each parsed into its key=value words.
#pragma once

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "test_paths.h"
#include "window_acts.h"
#include "xtest_input.h"

// The demo's command line: the program on its demo layout and the
// checkout's resources, ended by a null for g_spawn.
struct UiDemoCommand {
    std::vector<std::string> words{KORVANE_UI_DEMO_BINARY, std::string(KORVANE_SOURCE_DIR) + "/tools/demo/demo.layout.txt",
                                   std::string(KORVANE_SOURCE_DIR) + "/resources"};
    std::vector<char*> argv;
    UiDemoCommand() {
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
    }
};

class UiDemoProgram : public ::testing::Test {
protected:
    // Starts the demo on its demo layout and waits for its window (its
    // content at (60, 60)) to stand.
    void startDemo() {
        UiDemoCommand command;
        ASSERT_TRUE(g_spawn_async_with_pipes(nullptr, command.argv.data(), nullptr, G_SPAWN_DO_NOT_REAP_CHILD,
                                             nullptr, nullptr, &pid_, nullptr, &out_, nullptr, nullptr));
        ASSERT_TRUE(pump_until([] { return screen_pixel(65, 65) == 0xC8C8C8u; }));
        Stand seen;
        ASSERT_TRUE(wait_until_stands(window_over(65, 65, "the demo's window"), &seen));
    }
    void TearDown() override {
        if (pid_) kill(pid_, SIGTERM);
        int status = 0;
        if (pid_) waitpid(pid_, &status, 0);
        if (pid_) g_spawn_close_pid(pid_);
        if (out_ >= 0) close(out_);
    }

    using Values = std::map<std::string, std::string>;

    // Reads what the demo printed so far.
    void drain() {
        if (out_ < 0) return;  // the demo never started
        char buffer[4096];
        for (;;) {
            fd_set set;
            FD_ZERO(&set);
            FD_SET(out_, &set);
            timeval none{0, 0};
            if (select(out_ + 1, &set, nullptr, nullptr, &none) <= 0) return;
            const ssize_t n = read(out_, buffer, sizeof buffer);
            if (n <= 0) return;
            text_.append(buffer, size_t(n));
        }
    }
    // Complete lines beginning with the word, from the read position on.
    std::vector<std::string> lines(const std::string& word) {
        std::vector<std::string> found;
        size_t at = read_;
        for (size_t end; (end = text_.find('\n', at)) != std::string::npos; at = end + 1)
            if (text_.compare(at, word.size(), word) == 0) found.push_back(text_.substr(at, end - at));
        return found;
    }
    static Values parse(const std::string& line) {
        Values v;
        std::istringstream in(line);
        std::string word;
        in >> word;
        while (in >> word) {
            const size_t eq = word.find('=');
            if (eq != std::string::npos) v[word.substr(0, eq)] = word.substr(eq + 1);
        }
        // The text is the rest of the line after "text=".
        const size_t t = line.find(" text=");
        if (t != std::string::npos) v["text"] = line.substr(t + 6);
        return v;
    }
    // Whether a new line beginning with the word that satisfies the test has
    // come (the effect an act waits for), without reading on past it.
    template <class Test>
    bool hasLine(const std::string& word, Test test) {
        drain();
        for (const std::string& line : lines(word))
            if (test(parse(line))) return true;
        return false;
    }
    // Waits for a new line beginning with the word that satisfies the test;
    // keeps it in last_ and reads on after it.
    template <class Test>
    bool waitLine(const std::string& word, Test test, std::source_location at = std::source_location::current()) {
        const WaitWitness witness([&] {
            return "the demo printed, last: " + text_.substr(text_.size() > 600 ? text_.size() - 600 : 0);
        });
        return pump_until([&] {
            drain();
            for (const std::string& line : lines(word)) {
                const Values v = parse(line);
                if (test(v)) {
                    last_ = v;
                    read_ = text_.find(line, read_) + line.size();
                    return true;
                }
            }
            return false;
        }, kWaitMs, at);
    }

    GPid pid_ = 0;
    int out_ = -1;
    std::string text_;
    size_t read_ = 0;
    Values last_;
};

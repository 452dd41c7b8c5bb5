// A stand-in for the open and save dialogs: answers with queued paths (or
// cancels when none is queued) and records what it was asked. Installed for
// the lifetime of the object.
#pragma once

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_dialog.h"

class FakeFileDialogs : public FileDialogs {
public:
    struct Question {
        std::string prompt;
        std::vector<std::string> extensions;  // the accepted endings, or the one of a save
        std::string defaultName;
        std::string folder;  // where the dialog opens: the place it was given, or the folder of the file given
    };

    FakeFileDialogs() { previous_ = SetFileDialogs(this); }
    ~FakeFileDialogs() override { SetFileDialogs(previous_); }

    // The next dialog answers with this path; std::nullopt cancels.
    void answer(std::optional<std::string> path) { answers_.push_back(std::move(path)); }

    std::vector<Question> asked;

    std::optional<std::string> askOpen(const std::string& prompt, const std::vector<std::string>& extensions) override {
        asked.push_back({prompt, extensions, "", ""});
        return next();
    }
    std::optional<std::string> askSave(const std::string& prompt, const std::string& extension,
                                       const std::string& defaultName) override {
        asked.push_back({prompt, {extension}, defaultName, shown_folder()});
        return next();
    }
    std::optional<std::string> askFolder(const std::string& prompt) override {
        asked.push_back({prompt, {}, "", ""});
        return next();
    }

private:
    static std::string shown_folder() {
        if (!gIOdata.hasDefaultLocation) return {};
        const std::string& at = gIOdata.defaultLocation.path;
        std::error_code ec;
        return std::filesystem::is_directory(at, ec) ? at : std::filesystem::path(at).parent_path().string();
    }
    std::optional<std::string> next() {
        if (answers_.empty()) return std::nullopt;
        std::optional<std::string> a = answers_.front();
        answers_.pop_front();
        return a;
    }
    std::deque<std::optional<std::string>> answers_;
    FileDialogs* previous_;
};

// The programs around ours, as the launcher sees them: which run, and what
// each was presented, launched or handed.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "ui/toolkit/program_messages.h"

struct RecordingPrograms : ProgramLauncher {
    std::set<OSType> running;
    std::vector<OSType> presented, launched, sentFiles;
    int defaultOpens = 0;
    bool present(OSType s) override {
        if (!running.count(s)) return false;
        presented.push_back(s);
        return true;
    }
    int launch(OSType s, const std::string&) override {
        launched.push_back(s);
        return 0;
    }
    int open_default(const std::string&) override { return ++defaultOpens, 0; }
    int send_file(OSType s, const std::vector<uint8_t>&) override {
        sentFiles.push_back(s);
        return running.count(s) ? 0 : kErrNoProgram;
    }
};

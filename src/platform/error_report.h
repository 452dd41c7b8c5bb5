// The message of the latest failure, for the user.
//
// Functions report failure by returning 0; the ones whose failure the user
// must understand (a file that is not what it claims, a save that did not
// reach the disk) also leave a sentence here saying what failed. The editor
// shows it in its alert, the command-line tools print it.
#pragma once

#include <string>
#include <vector>

// Replaces the latest message.
void KV_report_error(std::string message);

// The latest message, empty when none was reported since the last clear.
const std::string& KV_last_error();
void KV_clear_error();

// Warnings: what a reader repaired or left out while still succeeding (the
// user gets a different picture and must be told). They are gathered per
// thread, one line each, the same line counted instead of repeated; each is
// also the latest message.
struct KVWarning {
    std::string message;
    int count;
};
void KV_report_warning(std::string message);

// The warnings gathered since the last take, in the order first seen; clears them.
std::vector<KVWarning> KV_take_warnings();

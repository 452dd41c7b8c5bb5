// The message of the latest failure, for the user.
//
// Functions report failure by returning 0; the ones whose failure the user
// must understand (a file that is not what it claims, a save that did not
// reach the disk) also leave a sentence here saying what failed. The editor
// shows it in its alert, the command-line tools print it.
#pragma once

#include <string>

// Replaces the latest message.
void KV_report_error(std::string message);

// The latest message, empty when none was reported since the last clear.
const std::string& KV_last_error();
void KV_clear_error();

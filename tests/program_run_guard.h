// The guard on a program a test runs to its end: a hang guard only.
// The dearest right run here, a 4096 x 4096 progressive JPEG read and
// rendered in the sanitizer build, takes tens of seconds of processor time,
// and a machine running every core at a quarter of its speed (the whole
// suite beside other builds) stretches that four times or more. A minute
// was met there by a right program.
#pragma once

#include <string>

inline constexpr int kProgramRunGuardSeconds = 600;

// The words that run a command under the guard, for a shell line.
inline std::string guarded_run() { return "timeout " + std::to_string(kProgramRunGuardSeconds) + " "; }

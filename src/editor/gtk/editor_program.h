// The editor program: its start on the application shell, its windows,
// the splash and the save question, and its end.
#pragma once

// Runs Korvane; returns the exit status.
int editor_main(int argc, char** argv);

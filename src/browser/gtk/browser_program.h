// The browser program: its start on the application shell, its windows and
// its end.
#pragma once

// Runs Korvane Browser; returns the exit status.
int browser_main(int argc, char** argv);

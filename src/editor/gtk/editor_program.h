// The editor program: its start on the application shell, its windows,
// the splash and the save question, and its end.
#pragma once

// Runs Korvane; returns the exit status.
int editor_main(int argc, char** argv);
// The splash on its layout with the version and the licence, until the
// seconds are up: at start-up and as the About box ('abou').
void editor_show_splash(int seconds);

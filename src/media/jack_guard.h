// Whether a JACK server answers: the programs' own jack_client_open (see
// jack_guard.cpp) asks JACK's library for a client only then.
#pragma once

// True when the server's request socket accepts a connection; `server` is
// its name, null or empty for JACK_DEFAULT_SERVER's or "default".
bool jack_server_answers(const char* server);

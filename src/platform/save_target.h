// What a save finds at the path it was given, decided in one place for
// every writer of a user's file (documents, pictures, movies, sounds,
// preferences, palettes, compiled trees, both tools).
//
// Only an ordinary file is ever replaced. A symbolic link to one stays a
// link: the file it names is replaced, in its own folder. Anything else (a
// named pipe, a device, a socket, a folder, a link to one of these or to
// nothing) is refused as it is, before anything is made beside it: saving
// over /dev/null as root must not put a file in place of the device, and a
// pipe another program reads must not vanish under it.
#pragma once

#include <string>

struct SaveTarget {
    // False when the save is refused; `refusal` then says what the path is.
    bool allowed = false;
    // The ordinary file the save replaces or makes: the path itself, or the
    // file its link names (links followed to the end, an absolute path).
    std::string file;
    bool exists = false;   // whether `file` is there now (a regular file)
    bool throughLink = false;
    // "it is a named pipe (FIFO)", "it is a symbolic link to a folder", ...;
    // a link's text in it is shown as every name is (visible_name).
    std::string refusal;
};

// Looks at the path without opening it (a pipe would wait for a reader, a
// device might act on an open).
SaveTarget save_target(const std::string& path);

// The sentence that tells the user why nothing was saved under path.
std::string save_target_refusal_message(const std::string& path, const SaveTarget& target);

// What stands under a name at the moment a save puts its file in place of
// it, looked at without opening it: nothing or an ordinary file may be
// replaced (empty); anything else, a link included (a link is kept only
// when the save began through it, whose folder the new file was written
// in), is named as the user would name it: "a named pipe (FIFO)", "a
// symbolic link to "notes.txt"", "a folder".
std::string save_target_in_the_way(const std::string& path);

// A save into a folder the user cannot write, made by whoever runs the
// tests, root included.
#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <string>

// Root writes anywhere: a save into a folder the user cannot write is made
// by root held to the folder's modes, its capabilities that override them
// dropped. Not by another user: one who is not the owner may not reach the
// folders the test's own sit in, nor a program built in a checkout under a
// folder of mode 0700 (a home folder), and would fail for that instead.

// The prefix of a command whose program is to be held to the folders'
// modes: empty for a user other than root, who already is.
inline std::string held_to_folder_modes() {
    return geteuid() == 0 ? "setpriv --bounding-set -dac_override,-dac_read_search " : "";
}

// The same for this process (a child made for the save): false when the
// capabilities could not be read or dropped.
inline bool hold_to_folder_modes() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    if (syscall(SYS_capget, &header, data) != 0) return false;
    for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) data[cap / 32].effective &= ~(1u << (cap % 32));
    return syscall(SYS_capset, &header, data) == 0;
}

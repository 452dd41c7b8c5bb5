// A file's place as the world's records keep it: a UTF-8 path in a field of
// fixed size, empty when unset.
#pragma once

inline constexpr int kFileRefBytes = 1024;

struct FileRef {
    char path[kFileRefBytes];
};

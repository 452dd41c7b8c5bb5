// A file's place as the world's records keep it: a UTF-8 path, whole
// whatever its length (a path cut or dropped names another file or none,
// and then nothing stops an export from writing over the file), empty when
// unset. The record holds a number standing for the path among the paths
// the program keeps, so that the world stays plain memory, copied whole.
// Only memory holds it: documents keep names.
#pragma once

#include <cstdint>
#include <string>

class FileRef {
public:
    std::string path() const;
    void keep(const std::string& path);
    void clear() { id_ = 0; }

private:
    uint32_t id_ = 0;  // 0 for none, else one more than the path's place among those kept
};

#include "engine/core/file_ref.h"

#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

// Every path kept, each once, for the program's life: a world copied whole
// carries its numbers, so none may be given to another path. Worlds are read
// on more than one thread (the browser's thumbnails).
struct KeptPaths {
    std::mutex lock;
    std::vector<std::string> paths;
    std::unordered_map<std::string, uint32_t> ids;
};

KeptPaths& kept_paths() {
    static KeptPaths* kept = new KeptPaths;  // never destroyed: worlds outlive static destruction
    return *kept;
}

}  // namespace

std::string FileRef::path() const {
    if (id_ == 0) return {};
    KeptPaths& kept = kept_paths();
    std::lock_guard<std::mutex> hold(kept.lock);
    return id_ <= kept.paths.size() ? kept.paths[id_ - 1] : std::string();
}

void FileRef::keep(const std::string& path) {
    if (path.empty()) {
        id_ = 0;
        return;
    }
    KeptPaths& kept = kept_paths();
    std::lock_guard<std::mutex> hold(kept.lock);
    const auto [at, added] = kept.ids.try_emplace(path, uint32_t(kept.paths.size() + 1));
    if (added) kept.paths.push_back(path);
    id_ = at->second;
}

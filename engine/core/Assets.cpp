/*
 * Turns relative asset paths into text or parsed JSON below root_. A path must first pass
 * safePath(); json() then answers from its stored documents or failures, and only a path found in
 * neither is read and parsed. exists() consults the same document cache before asking the file
 * system.
 */
#include "engine/core/Assets.h"

#include <sys/stat.h>

#include "engine/store/FileRead.h"
#include "engine/store/JsonMapping.h"

namespace eng {

bool Assets::safePath(const std::string& path) {
    if (path.empty() || path[0] == '/' || path.find('\\') != std::string::npos) return false;
    if (path.find('\0') != std::string::npos) return false;
    size_t start = 0;
    // The bound includes size() so that a trailing slash is caught: for "a/" the second pass
    // starts at 2, finds an empty part and rejects the path.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

bool Assets::exists(const std::string& path) const {
    if (!safePath(path)) return false;
    if (cache_.count(path) || present_.count(path)) return true;
    struct stat st {};
    if (::stat(fileFor(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // Only a positive answer is remembered; a file that was absent is looked up again on the next
    // call.
    present_.insert(path);  // a member's template reference is checked at every spawn
    return true;
}

bool Assets::readText(const std::string& relativeFile, std::string& out, std::string* error) const {
    if (!safePath(relativeFile)) {
        if (error) *error = "unsafe asset path '" + relativeFile + "'";
        return false;
    }
    const std::string file = root_ + "/" + relativeFile;
    FileRead read = FileRead::of(file);
    if (!read.ok()) {
        if (error) *error = read.status == FileRead::Status::Missing ? "missing file " + file : read.describe(file);
        return false;
    }
    out = std::move(read.text);
    return true;
}

const nlohmann::json* Assets::json(const std::string& path, std::string* error) {
    auto hit = cache_.find(path);
    if (hit != cache_.end()) return hit->second.get();
    auto failed = failures_.find(path);
    if (failed != failures_.end()) {
        if (error) *error = failed->second;
        return nullptr;
    }
    std::string text, why;
    if (!safePath(path)) {
        why = "unsafe asset path '" + path + "'";
    } else if (!readText(path + ".json", text, &why)) {
        // why is set
    } else {
        nlohmann::json doc;
        std::string parseError;
        if (!parseJson(text, doc, &parseError)) {
            why = fileFor(path) + ": " + parseError;
        } else {
            // Held by pointer, so the address given to callers stays the same when the cache
            // grows.
            auto stored = std::make_unique<nlohmann::json>(std::move(doc));
            const nlohmann::json* ptr = stored.get();
            cache_[path] = std::move(stored);
            return ptr;
        }
    }
    // The reason is kept, so repeated requests for a bad asset return the same error without
    // reading the file again.
    failures_[path] = why;
    if (error) *error = why;
    return nullptr;
}

}  // namespace eng

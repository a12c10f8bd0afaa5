/*
 * Joins path pieces with a single slash between them and creates a directory together with its
 * missing parents.
 */
#include "engine/store/DataDir.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <cstring>

namespace eng::DataDir {

std::string join(const std::string& directory, const std::string& name) {
    if (directory.empty()) return name;
    if (name.empty()) return directory;
    const bool dirHasSlash = directory.back() == '/';
    const bool nameHasSlash = name.front() == '/';
    // Both sides bring a slash, so one is dropped: "data/" and "/log" give "data/log".
    if (dirHasSlash && nameHasSlash) return directory + name.substr(1);
    if (dirHasSlash || nameHasSlash) return directory + name;
    return directory + "/" + name;
}

bool isDirectory(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool createDirectories(const std::string& path, std::string* error) {
    if (path.empty()) {
        if (error) *error = "the data directory is not set";
        return false;
    }
    // Walk the path one component at a time so that every missing parent gets created.
    for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string prefix = path.substr(0, end);
        // A prefix ending in a slash comes from a doubled slash or from the root and names a
        // directory already dealt with.
        if (!prefix.empty() && prefix.back() != '/' && !isDirectory(prefix)) {
            // If something else creates the directory between the check and mkdir, EEXIST with a
            // directory in place counts as success.
            if (::mkdir(prefix.c_str(), 0755) != 0 && !(errno == EEXIST && isDirectory(prefix))) {
                if (error) {
                    *error = errno == EEXIST ? "'" + prefix + "' exists and is not a directory"
                                             : "cannot create directory '" + prefix + "': " + std::strerror(errno);
                }
                return false;
            }
        }
        if (end == std::string::npos) break;
    }
    return true;
}

}  // namespace eng::DataDir

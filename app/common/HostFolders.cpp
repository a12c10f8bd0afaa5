/*
 * Answers where a native host reads content and keeps data, using POSIX calls, and owns the
 * temporary data folder of a run that keeps nothing. The lookups try their candidates in order and
 * return the first that applies; apart from the probe for a local content folder they do not check
 * that the result exists, so the caller must.
 */
#include "app/common/HostFolders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace HostFolders {

bool isDir(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string contentDir(const std::string& given) {
    if (!given.empty()) return given;
    if (const char* env = std::getenv("GAME_CONTENT_DIR"); env && *env) return env;
    // Probing for Scenes inside it avoids taking an unrelated folder that merely happens to be
    // called content.
    if (isDir("content/Scenes")) return "content";
    std::string here = __FILE__;  // .../app/common/HostFolders.cpp: the source tree's content
    // Each pass cuts one path part: /src/app/common/HostFolders.cpp becomes /src/app/common, then
    // /src/app, then /src.
    for (int i = 0; i < 3; ++i) here = here.substr(0, here.find_last_of('/'));
    return here + "/content";
}

std::string playerDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/crowd-runner";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/crowd-runner";
    return "data";
}

FreshFolder::~FreshFolder() { remove(); }

bool FreshFolder::make(const std::string& host, std::string& error) {
    remove();
    std::error_code noTemp;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(noTemp);
    if (noTemp) {
        error = "no temp folder to make a fresh data folder in (" + noTemp.message() + "); give one with --data-dir";
        return false;
    }
    std::string pattern = (temp / ("game-" + host + "-XXXXXX")).string();
    // mkdtemp overwrites the X's in place, hence the writable string. path_ is set only after it
    // succeeds, so remove() never deletes a folder that was not made here.
    if (::mkdtemp(pattern.data()) == nullptr) {
        error = "cannot make a fresh data folder in " + temp.string() + " (" + std::strerror(errno) +
                "); give one with --data-dir";
        return false;
    }
    path_ = pattern;
    return true;
}

void FreshFolder::remove() {
    if (path_.empty()) return;
    std::error_code ignored;  // what cannot be removed stays; the run itself went well
    std::filesystem::remove_all(path_, ignored);
    path_.clear();
}

void makeDirs(const std::string& path) {
    // Starting at 1 skips a leading slash. "/a/b" makes "/a" at i = 2 and "/a/b" at i = 4; mkdir
    // on a folder that already exists just fails and the loop goes on.
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') ::mkdir(path.substr(0, i).c_str(), 0755);
    }
}

}  // namespace HostFolders

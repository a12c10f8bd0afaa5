/*
 * Reports the stored documents as one JSON object, and clones the store folder into a scratch one
 * for a page that plays on a copy. Reporting reads through the engine's file store, while cloning
 * works on raw directory entries and bytes, so .bak and .tmp files are cloned but not reported.
 * Flushing only hands its reason to the browser side.
 */
#include "app/web/WebStorage.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <vector>

#include "app/web/BrowserCalls.h"
#include "engine/store/FileStore.h"
#include "engine/store/JsonMapping.h"

namespace WebStorage {

void flush(const char* why) { web_storage_flush(why); }

namespace {
bool endsWith(const std::string& s, const std::string& tail) {
    // The size test must come first: with "a.b" and ".bak" the subtraction 3 - 4 would wrap around
    // and compare would throw.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}
}  // namespace

nlohmann::json documents(const std::string& dataDir) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(dataDir.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (!eng::FileStore::isValidName(name) || endsWith(name, ".bak") || endsWith(name, ".tmp")) continue;
            names.push_back(name);
        }
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    nlohmann::json out = nlohmann::json::object();
    const eng::FileStore store(dataDir);
    for (const std::string& name : names) {
        const auto payload = store.read(name);
        // A name the store returns no payload for is left out of the result, not listed as null.
        if (!payload) continue;
        nlohmann::json parsed;
        // Text that does not parse is still reported, as a plain JSON string.
        out[name] = eng::parseJson(*payload, parsed) ? std::move(parsed) : nlohmann::json(*payload);
    }
    return out;
}

int copyForLink(const std::string& dataDir, std::string& error) {
    ::mkdir(kLinkDataDir, 0755);
    // The mkdir result is ignored because the folder may already exist; opening it is what
    // decides.
    DIR* link = ::opendir(kLinkDataDir);
    if (!link) {
        error = std::string("cannot make ") + kLinkDataDir + ": " + std::strerror(errno);
        return -1;
    }
    // Names are gathered before anything is deleted, so the folder does not change under readdir.
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(link)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) stale.push_back(entry->d_name);
    }
    ::closedir(link);
    for (const std::string& name : stale) ::unlink((std::string(kLinkDataDir) + "/" + name).c_str());

    int copied = 0;
    DIR* dir = ::opendir(dataDir.c_str());
    if (!dir) return 0;  // nothing stored yet
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        const std::string from = dataDir + "/" + name;
        struct stat info {};
        if (::stat(from.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        std::ifstream in(from, std::ios::binary);
        std::ofstream out(std::string(kLinkDataDir) + "/" + name, std::ios::binary | std::ios::trunc);
        out << in.rdbuf();
        if (in && out) ++copied;
    }
    ::closedir(dir);
    return copied;
}

}  // namespace WebStorage

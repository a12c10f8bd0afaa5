#include "app/web/WebStorage.h"

#include <dirent.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <vector>

#include "app/web/BrowserCalls.h"
#include "engine/store/FileStore.h"

namespace WebStorage {

void flush(const char* why) { web_storage_flush(why); }

namespace {
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}
}  // namespace

nlohmann::json documents(const std::string& dataDir) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(dataDir.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (!eng::FileStore::IsValidName(name) || endsWith(name, ".bak") || endsWith(name, ".tmp")) continue;
            names.push_back(name);
        }
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    nlohmann::json out = nlohmann::json::object();
    const eng::FileStore store(dataDir);
    for (const std::string& name : names) {
        const auto payload = store.Read(name);
        if (!payload) continue;
        auto parsed = nlohmann::json::parse(*payload, nullptr, false);
        out[name] = parsed.is_discarded() ? nlohmann::json(*payload) : parsed;
    }
    return out;
}

}  // namespace WebStorage

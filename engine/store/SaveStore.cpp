#include "engine/store/SaveStore.h"

#include "engine/store/IntMembers.h"

namespace eng {

SaveStore::SaveStore(const std::string& dataDirectory) : files_(dataDirectory) {}

std::string SaveStore::DocumentName(const std::string& saveName) { return "save-" + saveName; }

bool SaveStore::Load(const std::string& saveName, std::map<std::string, int>& members) const {
    const std::string document = DocumentName(saveName);
    const auto text = files_.Read(document);
    if (!text) return false;
    std::map<std::string, int> found;
    if (!IntMembers::Decode(*text, files_.PathOf(document), found)) return false;
    for (const auto& [name, value] : found) members[name] = value;
    return true;
}

bool SaveStore::Write(const std::string& saveName, const std::vector<std::pair<std::string, int>>& members) {
    return files_.Write(DocumentName(saveName), IntMembers::Encode(members));
}

bool SaveStore::Write(const std::string& saveName, std::initializer_list<std::pair<std::string, int>> members) {
    return Write(saveName, std::vector<std::pair<std::string, int>>(members));
}

bool SaveStore::Write(const std::string& saveName, const std::map<std::string, int>& members) {
    return Write(saveName, std::vector<std::pair<std::string, int>>(members.begin(), members.end()));
}

}  // namespace eng

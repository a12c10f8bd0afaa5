/*
 * Maps each named save to its own document. No members are held between calls: load reads the
 * document afresh, and the write overloads all end in the vector one.
 */
#include "engine/store/SaveStore.h"

#include "engine/store/IntMembers.h"

namespace eng {

SaveStore::SaveStore(const std::string& dataDirectory) : files_(dataDirectory) {}

std::string SaveStore::documentName(const std::string& saveName) { return "save-" + saveName; }

bool SaveStore::load(const std::string& saveName, std::map<std::string, int>& members) const {
    const std::string document = documentName(saveName);
    const auto text = files_.read(document);
    if (!text) return false;
    // Decoding into a separate map keeps the caller's members untouched when the text turns out
    // damaged.
    std::map<std::string, int> found;
    if (!IntMembers::decode(*text, files_.pathOf(document), found)) return false;
    for (const auto& [name, value] : found) members[name] = value;
    return true;
}

bool SaveStore::write(const std::string& saveName, const std::vector<std::pair<std::string, int>>& members) {
    return files_.write(documentName(saveName), IntMembers::encode(members));
}

bool SaveStore::write(const std::string& saveName, std::initializer_list<std::pair<std::string, int>> members) {
    // The explicit vector picks the other overload; passing the list on as it is would call this
    // function again without end.
    return write(saveName, std::vector<std::pair<std::string, int>>(members));
}

bool SaveStore::write(const std::string& saveName, const std::map<std::string, int>& members) {
    return write(saveName, std::vector<std::pair<std::string, int>>(members.begin(), members.end()));
}

}  // namespace eng

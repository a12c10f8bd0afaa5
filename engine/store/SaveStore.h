#pragma once
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/store/FileStore.h"

namespace eng {

// The save-game serializer: named saves of integer members (money, upgrade levels) kept crash-safe on disk.
class SaveStore {
public:
    // Saves live in `dataDirectory`, save "progress" in the document "save-progress".
    explicit SaveStore(const std::string& dataDirectory);

    // Copies every member of save `saveName` into `members`; members the save lacks keep their values, so a
    // first run leaves the caller's defaults. False when there is no usable save (nothing is changed then).
    bool load(const std::string& saveName, std::map<std::string, int>& members) const;

    // Writes `members` as save `saveName`, in the given order; false (logged) when the write failed.
    bool write(const std::string& saveName, const std::vector<std::pair<std::string, int>>& members);
    bool write(const std::string& saveName, std::initializer_list<std::pair<std::string, int>> members);
    bool write(const std::string& saveName, const std::map<std::string, int>& members);

    // Name of the document that holds save `saveName`.
    static std::string documentName(const std::string& saveName);

private:
    FileStore files_;
};

}  // namespace eng

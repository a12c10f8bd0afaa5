/*
 * Keeps the integers in a map and mirrors it to one document. The constructor fills the map,
 * lookups read memory alone, and each change encodes and writes the whole map again.
 */
#include "engine/store/PrefStore.h"

#include "engine/store/IntMembers.h"

namespace eng {

PrefStore::PrefStore(const std::string& dataDirectory, const std::string& documentName)
    : files_(dataDirectory), documentName_(documentName) {
    if (const auto text = files_.read(documentName_)) {
        std::map<std::string, int> loaded;
        // values_ is replaced after a complete decode, so a document that fails partway leaves it
        // empty.
        if (IntMembers::decode(*text, files_.pathOf(documentName_), loaded)) values_ = std::move(loaded);
    }
}

int PrefStore::getInt(const std::string& key, int defaultValue) const {
    const auto found = values_.find(key);
    return found == values_.end() ? defaultValue : found->second;
}

bool PrefStore::setInt(const std::string& key, int value) {
    values_[key] = value;
    return save();
}

bool PrefStore::hasKey(const std::string& key) const { return values_.count(key) != 0; }

bool PrefStore::deleteKey(const std::string& key) {
    // Erasing an absent key changes nothing, yet the store is still written.
    values_.erase(key);
    return save();
}

bool PrefStore::save() {
    return files_.write(documentName_, IntMembers::encode({values_.begin(), values_.end()}));
}

}  // namespace eng

#include "engine/store/PrefStore.h"

#include "engine/store/IntMembers.h"

namespace eng {

PrefStore::PrefStore(const std::string& dataDirectory, const std::string& documentName)
    : files_(dataDirectory), documentName_(documentName) {
    if (const auto text = files_.Read(documentName_)) {
        std::map<std::string, int> loaded;
        if (IntMembers::Decode(*text, files_.PathOf(documentName_), loaded)) values_ = std::move(loaded);
    }
}

int PrefStore::GetInt(const std::string& key, int defaultValue) const {
    const auto found = values_.find(key);
    return found == values_.end() ? defaultValue : found->second;
}

bool PrefStore::SetInt(const std::string& key, int value) {
    values_[key] = value;
    return Save();
}

bool PrefStore::HasKey(const std::string& key) const { return values_.count(key) != 0; }

bool PrefStore::DeleteKey(const std::string& key) {
    values_.erase(key);
    return Save();
}

bool PrefStore::Save() {
    return files_.Write(documentName_, IntMembers::Encode({values_.begin(), values_.end()}));
}

}  // namespace eng

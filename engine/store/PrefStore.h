#pragma once
#include <map>
#include <string>

#include "engine/store/FileStore.h"

namespace eng {

// Key-value store of integers that outlives the app (level number, highscore). Every change is written to disk
// at once, so a value survives the app being killed right after it was set.
class PrefStore {
public:
    // Loads the document `documentName` from `dataDirectory`; a missing or damaged document starts empty.
    explicit PrefStore(const std::string& dataDirectory, const std::string& documentName = "prefs");

    // The stored value of `key`, or `defaultValue` when it has none.
    int getInt(const std::string& key, int defaultValue = 0) const;

    // Stores `value` under `key` and writes the store; false when the write failed (the value stays in memory).
    bool setInt(const std::string& key, int value);

    bool hasKey(const std::string& key) const;

    // Removes `key` and writes the store; false when the write failed.
    bool deleteKey(const std::string& key);

    // Writes the whole store again; false when the write failed.
    bool save();

private:
    FileStore files_;
    std::string documentName_;
    std::map<std::string, int> values_;
};

}  // namespace eng

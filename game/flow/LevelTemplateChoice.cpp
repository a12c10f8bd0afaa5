/*
 * Turns a level number into the asset path of a template that can be read. The choose method tries
 * the caller's lists first and then the built-in ones, each time taking the number from fromLists
 * and the path from assetPath. An empty result means that no usable template was found.
 */
#include "game/flow/LevelTemplateChoice.h"

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "game/common/Vocabulary.h"
#include "game/flow/RemoteManager.h"

namespace {

// Shows at most 20 numbers, so a very long remote list cannot flood the log; longer lists end in
// ",...]".
std::string listText(const std::vector<int>& list) {
    std::string text = "[";
    for (size_t i = 0; i < list.size() && i < 20; ++i) text += (i ? "," : "") + std::to_string(list[i]);
    return text + (list.size() > 20 ? ",...]" : "]");
}

}  // namespace

const LevelOptions& LevelTemplateChoice::defaultLists() {
    static const LevelOptions lists = RemoteManager::defaultLevelOptions();
    return lists;
}

int LevelTemplateChoice::fromLists(int level, const LevelOptions& lists) {
    if (lists.uniqueLevels.empty() || lists.recurringLevels.empty()) return 0;
    if (level < 1) level = 1;
    // Signed 64-bit sizes keep the comparison and the subtraction below free of unsigned
    // wrap-around.
    const long long unique = static_cast<long long>(lists.uniqueLevels.size());
    const long long recurring = static_cast<long long>(lists.recurringLevels.size());
    if (level <= unique) return lists.uniqueLevels[static_cast<size_t>(level - 1)];
    // With the built-in lists (17 unique, 13 recurring), level 18 gives index 0 (template 5),
    // level 30 index 12 (template 17) and level 31 index 0 again.
    return lists.recurringLevels[static_cast<size_t>((level - unique - 1) % recurring)];
}

std::string LevelTemplateChoice::assetPath(int templateNumber) {
    return FixedName::LevelTemplatePrefix + std::to_string(templateNumber);
}

std::string LevelTemplateChoice::choose(int level, const LevelOptions& lists, eng::Assets& assets) {
    const std::string levelText = "level " + std::to_string(level);
    std::string why;
    if (lists.uniqueLevels.empty() || lists.recurringLevels.empty()) {
        eng::log("level options: uniqueLevels " + listText(lists.uniqueLevels) + " and recurringLevels " +
                 listText(lists.recurringLevels) + " must both be non-empty; using the built-in level lists");
    } else {
        const std::string picked = assetPath(fromLists(level, lists));
        if (assets.json(picked, &why)) return picked;
        eng::log(levelText + ": no level template " + picked + " (" + why + "); using the built-in level lists");
    }
    const std::string fallback = assetPath(fromLists(level, defaultLists()));
    if (assets.json(fallback, &why)) return fallback;
    eng::log(levelText + ": no level template " + fallback + " either (" + why + "); the level has no template");
    return {};
}

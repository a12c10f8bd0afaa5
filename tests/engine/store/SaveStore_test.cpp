/*
 * Saves named sets of integer members and loads them into a map that the caller has filled
 * beforehand. A load merges: members found in the save overwrite or add entries, the rest keep the
 * caller's values, and a failed load changes nothing. Several tests load through a new SaveStore
 * on the same folder, so the values must come from disk.
 */
#include "engine/store/SaveStore.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/engine/store/StoreTestSupport.h"

namespace eng {
namespace {

using store_test::LogCapture;
using store_test::ReadBytes;
using store_test::TempDir;
using store_test::WriteBytes;

using Members = std::map<std::string, int>;

// Tests copy this map before loading, because load writes into the map it is given.
const Members kFirstRunDefaults = {
    {"money", 0}, {"earningLevel", 1}, {"StackLevel", 1}, {"attackLevel", 1}, {"defenceLevel", 1}};

TEST(SaveStoreTest, WrittenMembersLoadBackIntoAFreshStore) {
    TempDir dir;
    // Every value differs from its first-run default, so a member that was not loaded would break
    // the comparison.
    const Members progress = {
        {"money", 1250}, {"earningLevel", 4}, {"StackLevel", 3}, {"attackLevel", 2}, {"defenceLevel", -1}};
    ASSERT_TRUE(SaveStore(dir.path()).write("progress", progress));
    Members loaded = kFirstRunDefaults;
    EXPECT_TRUE(SaveStore(dir.path()).load("progress", loaded));
    EXPECT_EQ(loaded, progress);
}

TEST(SaveStoreTest, MissingSaveLeavesTheCallersValues) {
    TempDir dir;
    LogCapture logs;
    Members loaded = kFirstRunDefaults;
    EXPECT_FALSE(SaveStore(dir.path()).load("progress", loaded));
    EXPECT_EQ(loaded, kFirstRunDefaults);
    EXPECT_TRUE(logs.lines.empty());
}

TEST(SaveStoreTest, LoadFillsTheMembersFoundAndKeepsTheOthers) {
    TempDir dir;
    SaveStore saves(dir.path());
    // The save lacks "earningLevel", which must keep its default 1, and holds "legacyMember",
    // which the defaults lack and which load must add.
    ASSERT_TRUE(saves.write("progress", Members{{"money", 99}, {"legacyMember", 5}}));
    Members loaded = kFirstRunDefaults;
    ASSERT_TRUE(saves.load("progress", loaded));
    EXPECT_EQ(loaded["money"], 99);
    EXPECT_EQ(loaded["earningLevel"], 1);
    EXPECT_EQ(loaded["legacyMember"], 5);
}

TEST(SaveStoreTest, MembersAreStoredInTheGivenOrderUnderTheirSaveName) {
    TempDir dir;
    SaveStore saves(dir.path());
    // The pairs go in as a braced list because a std::map would sort them by key and put
    // "StackLevel" first.
    ASSERT_TRUE(saves.write("progress", {{"money", 7}, {"earningLevel", 2}, {"StackLevel", 1}}));
    ASSERT_TRUE(saves.write("other", {{"money", 1}}));
    const std::string stored = ReadBytes(dir.file(SaveStore::documentName("progress")));
    // The file starts with a header line; the JSON is what follows the first newline.
    EXPECT_EQ(stored.substr(stored.find('\n') + 1), R"({"money":7,"earningLevel":2,"StackLevel":1})");
    Members loaded;
    ASSERT_TRUE(saves.load("progress", loaded));
    EXPECT_EQ(loaded["money"], 7);
}

TEST(SaveStoreTest, BothCopiesDamagedIsTreatedAsNoSave) {
    TempDir dir;
    SaveStore saves(dir.path());
    ASSERT_TRUE(saves.write("progress", Members{{"money", 10}}));
    ASSERT_TRUE(saves.write("progress", Members{{"money", 20}}));
    const std::string path = dir.file(SaveStore::documentName("progress"));
    // Ten bytes do not reach past the header line, so no JSON is left in the current copy.
    WriteBytes(path, ReadBytes(path).substr(0, 10));
    // The backup still holds well-formed JSON, so it has to be refused for its header and not for
    // a parse error.
    WriteBytes(path + ".bak", "STORE v1 12345678 12\n{\"money\":10}");

    LogCapture logs;
    Members loaded = kFirstRunDefaults;
    EXPECT_FALSE(SaveStore(dir.path()).load("progress", loaded));
    EXPECT_EQ(loaded, kFirstRunDefaults);
    EXPECT_EQ(logs.lines.size(), 2u);
}

TEST(SaveStoreTest, SaveNamesThatAreNotPlainFileNamesAreRefused) {
    TempDir dir;
    LogCapture logs;
    SaveStore saves(dir.path());
    // This name would lead out of the data folder, so both write and load must return false, and
    // the map stays empty.
    EXPECT_FALSE(saves.write("../escape", Members{{"money", 1}}));
    Members loaded;
    EXPECT_FALSE(saves.load("../escape", loaded));
    EXPECT_TRUE(loaded.empty());
}

}  // namespace
}  // namespace eng

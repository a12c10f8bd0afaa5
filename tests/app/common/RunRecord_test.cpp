// A run record survives its file exactly, and a damaged one is refused with the reason.
#include "app/common/RunRecord.h"

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/TestWorld.h"

namespace {

// Writes a record with values that are easy to lose in a text file, reads it into a fresh one and
// compares the fields.
TEST(RunRecord, ARecordReadsBackExactly) {
    RunRecord record;
    record.launch.level = 4;
    record.launch.seed = 77;
    record.launch.templateFile = "Templates/Tracks/GatesTrack";
    record.width = 720;
    record.height = 1558;
    record.remote = {{"interstitialStartLevel", "3"}};
    // The length of 19 is given explicitly because the text holds a zero byte; without it the
    // string would end after its first byte.
    record.stores = {{"prefs", std::string("\x01\x00\xff{\"SceneSaved\":4}", 19)}, {"install-id", "abc"}};
    // Only the middle frame carries a size, and its height differs from the record's own 1558, so
    // the two can't be mixed up unnoticed.
    record.frames = {{1.0f / 60.0f, 0, 0}, {0.0171234f, 720, 1600}, {0.1f, 0, 0}};
    record.input = nlohmann::json::parse(R"([{"t":0.51234567891,"touch":"began","finger":0,"x":359.75,"y":400}])");
    testsupport::TempDir dir("run-record");
    std::string error;
    ASSERT_TRUE(record.write(dir.file("run.json"), error)) << error;

    RunRecord back;
    ASSERT_TRUE(RunRecord::read(dir.file("run.json"), back, error)) << error;
    EXPECT_EQ(back.launch.level, 4);
    EXPECT_EQ(back.launch.seed, 77u);
    EXPECT_EQ(back.launch.templateFile, record.launch.templateFile);
    EXPECT_EQ(back.height, 1558);
    EXPECT_EQ(back.remote, record.remote);
    // Takes its argument by value and sorts the copy, so the stores are compared by content; the
    // order they come back in is not checked.
    auto sorted = [](auto stores) {
        std::sort(stores.begin(), stores.end());
        return stores;
    };
    EXPECT_EQ(sorted(back.stores), sorted(record.stores)) << "bytes that are not text, zeros included";
    ASSERT_EQ(back.frames.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        // Exact equality is intended. EXPECT_FLOAT_EQ would let a step differ by a few units in
        // the last place.
        EXPECT_EQ(back.frames[i].dt, record.frames[i].dt) << "every step to the last bit";
        EXPECT_EQ(back.frames[i].width, record.frames[i].width);
    }
    EXPECT_EQ(back.frames[1].height, 1600);
    EXPECT_EQ(back.input, record.input);
}

// Most texts are sound except for one thing, so the reason found points at that one check. Frames
// are counted from zero: in [0.016,-1] the negative step is the second entry and is reported as
// "frame 1". The text that breaks off must name the file instead.
TEST(RunRecord, DamagedRecordsAreRefusedWithTheReason) {
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {R"([1,2])", "not a run record"},
        {R"({"version":2,"screen":[720,1280],"frames":[]})", "not a run record"},
        {R"({"version":1,"frames":[]})", "\"screen\""},
        {R"({"version":1,"screen":[720,99999],"frames":[]})", "\"screen\""},
        {R"({"version":1,"screen":[720,1280],"level":-3,"frames":[]})", "\"level\""},
        {R"({"version":1,"screen":[720,1280],"frames":[0.016,-1]})", "frame 1"},
        {R"({"version":1,"screen":[720,1280],"frames":[[0.016,720]]})", "frame 0"},
        {R"({"version":1,"screen":[720,1280],"frames":[5000]})", "frame 0"},
        {R"({"version":1,"screen":[720,1280],"frames":[],"stores":{"../prefs":"00"}})", "plain file name"},
        {R"({"version":1,"screen":[720,1280],"frames":[],"stores":{"prefs":"0g"}})", "not hex"},
        {R"({"version":1,"screen":[720,1280],"frames":[],"input":{}})", "\"input\""},
        {R"({"version":1,"screen":[720,1280],"frames":[],"remote":[1]})", "\"remote\""},
        {R"({"version":1,"screen":[720,1280],"seed":-1,"frames":[]})", "\"seed\""},
        {R"({"version":1,"screen":[720,1280],"frames":[)", "run.json"},
    };
    testsupport::TempDir dir("run-record");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        dir.write("run.json", c.text);
        RunRecord record;
        // Fresh for each case, so a message left by an earlier one can't satisfy the search.
        std::string error;
        EXPECT_FALSE(RunRecord::read(dir.file("run.json"), record, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    // A file that isn't there needs its own check, as the loop writes one for every case. The
    // reason must differ from that of a damaged file.
    RunRecord record;
    std::string error;
    EXPECT_FALSE(RunRecord::read(dir.file("missing.json"), record, error));
    EXPECT_NE(error.find("does not exist"), std::string::npos) << error;
}

}  // namespace

/*
 * Checks how InputScript turns away input it cannot use. A file that fails as a whole goes through
 * load, which must return false and name both the path and the reason, while a bad event inside a
 * good list is dropped by parse with a warning.
 */
#include "engine/host/InputScript.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/engine/store/StoreTestSupport.h"

namespace eng {
namespace {

using store_test::TempDir;

TEST(InputScriptTest, ScriptFilesThatCannotServeAreRefusedWithTheirReason) {
    TempDir dir;
    // Opening a FIFO for reading normally blocks until a writer appears, so the file type has to
    // be checked first or this test would hang.
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir.file("zeros"));
    std::filesystem::create_directory(dir.file("folder"));
    // The brackets balance, so depth is the only fault; the temporary stream closes at the end of
    // the statement, before load reads the file.
    std::ofstream(dir.file("deep.json")) << std::string(50000, '[') << std::string(50000, ']');
    std::ofstream(dir.file("object.json")) << R"({"t":1})";
    struct Case {
        std::string file;
        const char* reason;
    } cases[] = {
        {dir.file("absent.json"), "does not exist"},
        {dir.file("fifo"), "cannot be read (it is a FIFO, not a file)"},
        {dir.file("zeros"), "cannot be read (it is a device, not a file)"},
        {dir.file("folder"), "cannot be read (it is a directory)"},
        {dir.file("deep.json"), "nested deeper than"},
        {dir.file("object.json"), "expected a list of events"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        InputScript script;
        std::string error;
        EXPECT_FALSE(script.load(c.file, error));
        EXPECT_NE(error.find(c.file), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(InputScriptTest, TouchPositionsThatAreNotOnAnyScreenSkipTheEvent) {
    InputScript script;
    std::string error;
    // 1e300 is valid JSON but overflows a float, while -3e38 still fits in one, so a test for
    // infinity alone would miss the second event.
    ASSERT_TRUE(script.parse(R"([{"t":0,"touch":"began","x":1e300,"y":5},
                                 {"t":0,"touch":"began","x":5,"y":-3e38},
                                 {"t":0,"touch":"began","x":360,"y":900}])",
                             error))
        << error;
    ASSERT_EQ(script.events().size(), 1u);
    EXPECT_EQ(script.events()[0].position, glm::vec2(360, 900));
    EXPECT_EQ(script.warnings().size(), 2u);
}

}  // namespace
}  // namespace eng

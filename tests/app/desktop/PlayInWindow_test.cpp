// The start-up timing run: the window program shows one frame, says so on stdout (the start-up
// benchmark times that line) and exits cleanly, with nothing else on stdout.
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "app/desktop/DesktopOptions.h"
#include "tests/support/TestWorld.h"

namespace {

TEST(PlayInWindow, FirstFrameOnlySaysWhenItsFrameIsShownAndExits) {
    const std::string desktop = testsupport::buildProgram("game_desktop");
    if (!std::getenv("DISPLAY") || desktop.empty()) GTEST_SKIP() << "no display or no game_desktop";
    testsupport::TempDir dir("first-frame");
    const std::string command = "'" + desktop + "' --first-frame --data-dir " + dir.file("data") + " 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string printed;
    char buffer[256];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) printed.append(buffer, n);
    const int status = ::pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(printed, std::string(kFirstFrameShownLine) + "\n");
}

}  // namespace

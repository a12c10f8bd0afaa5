/*
 * Runs a table of texts through parseScreenSize and checks its verdict and both outputs, with rows
 * on either side of the limits: 16 and 16384 are taken, 15 and 16385 refused.
 */
#include "app/common/ScreenSize.h"

#include <string>

#include <gtest/gtest.h>

namespace {

struct SizeCase {
    std::string text;
    bool ok;
    int width;
    int height;
};

TEST(ScreenSize, ParsesWidthByHeightAndRefusesTheRest) {
    const SizeCase cases[] = {
        {"720x1280", true, 720, 1280}, {"16x16384", true, 16, 16384}, {"15x100", false, 0, 0},
        {"100x16385", false, 0, 0},    {"720X1280", false, 0, 0},     {"720x", false, 0, 0},
        {"x1280", false, 0, 0},        {"-720x1280", false, 0, 0},    {" 720x1280", false, 0, 0},
        {"720x1280x", false, 0, 0},    {"720.5x1280", false, 0, 0},   {"99999999999999x20", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const SizeCase& c : cases) {
        // Values that no accepted row holds, so a row that fails to write its outputs shows up
        // too.
        int width = 1, height = 2;
        EXPECT_EQ(parseScreenSize(c.text, width, height), c.ok) << c.text;
        EXPECT_EQ(width, c.ok ? c.width : 1) << c.text << ": a refused size leaves the old one";
        EXPECT_EQ(height, c.ok ? c.height : 2) << c.text;
    }
}

}  // namespace

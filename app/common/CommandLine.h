#pragma once
#include <cmath>
#include <cstdio>
#include <string>

#include <CLI/CLI.hpp>

#include "app/common/ScreenSize.h"

// A number within [min, max]. Unlike CLI::Range it refuses "nan", which compares false with both
// bounds and so slipped through (--fps nan ran no frame at all).
inline CLI::Validator finiteRange(double min, double max) {
    char bounds[64];
    std::snprintf(bounds, sizeof bounds, "[%g, %g]", min, max);
    const std::string range = bounds;
    return CLI::Validator(
        [min, max, range](std::string& text) -> std::string {
            double value = 0.0;
            if (!CLI::detail::lexical_cast(text, value) || !std::isfinite(value) || value < min || value > max) {
                return "'" + text + "' is not a number in " + range;
            }
            return {};
        },
        "NUMBER in " + range);
}

// "WxH" in pixels, each side 16..16384.
inline CLI::Validator screenSize() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            int width = 0, height = 0;
            return parseScreenSize(text, width, height) ? "" : "'" + text + "' is not WxH, e.g. 720x1280";
        },
        "WxH");
}

// Parses the command line: -1 to go on, else the status to exit with, 0 after --help and 2 for
// any bad option (its message printed first), whichever error CLI11 found.
inline int parseCommandLine(CLI::App& app, int argc, char** argv) {
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? 0 : 2;
    }
    return -1;
}

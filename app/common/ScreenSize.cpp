/*
 * Splits the text at its first 'x' and writes the two sizes only once both sides have passed.
 */
#include "app/common/ScreenSize.h"

namespace {

// One side, text[begin, end): decimal digits only (no sign, no spaces), 16..16384.
bool parseSide(const std::string& text, size_t begin, size_t end, int& side) {
    // Five digits at most keep the value below well within an int.
    if (begin == end || end - begin > 5) return false;
    int value = 0;
    for (size_t i = begin; i < end; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    if (value < 16 || value > 16384) return false;
    side = value;
    return true;
}

}  // namespace

bool parseScreenSize(const std::string& text, int& width, int& height) {
    // In "720x1280x2" the second side is "1280x2", which fails on its 'x'.
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    int w = 0, h = 0;
    if (!parseSide(text, 0, x, w) || !parseSide(text, x + 1, text.size(), h)) return false;
    width = w;
    height = h;
    return true;
}

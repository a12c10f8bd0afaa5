#include "app/common/ScreenSize.h"

#include <cstdlib>

bool parseScreenSize(const std::string& text, int& width, int& height) {
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    char* end = nullptr;
    const long w = std::strtol(text.substr(0, x).c_str(), &end, 10);
    if (*end) return false;
    const long h = std::strtol(text.substr(x + 1).c_str(), &end, 10);
    if (*end || w < 16 || h < 16 || w > 16384 || h > 16384) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

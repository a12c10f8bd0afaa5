#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace render {

// Code points of UTF-8 text; malformed bytes become U+FFFD, so a bad string still shows.
std::vector<uint32_t> decodeUtf8(const std::string& text);

}  // namespace render

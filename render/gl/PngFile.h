#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace render {

// Writes RGBA bytes (top row first, as RenderTarget::readPixels gives them) as a PNG file;
// false when the file cannot be written or the bytes do not fill the picture.
bool writePng(const std::string& file, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace render

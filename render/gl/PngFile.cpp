/*
 * Checks that the pixel buffer covers the picture, then hands it to stb_image_write as tightly
 * packed four-channel rows.
 */
#include "render/gl/PngFile.h"

// stb_image_write, compiled here once (a single-header library).
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace render {

bool writePng(const std::string& file, int width, int height, const std::vector<uint8_t>& rgba) {
    // A 2 x 2 picture needs 16 bytes; a longer buffer passes and its tail is ignored.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        return false;
    }
    return stbi_write_png(file.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

}  // namespace render

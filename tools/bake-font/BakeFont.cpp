// Bakes the game font's distance-field glyphs at build time, so that start-up only reads them:
//
//     bake_font FONT.ttf OUT.sdf
//
// FontAtlas::loadFile adopts OUT.sdf when it lies next to the font it was baked from.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "render/text/FontAtlas.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bake_font FONT.ttf OUT.sdf\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "bake_font: cannot read %s\n", argv[1]);
        return 1;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    render::FontAtlas font;
    std::string error;
    if (!font.loadMemory(std::move(bytes), error)) {
        std::fprintf(stderr, "bake_font: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    font.bakeAll();
    if (!font.saveBaked(argv[2], error)) {
        std::fprintf(stderr, "bake_font: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

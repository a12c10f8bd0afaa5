// Text layout with the game's font: alignment in the rectangle, line breaks and wrapping
// (between words, or between any two Chinese characters), characters the font lacks.
#include <gtest/gtest.h>

#include "render/SceneRenderer.h"
#include "render/text/FontAtlas.h"
#include "render/text/TextLayout.h"

namespace {

using eng::TextAlignH;
using eng::TextAlignV;

class TextLayoutTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        font = new render::FontAtlas();
        std::string error;
        for (const std::string& file : render::SceneRenderer::fontCandidates()) {
            if (font->loadFile(file, error)) break;
        }
    }
    static void TearDownTestSuite() {
        delete font;
        font = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(font->loaded()) << "no font among SceneRenderer::fontCandidates()"; }

    render::TextLayoutResult lay(const std::string& text, TextAlignH h = TextAlignH::Center,
                                 TextAlignV v = TextAlignV::Middle, float width = 400.0f) {
        return render::layoutText(*font, text, 40.0f, {{0.0f, 0.0f}, {width, 200.0f}}, h, v);
    }

    static render::FontAtlas* font;
};

render::FontAtlas* TextLayoutTest::font = nullptr;

TEST_F(TextLayoutTest, AlignsTheInkInsideTheRectangle) {
    struct Case {
        TextAlignH h;
        TextAlignV v;
        float x;  // expected ink centre, roughly
        float y;
    };
    const Case cases[] = {
        {TextAlignH::Left, TextAlignV::Top, 30.0f, 170.0f},
        {TextAlignH::Center, TextAlignV::Middle, 200.0f, 100.0f},
        {TextAlignH::Right, TextAlignV::Bottom, 370.0f, 30.0f},
    };
    for (const Case& c : cases) {
        const render::TextLayoutResult r = lay("+12", c.h, c.v);
        ASSERT_EQ(r.glyphs.size(), 3u);
        EXPECT_NEAR(r.inkBounds.center().x, c.x, 15.0f) << static_cast<int>(c.h);
        EXPECT_NEAR(r.inkBounds.center().y, c.y, 15.0f) << static_cast<int>(c.v);
        EXPECT_GE(r.inkBounds.min.x, -1.0f);
        EXPECT_LE(r.inkBounds.max.x, 401.0f);
        // Reading order: each glyph starts right of the one before.
        EXPECT_LT(r.glyphs[0].min.x, r.glyphs[1].min.x);
        EXPECT_LT(r.glyphs[1].min.x, r.glyphs[2].min.x);
    }
}

TEST_F(TextLayoutTest, BreaksLinesAtNewlinesAndWrapsAtTheWidth) {
    EXPECT_EQ(lay("12").lines, 1);
    EXPECT_EQ(lay("1\n2\n3").lines, 3);
    // Words move to the next line whole; a long word alone is cut.
    const render::TextLayoutResult words = lay("Not enough money!", TextAlignH::Left, TextAlignV::Top, 150.0f);
    EXPECT_GE(words.lines, 2);
    EXPECT_LE(words.inkBounds.max.x, 151.0f);
    const render::TextLayoutResult stacked = lay("1\n2");
    EXPECT_GT(stacked.glyphs[0].min.y, stacked.glyphs[1].max.y);  // the first line is above
}

TEST_F(TextLayoutTest, ChineseWrapsBetweenAnyCharacters) {
    const uint32_t guan = 0x5173;  // 关
    if (!font->glyph(guan)) GTEST_SKIP() << "font has no 关";
    const std::string six = "\xE5\x85\xB3\xE5\x85\xB3\xE5\x85\xB3\xE5\x85\xB3\xE5\x85\xB3\xE5\x85\xB3";
    const render::TextLayoutResult r = lay(six, TextAlignH::Left, TextAlignV::Top, 100.0f);
    EXPECT_EQ(r.glyphs.size(), 6u);
    EXPECT_GE(r.lines, 2);
    EXPECT_LE(r.inkBounds.max.x, 101.0f);
}

TEST_F(TextLayoutTest, LeavesOutWhatCannotBeShown) {
    EXPECT_TRUE(lay("").glyphs.empty());
    EXPECT_TRUE(lay("   ").glyphs.empty());  // blanks take room but draw nothing
    EXPECT_TRUE(render::layoutText(*font, "12", 0.0f, {{0, 0}, {100, 100}}, TextAlignH::Left, TextAlignV::Top).glyphs.empty());
    // A private-use character no font has: skipped, its neighbours still laid out.
    const render::TextLayoutResult r = lay("1\xEE\x80\x80" "2");
    EXPECT_EQ(r.glyphs.size(), 2u);
}

TEST_F(TextLayoutTest, GlyphsMapToTheirAtlasCells) {
    const render::TextLayoutResult r = lay("I");
    ASSERT_EQ(r.glyphs.size(), 1u);
    const render::PlacedGlyph& g = r.glyphs[0];
    // The cell holds the glyph's distance field: its middle is ink (above 128), its corner not.
    const auto& pixels = font->pixels();
    const int cx = static_cast<int>((g.uvMin.x + g.uvMax.x) * 0.5f), cy = static_cast<int>((g.uvMin.y + g.uvMax.y) * 0.5f);
    const int corner = static_cast<int>(g.uvMax.y) * render::FontAtlas::kWidth + static_cast<int>(g.uvMin.x);
    EXPECT_GT(pixels[static_cast<size_t>(cy * render::FontAtlas::kWidth + cx)], 128);
    EXPECT_LT(pixels[static_cast<size_t>(corner)], 60);
    EXPECT_GT(g.uvMin.y, g.uvMax.y);  // the atlas stores rows top first
}

}  // namespace

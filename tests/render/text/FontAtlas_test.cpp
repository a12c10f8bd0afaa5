// Every character the game can show must be in the font cut for it: the characters of every
// string in the content and of the game's sources.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "render/SceneRenderer.h"
#include "render/text/FontAtlas.h"
#include "render/text/Utf8.h"
#include "tests/render/RenderHarness.h"

namespace {

namespace fs = std::filesystem;

// Walks a parsed JSON document depth first and adds the code points of its strings to `out`.
// Object keys count as well as values, since both may be shown; numbers, booleans and nulls add
// nothing. ASCII is left out here because the coverage test adds the printable range itself, and
// U+FFFD, the Unicode replacement character, is not treated as text the font must hold.
void collectStrings(const nlohmann::json& j, std::set<uint32_t>& out) {
    auto add = [&](const std::string& s) {
        for (uint32_t c : render::decodeUtf8(s))
            if (c > 0x7F && c != 0xFFFD) out.insert(c);
    };
    if (j.is_string()) add(j.get<std::string>());
    if (j.is_object())
        for (auto it = j.begin(); it != j.end(); ++it) {
            add(it.key());
            collectStrings(it.value(), out);
        }
    if (j.is_array())
        for (const auto& v : j) collectStrings(v, out);
}

// Binary mode keeps the bytes exactly as stored, which the atlas test relies on when it spoils
// them at fixed offsets. A file that cannot be opened reads as an empty string.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(FontCoverage, EveryCharacterOfTheGameIsInTheGameFont) {
    render::FontAtlas font;
    std::string error;
    const std::vector<std::string> candidates = render::SceneRenderer::fontCandidates();
    ASSERT_FALSE(candidates.empty());
    bool loaded = false;
    // The name is tested first, so no other candidate is ever loaded into `font`.
    for (const std::string& file : candidates) {
        // The system font holds everything; this test is about the cut one.
        if (file.find("game-font.ttf") != std::string::npos && font.loadFile(file, error)) {
            loaded = true;
            break;
        }
    }
    ASSERT_TRUE(loaded) << "the game font was not built: " << error;

    const fs::path content = render_test::contentDir();
    std::set<uint32_t> used;
    for (const auto& entry : fs::recursive_directory_iterator(content)) {
        if (entry.path().extension() != ".json") continue;
        // With exceptions turned off, malformed JSON comes back as a discarded value, and the next
        // line skips that file instead of ending the test.
        const nlohmann::json doc = nlohmann::json::parse(readAll(entry.path()), nullptr, false);
        if (!doc.is_discarded()) collectStrings(doc, used);
    }
    const fs::path game = content.parent_path() / "game";
    if (fs::exists(game)) {
        for (const auto& entry : fs::recursive_directory_iterator(game)) {
            const auto ext = entry.path().extension();
            if (ext != ".h" && ext != ".cpp") continue;
            // Sources are decoded whole, comments included, so the bar is higher than for content:
            // a dash U+2014 in a comment is not asked for, while U+5173 is, wherever it stands.
            for (uint32_t c : render::decodeUtf8(readAll(entry.path())))
                if (c > 0x7F && c != 0xFFFD && c >= 0x2E80) used.insert(c);
        }
    }
    for (uint32_t c = 0x20; c < 0x7F; ++c) used.insert(c);
    std::vector<uint32_t> missing;
    // The set iterates in ascending order, so the first entry of `missing` is the lowest missing
    // code point, the one the failure message prints.
    for (uint32_t c : used)
        if (!font.glyph(c)) missing.push_back(c);
    EXPECT_TRUE(missing.empty()) << missing.size() << " characters missing, the first U+" << std::hex
                                 << (missing.empty() ? 0 : missing[0]);
}

}  // namespace

// A font setting that names a directory or a FIFO is refused at once; reading a FIFO used to wait for ever.
TEST(FontFile, AFolderOrAPipeNamedAsTheFontIsRefusedWithoutBlocking) {
    // The process id keeps test processes running at the same time out of each other's folders.
    const fs::path dir = fs::temp_directory_path() / ("font-test-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string pipe = (dir / "font.ttf").string();
    // Nothing ever opens this pipe for writing, so a plain blocking open for reading would hang
    // the test here rather than fail it.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const std::string& file : {dir.string(), pipe, (dir / "missing.ttf").string()}) {
        render::FontAtlas font;
        std::string error;
        EXPECT_FALSE(font.loadFile(file, error)) << file;
        EXPECT_NE(error.find(file), std::string::npos) << error;
    }
    fs::remove_all(dir);
}

namespace {

// The cut game font copied into a scratch folder, where each test bakes its own atlas beside it.
class FontBakedTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("font-baked-test-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        for (const std::string& file : render::SceneRenderer::fontCandidates()) {
            if (file.find("game-font.ttf") != std::string::npos && fs::exists(file)) {
                fs::copy_file(file, font(), fs::copy_options::overwrite_existing);
                // Leaving at the first copy is what avoids the FAIL below, which is reached only
                // when no candidate fits.
                return;
            }
        }
        FAIL() << "the game font was not built";
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string font() const { return (dir / "f.ttf").string(); }
    // Must share the font's folder and stem, because loadFile looks for the atlas at the path
    // bakedFileFor derives from the font's.
    std::string baked() const { return (dir / "f.sdf").string(); }

    // Bakes `text`'s characters into f.sdf; returns the baker.
    std::unique_ptr<render::FontAtlas> bake(const std::string& text) {
        auto baker = std::make_unique<render::FontAtlas>();
        std::string error;
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(baker->loadFile(font(), error)) << error;
        // The returned glyph is ignored: asking for it is what bakes it into the atlas.
        for (uint32_t c : render::decodeUtf8(text)) baker->glyph(c);
        EXPECT_TRUE(baker->saveBaked(baked(), error)) << error;
        return baker;
    }

    fs::path dir;
};

bool sameGlyph(const render::Glyph& a, const render::Glyph& b) {
    return a.atlasTopLeft == b.atlasTopLeft && a.atlasBottomRight == b.atlasBottomRight && a.offset == b.offset &&
           a.size == b.size && a.advance == b.advance;
}

// Strict comparisons, so cells that only touch do not overlap: a right edge at 10 against a left
// edge at 10 gives 10 < 10, false.
bool overlap(const render::Glyph& a, const render::Glyph& b) {
    return a.atlasTopLeft.x < b.atlasBottomRight.x && b.atlasTopLeft.x < a.atlasBottomRight.x &&
           a.atlasTopLeft.y < b.atlasBottomRight.y && b.atlasTopLeft.y < a.atlasBottomRight.y;
}

TEST_F(FontBakedTest, TheAtlasBesideTheFontIsReadAndOnlyNewCharactersAreBaked) {
    const auto baker = bake("Ag");
    EXPECT_EQ(render::FontAtlas::bakedFileFor(font()), baked());

    render::FontAtlas font2;
    std::string error;
    ASSERT_TRUE(font2.loadFile(font(), error)) << error;
    EXPECT_EQ(font2.glyphCount(), baker->glyphCount()) << "read at load, before any text asks";
    // Compare before the baker is asked for 'Z' below, which adds to its atlas.
    EXPECT_EQ(font2.pixels(), baker->pixels());
    for (uint32_t c : {uint32_t('A'), uint32_t('g')}) EXPECT_TRUE(sameGlyph(*font2.glyph(c), *baker->glyph(c))) << c;

    const render::Glyph z = *font2.glyph('Z');  // not baked: made now, in free room
    EXPECT_GT(z.size.x, 0.0f);
    for (uint32_t c : {uint32_t('A'), uint32_t('g')}) EXPECT_FALSE(overlap(z, *font2.glyph(c))) << c;
    // The baker has held only 'A' and 'g' until this call, so equal cells show that loading also
    // restores where the next glyph goes.
    EXPECT_TRUE(sameGlyph(z, *baker->glyph('Z'))) << "placed where the baker would have put it next";
}

// A baked atlas that does not belong to the font is refused whole; the font bakes on use instead.
TEST_F(FontBakedTest, AStaleOrDamagedAtlasIsRefusedAndTheFontStillWorks) {
    struct Case {
        const char* name;
        std::function<void(std::string&)> spoil;
        const char* reason;
    };
    // Each reason is a fragment of the error expected from loadBaked, so a case fails if its
    // damage is caught by a different check.
    const std::vector<Case> cases = {
        {"another font", [](std::string& d) { d[4] ^= 0x5a; }, "another font"},
        {"another program", [](std::string& d) { d[0] = 'X'; }, "not a baked atlas"},
        {"cut short", [](std::string& d) { d.resize(d.size() - 1); }, "do not add up"},
        {"header only", [](std::string& d) { d.resize(20); }, "too short"},
        {"glyph off the atlas", [](std::string& d) {
             const float far = 1e6f;
             // Overwrites bytes 60 to 63 (48 + 4 + 2 * 4) and leaves the length alone, so the size
             // checks still pass. memcpy is used because a string's bytes need not be aligned for
             // a float.
             std::memcpy(&d[48 + 4 + 2 * sizeof(float)], &far, sizeof far);  // the first glyph's right edge
         }, "outside the atlas"},
    };
    bake("Ag");
    const std::string good = readAll(baked());
    for (const Case& c : cases) {
        // A fresh copy for each case, so one case's damage does not carry into the next.
        std::string data = good;
        c.spoil(data);
        // The temporary stream is closed at the end of this statement, so the spoiled bytes are on
        // disk before loadFile looks for them.
        std::ofstream(baked(), std::ios::binary | std::ios::trunc) << data;
        render::FontAtlas font2;
        std::string error;
        // A refused atlas does not fail the font: loadFile still succeeds, with no glyphs. The
        // reason is therefore read from the direct loadBaked call below.
        ASSERT_TRUE(font2.loadFile(font(), error)) << c.name << ": " << error;
        EXPECT_EQ(font2.glyphCount(), 0u) << c.name;
        EXPECT_FALSE(font2.loadBaked(baked(), error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(font2.glyphCount(), 0u) << c.name << ": nothing taken from a refused atlas";
        ASSERT_NE(font2.glyph('A'), nullptr) << c.name;
        EXPECT_GT(font2.glyph('A')->size.x, 0.0f) << c.name;
    }
}

}  // namespace

// Every character the game can show must be in the font cut for it: the characters of every
// string in the content and of the game's sources.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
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
        const nlohmann::json doc = nlohmann::json::parse(readAll(entry.path()), nullptr, false);
        if (!doc.is_discarded()) collectStrings(doc, used);
    }
    const fs::path game = content.parent_path() / "game";
    if (fs::exists(game)) {
        for (const auto& entry : fs::recursive_directory_iterator(game)) {
            const auto ext = entry.path().extension();
            if (ext != ".h" && ext != ".cpp") continue;
            for (uint32_t c : render::decodeUtf8(readAll(entry.path())))
                if (c > 0x7F && c != 0xFFFD && c >= 0x2E80) used.insert(c);
        }
    }
    for (uint32_t c = 0x20; c < 0x7F; ++c) used.insert(c);
    std::vector<uint32_t> missing;
    for (uint32_t c : used)
        if (!font.glyph(c)) missing.push_back(c);
    EXPECT_TRUE(missing.empty()) << missing.size() << " characters missing, the first U+" << std::hex
                                 << (missing.empty() ? 0 : missing[0]);
}

}  // namespace

// A font setting that names a directory or a FIFO is refused at once; reading a FIFO used to wait for ever.
TEST(FontFile, AFolderOrAPipeNamedAsTheFontIsRefusedWithoutBlocking) {
    const fs::path dir = fs::temp_directory_path() / ("font-test-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string pipe = (dir / "font.ttf").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const std::string& file : {dir.string(), pipe, (dir / "missing.ttf").string()}) {
        render::FontAtlas font;
        std::string error;
        EXPECT_FALSE(font.loadFile(file, error)) << file;
        EXPECT_NE(error.find(file), std::string::npos) << error;
    }
    fs::remove_all(dir);
}

#pragma once
#include <cstddef>
#include <string>

namespace eng {
class Entity;
class World;
}  // namespace eng

// Spawns a level template at its own position and rotation, from the packaged content or from any
// template JSON file (a level under test that is not packaged yet).
class LevelTemplateLoader {
public:
    // The packaged template at `assetPath`; null (and a log line) when it is missing or broken.
    static eng::Entity* spawnAsset(eng::World& world, const std::string& assetPath);

    // `pathOrFile` as an asset path when the content has it, else as a template JSON file. Null with a log
    // line when neither reads; a file that is not JSON, not an entity or too big is refused, never fatal.
    static eng::Entity* spawnAssetOrFile(eng::World& world, const std::string& pathOrFile);

    // Largest template file read from outside the content folder.
    static constexpr std::size_t kMaxFileBytes = std::size_t(32) << 20;
};

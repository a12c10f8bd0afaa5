#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/core/WorldSystem.h"
#include "engine/graphics/Material.h"

namespace eng {

// The world's shared materials by asset path: each file under content/Materials is read once
// and every caller gets the same instance. A scene load puts every loaded material back to its
// file's values, so a level never inherits the colour changes of the one before.
class MaterialLibrary : public WorldSystem {
public:
    // "Materials/Crowd" and the bare name "Crowd" both mean content/Materials/Crowd.json.
    static std::string assetPathFor(const std::string& pathOrName);

    // The shared instance; a missing or broken file logs once and yields a magenta stand-in
    // (shader "missing") that is shared in the same way.
    MaterialPtr get(const std::string& pathOrName);
    // The shared instance when one is loaded or a file exists (get's answer), else null: what a scene
    // field reads, where a missing file is the field's error.
    MaterialPtr find(const std::string& pathOrName);
    // White "standard" material that renderers without a material draw with.
    MaterialPtr defaultMaterial();

    void sceneUnloaded() override;

private:
    MaterialPtr load(const std::string& path);  // `path` as assetPathFor gives it, not yet loaded
    struct Entry {
        MaterialPtr shared;
        Material pristine;  // values as loaded
    };
    std::map<std::string, Entry> loaded_;
    MaterialPtr default_;
};

}  // namespace eng

#pragma once
#include "engine/core/Component.h"
#include "engine/graphics/Material.h"

namespace eng {

// What every drawable component shares: the material it draws with. Drawn only while the
// component is enabled and its entity active (the component's own enabled flag is the switch).
//
// Material rules:
// - sharedMaterial() is the material this renderer draws with: the library's shared asset named
//   by the field "material" (or the library's default), or the renderer's own copy once made.
// - material() makes that own copy on its first call and returns it from then on, so changing it
//   touches no other renderer; changes to a shared material show on every renderer still using it.
// - setSharedMaterial(m) draws with m as a shared material (a later material() copies it again);
//   setMaterial(m) draws with m as this renderer's own (material() returns m itself).
class Renderer : public Component {
public:
    bool castShadows = true;

    MaterialPtr sharedMaterial() const;
    void setSharedMaterial(MaterialPtr material);
    MaterialPtr material();
    void setMaterial(MaterialPtr material);
    bool hasOwnMaterial() const { return ownMaterial_; }

protected:
    // Binds the fields every renderer has ("material", "castShadows"); call from Describe.
    template <class T>
    static void describeRenderer(TypeBuilder<T>& b) {
        b.template field<MaterialPtr>("material", &Renderer::material_);
        b.template field<bool>("castShadows", &Renderer::castShadows);
    }

private:
    MaterialPtr material_;
    bool ownMaterial_ = false;
};

}  // namespace eng

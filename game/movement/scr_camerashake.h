#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Component.h"

// Shakes the camera's local position for as long as a shake duration runs; giving shakeDuration a
// value above 0 starts a shake, and the camera returns exactly to where it rested.
class scr_camerashake : public eng::Component {
public:
    eng::EntityRef camTransform;   // what is shaken; this entity when left empty
    float shakeDuration = 0.0f;    // seconds of shaking left
    float shakeAmount = 0.7f;      // radius of the random offset
    float decreaseFactor = 1.0f;   // how fast shakeDuration runs down
    bool shaked = false;           // this shake has played its haptic pulse
    glm::vec3 originalPos{0.0f};   // rest position, taken each time the component is enabled

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    static void Describe(eng::TypeBuilder<scr_camerashake>& b);
};

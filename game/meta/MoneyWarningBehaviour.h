#pragma once
#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Service.h"

namespace eng {
class Text;
}

// The notice that rises and fades over the screen when an upgrade or the lucky wheel cannot be had:
// "Ad not ready" when no rewarded video is loaded, "Not enough money!" when a button showing a price
// is pressed with too little money (its price is from before the money was spent elsewhere). A notice
// asked for while one is still rising is dropped.
class MoneyWarningBehaviour : public eng::Component {
public:
    // The registered instance of the current world (the first live one).
    static constexpr eng::Service<MoneyWarningBehaviour> instance{};

    static constexpr float kRise = 125.0f;  // canvas units
    static constexpr float kRiseSeconds = 1.0f;

    eng::Ref<eng::Text> warningText;  // its own text, taken at the first frame
    glm::vec2 initialPos{0.0f};       // where it rests (anchored position at the first frame)

    void AdNotReadyText();
    void MoneyWarningText();
    // True while a notice is rising.
    bool showing() const;

    void Awake() override;
    void OnDestroy() override;
    void Start() override;
    static void Describe(eng::TypeBuilder<MoneyWarningBehaviour>& b);

private:
    void show(const char* key);
};

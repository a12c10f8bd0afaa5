#include "game/track/SpineObstacleBehaviour.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/Tweens.h"

void SpineObstacleBehaviour::Start() {
    if (!rowIsComplete()) return;
    SpineAnims();
    currentSpine = static_cast<int>(SpineList.size()) - 2;
}

bool SpineObstacleBehaviour::rowIsComplete() const {
    if (SpineList.size() >= 2) return true;
    eng::log("spike row '" + name() + "' has " + std::to_string(SpineList.size()) +
             " spikes and needs at least two: it stays still");
    return false;
}

eng::Entity* SpineObstacleBehaviour::spikeAt(int index) const {
    if (index < 0 || index >= static_cast<int>(SpineList.size())) return nullptr;
    return SpineList[static_cast<size_t>(index)].get();
}

void SpineObstacleBehaviour::SpineAnims() {
    if (!rowIsComplete()) return;
    const int i = spineIndex;
    const int c = currentSpine;
    if (eng::Entity* down = spikeAt(i))
        eng::tween::moveY(down, down->transform().position().y - kTravel, kStepSeconds);

    spineIndex = i > c ? 0 : i + 1;
    if (spineIndex < 0 || spineIndex >= static_cast<int>(SpineList.size())) spineIndex = 0;

    if (eng::Entity* up = spikeAt(spineIndex))
        eng::tween::moveY(up, up->transform().position().y + kTravel, kStepSeconds);
    // The row keeps the beat itself, so a lost spike does not stop the wave. The timer ends in the
    // same frame as the rise, just after it, so the next step starts from the risen height.
    eng::Ref<SpineObstacleBehaviour> self(this);
    eng::tween::wait(kStepSeconds, this).onComplete([self] {
        if (self) self->SpineAnims();
    });
}

void SpineObstacleBehaviour::Describe(eng::TypeBuilder<SpineObstacleBehaviour>& b) {
    b.field("SpineList", &SpineObstacleBehaviour::SpineList)
        .field("spineIndex", &SpineObstacleBehaviour::spineIndex)
        .field("currentSpine", &SpineObstacleBehaviour::currentSpine);
    b.op("SpineAnims", &SpineObstacleBehaviour::SpineAnims);
}
ENG_REGISTER_COMPONENT(SpineObstacleBehaviour);

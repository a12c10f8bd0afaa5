#pragma once
#include <vector>

#include "engine/core/Component.h"

// A row of spikes that rise in a running wave: every 0.6 s the spike that is up sinks by 0.46 while
// the next one in the list rises by 0.46, wrapping from the last spike to the first. The spikes carry
// the tag "obstacle". A row needs at least two spikes; a shorter one stays still (and says so).
class SpineObstacleBehaviour : public eng::Component {
public:
    std::vector<eng::EntityRef> SpineList;  // the spikes of the row, in wave order
    int spineIndex = 0;    // index of the spike that is up
    int currentSpine = 0;  // last index before the wave wraps: the number of spikes - 2 from the first frame

    static constexpr float kTravel = 0.46f;
    static constexpr float kStepSeconds = 0.6f;

    // One step of the wave; the next step follows 0.6 s later, when the rising spike is up.
    void SpineAnims();

    void Start() override;
    static void Describe(eng::TypeBuilder<SpineObstacleBehaviour>& b);

private:
    bool rowIsComplete() const;
    eng::Entity* spikeAt(int index) const;
};

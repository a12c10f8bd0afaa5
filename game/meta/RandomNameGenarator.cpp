/*
 * Fills the name list from the text table at Start, draws an index from the world's random source
 * and writes that entry into the entity's text.
 */
#include "game/meta/RandomNameGenarator.h"

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/meta/GameTexts.h"

void RandomNameGenarator::Start() {
    Names.assign(kNameCount, GameTexts::of(world()).word(TextKey::EnemyName));
    // The index must stay within 0 to 7, as Names holds exactly kNameCount entries.
    const int index = world().random().range(0, kNameCount);
    if (eng::Text* text = getComponent<eng::Text>()) text->text = Names[index];
}

void RandomNameGenarator::Describe(eng::TypeBuilder<RandomNameGenarator>& b) {
    b.field("Names", &RandomNameGenarator::Names);
}
ENG_REGISTER_COMPONENT(RandomNameGenarator);

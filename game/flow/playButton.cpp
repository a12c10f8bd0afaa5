/*
 * Polls the input each frame until a touch or key press starts play, then destroys its own entity.
 * The playing flag is set before playBegan is raised, so listeners already find the game running.
 */
#include "game/flow/playButton.h"

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/graphics/Camera.h"
#include "game/common/LevelEvents.h"
#include "game/flow/GameManager.h"
#include "game/movement/CameraFollow.h"

ENG_REGISTER_COMPONENT(playButton);

void playButton::Describe(eng::TypeBuilder<playButton>&) {}

void playButton::Update() {
    // The Space key starts play exactly as a touch does.
    if (touchStartsPlay()) {
        startPlay("touch");
    } else if (world().input().keyDown(eng::Key::Space)) {
        startPlay("space");
    }
}

bool playButton::touchStartsPlay() const {
    const eng::Input& input = world().input();
    if (input.touchCount() < 1) return false;
    const eng::Touch touch = input.touch(0);
    // Only the first touch counts, and only in the frame it begins. On a screen 1000 pixels high
    // the limit is 1000 / 1.25 = 800, so y = 799 passes and y = 800 does not.
    return touch.phase == eng::TouchPhase::Began &&
           touch.position.y < static_cast<float>(input.screenHeight()) / kTouchHeightDivisor &&
           !input.isOverControl(touch.fingerId);
}

void playButton::startPlay(const char* input) {
    if (GameManager* game = GameManager::instance.get()) game->isPlaying = true;
    // The crowd's outline shows and the start screen's upgrade buttons hide.
    LevelEvents::of(world()).playBegan.raise();
    enableCameraRig();
    eng::trace("play", {{"input", input}});
    world().destroy(&entity());
}

void playButton::enableCameraRig() {
    eng::Camera* camera = eng::Camera::main(world());
    // CameraFollow is looked for on the camera's parent, not on the camera.
    eng::Transform* rig = camera ? camera->transform().parent() : nullptr;
    if (!rig) return;
    if (CameraFollow* follow = rig->entity().getComponent<CameraFollow>()) follow->setEnabled(true);
}

#include "game/flow/GameManager.h"

#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/tween/EntityTweens.h"
#include "game/common/GameSounds.h"
#include "game/common/LevelEvents.h"
#include "game/common/Vocabulary.h"
#include "game/flow/AdsManager.h"
#include "game/flow/GameSettings.h"
#include "game/flow/RemoteManager.h"
#include "game/flow/SceneManagement.h"
#include "game/flow/playButton.h"
#include "game/meta/RemindManager.h"
#include "game/publisher/BRAdvertisementManager.h"
#include "game/publisher/ReviewManager.h"
#include "game/publisher/Vantor.h"

ENG_REGISTER_COMPONENT(GameManager);

namespace {

// The panel under "Menu/MenuCanvas" with this name, or nothing.
eng::Entity* menuPanel(eng::World& world, const char* panelName) {
    eng::Entity* menu = world.find(EntityName::Menu);
    eng::Transform* canvas = menu ? menu->transform().find(EntityName::MenuCanvas) : nullptr;
    eng::Transform* panel = canvas ? canvas->find(panelName) : nullptr;
    return panel ? &panel->entity() : nullptr;
}

}  // namespace

void GameManager::Describe(eng::TypeBuilder<GameManager>& b) {
    b.field("winPanel", &GameManager::winPanel)
        .field("losePanel", &GameManager::losePanel)
        .field("isPlaying", &GameManager::isPlaying);
    b.op("CompleteLevel", &GameManager::CompleteLevel)
        .op("FailLevel", &GameManager::FailLevel)
        .op("ShowInterstitial", &GameManager::ShowInterstitial)
        .op("FindAllHordeEnemyAndSetAnim", &GameManager::FindAllHordeEnemyAndSetAnim);
}

void GameManager::Awake() {
    instance.claim(*this);
    // The player's settings hold from the level's first frame on, and its buttons click.
    GameSettings::apply(world());
    GameSounds::of(world());
}

void GameManager::OnDestroy() { instance.release(*this); }

void GameManager::Start() {
    world().time().targetFrameRate = kFrameRateCap;
    isPlaying = false;
    winPanel = menuPanel(world(), EntityName::WinUI);
    losePanel = menuPanel(world(), EntityName::LoseUI);
    const int levelNumber = SceneManagement::loadLastIndex();
    Vantor::LevelStarted(levelNumber);
    if (levelNumber == 2) requestReview();
    if (!levelSpawned()) failUnplayableLevel(levelNumber);
}

bool GameManager::levelSpawned() {
    eng::Entity* manager = world().find(EntityName::SceneManager);
    SceneManagement* scene = manager ? manager->getComponent<SceneManagement>() : nullptr;
    return !scene || scene->level;  // a scene without level loading has nothing to spawn
}

void GameManager::failUnplayableLevel(int levelNumber) {
    // An empty track would never end: the level fails at once, and the start control goes with it.
    eng::log("level " + std::to_string(levelNumber) +
             ": no level template could be spawned, so the level cannot be played; showing the failure panel");
    if (playButton* start = world().findObjectOfType<playButton>(true)) world().destroy(&start->entity());
    reportFailure();
    FindAllHordeEnemyAndSetAnim();
}

void GameManager::requestReview() {
    // The manager lives as long as its request; nothing here refers to this component afterwards.
    auto review = std::make_shared<ReviewManager>();
    review->RequestReviewFlow([review](int error, ReviewInfo info) {
        if (error == ReviewManager::kNoError) review->LaunchReviewFlow(info);
    });
}

void GameManager::CompleteLevel() {
    if (!isPlaying) return;
    isPlaying = false;
    GameSounds::of(world()).play(GameMoment::LevelWon);
    if (eng::Entity* panel = winPanel.get()) {
        panel->setActive(true);
        if (eng::Animator* animator = panel->getComponent<eng::Animator>()) animator->play(Anim::PanelAnim);
        panel->transform().setPosition(glm::vec3(0.0f));
        panel->transform().setLocalPosition(glm::vec3(kWinPanelLocalX, 0.0f, 0.0f));
        // The panel's animation: the panel, whose image dims the whole screen, takes its place in the
        // menu at the next step, so no hard edge sweeps across; its content slides in a short way
        // and fades in meanwhile (PanelSlideFade).
        eng::tween::localMoveX(panel, 0.0f, 0.0f);
    }
    eng::log("finish");
    Vantor::LevelCompleted(SceneManagement::loadLastIndex());
}

void GameManager::FailLevel() {
    if (isPlaying) reportFailure();
    FindAllHordeEnemyAndSetAnim();
}

void GameManager::reportFailure() {
    if (RemindManager::instance) RemindManager::instance->LevelEndAction();
    isPlaying = false;
    GameSounds::of(world()).play(GameMoment::LevelFailed);
    if (eng::Entity* panel = losePanel.get()) panel->setActive(true);
    Vantor::LevelFailed(SceneManagement::loadLastIndex());
    // The colour area of the failure is reported and the level-end stats hide.
    LevelEvents::of(world()).levelFailed.raise();
}

void GameManager::FindAllHordeEnemyAndSetAnim() {
    for (eng::Entity* enemy : world().findAllWithTag(Tag::HordeEnemy)) {
        eng::Animator* animator = enemy->getComponent<eng::Animator>();
        if (!animator) animator = enemy->getComponentInChildren<eng::Animator>();
        if (animator) animator->setTrigger(Anim::victory);
    }
}

void GameManager::ShowInterstitial() {
    AdsManager* ads = AdsManager::instance.get();
    if (!ads) return;
    BRAdvertisementManager& advertisements = BRAdvertisementManager::Instance();
    if (!advertisements.isInterstitialReady()) return;
    const int levelNumber = SceneManagement::loadLastIndex();
    const RemoteManager* remote = RemoteManager::instance.get();
    if (!remote || levelNumber < remote->interstitialStartLevel) return;
    if (!(ads->interstitialTimer > ads->interstitialTimeLimit)) return;
    Vantor::Event("interstitial_showed", levelNumber);
    advertisements.showInterstitial();
    ads->interstitialTimer = 0.0f;
}

#pragma once
#include "engine/core/Component.h"

// The level number and its storage, and the level scene's loads. On creation it spawns the level
// template of the stored level number and sends the level's attribution milestone.
class SceneManagement : public eng::Component {
public:
    // The level template spawned for this load; destroyed with the scene.
    eng::EntityRef level;

    // The level number: the stored "SceneSaved", 1 when absent or below 1.
    static int loadLastIndex();
    // Stores the next level number.
    static void save();
    // Loads the level scene (at the end of the frame).
    static void load();

    // Advances the level number and reloads the level scene (the level-end screens' continue).
    void LoadNextScene();
    // Reloads the level scene at the same level number (the lose panel's retry).
    void RestartScene();

    void Awake() override;
    static void Describe(eng::TypeBuilder<SceneManagement>& b);

private:
    void loadFromControl() { load(); }
    void applyLaunchLevel();
    void spawnLevelTemplate(int levelNumber);
    void sendMilestone(int levelNumber);
    bool nextSceneLoading_ = false;
};

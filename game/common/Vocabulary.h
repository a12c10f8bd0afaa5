#pragma once
#include <array>
#include <string_view>

// The names that the scene content and the game's code share: tags, entities looked up by name,
// animation parameters and states, material properties and operations scheduled by name. Templates
// and level files must carry exactly these strings; code refers to them only through this header.

// Tags tested by trigger code, searched for, or set.
namespace Tag {
inline constexpr const char* StackMan = "StackMan";                    // every member of the player's crowd
inline constexpr const char* Untagged = "Untagged";                    // a dying member: no search finds it
inline constexpr const char* Enemy = "Enemy";                          // a figure of an enemy crowd on the track
inline constexpr const char* obstacle = "obstacle";                    // the harmful parts of hazards
inline constexpr const char* StackGroupObstacle = "StackGroupObstacle";  // a group of a stack-group pair
inline constexpr const char* ColorStageGate = "ColorStageGate";        // a count gate
inline constexpr const char* ColorArea = "ColorArea";                  // a colour area of a colour group
inline constexpr const char* ColorDisabler = "ColorDisabler";          // colliders a colour group keeps on
inline constexpr const char* ColorRing = "ColorRing";                  // a colour ring
inline constexpr const char* PaintGate = "PaintGate";                  // a paint gate
inline constexpr const char* EventArea = "EventArea";                  // marker of a colour area for the failure report
inline constexpr const char* TurretActivator = "TurretActivator";      // every turret activator
inline constexpr const char* flyArea = "flyArea";                      // start of a fly section
inline constexpr const char* endFly = "endFly";                        // end of a fly section
inline constexpr const char* HordeZone = "HordeZone";                  // trigger of a crowd-clash zone
inline constexpr const char* HordeEnemy = "HordeEnemy";                // enemy figures of a clash zone
inline constexpr const char* FinishTrigger = "FinishTrigger";          // finish line of a ladder level
inline constexpr const char* LevelEndColorArea = "LevelEndColorArea";  // every colour area at the arena
inline constexpr const char* LevelEndEnemy = "LevelEndEnemy";          // every member of the AI crowd
inline constexpr const char* endBlock = "endBlock";                    // every end block of the ladder
inline constexpr const char* LwMultiplier = "LwMultiplier";            // the lucky wheel's segments
inline constexpr const char* TPlayer = "TPlayer";                      // what the tutorial pin moves

// Every tag above; a tag outside this list is ignored by every trigger test.
inline constexpr std::array<std::string_view, 22> All = {
    StackMan,  Untagged,        Enemy,      obstacle,      StackGroupObstacle, ColorStageGate,
    ColorArea, ColorDisabler,   ColorRing,  PaintGate,     EventArea,          TurretActivator,
    flyArea,   endFly,          HordeZone,  HordeEnemy,    FinishTrigger,      LevelEndColorArea,
    LevelEndEnemy, endBlock,    LwMultiplier, TPlayer,
};
constexpr bool isKnown(std::string_view tag) {
    for (std::string_view t : All)
        if (t == tag) return true;
    return false;
}
}  // namespace Tag

// Entities looked up by name.
namespace EntityName {
inline constexpr const char* Menu = "Menu";                              // the screen menu root
inline constexpr const char* MenuCanvas = "MenuCanvas";                  // child of "Menu"
inline constexpr const char* WinUI = "WinUI";                            // child of "MenuCanvas"
inline constexpr const char* LoseUI = "LoseUI";                          // child of "MenuCanvas"
inline constexpr const char* FirstPlaceTransform = "FirstPlaceTransform";  // front corner of the finish grid
inline constexpr const char* Diamond = "Diamond";                        // the money counter's icon
inline constexpr const char* SceneManager = "SceneManager";              // carries SceneManagement
}  // namespace EntityName

// Animation controller parameters and state names.
namespace Anim {
// Stackman controller (also on a stackman's extra figures).
inline constexpr const char* Run = "Run";            // bool: run while true
inline constexpr const char* Hide = "Hide";          // bool: idle standing in an area
inline constexpr const char* waitIdle = "waitIdle";  // bool: standing and waiting
inline constexpr const char* go = "go";              // bool: only ever cleared
inline constexpr const char* Die = "Die";            // bool: dying
inline constexpr const char* Hang = "Hang";          // bool: hanging in the finish grid and column
inline constexpr const char* fly = "fly";            // trigger: fly section
inline constexpr const char* resetRun = "resetRun";  // trigger: back to running
inline constexpr const char* sneak = "sneak";        // trigger: sneaking past turrets
inline constexpr const char* attack = "attack";      // trigger: fight (also the AI member)
inline constexpr const char* victory = "victory";    // trigger: won (also AI member, clash-zone enemy)
inline constexpr const char* SneakState = "Sneak";   // state name tested while holding to run

// Every parameter a stackman controller declares, with its kind.
enum class Kind { Bool, Trigger };
struct Parameter {
    std::string_view name;
    Kind kind;
};
inline constexpr std::array<Parameter, 11> StackmanParameters = {{
    {Run, Kind::Bool},        {Hide, Kind::Bool},        {waitIdle, Kind::Bool}, {go, Kind::Bool},
    {Die, Kind::Bool},        {Hang, Kind::Bool},        {fly, Kind::Trigger},   {resetRun, Kind::Trigger},
    {sneak, Kind::Trigger},   {attack, Kind::Trigger},   {victory, Kind::Trigger},
}};

// Clash-zone enemy.
inline constexpr const char* run = "run";  // trigger: start running at the crowd
// Turret.
inline constexpr const char* TurretAttack = "Attack";  // trigger
inline constexpr const char* TurretSearch = "Search";  // trigger
// Win panel.
inline constexpr const char* PanelAnim = "PanelAnim";  // state name
}  // namespace Anim

// Material property names.
namespace MaterialProperty {
inline constexpr const char* Outline = "_Outline";  // float: outline width, 12 shown, 0 hidden
inline constexpr const char* Color = "_Color";      // colour: a paint gate's materials; also the main colour
inline constexpr float OutlineShown = 12.0f;
inline constexpr float OutlineHidden = 0.0f;
}  // namespace MaterialProperty

// Operations scheduled by name to run once, on the same component, after a fixed delay.
struct ScheduledOperation {
    const char* name;
    float delay;  // seconds
};
namespace Op {
inline constexpr ScheduledOperation FirstCheck{"FirstCheck", 0.2f};
inline constexpr ScheduledOperation DoScaleZero{"DoScaleZero", 1.0f};
inline constexpr ScheduledOperation ActiveCollider{"ActiveCollider", 0.4f};
inline constexpr ScheduledOperation StartLevelEndFight{"StartLevelEndFight", 1.0f};
inline constexpr ScheduledOperation StartKilling{"StartKilling", 2.4f};
inline constexpr ScheduledOperation FinishLevelWait{"FinishLevelWait", 1.8f};
inline constexpr ScheduledOperation ResetText{"ResetText", 0.2f};
}  // namespace Op

// Scene, asset and preference names.
namespace FixedName {
inline constexpr const char* GameScene = "Game";                  // the level scene
inline constexpr const char* LevelTemplatePrefix = "LevelData/Level";  // followed by the template number
inline constexpr const char* SceneSavedKey = "SceneSaved";        // preference: the level number
inline constexpr const char* HighscoreKey = "highscore";          // preference: the best end block
inline constexpr const char* SoundOnKey = "SoundOn";              // preference: 1 sound on (default), 0 off
inline constexpr const char* VibrationOnKey = "VibrationOn";      // preference: 1 vibration on (default), 0 off
}  // namespace FixedName

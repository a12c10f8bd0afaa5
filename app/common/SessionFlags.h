/*
 * Ties each launch choice to a CLI11 option that refers to its SessionOptions field, so the struct
 * must outlive the parse. Values arrive when the program parses its arguments, and a flag left out
 * keeps the field's default. The checks look at the text given for a flag, so a bad value fails
 * the parse. Three help texts come from the caller, so hosts can word them differently.
 */
#pragma once
#include <CLI/CLI.hpp>

#include "app/common/CommandLine.h"
#include "app/common/SessionOptions.h"

// The command-line flags of the game's launch choices, the same in every native program.
// Header only: the web page takes its choices from the page address instead (app/web/LaunchQuery).
inline void addSessionFlags(CLI::App& app, SessionOptions& options, const std::string& dataDirHelp,
                            const std::string& inputHelp, const std::string& traceHelp) {
    app.add_option("--scene", options.scene, "scene name in content/Scenes, or a scene JSON file");
    app.add_option("--level", options.level, "level number to play (written as the stored level)");
    app.add_option("--template", options.templateFile, "level template file to spawn instead of the level's own");
    app.add_option("--data-dir", options.dataDir, dataDirHelp);
    app.add_option("--content", options.contentDir, "content folder");
    app.add_option("--remote", options.remoteFile, "JSON object of remote key to value text");
    app.add_option("--input", options.inputFile, inputHelp);
    // The field is unsigned, so the check turns away a value such as -1 during the parse.
    app.add_option("--seed", options.seed, "seed of the game's random source")->check(CLI::NonNegativeNumber);
    app.add_option("--screen", options.screen, "screen size WxH in pixels")->check(screenSize());
    app.add_option("--trace", options.traceFile, traceHelp);
    app.add_option("--ads", options.ads, "advertisement availability: ready or never")
        ->check(CLI::IsMember({"ready", "never"}));
    app.add_option("--progress", options.progress,
                   "saved progress to start from, written into the save store: money=N,earningLevel=N,StackLevel=N,"
                   "attackLevel=N,defenceLevel=N (any of them)");
    app.add_flag("--bot", options.bot, "the autopilot plays: it steers by touches, like a player");
    app.add_option("--bot-skill", options.botSkill, "the autopilot's skill, 0 (weakest) to 1")
        ->check(CLI::Range(0.0, 1.0));
    // Left out, the field stays empty; that is not in the set but passes, as the check sees only
    // given values.
    app.add_option("--language", options.language,
                   "the system's language, which the texts follow until the player picks one: zh or en "
                   "(default: the host's; the simulator has none, so Chinese)")
        ->check(CLI::IsMember({"zh", "en"}));
}

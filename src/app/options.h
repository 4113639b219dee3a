#pragma once
// The program's command line.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ui/level_bonus.h"

struct Options {
    bool headless = false;  ///< no window; forced when there is no display
    bool headlessGiven = false;
    std::optional<int64_t> frames;              ///< stop after this many frames
    float dt = 1.0f / 60.0f;                    ///< fixed frame step in seconds for headless runs
    int screenWidth = 540, screenHeight = 960;  ///< screen of a headless run, pixels
    uint64_t seed = 1;
    bool seedGiven = false;
    std::string dataDir;              ///< settings and analytics; empty: the user's data folder
    std::optional<int> scene;         ///< start on this build index (developer override)
    std::string ads;                  ///< instant | simulated | none; empty: by mode
    std::string trace;                ///< JSON-lines trace file
    std::string assets;               ///< asset folder; empty: the game's own
    std::string screenshot;           ///< PNG written at frame `atFrame`; the run then ends unless `frames` is set
    int64_t atFrame = 1;              ///< frame of the screenshot, from 1
    std::string record;               ///< write the pointer of every frame here
    std::string replay;               ///< play a recording back instead of live input
    int width = 0, height = 0;        ///< screen size of headless runs, window size otherwise; 0: the default
    bool fps = false;                 ///< show the frame-rate counter from the start
    bool autoplay = false;            ///< the bot plays through the pointer
    std::optional<int> levels;        ///< with autoplay: stop once this many levels are completed
    std::vector<LevelBonus> bonuses;  ///< granted at the start of every level (--bonus, repeatable)
    std::string skinPictures;         ///< write the skin pictures into this folder and exit
    std::optional<int> upscale;       ///< times the showcase camera's size of the skin pictures (1..10)
    bool checkAssets = false;
    bool listTypes = false;  ///< print every designer type with its fields and exit
    bool help = false;
    bool version = false;
};

struct ParseResult {
    Options options;
    bool ok = true;
    std::string error;  ///< what was wrong, for the usage message
};

ParseResult ParseOptions(const std::vector<std::string>& args);
/// The usage text printed by --help and on a bad command line.
std::string Usage();

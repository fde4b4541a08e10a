// Start-up of the game: command line, data and asset folders, log, audio,
// scene registry, main loop.
#pragma once

#include <cstdint>
#include <string>

namespace kivvo {

struct GameOptions {
    bool headless = false;
    bool fullscreen = false;
    int frames = -1;            // headless: frames to run (-1: until quit)
    int windowWidth = 1920;
    int windowHeight = 1080;
    std::string dataDir;
    std::string configFile;     // settings merged over assets/config
    std::string scene;          // first scene (empty: the default)
    std::string script;         // headless input script
    std::string screenshots;    // folder for the script's shots
    uint64_t seed = 0;          // the random source's seed, when hasSeed
    bool hasSeed = false;
    bool frameStats = false;    // print frame time figures at the end
    bool drawEveryFrame = false;  // draw every frame: in a window even unchanged ones, headless even unused ones
    bool help = false;
};

// Parses the command line; false with `error` set on a bad argument.
bool ParseGameOptions(int argc, char** argv, GameOptions& options, std::string& error);
std::string GameUsage();

int RunGame(int argc, char** argv);

// RunGame in three steps, for a host that owns the loop (the browser runs one
// frame per animation frame). StartGame returns 0, or the exit status of a
// refused start; GameFrame runs one frame and is false once the run is over;
// StopGame ends the run and returns its exit status.
int StartGame(const GameOptions& options);
bool GameFrame();
int StopGame();

// What a crash in the middle of a save leaves: removes the temporary files of
// dead writers from the page folders and the page indexes' folder of the data
// folder. The game does it at start, before anything is written.
void RemoveInterruptedSaves();

}  // namespace kivvo

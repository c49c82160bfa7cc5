// The programs' one answer to --version: the first thing a support engineer
// asks a player.
#pragma once

#include <SDL3/SDL.h>

#include <cstdio>
#include <cstring>
#include <string>

// True for "--version", which as a program's first argument prints the
// versions and does nothing else.
inline bool asks_for_version(const char *argument)
{
    return !std::strcmp(argument, "--version");
}

// "PROGRAM VERSION" and the SDL the program runs with, beside the SDL it was
// built with when the two differ: a DLL or library other than the one
// shipped is the usual suspect. `sdl_running` is an SDL_VERSIONNUM.
inline std::string version_text(const char *program, int sdl_running)
{
    const auto dotted = [](int version) {
        return std::to_string(SDL_VERSIONNUM_MAJOR(version)) + "." +
               std::to_string(SDL_VERSIONNUM_MINOR(version)) + "." +
               std::to_string(SDL_VERSIONNUM_MICRO(version));
    };
    std::string text =
        std::string(program) + " " + INPUT_REPORT_VERSION + "\nSDL " + dotted(sdl_running);
    if (sdl_running != SDL_VERSION) {
        text += " (built with " + dotted(SDL_VERSION) + ")";
    }
    return text + "\n";
}

// Prints version_text for the SDL this process runs with.
inline void print_version(const char *program)
{
    std::fputs(version_text(program, SDL_GetVersion()).c_str(), stdout);
}

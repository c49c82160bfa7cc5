// Run under Wine by the tests: the libraries take UTF-8 report paths in a
// program without the console program's UTF-8 manifest, as in a launcher
// that embeds them, where the C runtime's narrow calls speak the ANSI code
// page. Prints what failed and exits 1, or exits 0.

#include "input_report_replay.h"
#include "launcher_input_report.h"
#include "report_reader.h"
#include "windows_api.h"
#include "xinput_pin.h"

#include <SDL3/SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

int failures = 0;

void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "failed: %s\n", what);
        ++failures;
    }
}

} // namespace

int main()
{
    const char *path = "report \xc3\xa9 \xe2\x98\x83.jsonl";
    const wchar_t *wide = L"report \u00e9 \u2603.jsonl";
    if (!SDL_Init(SDL_INIT_JOYSTICK | SDL_INIT_GAMEPAD)) {
        std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
        return 1;
    }
    keep_xinput_loaded();
    check(launcher_input_report_start(path, nullptr, nullptr, nullptr, 100) == 1,
          "the recorder starts a report at a UTF-8 path");
    launcher_input_report_stop(nullptr);
    check(GetFileAttributesW(wide) != INVALID_FILE_ATTRIBUTES, "the file has exactly that name");
    check(input_report::read_report_file(path).verdict == input_report::Verdict::valid,
          "the reader reads it back");
    check(input_report_replay_open(path) == 1, "the replay opens it");
    input_report_replay_close();
    check(launcher_input_report_start("bad \xff.jsonl", nullptr, nullptr, nullptr, 100) == 0,
          "a path that is not UTF-8 is refused");
    errno = ENOMEM;
    check(input_report_replay_open("bad \xff.jsonl") == 0 &&
              !std::strcmp(input_report_replay_problem(), "the path is not valid UTF-8"),
          "the replay refuses a path that is not UTF-8 and says why");
    SDL_Quit();
    return failures ? 1 : 0;
}

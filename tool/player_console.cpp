#include "player_console.h"

#include <cstdio>

#ifdef _WIN32
#include "utf8_file.h"

#include <cwchar>
#else
#include <unistd.h>
#endif

namespace {

constexpr char seconds_left_format[] = "\rRecording: %u s left ";
// Wide enough for the longest such line (the window is at most 30 s).
constexpr int seconds_left_width = 24;

} // namespace

bool output_is_terminal()
{
#ifdef _WIN32
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
#else
    return isatty(STDOUT_FILENO) == 1;
#endif
}

void show_seconds_left(unsigned seconds)
{
    std::printf(seconds_left_format, seconds);
    std::fflush(stdout);
}

void clear_seconds_left()
{
    std::printf("\r%*s\r", seconds_left_width, "");
    std::fflush(stdout);
}

bool closes_with_program(const ConsoleFacts &facts)
{
    return facts.processes == 1 && facts.window_visible && facts.input_is_console;
}

ConsoleFacts this_console()
{
    ConsoleFacts facts;
#ifdef _WIN32
    DWORD ids[2];
    facts.processes = GetConsoleProcessList(ids, 2);
    // A terminal application hosting the console (the default on recent
    // Windows) shows it through a pseudo window that is itself hidden.
    const HWND window = GetConsoleWindow();
    wchar_t window_class[32] = {};
    facts.window_visible =
        window && (IsWindowVisible(window) || (GetClassNameW(window, window_class, 32) &&
                                               wcscmp(window_class, L"PseudoConsoleWindow") == 0));
    DWORD mode = 0;
    facts.input_is_console = GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
#endif
    return facts;
}

void wait_for_enter(const char *report_path)
{
#ifdef _WIN32
    // Written as UTF-16: the console shows any path, whatever its code page.
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    const auto write = [out](const wchar_t *text) {
        WriteConsoleW(out, text, static_cast<DWORD>(wcslen(text)), nullptr, nullptr);
    };
    if (wchar_t *path = report_path ? wide_path(report_path) : nullptr) {
        if (wchar_t *full = _wfullpath(nullptr, path, 0)) {
            write(L"\nThe report is in ");
            write(full);
            write(L"\n");
            std::free(full);
        }
        std::free(path);
    }
    write(L"Press Enter to close.\n");
#else
    (void)report_path;
    std::puts("Press Enter to close.");
#endif
    for (int c = std::getchar(); c != '\n' && c != EOF; c = std::getchar()) {
    }
}

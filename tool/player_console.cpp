#include "player_console.h"
#include "text_columns.h"
#include "visible_text.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <cstdlib>

#ifdef _WIN32
#include "utf8_file.h"

#include <cwchar>
#else
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace {

// A player's console is 80 columns or wider; narrower ones get narrower lines.
constexpr int widest = 80;

#ifdef _WIN32
// The console's input mode before NoConsoleSelection, for the console
// control handler too; set before that is added.
DWORD input_mode_before = 0;

void put_input_mode_back()
{
    // With the extended flags, so that QuickEdit is set as it was, on or off.
    SetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), input_mode_before | ENABLE_EXTENDED_FLAGS);
}

BOOL WINAPI put_input_mode_back_at_end(DWORD event)
{
    // Ctrl+C does not end a recording (SDL takes it for a request to quit,
    // which the program leaves unanswered): the selection stays off for
    // what is left of it. Every other event ends the program.
    if (event != CTRL_C_EVENT) {
        put_input_mode_back();
    }
    return FALSE; // the next handler, in the end the default one, goes on
}
#endif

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

void write_text(std::FILE *stream, const std::string &text)
{
#ifdef _WIN32
    const HANDLE console = GetStdHandle(stream == stderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (GetConsoleMode(console, &mode)) {
        // Whatever the C runtime holds goes first, in its order.
        std::fflush(stream);
        const int size = static_cast<int>(text.size());
        const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
        std::wstring wide(static_cast<std::size_t>(std::max(length, 0)), L'\0');
        MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
        WriteConsoleW(console, wide.data(), static_cast<DWORD>(wide.size()), nullptr, nullptr);
        return;
    }
#endif
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

LiveLines::LiveLines()
{
#ifdef _WIN32
    const HANDLE console = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    moves_cursor_ = GetConsoleMode(console, &mode) &&
                    SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
    saved_mode_ = mode;
#else
    const char *terminal = SDL_GetEnvironmentVariable(SDL_GetEnvironment(), "TERM");
    moves_cursor_ = !terminal || SDL_strcmp(terminal, "dumb") != 0;
#endif
}

LiveLines::~LiveLines()
{
#ifdef _WIN32
    if (moves_cursor_) {
        SetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), saved_mode_);
    }
#endif
}

int terminal_width()
{
    int columns = widest;
#ifdef _WIN32
    CONSOLE_SCREEN_BUFFER_INFO screen;
    if (GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &screen)) {
        columns = screen.srWindow.Right - screen.srWindow.Left + 1;
    }
#else
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
        columns = size.ws_col;
    }
#endif
    return std::clamp(columns, 20, widest);
}

void LiveLines::show(const std::vector<std::string> &lines)
{
    std::string text = "\r";
    if (moves_cursor_) {
        // Each line erased past its end, and the lines drawn before that
        // are now too many erased whole. Only the sequences that every
        // console with any has: erase in line, cursor up.
        const std::size_t rows = std::max(lines.size(), drawn_);
        for (std::size_t i = 0; i < rows; ++i) {
            text += (i < lines.size() ? lines[i] : "") + "\x1b[K" + (i + 1 < rows ? "\n" : "");
        }
        if (rows > 1) {
            text += "\x1b[" + std::to_string(rows - 1) + "A";
        }
        text += "\r";
        drawn_ = lines.size();
    } else if (!lines.empty()) {
        // Spaces over what is left of the line before: by columns, as a
        // byte more would wrap a line that fills the width.
        const auto columns = static_cast<std::size_t>(columns_in(lines.front()));
        text += lines.front() + std::string(drawn_ - std::min(drawn_, columns), ' ');
        drawn_ = columns;
    }
    write_text(stdout, text);
}

void LiveLines::clear()
{
    if (moves_cursor_) {
        show({});
    } else {
        write_text(stdout, "\r" + std::string(drawn_, ' ') + "\r");
    }
}

#ifdef _WIN32
unsigned long without_selection(unsigned long mode)
{
    return (mode | ENABLE_EXTENDED_FLAGS) &
           ~static_cast<unsigned long>(ENABLE_QUICK_EDIT_MODE | ENABLE_MOUSE_INPUT);
}
#endif

NoConsoleSelection::NoConsoleSelection()
{
#ifdef _WIN32
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    if (GetConsoleMode(input, &input_mode_before) &&
        SetConsoleMode(input, without_selection(input_mode_before))) {
        SetConsoleCtrlHandler(put_input_mode_back_at_end, TRUE);
    }
#endif
}

NoConsoleSelection::~NoConsoleSelection()
{
#ifdef _WIN32
    if (SetConsoleCtrlHandler(put_input_mode_back_at_end, FALSE)) {
        put_input_mode_back();
    }
#endif
}

bool closes_with_program(const ConsoleFacts &facts)
{
    // A terminal application hosting the console (the default on recent
    // Windows) shows it through its pseudo window, which it makes an owned
    // window of its own. A host that shows nobody (an automation runner, a
    // launcher's hidden terminal) gets the same pseudo window, and anyone
    // may have shown that window itself: only a visible owner other than it
    // puts the console in front of a person.
    const bool on_screen = facts.pseudo_window ? facts.root_owner == RootOwner::other_window &&
                                                     facts.root_owner_visible
                                               : facts.window_visible;
    return facts.processes == 1 && on_screen && facts.input_is_console;
}

ConsoleFacts this_console()
{
    ConsoleFacts facts;
#ifdef _WIN32
    DWORD ids[2];
    facts.processes = GetConsoleProcessList(ids, 2);
    if (const HWND window = GetConsoleWindow()) {
        facts.window_visible = IsWindowVisible(window) != 0;
        wchar_t window_class[32] = {};
        facts.pseudo_window = GetClassNameW(window, window_class, 32) != 0 &&
                              wcscmp(window_class, L"PseudoConsoleWindow") == 0;
        const HWND owner = GetAncestor(window, GA_ROOTOWNER);
        facts.root_owner = !owner            ? RootOwner::none
                           : owner == window ? RootOwner::window_itself
                                             : RootOwner::other_window;
        facts.root_owner_visible = owner && IsWindowVisible(owner);
    }
    DWORD mode = 0;
    facts.input_is_console = GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
#endif
    return facts;
}

void wait_for_enter(const char *report_path)
{
#ifdef _WIN32
    if (wchar_t *path = report_path ? wide_path(report_path) : nullptr) {
        if (wchar_t *full = _wfullpath(nullptr, path, 0)) {
            // A lone surrogate in the name becomes U+FFFD, and what would
            // act on the console is shown as an escape.
            const int size =
                WideCharToMultiByte(CP_UTF8, 0, full, -1, nullptr, 0, nullptr, nullptr);
            std::string utf8(static_cast<std::size_t>(std::max(size, 1)), '\0');
            WideCharToMultiByte(CP_UTF8, 0, full, -1, utf8.data(), size, nullptr, nullptr);
            utf8.pop_back();
            write_text(stdout, "\nThe report is in " + visible_text(utf8) + "\n");
            std::free(full);
        }
        std::free(path);
    }
#else
    (void)report_path;
#endif
    write_text(stdout, "Press Enter to close.\n");
    for (int c = std::getchar(); c != '\n' && c != EOF; c = std::getchar()) {
    }
}

// Works around a fault of Wine's XInput library at SDL_Quit.
#pragma once

#ifdef _WIN32
#include "windows_api.h"

#include <initializer_list>
#endif

// Keeps the XInput library SDL loaded until the process ends; call it after
// SDL_Init. Under Wine the library's first call starts a thread of its own,
// and when SDL_Quit unloads the library its detach routine waits for that
// thread's "done" signal, which the thread sends before it has returned out
// of the code being unmapped: about one exit in seventy faults. Pinned, the
// library goes only with the process. Nothing is loaded here, so SDL still
// picks the library and reads pads through it as before. Nothing to do off
// Windows.
inline void keep_xinput_loaded()
{
#ifdef _WIN32
    for (const wchar_t *name : {L"XInput1_4.dll", L"XInput1_3.dll", L"XInput9_1_0.dll"}) {
        HMODULE module = nullptr;
        if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN, name, &module)) {
            return;
        }
    }
#endif
}

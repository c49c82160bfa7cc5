// Files named by UTF-8 paths on every platform. Windows' C runtime reads a
// narrow path in the ANSI code page, so there a path crosses to the system
// as UTF-16, and one that is not valid UTF-8 names no file: the calls fail
// with errno EILSEQ, which the system itself never gives for a path, so that
// the failure can say why. Elsewhere a path is the bytes it holds. The C
// runtime's side, for code without exceptions; the C++ streams' side is
// utf8_path.h.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#ifdef _WIN32
#include "windows_api.h"

// `path` as zero-terminated UTF-16, to release with std::free; null, with
// errno EILSEQ, when it is not valid UTF-8, or when memory ran out.
inline wchar_t *wide_path(const char *path)
{
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, nullptr, 0);
    if (length <= 0) {
        errno = EILSEQ;
        return nullptr;
    }
    auto *wide = static_cast<wchar_t *>(std::malloc(sizeof(wchar_t) * static_cast<size_t>(length)));
    if (wide &&
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, wide, length) != length) {
        std::free(wide);
        wide = nullptr;
    }
    return wide;
}
#endif

// std::fopen for a UTF-8 path; `mode` is ASCII, as fopen's modes are.
inline std::FILE *fopen_utf8(const char *path, const char *mode)
{
#ifdef _WIN32
    wchar_t wide_mode[8] = {};
    for (size_t i = 0; i + 1 < sizeof wide_mode / sizeof *wide_mode && mode[i]; ++i) {
        wide_mode[i] = static_cast<unsigned char>(mode[i]);
    }
    wchar_t *wide = wide_path(path);
    std::FILE *file = wide ? _wfopen(wide, wide_mode) : nullptr;
    std::free(wide);
    return file;
#else
    return std::fopen(path, mode);
#endif
}

// std::remove for a UTF-8 path; 0 when the file is gone.
inline int remove_utf8(const char *path)
{
#ifdef _WIN32
    wchar_t *wide = wide_path(path);
    const int result = wide ? _wremove(wide) : -1;
    std::free(wide);
    return result;
#else
    return std::remove(path);
#endif
}

// Paths for the C++ streams and the file system library from UTF-8, as
// utf8_file.h opens files.
#pragma once

#include "utf8_file.h"

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

// Why a file could not be opened, from the errno the opening left: the
// system's reason, or that the path is not UTF-8 (see utf8_file.h).
inline std::string open_problem(int error)
{
    return error == EILSEQ ? "the path is not valid UTF-8" : std::generic_category().message(error);
}

// The file a UTF-8 path names, for the C++ streams; nothing, with errno
// EILSEQ, when it is not valid UTF-8 on Windows.
inline std::optional<std::filesystem::path> path_from_utf8(const char *path)
{
#ifdef _WIN32
    wchar_t *wide = wide_path(path);
    if (!wide) {
        return std::nullopt;
    }
    std::filesystem::path named(wide);
    std::free(wide);
    return named;
#else
    return std::filesystem::path(path);
#endif
}

// Whether both UTF-8 paths name one existing file, another spelling or a
// link on the way included: a program must not write over the file it reads.
inline bool same_file(const char *first, const char *second)
{
    const std::optional<std::filesystem::path> first_path = path_from_utf8(first);
    const std::optional<std::filesystem::path> second_path = path_from_utf8(second);
    std::error_code error;
    return first_path && second_path &&
           std::filesystem::equivalent(*first_path, *second_path, error) && !error;
}

// SDL's allocator with a test's own functions in front of it while an
// instance lives, for tests that make SDL fail an allocation or pause at one.
// They call through to SDL's, so memory allocated before or after is freed
// the same way.
#pragma once

#include <SDL3/SDL.h>

class SdlAllocator {
  public:
    SdlAllocator(SDL_realloc_func realloc_first, SDL_free_func free_first)
    {
        SDL_GetMemoryFunctions(&malloc_fn, &calloc_fn, &realloc_fn, &free_fn);
        SDL_SetMemoryFunctions(malloc_fn, calloc_fn, realloc_first ? realloc_first : realloc_fn,
                               free_first ? free_first : free_fn);
    }
    ~SdlAllocator() { SDL_SetMemoryFunctions(malloc_fn, calloc_fn, realloc_fn, free_fn); }
    SdlAllocator(const SdlAllocator &) = delete;
    SdlAllocator &operator=(const SdlAllocator &) = delete;

    static inline SDL_malloc_func malloc_fn;
    static inline SDL_calloc_func calloc_fn;
    static inline SDL_realloc_func realloc_fn;
    static inline SDL_free_func free_fn;
};

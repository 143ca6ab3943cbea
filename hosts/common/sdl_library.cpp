/*
 * Loads SDL2 on the first request and fills a table of function pointers, which sdl_library
 * returns or, after a failure, replaces with null and a reason.
 */
#include "hosts/common/sdl_library.h"

#include <dlfcn.h>

namespace {

struct Loaded {
    SdlLibrary library;
    std::string failure; // empty when every function was found
};

Loaded load() {
    Loaded loaded;
    void* handle = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // dlerror may return null, and an empty failure would pass for success.
        const char* error = dlerror();
        loaded.failure = error ? error : "libSDL2-2.0.so.0 cannot be loaded";
        return loaded;
    }
// Expanded for each listed name: Delay looks up "SDL_Delay" and stores it in library.Delay. The
// first name not found ends the load.
#define QUILLBY_SDL_FIND(name)                                                                     \
    loaded.library.name =                                                                          \
        reinterpret_cast<decltype(loaded.library.name)>(dlsym(handle, "SDL_" #name));              \
    if (!loaded.library.name) {                                                                    \
        loaded.failure = "libSDL2-2.0.so.0 has no SDL_" #name;                                     \
        return loaded;                                                                             \
    }
    QUILLBY_SDL_FUNCTIONS(QUILLBY_SDL_FIND)
#undef QUILLBY_SDL_FIND
    return loaded;
}

} // namespace

const SdlLibrary* sdl_library(std::string* why) {
    static const Loaded loaded = load(); // once, whichever thread asks first
    // The pointer leads into the static object, so it stays valid between calls.
    if (loaded.failure.empty()) return &loaded.library;
    if (why) *why = loaded.failure;
    return nullptr;
}

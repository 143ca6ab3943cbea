// SDL2, loaded when a host first needs it: to open the window, or the audio device at the
// first tone. A run that needs neither (the teachers' tools, --version, a headless run, a
// quiet terminal) loads no SDL library, and the program starts as fast as a small tool.
#pragma once

#include <SDL.h>

#include <string>

// The functions the hosts call, each named without its SDL_ prefix.
#define QUILLBY_SDL_FUNCTIONS(F)                                                                   \
    F(CloseAudioDevice)                                                                            \
    F(ConvertPixels)                                                                               \
    F(CreateWindow)                                                                                \
    F(Delay)                                                                                       \
    F(DestroyWindow)                                                                               \
    F(FillRect)                                                                                    \
    F(GetCurrentVideoDriver)                                                                       \
    F(GetDisplayUsableBounds)                                                                      \
    F(GetError)                                                                                    \
    F(GetWindowFlags)                                                                              \
    F(GetWindowSize)                                                                               \
    F(GetWindowSurface)                                                                            \
    F(InitSubSystem)                                                                               \
    F(LockSurface)                                                                                 \
    F(LogSetOutputFunction)                                                                        \
    F(OpenAudioDevice)                                                                             \
    F(PauseAudioDevice)                                                                            \
    F(PeepEvents)                                                                                  \
    F(PumpEvents)                                                                                  \
    F(PushEvent)                                                                                   \
    F(Quit)                                                                                        \
    F(QuitSubSystem)                                                                               \
    F(RegisterEvents)                                                                              \
    F(SetHint)                                                                                     \
    F(SetWindowFullscreen)                                                                         \
    F(SetWindowMinimumSize)                                                                        \
    F(StartTextInput)                                                                              \
    F(UnlockSurface)                                                                               \
    F(UpdateWindowSurface)                                                                         \
    F(UpdateWindowSurfaceRects)                                                                    \
    F(WaitEvent)                                                                                   \
    F(WaitEventTimeout)                                                                            \
    F(WasInit)

struct SdlLibrary {
// NOLINTNEXTLINE(bugprone-macro-parentheses): the argument is a member's name, not a value
#define QUILLBY_SDL_POINTER(name) decltype(&::SDL_##name) name = nullptr;
    QUILLBY_SDL_FUNCTIONS(QUILLBY_SDL_POINTER)
#undef QUILLBY_SDL_POINTER
};

// The library with every function above, loaded at the first call and kept to the end of the
// process; null when it cannot be loaded, with `why` (when given) saying what was missing.
// Every call after the first gives the same answer.
const SdlLibrary* sdl_library(std::string* why = nullptr);

// The library for code that runs only once sdl_library() has given it (a host that opened its
// window or its audio device).
inline const SdlLibrary& sdl() {
    return *sdl_library();
}

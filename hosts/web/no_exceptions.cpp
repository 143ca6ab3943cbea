// The browser build catches no C++ exceptions. A throw (the C++ library's own, at a request it
// cannot meet, such as a string past its largest size) ends the program as an abort does, and
// the page says that it has ended; the run-time's JavaScript for throwing is not sent.
#include <cstddef>
#include <cstdlib>

extern "C" {

void* __cxa_allocate_exception(std::size_t) noexcept {
    std::abort();
}

[[noreturn]] void __cxa_throw(void*, void*, void (*)(void*)) {
    std::abort();
}

} // extern "C"

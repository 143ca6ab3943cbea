// The program formats only whole numbers (win_printf's formats are checked by the compiler), so
// the browser build formats them with the C library's integer-only printf, which leaves out
// the floating-point formatting that the page would otherwise download.
#include <cstdarg>
#include <cstddef>

extern "C" int vsniprintf(char* s, std::size_t n, const char* fmt, va_list args);

extern "C" int __wrap_vsnprintf(char* s, std::size_t n, const char* fmt, va_list args) {
    return vsniprintf(s, n, fmt, args);
}

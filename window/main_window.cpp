/*
 * Holds the shared page's record, zeroed before any code runs.
 */
#include "window/main_window.h"

TextWindow main_window;

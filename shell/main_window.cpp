// The main window's storage, apart from the rest of the entry point, so that the activities
// below the shell link with it and nothing else of the shell.
#include "shell/main_window.h"

TextWindow main_window;

// The main window: the full-screen page every activity draws on, made at start-up and freed at
// shutdown by the program's entry point (shell/program.cpp). The one header of shell/ that the
// layers below it may include.
#pragma once

#include "window/window.h"

extern TextWindow main_window;

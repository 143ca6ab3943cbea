// The main window: the full-screen page every activity draws on. The program's start-up makes
// it and its shutdown frees it (shell/program.cpp); the activities below the shell draw in it.
#pragma once

#include "window/window.h"

extern TextWindow main_window;

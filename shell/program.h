// The program's entry point, its start-up and shutdown, and the main menu loop.
#pragma once

#include <cstdint>

#include "menu/menu.h"
#include "window/window.h"

extern TextWindow main_window;
extern Menu main_menu;

void main_menu_build();
int16_t main_menu_choose();
void main_menu_free();

// The program: start-up, the main loop, shutdown. argv holds the program's own arguments.
int quillby_main(int argc, char** argv);
// The shutdown order for the steps of start-up that ran; for a host that ends the run early.
void program_shutdown();

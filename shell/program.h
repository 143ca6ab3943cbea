// The program's entry point, its start-up and shutdown, and the main menu loop.
#pragma once

#include <cstdint>

#include "menu/menu.h"
#include "window/main_window.h"

extern Menu main_menu;

void main_menu_build();
int16_t main_menu_choose();
void main_menu_free();

// An activity to run on one lesson or article (from 1) after the first title, in place of the
// first showing of the main menu, as a link to a lesson asks; the loop then goes on as usual.
// The choice is the main menu's code for Learn, Practice or Apply.
void program_start_in(int16_t choice, int16_t number);

// The program: start-up, the main loop, shutdown. argv holds the program's own arguments.
int quillby_main(int argc, char** argv);
// Start-up in its order (command line, screen, mouse, timer, main window, main menu, article
// titles), and the shutdown order for the steps of start-up that ran. Tests use both to run one
// activity on its own; a host that ends the run early calls the shutdown.
void program_start_up(int argc, char** argv);
void program_shutdown();
// Frees what a run that ended without its shutdown still holds, leaving the screen as it is.
void program_release();
// The module state of every part as it is before the first start-up, for another run in the
// same process (tests and benchmarks): what a run left allocated is released, then each module
// resets its own state. The PC itself starts afresh when a host is attached to it.
void program_reset();

#include "shell/program.h"

#include "screen/input.h"
#include "screen/video.h"
#include "sound/effects.h"
#include "sound/timer.h"

int16_t sound_enabled = 1;

namespace {

// How far start-up got, so that shutdown undoes exactly what was done.
enum Stage { none, video, mouse, timer };
Stage stage = none;

void read_command_line(int argc, char** argv) {
    // One argument whose first letter is q or Q (q, Q, quiet) silences the speaker.
    if (argc == 2 && (argv[1][0] == 'q' || argv[1][0] == 'Q')) sound_enabled = 0;
}

} // namespace

void program_start_up(int argc, char** argv) {
    read_command_line(argc, argv);
    video_setup(1, 40, 25);
    stage = video;
    mouse_init();
    stage = mouse;
    timer_install(0x3000); // about 97.1 ticks a second
    stage = timer;
}

void program_shutdown() {
    if (stage >= timer) timer_remove();
    if (stage >= mouse) mouse_shutdown();
    if (stage >= video) video_restore();
    stage = none;
}

int quillby_main(int argc, char** argv) {
    program_start_up(argc, argv);
    input_wait();
    program_shutdown();
    return 0;
}

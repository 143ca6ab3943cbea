#include "shell/title.h"

// Placeholder until the title and Info pages are drawn.
void title_animation() {}
void info_pages() {}

// The title animation and the Info pages.
#pragma once

extern const char* const banner_upper[4];
extern const char* const banner_lower[4];
extern const char maker_line[];

void title_animation();
void info_pages();

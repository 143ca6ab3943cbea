/*
 * Picks the tallest letters that fit a cell, then finds glyphs in that size's run of the table.
 */
#include "hosts/common/reading_font.h"

ReadingChoice reading_size_for(int w, int h) {
    ReadingChoice best;
    int reach = 0;
    const ReadingFont& font = reading_font();
    for (int i = 0; i < font.size_count; ++i) {
        const ReadingSize& s = font.sizes[i];
        for (int scale = 1; scale <= 4; ++scale) {
            const int lines = (s.ascent + s.descent) * scale;
            // In integers the limit is exact: a cell 16 high admits 11 lines (110 <= 112), not 12.
            // A tie keeps the earlier choice.
            if (10 * lines > 7 * h || s.widest * scale > w || lines <= reach) continue;
            reach = lines;
            best = {&s, scale};
        }
    }
    return best;
}

const ReadingGlyph* reading_glyph(const ReadingSize& size, uint8_t ch) {
    if (ch < reading_first || ch > reading_last) return nullptr;
    return &reading_font().glyphs[size.first_glyph + (ch - reading_first)];
}

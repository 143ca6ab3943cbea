# Draws the reading font (a TrueType font) as bitmaps at build time, one set of the printable
# ASCII characters for each pixel size, so that each size of cell gets a font drawn for it, and
# turns them into C++ tables. otf2bdf draws each size as a BDF file; this reads them.
# Run as: cmake -DFONT=font.ttf -DOTF2BDF=otf2bdf -DSIZES="10;12" -DOUT=out.cpp -P reading_font.cmake
if(NOT FONT OR NOT OTF2BDF OR NOT SIZES OR NOT OUT)
  message(FATAL_ERROR "reading_font.cmake needs -DFONT, -DOTF2BDF, -DSIZES and -DOUT")
endif()

get_filename_component(out_dir "${OUT}" DIRECTORY)
file(MAKE_DIRECTORY "${out_dir}")

set(bits "")         # every glyph's rows, a byte for each 8 pixels across
set(bit_count 0)
set(glyphs "")       # ReadingGlyph records
set(sizes "")        # ReadingSize records
set(glyph_count 0)
foreach(size IN LISTS SIZES)
  set(bdf "${OUT}.${size}.bdf")
  # 72 dots an inch down: a size in points is one in pixels. Across, 1.5 times as many: the
  # letters as wide as the 40-column screen's square cells want them, as its PC letters are
  # twice as wide as high, without the gaps of a narrow font between letters.
  execute_process(COMMAND ${OTF2BDF} -p ${size} -rv 72 -rh 108 -l "32_126" -o "${bdf}" "${FONT}"
    RESULT_VARIABLE drawn ERROR_VARIABLE why)
  if(NOT EXISTS "${bdf}")
    message(FATAL_ERROR "otf2bdf could not draw ${FONT} at ${size} pixels: ${why}")
  endif()
  file(STRINGS "${bdf}" lines)
  set(in_bitmap FALSE)
  set(found 0)
  set(ascent 0)
  set(descent 0)
  set(widest 0)
  set(first_glyph ${glyph_count})
  # The records in the order of the characters, from 0x20.
  foreach(code RANGE 32 126)
    set(glyph_${code} "{0, 0, 0, 0, 0, 0}")
  endforeach()
  foreach(line IN LISTS lines)
    if(in_bitmap)
      if(line STREQUAL "ENDCHAR")
        set(in_bitmap FALSE)
        if(code GREATER_EQUAL 32 AND code LESS_EQUAL 126)
          # left, rows above the baseline, width, height, advance, first byte of the rows
          math(EXPR top "${y_off} + ${height}")
          set(glyph_${code} "{${x_off}, ${top}, ${width}, ${height}, ${advance}, ${glyph_bits}}")
          math(EXPR found "${found} + 1")
          if(advance GREATER widest)
            set(widest ${advance})
          endif()
          # The letters and digits set the lines' reach; punctuation stays within it.
          if(code GREATER_EQUAL 48)
            if(top GREATER ascent)
              set(ascent ${top})
            endif()
            math(EXPR below "0 - ${y_off}")
            if(below GREATER descent)
              set(descent ${below})
            endif()
          endif()
        endif()
      else()
        string(REGEX REPLACE "([0-9A-Fa-f][0-9A-Fa-f])" "0x\\1," row "${line}")
        string(APPEND bits "${row}")
        string(LENGTH "${line}" digits)
        math(EXPR bit_count "${bit_count} + ${digits} / 2")
      endif()
    elseif(line MATCHES "^ENCODING ([0-9]+)")
      set(code ${CMAKE_MATCH_1})
    elseif(line MATCHES "^DWIDTH ([0-9]+)")
      set(advance ${CMAKE_MATCH_1})
    elseif(line MATCHES "^BBX ([0-9]+) ([0-9]+) (-?[0-9]+) (-?[0-9]+)")
      set(width ${CMAKE_MATCH_1})
      set(height ${CMAKE_MATCH_2})
      set(x_off ${CMAKE_MATCH_3})
      set(y_off ${CMAKE_MATCH_4})
    elseif(line STREQUAL "BITMAP")
      set(in_bitmap TRUE)
      set(glyph_bits ${bit_count})
      string(APPEND bits "\n    ")
    endif()
  endforeach()
  if(NOT found EQUAL 95)
    message(FATAL_ERROR "${FONT} at ${size} pixels has ${found} of the 95 printable characters")
  endif()
  foreach(code RANGE 32 126)
    string(APPEND glyphs "    ${glyph_${code}},\n")
  endforeach()
  math(EXPR glyph_count "${glyph_count} + 95")
  string(APPEND sizes "    {${size}, ${ascent}, ${descent}, ${widest}, ${first_glyph}},\n")
  file(REMOVE "${bdf}")
endforeach()

if(bit_count GREATER 65535)
  message(FATAL_ERROR "the reading font's ${bit_count} bytes are more than its records can reach")
endif()

get_filename_component(font_name "${FONT}" NAME)
file(WRITE "${OUT}.tmp"
"// Generated from ${font_name} at build time; do not edit.
#include \"hosts/common/reading_font.h\"

const uint8_t reading_font_bits[] = {${bits}
};

const ReadingGlyph reading_glyphs[] = {
${glyphs}};

const ReadingSize reading_sizes[] = {
${sizes}};

const int reading_size_count = int(sizeof reading_sizes / sizeof reading_sizes[0]);
")
file(RENAME "${OUT}.tmp" "${OUT}")

# Draws the reading font (a TrueType font) as bitmaps at build time, one set of the printable
# ASCII characters for each pixel size, so that each size of cell gets a font drawn for it, and
# turns them into C++ tables, and the same tables into the font's own file (in hex digits, a
# byte in two; hosts/common/reading_font_file.h reads it) for the page, which fetches it only
# when a pupil turns the font on. otf2bdf draws each size as a BDF file; this reads them.
# Run as: cmake -DFONT=font.ttf -DOTF2BDF=otf2bdf -DSIZES="10;12" -DOUT=out.cpp -DHEX=out.hex
#   -P reading_font.cmake
if(NOT FONT OR NOT OTF2BDF OR NOT SIZES OR NOT OUT OR NOT HEX)
  message(FATAL_ERROR "reading_font.cmake needs -DFONT, -DOTF2BDF, -DSIZES, -DOUT and -DHEX")
endif()

# Appends `value` to the variable `var` as `count` bytes in hex, the lowest first.
function(append_bytes var value count)
  set(out "${${var}}")
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    math(EXPR byte "(${value} >> (8 * ${i})) & 255" OUTPUT_FORMAT HEXADECIMAL)
    string(SUBSTRING "${byte}" 2 -1 digits)
    string(LENGTH "${digits}" n)
    if(n LESS 2)
      set(digits "0${digits}")
    endif()
    string(APPEND out "${digits}")
  endforeach()
  set(${var} "${out}" PARENT_SCOPE)
endfunction()

get_filename_component(out_dir "${OUT}" DIRECTORY)
file(MAKE_DIRECTORY "${out_dir}")

set(bits "")         # every glyph's rows, a byte for each 8 pixels across
set(bit_count 0)
set(glyphs "")       # ReadingGlyph records
set(sizes "")        # ReadingSize records
set(glyph_count 0)
set(hex_bits "")     # the same three in the file's form
set(hex_glyphs "")
set(hex_sizes "")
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
    set(hex_glyph_${code} "")
  endforeach()
  foreach(line IN LISTS lines)
    if(in_bitmap)
      if(line STREQUAL "ENDCHAR")
        set(in_bitmap FALSE)
        if(code GREATER_EQUAL 32 AND code LESS_EQUAL 126)
          # left, rows above the baseline, width, height, advance, first byte of the rows
          math(EXPR top "${y_off} + ${height}")
          set(glyph_${code} "{${x_off}, ${top}, ${width}, ${height}, ${advance}, ${glyph_bits}}")
          set(record "")
          foreach(field IN ITEMS ${x_off} ${top} ${width} ${height} ${advance})
            append_bytes(record ${field} 1)
          endforeach()
          append_bytes(record ${glyph_bits} 2)
          set(hex_glyph_${code} "${record}")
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
        string(APPEND hex_bits "${line}")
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
    string(APPEND hex_glyphs "${hex_glyph_${code}}")
  endforeach()
  math(EXPR glyph_count "${glyph_count} + 95")
  string(APPEND sizes "    {${size}, ${ascent}, ${descent}, ${widest}, ${first_glyph}},\n")
  foreach(field IN ITEMS ${size} ${ascent} ${descent} ${widest})
    append_bytes(hex_sizes ${field} 1)
  endforeach()
  append_bytes(hex_sizes ${first_glyph} 2)
  file(REMOVE "${bdf}")
endforeach()

if(bit_count GREATER 65535)
  message(FATAL_ERROR "the reading font's ${bit_count} bytes are more than its records can reach")
endif()

get_filename_component(font_name "${FONT}" NAME)
file(WRITE "${OUT}.tmp"
"// Generated from ${font_name} at build time; do not edit.
#include \"hosts/common/reading_font.h\"

namespace {

const uint8_t bits[] = {${bits}
};

const ReadingGlyph glyphs[] = {
${glyphs}};

const ReadingSize sizes[] = {
${sizes}};

} // namespace

const ReadingFont& reading_font() {
    static const ReadingFont font{bits, glyphs, sizes, int(sizeof sizes / sizeof sizes[0])};
    return font;
}
")
file(RENAME "${OUT}.tmp" "${OUT}")

# The file: its mark, the sizes (a count, then six bytes each), the glyphs (a count of two
# bytes, then seven bytes each) and the bits (a count of four bytes, then the rows), each
# number with its lowest byte first.
string(HEX "QRF1" hex)
list(LENGTH SIZES size_count)
append_bytes(hex ${size_count} 1)
string(APPEND hex "${hex_sizes}")
append_bytes(hex ${glyph_count} 2)
string(APPEND hex "${hex_glyphs}")
append_bytes(hex ${bit_count} 4)
string(APPEND hex "${hex_bits}")
file(WRITE "${HEX}.tmp" "${hex}\n")
file(RENAME "${HEX}.tmp" "${HEX}")

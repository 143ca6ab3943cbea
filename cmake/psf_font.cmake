# Turns a PSF1 console font (256 glyphs, 16 scan lines each, in code page 437 order) into a C++
# table of glyph rows. Run as: cmake -DFONT=in.psf.gz -DOUT=out.cpp -P psf_font.cmake
if(NOT FONT OR NOT OUT)
  message(FATAL_ERROR "psf_font.cmake needs -DFONT=<font.psf.gz> and -DOUT=<table.cpp>")
endif()

get_filename_component(out_dir "${OUT}" DIRECTORY)
file(MAKE_DIRECTORY "${out_dir}")
set(psf "${OUT}.psf")
execute_process(COMMAND gzip -dc "${FONT}" OUTPUT_FILE "${psf}" RESULT_VARIABLE unpacked)
if(NOT unpacked EQUAL 0)
  message(FATAL_ERROR "cannot unpack ${FONT}")
endif()

# PSF1 header: magic 36 04, mode, glyph height. Mode bit 0 would mean 512 glyphs.
file(READ "${psf}" header LIMIT 4 HEX)
string(SUBSTRING "${header}" 0 4 magic)
string(SUBSTRING "${header}" 4 2 mode)
string(SUBSTRING "${header}" 6 2 height)
math(EXPR mode_512 "0x${mode} & 1")
if(NOT magic STREQUAL "3604" OR NOT height STREQUAL "10" OR mode_512)
  message(FATAL_ERROR "${FONT} is not a PSF1 font of 256 glyphs 16 lines high")
endif()

file(READ "${psf}" glyphs OFFSET 4 LIMIT 4096 HEX)
string(LENGTH "${glyphs}" length)
if(NOT length EQUAL 8192)
  message(FATAL_ERROR "${FONT} ends before its 256th glyph")
endif()

# One glyph, sixteen bytes, to a line.
set(rows "")
foreach(glyph RANGE 255)
  math(EXPR at "${glyph} * 32")
  string(SUBSTRING "${glyphs}" ${at} 32 hex)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," line "${hex}")
  string(APPEND rows "    ${line}\n")
endforeach()

file(WRITE "${OUT}.tmp"
"// Generated from ${FONT} at build time; do not edit.
#include \"hosts/common/font.h\"

const std::array<uint8_t, font_glyphs * font_height> font_8x16 = {
${rows}};
")
file(REMOVE "${psf}")
file(RENAME "${OUT}.tmp" "${OUT}")

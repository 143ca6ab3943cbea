# Puts the built-in lessons into a C++ table for the browser build's file store.
# Run as: cmake -DDIR=LESSONS -DOUT=built_in_lessons.cpp -P embed_lessons.cmake
if(NOT DIR OR NOT OUT)
  message(FATAL_ERROR "embed_lessons.cmake needs -DDIR=<lessons folder> and -DOUT=<table.cpp>")
endif()

file(GLOB names RELATIVE "${DIR}" "${DIR}/LEARN.*" "${DIR}/APPLY.*")
list(SORT names)
set(arrays "")
set(entries "")
set(n 0)
foreach(name ${names})
  file(READ "${DIR}/${name}" hex HEX)
  string(LENGTH "${hex}" length)
  math(EXPR size "${length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND arrays "const uint8_t file${n}[] = {\n    ${bytes}0};\n")
  string(APPEND entries "    {\"${name}\", file${n}, ${size}},\n")
  math(EXPR n "${n} + 1")
endforeach()

get_filename_component(out_dir "${OUT}" DIRECTORY)
file(MAKE_DIRECTORY "${out_dir}")
file(WRITE "${OUT}.tmp"
"// Generated from ${DIR} at build time; do not edit.
#include \"hosts/web/file_store.h\"

namespace {
${arrays}
const BuiltInFile files[] = {
${entries}};
} // namespace

const std::span<const BuiltInFile> built_in_lessons = files;
")
file(RENAME "${OUT}.tmp" "${OUT}")

# Puts the program's script, the checker's and the learning platform's into the page, for the
# one-file build, in place of the served page's script that starts the program's; a page and
# scripts in one file are of one build, which they name "one-file". The British lessons go in
# too, and the reading font's file in base64, which the served page fetches when asked for them,
# with the font's copyright and licence, which go with every copy of its letters.
# Run as: cmake -DPAGE=index.html -DSCRIPT=quillby-single.js -DCHECKER=quillby-check-single.js
#   -DPLATFORM=quillby-platform.js -DLESSONS_UK=lessons-uk.json -DREADING_FONT=reading-font.b64
#   -DNOTICE=copyright -DOUT=quillby.html -P single_page.cmake
file(READ "${PAGE}" page)
file(READ "${LESSONS_UK}" lessons_uk)
file(READ "${READING_FONT}" reading_font)
file(READ "${NOTICE}" notice)
foreach(text lessons_uk notice)
  string(FIND "${${text}}" "</" closing)
  if(NOT closing EQUAL -1)
    message(FATAL_ERROR "the ${text} holds \"</\" and cannot go inside the page")
  endif()
endforeach()
set(scripts "<script type=\"application/json\" id=\"lessons-uk\">${lessons_uk}</script>\n")
string(APPEND scripts "<script type=\"application/octet-stream\" id=\"reading-font\">${reading_font}</script>\n")
string(APPEND scripts "<script type=\"text/plain\" id=\"reading-font-copyright\">\n${notice}</script>\n")
foreach(path ${CHECKER} ${PLATFORM} ${SCRIPT})
  file(READ "${path}" script)
  string(FIND "${script}" "</script" closing)
  if(NOT closing EQUAL -1)
    message(FATAL_ERROR "${path} holds \"</script\" and cannot go inside the page")
  endif()
  string(APPEND scripts "<script>\n${script}\n</script>\n")
endforeach()
set(tag "<script id=\"start\">")
string(FIND "${page}" "${tag}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${PAGE} has no ${tag}")
endif()
string(SUBSTRING "${page}" 0 ${at} before)
string(SUBSTRING "${page}" ${at} -1 rest)
string(FIND "${rest}" "</script>\n" end)
math(EXPR end "${end} + 10")
string(SUBSTRING "${rest}" ${end} -1 after)
string(REPLACE "@QUILLBY_BUILD@" "one-file" page "${before}${scripts}${after}")
file(WRITE "${OUT}" "${page}")

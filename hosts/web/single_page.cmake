# Puts the program's script, the checker's and the learning platform's into the page, for the
# one-file build.
# Run as: cmake -DPAGE=index.html -DSCRIPT=quillby-single.js -DCHECKER=quillby-check-single.js
#   -DPLATFORM=quillby-platform.js -DOUT=quillby.html -P single_page.cmake
file(READ "${PAGE}" page)
set(scripts "")
foreach(path ${CHECKER} ${PLATFORM} ${SCRIPT})
  file(READ "${path}" script)
  string(FIND "${script}" "</script" closing)
  if(NOT closing EQUAL -1)
    message(FATAL_ERROR "${path} holds \"</script\" and cannot go inside the page")
  endif()
  string(APPEND scripts "<script>\n${script}\n</script>\n")
endforeach()
set(tag "<script src=\"quillby.js\"></script>")
string(FIND "${page}" "${tag}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${PAGE} has no ${tag}")
endif()
string(REPLACE "${tag}\n" "${scripts}" page "${page}")
file(WRITE "${OUT}" "${page}")

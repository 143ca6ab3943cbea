# The browser build (emcmake): the program, the renderer and the web host as WebAssembly, in
# two forms: web/ (index.html, quillby.js, quillby.wasm with the lessons inside, the teachers'
# checker quillby-check.js and quillby-check.wasm, and the installable app's manifest, icon and
# service worker) for a web server, made from the linked files in linked/ by served_build.py,
# and one quillby.html with everything inside that opens from file://. The native hosts'
# libraries are not built here.
set(QUILLBY_WEB_DIR ${CMAKE_CURRENT_SOURCE_DIR}/hosts/web)


# The built-in lessons as a table in the program, for its file store.
file(GLOB QUILLBY_WEB_LESSONS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/LESSONS/*)
set(QUILLBY_LESSONS_TABLE ${CMAKE_CURRENT_BINARY_DIR}/generated/built_in_lessons.cpp)
add_custom_command(OUTPUT ${QUILLBY_LESSONS_TABLE}
  COMMAND ${CMAKE_COMMAND} -DDIR=${CMAKE_CURRENT_SOURCE_DIR}/LESSONS -DOUT=${QUILLBY_LESSONS_TABLE}
    -P ${QUILLBY_WEB_DIR}/embed_lessons.cmake
  DEPENDS ${QUILLBY_WEB_LESSONS} ${QUILLBY_WEB_DIR}/embed_lessons.cmake
  COMMENT "Putting the built-in lessons into the program"
  VERBATIM)

add_library(quillby_web_host STATIC hosts/web/web_host.cpp hosts/web/keys.cpp
  hosts/web/screen_text.cpp hosts/web/int_format.cpp hosts/web/file_store.cpp
  hosts/web/no_exceptions.cpp hosts/web/reading_font_page.cpp
  ${QUILLBY_LESSONS_TABLE})
target_link_libraries(quillby_web_host PUBLIC quillby_render)

# The page takes a key script in its address, for the test that compares it with the headless
# host (the libraries of the program, the tools and the app are the native build's, in
# CMakeLists.txt).
add_library(quillby_key_script STATIC hosts/headless/key_script.cpp)
target_link_libraries(quillby_key_script PUBLIC quillby_platform)
target_link_libraries(quillby_app PUBLIC quillby_key_script)

# Only the functions that can be on the stack while the page waits are made to unwind (a
# third of the size of them all): a first link without it gives the program's call graph,
# from which wait_callers.py lists them.
find_program(QUILLBY_WASM_OPT wasm-opt REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_executable(quillby_call_graph app/web_main.cpp)
target_link_libraries(quillby_call_graph PRIVATE quillby_app quillby_web_host)
target_link_options(quillby_call_graph PRIVATE -Oz -flto --profiling-funcs)
set(QUILLBY_WAIT_CALLERS ${CMAKE_CURRENT_BINARY_DIR}/wait_callers.txt)
add_custom_command(OUTPUT ${QUILLBY_WAIT_CALLERS}
  COMMAND ${QUILLBY_WASM_OPT} $<TARGET_FILE_DIR:quillby_call_graph>/quillby_call_graph.wasm
    --print-call-graph -o /dev/null > call_graph.dot
  COMMAND ${Python3_EXECUTABLE} ${QUILLBY_WEB_DIR}/wait_callers.py call_graph.dot ${QUILLBY_WAIT_CALLERS}
  DEPENDS quillby_call_graph ${QUILLBY_WEB_DIR}/wait_callers.py
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
  VERBATIM)
add_custom_target(quillby_wait_callers DEPENDS ${QUILLBY_WAIT_CALLERS})

# The lessons in British usage beside the program, which the page fetches only when its address
# asks for them (?lessons=uk), and which the one-file page holds inside.
file(GLOB QUILLBY_WEB_LESSONS_UK CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/LESSONS-UK/*)
set(QUILLBY_LESSONS_UK ${CMAKE_CURRENT_BINARY_DIR}/linked/lessons-uk.json)
add_custom_command(OUTPUT ${QUILLBY_LESSONS_UK}
  COMMAND ${Python3_EXECUTABLE} ${QUILLBY_WEB_DIR}/bundle_lessons.py
    ${CMAKE_CURRENT_SOURCE_DIR}/LESSONS-UK ${QUILLBY_LESSONS_UK}
  DEPENDS ${QUILLBY_WEB_LESSONS_UK} ${QUILLBY_WEB_DIR}/bundle_lessons.py
  COMMENT "Putting the British lessons into lessons-uk.json"
  VERBATIM)
add_custom_target(quillby_lessons_uk ALL DEPENDS ${QUILLBY_LESSONS_UK})

# The reading font's own file beside the program, which the page fetches when a pupil first
# turns the font on (or the address asks for it), and which the one-file page holds inside.
set(QUILLBY_READING_FILE ${CMAKE_CURRENT_BINARY_DIR}/linked/reading-font.bin)
set(QUILLBY_READING_BASE64 ${CMAKE_CURRENT_BINARY_DIR}/reading-font.b64)
add_custom_command(OUTPUT ${QUILLBY_READING_FILE} ${QUILLBY_READING_BASE64}
  COMMAND ${Python3_EXECUTABLE} ${QUILLBY_WEB_DIR}/font_file.py ${QUILLBY_READING_HEX}
    ${QUILLBY_READING_FILE} ${QUILLBY_READING_BASE64}
  DEPENDS ${QUILLBY_READING_HEX} ${QUILLBY_WEB_DIR}/font_file.py
  COMMENT "Making the reading font's file reading-font.bin"
  VERBATIM)
add_custom_target(quillby_reading_file ALL DEPENDS ${QUILLBY_READING_FILE})

# The memory: 2.2 MiB of the program's own records, the stack, and a heap that peaks under
# 100 KiB with the built-in lessons; it grows when a teacher's lessons need more. The run-time
# reads from Module only what the page sets, and formats with a vsnprintf of its own for the
# whole numbers, characters and text the program prints (int_format.cpp).
set(QUILLBY_WEB_STACK 262144 CACHE STRING "The web build's stack in bytes")
# A school's default look for its pupils' pages: normal (the described colours) or contrast.
# A pupil's own switch on the page, remembered in the browser, and the address still choose.
set(QUILLBY_WEB_LOOK normal CACHE STRING "The page's look until a pupil chooses: normal or contrast")
set_property(CACHE QUILLBY_WEB_LOOK PROPERTY STRINGS normal contrast)
if(NOT QUILLBY_WEB_LOOK MATCHES "^(normal|contrast)$")
  message(FATAL_ERROR "QUILLBY_WEB_LOOK is normal or contrast, not ${QUILLBY_WEB_LOOK}")
endif()
set(QUILLBY_WEB_SCHOOL ${CMAKE_CURRENT_BINARY_DIR}/school.js)
file(CONFIGURE OUTPUT ${QUILLBY_WEB_SCHOOL}
  CONTENT "// The school's defaults, from the build (QUILLBY_WEB_LOOK).\nvar schoolLook = '${QUILLBY_WEB_LOOK}';\n")
set(QUILLBY_WEB_LINK
  -Oz -flto -sMALLOC=emmalloc -sTEXTDECODER=2
  -sASYNCIFY -sASYNCIFY_IGNORE_INDIRECT=1 -sASYNCIFY_ADD=@${QUILLBY_WAIT_CALLERS}
  -sTOTAL_STACK=${QUILLBY_WEB_STACK} -sINITIAL_MEMORY=3145728 -sALLOW_MEMORY_GROWTH=1
  -sENVIRONMENT=web -sEXIT_RUNTIME=0 -sDYNAMIC_EXECUTION=0 -sFILESYSTEM=0
  -sINCOMING_MODULE_JS_API=preRun,onRuntimeInitialized,onAbort,instantiateWasm
  "-sEXPORTED_FUNCTIONS=_main,_malloc,_free,_web_key_down,_web_room,_web_look,_web_speech_rate,_web_screen_dump,_web_input_wanted,_web_file_put,_web_file_get,_web_reading_font"
  "-sEXPORTED_RUNTIME_METHODS=UTF8ToString,stackAlloc,allocateUTF8OnStack,lengthBytesUTF8,stringToUTF8,stackSave,stackRestore"
  -Wl,--wrap=vsnprintf "SHELL:--pre-js ${QUILLBY_WEB_SCHOOL}" "SHELL:--pre-js ${QUILLBY_WEB_DIR}/page.js")

# The teachers' checker: a program of its own, which the page fetches when a teacher first
# chooses lesson files, so that the lessons start without it. It never waits, so it needs no
# unwinding; the page hands it the built-in lessons.
set(QUILLBY_WEB_CHECK_LINK
  -Oz -flto -sMALLOC=emmalloc -sTEXTDECODER=2 -sMODULARIZE=1 -sEXPORT_NAME=quillbyChecker
  -sTOTAL_STACK=${QUILLBY_WEB_STACK} -sINITIAL_MEMORY=2097152 -sALLOW_MEMORY_GROWTH=1
  -sENVIRONMENT=web -sFORCE_FILESYSTEM=1
  "-sEXPORTED_FUNCTIONS=_web_check_lessons"
  "-sEXPORTED_RUNTIME_METHODS=FS,UTF8ToString,allocateUTF8OnStack,stackSave,stackRestore,stackAlloc")
# The teacher's tools of the page come before the checker, in its script.
list(APPEND QUILLBY_WEB_CHECK_LINK --extern-pre-js ${QUILLBY_WEB_DIR}/teacher.js)
add_executable(quillby_web_check app/web_check_main.cpp)
target_link_libraries(quillby_web_check PRIVATE quillby_app)
set(QUILLBY_WEB_LINKED ${CMAKE_CURRENT_BINARY_DIR}/linked)
set_target_properties(quillby_web_check PROPERTIES OUTPUT_NAME quillby-check SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${QUILLBY_WEB_LINKED} LINK_DEPENDS ${QUILLBY_WEB_DIR}/teacher.js)
target_link_options(quillby_web_check PRIVATE ${QUILLBY_WEB_CHECK_LINK})
add_executable(quillby_single_check app/web_check_main.cpp)
target_link_libraries(quillby_single_check PRIVATE quillby_app)
set_target_properties(quillby_single_check PROPERTIES OUTPUT_NAME quillby-check-single SUFFIX .js
  LINK_DEPENDS ${QUILLBY_WEB_DIR}/teacher.js)
target_link_options(quillby_single_check PRIVATE ${QUILLBY_WEB_CHECK_LINK} -sSINGLE_FILE=1)

# The teacher's desk (teacher.html): the teachers' tools and the program once more, in a program
# of its own that only the desk's page loads, with the built-in lessons, the renderer (the
# reading font's table built in) and the headless host for its previews. The host ends a
# preview's run by a throw, as it ends every scripted run: it alone is compiled to throw, and
# nothing catches, so the throw leaves the program for the page, which reads the screen and
# makes a new instance for the next preview.
add_library(quillby_desk_host STATIC hosts/headless/headless_host.cpp)
target_compile_options(quillby_desk_host PRIVATE -fexceptions)
target_link_libraries(quillby_desk_host PUBLIC quillby_key_script)
set(QUILLBY_WEB_DESK_LINK
  -Oz -flto -sMALLOC=emmalloc -sTEXTDECODER=2 -sMODULARIZE=1 -sEXPORT_NAME=quillbyDeskProgram
  -sTOTAL_STACK=${QUILLBY_WEB_STACK} -sINITIAL_MEMORY=4194304 -sALLOW_MEMORY_GROWTH=1
  -sENVIRONMENT=web -sFORCE_FILESYSTEM=1 --no-entry
  "-sEXPORTED_FUNCTIONS=_desk_start,_desk_overlay,_desk_warnings,_desk_status,_desk_check,_desk_parts,_desk_report,_desk_class_list,_desk_worksheet,_desk_preview,_desk_frame,_desk_dump"
  "-sEXPORTED_RUNTIME_METHODS=FS,UTF8ToString,allocateUTF8OnStack,stackSave,stackRestore")
# The desk's page code comes before the program, in its script, with what a package for a
# learning platform holds and its manifests' templates.
set(QUILLBY_PACKAGE_TEMPLATES ${CMAKE_CURRENT_BINARY_DIR}/generated/package_templates.js)
add_custom_command(OUTPUT ${QUILLBY_PACKAGE_TEMPLATES}
  COMMAND ${CMAKE_COMMAND} -DDIR=${QUILLBY_WEB_DIR} -DVERSION=${PROJECT_VERSION}
    -DOUT=${QUILLBY_PACKAGE_TEMPLATES} -P ${QUILLBY_WEB_DIR}/package_templates.cmake
  DEPENDS ${QUILLBY_WEB_DIR}/package_templates.cmake ${QUILLBY_WEB_DIR}/imsmanifest.xml
    ${QUILLBY_WEB_DIR}/imsmanifest2004.xml ${QUILLBY_WEB_DIR}/cmi5.xml
  VERBATIM)
add_custom_target(quillby_package_templates DEPENDS ${QUILLBY_PACKAGE_TEMPLATES})
set(QUILLBY_WEB_DESK_SCRIPTS ${QUILLBY_WEB_DIR}/desk_zip.js ${QUILLBY_WEB_DIR}/package.js
  ${QUILLBY_PACKAGE_TEMPLATES} ${QUILLBY_WEB_DIR}/desk.js)
foreach(script ${QUILLBY_WEB_DESK_SCRIPTS})
  list(APPEND QUILLBY_WEB_DESK_LINK "SHELL:--extern-pre-js ${script}")
endforeach()
add_executable(quillby_web_desk app/web_desk_main.cpp ${QUILLBY_LESSONS_TABLE} ${QUILLBY_READING_TABLE})
target_link_libraries(quillby_web_desk PRIVATE quillby_app quillby_desk_host quillby_render)
add_dependencies(quillby_web_desk quillby_package_templates)
set_target_properties(quillby_web_desk PROPERTIES OUTPUT_NAME quillby-desk SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${QUILLBY_WEB_LINKED}
  LINK_DEPENDS "${QUILLBY_WEB_DESK_SCRIPTS};${QUILLBY_WEB_DIR}/teacher.html;${QUILLBY_WEB_DIR}/desk_sw.js")
target_link_options(quillby_web_desk PRIVATE ${QUILLBY_WEB_DESK_LINK})
add_custom_command(TARGET quillby_web_desk POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${QUILLBY_WEB_DIR}/teacher.html ${QUILLBY_WEB_LINKED}
  COMMAND ${CMAKE_COMMAND} -E copy ${QUILLBY_WEB_DIR}/desk_sw.js ${QUILLBY_WEB_LINKED}/desk-sw.js
  VERBATIM)
# The desk in one file too, beside quillby.html, for a teacher's USB stick: it tries a lesson in
# the quillby.html beside it.
add_custom_target(quillby_single_desk ALL
  COMMAND ${Python3_EXECUTABLE} ${QUILLBY_WEB_DIR}/single_desk.py ${QUILLBY_WEB_DIR}/teacher.html
    ${QUILLBY_WEB_LINKED}/quillby-desk.js ${QUILLBY_WEB_LINKED}/quillby-desk.wasm
    ${QUILLBY_READING_FONT_NOTICE} ${CMAKE_CURRENT_BINARY_DIR}/quillby-teacher.html
  BYPRODUCTS ${CMAKE_CURRENT_BINARY_DIR}/quillby-teacher.html
  DEPENDS ${QUILLBY_WEB_DIR}/single_desk.py
  VERBATIM)
add_dependencies(quillby_single_desk quillby_web_desk)

# The served scripts minified (names inside functions shortened, dead code dropped, in two
# passes, the second finding what the first left: 0.1 KB less of quillby.js gzipped), when
# scripts/web.sh has installed the minifier: what a first visit sends is a quarter smaller.
find_program(QUILLBY_TERSER terser PATHS ${CMAKE_CURRENT_BINARY_DIR}/minify/node_modules/.bin
  NO_DEFAULT_PATH)
function(quillby_web_minify target script)
  if(QUILLBY_TERSER)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${QUILLBY_TERSER} ${script} ${ARGN} --compress passes=2 --mangle --output ${script}
      VERBATIM)
  endif()
endfunction()
# The program's script enclosed in a function of its own: its names are the page's no more, so
# they are shortened too (the page and its tests reach it only through window.quillby).
set(QUILLBY_WEB_ENCLOSE --enclose)
quillby_web_minify(quillby_web_check ${QUILLBY_WEB_LINKED}/quillby-check.js)
quillby_web_minify(quillby_single_check $<TARGET_FILE:quillby_single_check>)
quillby_web_minify(quillby_web_desk ${QUILLBY_WEB_LINKED}/quillby-desk.js)
quillby_web_minify(quillby_web_desk ${QUILLBY_WEB_LINKED}/desk-sw.js --toplevel)

# A change to the page rebuilds both forms, which copy it in.
set(QUILLBY_WEB_INPUTS ${QUILLBY_WEB_SCHOOL} ${QUILLBY_WEB_DIR}/page.js ${QUILLBY_WEB_DIR}/index.html
  ${QUILLBY_WEB_DIR}/platform.js
  ${QUILLBY_WEB_DIR}/sw.js ${QUILLBY_WEB_DIR}/manifest.webmanifest
  ${QUILLBY_WAIT_CALLERS} ${QUILLBY_WEB_DIR}/join_data.py)

# For a web server: the lessons inside the WebAssembly, in the program's own file store, which
# sends less than a data file beside it and a file system to load it into.
set(QUILLBY_WEB_OUT ${CMAKE_CURRENT_BINARY_DIR}/web)
add_executable(quillby_web app/web_main.cpp)
target_link_libraries(quillby_web PRIVATE quillby_app quillby_web_host)
add_dependencies(quillby_web quillby_wait_callers quillby_web_check)
set_target_properties(quillby_web PROPERTIES OUTPUT_NAME quillby SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${QUILLBY_WEB_LINKED}
  LINK_DEPENDS "${QUILLBY_WEB_INPUTS}")
target_link_options(quillby_web PRIVATE ${QUILLBY_WEB_LINK})
# emcc adds the unwinding after its last optimisation of the whole module: one more, run to a
# fixed point, takes out what that left; inlining every function of up to 5 bytes (2 by
# default) makes the gzip smaller again. Then the data is joined where the optimiser split it
# at runs of zeros, for a smaller gzip.
add_custom_command(TARGET quillby_web POST_BUILD
  COMMAND ${QUILLBY_WASM_OPT} --mvp-features -Oz --converge --always-inline-max-function-size 5
    --low-memory-unused --zero-filled-memory ${QUILLBY_WEB_LINKED}/quillby.wasm
    -o ${QUILLBY_WEB_LINKED}/quillby.wasm
  COMMAND ${Python3_EXECUTABLE} ${QUILLBY_WEB_DIR}/join_data.py ${QUILLBY_WEB_LINKED}/quillby.wasm
    ${QUILLBY_WEB_LINKED}/quillby.wasm
  VERBATIM)
quillby_web_minify(quillby_web ${QUILLBY_WEB_LINKED}/quillby.js ${QUILLBY_WEB_ENCLOSE})
# The page's side of a learning platform, which the page loads only when a platform starts it.
add_custom_command(TARGET quillby_web POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${QUILLBY_WEB_DIR}/platform.js
    ${QUILLBY_WEB_LINKED}/quillby-platform.js)
quillby_web_minify(quillby_web ${QUILLBY_WEB_LINKED}/quillby-platform.js)
# An installable web app: its manifest, its icon and the service worker that keeps it offline.
add_custom_command(TARGET quillby_web POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${QUILLBY_WEB_DIR}/index.html ${QUILLBY_WEB_DIR}/sw.js
    ${QUILLBY_WEB_DIR}/manifest.webmanifest ${CMAKE_CURRENT_SOURCE_DIR}/data/quillby.svg
    ${QUILLBY_WEB_LINKED})
add_custom_command(TARGET quillby_web POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${QUILLBY_READING_FONT_NOTICE}
    ${QUILLBY_WEB_LINKED}/reading-font-copyright.txt)
quillby_web_minify(quillby_web ${QUILLBY_WEB_LINKED}/sw.js --toplevel)

# The served folder: each file marked with its build, the service worker given the build's list
# of files, and each served file beside its gzip at the smallest that zopfli finds, for a server
# that sends a file's .gz as it is when the browser takes gzip (nginx's gzip_static, Caddy's
# precompressed): a twentieth less than gzip -9 on the fly.
find_program(QUILLBY_ZOPFLI zopfli)
set(QUILLBY_WEB_GZIP "")
if(QUILLBY_ZOPFLI)
  set(QUILLBY_WEB_GZIP --gzip ${QUILLBY_ZOPFLI})
endif()
add_custom_command(OUTPUT ${QUILLBY_WEB_OUT}/sw.js
  COMMAND ${Python3_EXECUTABLE} ${QUILLBY_WEB_DIR}/served_build.py ${QUILLBY_WEB_LINKED}
    ${QUILLBY_WEB_OUT} ${QUILLBY_WEB_GZIP}
  DEPENDS quillby_web quillby_web_check quillby_web_desk ${QUILLBY_WEB_DIR}/served_build.py
    ${QUILLBY_WEB_DIR}/join_data.py
    ${QUILLBY_LESSONS_UK} ${QUILLBY_READING_FILE}
  COMMENT "Making the served folder web/"
  VERBATIM)
add_custom_target(quillby_web_served ALL DEPENDS ${QUILLBY_WEB_OUT}/sw.js)

# The program as served, with the names of its functions, for bench/wasm_sizes.sh, which says
# where the bytes are; built only when asked for.
add_executable(quillby_named app/web_main.cpp)
target_link_libraries(quillby_named PRIVATE quillby_app quillby_web_host)
add_dependencies(quillby_named quillby_wait_callers)
set_target_properties(quillby_named PROPERTIES EXCLUDE_FROM_ALL ON LINK_DEPENDS "${QUILLBY_WEB_INPUTS}")
target_link_options(quillby_named PRIVATE ${QUILLBY_WEB_LINK} --profiling-funcs)
add_custom_command(TARGET quillby_named POST_BUILD
  COMMAND ${QUILLBY_WASM_OPT} --mvp-features -Oz --converge --always-inline-max-function-size 5
    --low-memory-unused --zero-filled-memory -g quillby_named.wasm -o quillby_named.wasm
  VERBATIM)

# One file: the program, its WebAssembly and the lessons inside the page.
add_executable(quillby_single app/web_main.cpp)
target_link_libraries(quillby_single PRIVATE quillby_app quillby_web_host)
add_dependencies(quillby_single quillby_wait_callers quillby_single_check quillby_web
  quillby_lessons_uk quillby_reading_file)
set_target_properties(quillby_single PROPERTIES OUTPUT_NAME quillby-single SUFFIX .js
  LINK_DEPENDS "${QUILLBY_WEB_INPUTS}")
target_link_options(quillby_single PRIVATE ${QUILLBY_WEB_LINK} -sSINGLE_FILE=1)
quillby_web_minify(quillby_single $<TARGET_FILE:quillby_single> ${QUILLBY_WEB_ENCLOSE})
add_custom_command(TARGET quillby_single POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DPAGE=${QUILLBY_WEB_DIR}/index.html
    -DSCRIPT=$<TARGET_FILE:quillby_single> -DCHECKER=$<TARGET_FILE:quillby_single_check>
    -DPLATFORM=${QUILLBY_WEB_LINKED}/quillby-platform.js -DLESSONS_UK=${QUILLBY_LESSONS_UK}
    -DREADING_FONT=${QUILLBY_READING_BASE64} -DNOTICE=${QUILLBY_READING_FONT_NOTICE}
    -DOUT=${CMAKE_CURRENT_BINARY_DIR}/quillby.html
    -P ${QUILLBY_WEB_DIR}/single_page.cmake
  VERBATIM)

enable_testing()
add_test(NAME web_in_chromium
  COMMAND node ${QUILLBY_WEB_DIR}/test/web_test.mjs --build ${CMAKE_CURRENT_BINARY_DIR}
    --native ${QUILLBY_NATIVE} --source ${CMAKE_CURRENT_SOURCE_DIR})
set_tests_properties(web_in_chromium PROPERTIES TIMEOUT 600
  ENVIRONMENT "QUILLBY_NODE_DIR=${CMAKE_CURRENT_BINARY_DIR}/node")
# The page's audit at WCAG 2.2 AA with axe-core, and the walk through it in the accessibility tree.
add_test(NAME web_audit_in_chromium
  COMMAND node ${QUILLBY_WEB_DIR}/test/audit_test.mjs --build ${CMAKE_CURRENT_BINARY_DIR}
    --native ${QUILLBY_NATIVE} --source ${CMAKE_CURRENT_SOURCE_DIR})
set_tests_properties(web_audit_in_chromium PROPERTIES TIMEOUT 600
  ENVIRONMENT "QUILLBY_NODE_DIR=${CMAKE_CURRENT_BINARY_DIR}/node")
# The teacher's desk, driven as a teacher drives it, against the native program.
add_test(NAME web_desk_in_chromium
  COMMAND node ${QUILLBY_WEB_DIR}/test/desk_test.mjs --build ${CMAKE_CURRENT_BINARY_DIR}
    --native ${QUILLBY_NATIVE} --source ${CMAKE_CURRENT_SOURCE_DIR})
set_tests_properties(web_desk_in_chromium PROPERTIES TIMEOUT 600
  ENVIRONMENT "QUILLBY_NODE_DIR=${CMAKE_CURRENT_BINARY_DIR}/node")
# The packages in learning platforms: SCORM 1.2 and 2004 run-times and a cmi5 launch against a
# learning record store (tests/lrs, installed into lrs/ by scripts/web.sh).
add_test(NAME web_platforms_in_chromium
  COMMAND node ${QUILLBY_WEB_DIR}/test/platform_test.mjs --build ${CMAKE_CURRENT_BINARY_DIR}
    --source ${CMAKE_CURRENT_SOURCE_DIR})
set_tests_properties(web_platforms_in_chromium PROPERTIES TIMEOUT 600
  ENVIRONMENT "QUILLBY_NODE_DIR=${CMAKE_CURRENT_BINARY_DIR}/node")


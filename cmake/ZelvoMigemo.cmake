# C/Migemo and its cp932 dictionary, with the UTF-8 one for lists in UTF-8.
# Natively: Debian's libmigemo. For Windows: migemo.dll built from Debian's cmigemo
# source with this tree's toolchain. Either way the dictionary folder is copied to
# <build>/out/dict, the UTF-8 one to <build>/out/dict/utf-8, so that a settings
# file beside the programs can name either.
set(ZELVO_MIGEMO_DICT_SOURCE /usr/share/cmigemo/cp932)
set(ZELVO_MIGEMO_UTF8_DICT_SOURCE /usr/share/cmigemo/utf-8)
file(COPY ${ZELVO_MIGEMO_DICT_SOURCE}/ DESTINATION ${CMAKE_BINARY_DIR}/out/dict)
file(COPY ${ZELVO_MIGEMO_UTF8_DICT_SOURCE}/ DESTINATION ${CMAKE_BINARY_DIR}/out/dict/utf-8)
set(ZELVO_MIGEMO_DICT ${CMAKE_BINARY_DIR}/out/dict/migemo-dict)
set(ZELVO_MIGEMO_UTF8_DICT ${CMAKE_BINARY_DIR}/out/dict/utf-8/migemo-dict)

if(NOT WIN32)
  find_library(ZELVO_MIGEMO_LIBRARY NAMES libmigemo.so.1 migemo REQUIRED)
  get_filename_component(ZELVO_MIGEMO_LIBRARY ${ZELVO_MIGEMO_LIBRARY} REALPATH)
  return()
endif()

file(GLOB zelvo_migemo_sources LIST_DIRECTORIES true ${PROJECT_SOURCE_DIR}/build/sources/cmigemo-*)
list(FILTER zelvo_migemo_sources EXCLUDE REGEX "\\.(gz|xz|dsc)$")
if(NOT zelvo_migemo_sources)
  message(FATAL_ERROR "cmigemo source not found in build/sources: run scripts/fetch-sources")
endif()
list(GET zelvo_migemo_sources 0 zelvo_migemo_source)

# The header gives mingw the C convention, but migemo.dll for Windows exports
# __stdcall functions (what a user's own migemo.dll does): copy the sources and
# make the header say so. The copy keeps "migemo.h" beside the .c files that include it.
set(zelvo_migemo_copy ${CMAKE_BINARY_DIR}/third_party/cmigemo)
file(COPY ${zelvo_migemo_source}/src/ DESTINATION ${zelvo_migemo_copy} PATTERN migemo.h EXCLUDE)
file(READ ${zelvo_migemo_source}/src/migemo.h zelvo_migemo_header)
set(zelvo_migemo_guard "#if defined(_WIN32) && !defined(__MINGW32__) && !defined(__CYGWIN32__)")
string(FIND "${zelvo_migemo_header}" "${zelvo_migemo_guard}" zelvo_guard_at)
if(zelvo_guard_at LESS 0)
  message(FATAL_ERROR "migemo.h no longer has the calling-convention line this build rewrites")
endif()
string(REPLACE "${zelvo_migemo_guard}" "#if defined(_WIN32)" zelvo_migemo_header "${zelvo_migemo_header}")
# Written only when it changes, so that a new configure does not rebuild the DLL.
set(zelvo_migemo_written "")
if(EXISTS ${zelvo_migemo_copy}/migemo.h)
  file(READ ${zelvo_migemo_copy}/migemo.h zelvo_migemo_written)
endif()
if(NOT zelvo_migemo_written STREQUAL zelvo_migemo_header)
  file(WRITE ${zelvo_migemo_copy}/migemo.h "${zelvo_migemo_header}")
endif()

add_library(migemo SHARED
  ${zelvo_migemo_copy}/charset.c ${zelvo_migemo_copy}/filename.c ${zelvo_migemo_copy}/migemo.c
  ${zelvo_migemo_copy}/mnode.c ${zelvo_migemo_copy}/romaji.c ${zelvo_migemo_copy}/rxgen.c
  ${zelvo_migemo_copy}/wordbuf.c ${zelvo_migemo_copy}/wordlist.c ${zelvo_migemo_copy}/migemo.def)
set_target_properties(migemo PROPERTIES PREFIX "" OUTPUT_NAME migemo)
target_compile_options(migemo PRIVATE -w -O2)
# i686: export the __stdcall names undecorated, as the .def file spells them.
target_link_options(migemo PRIVATE -Wl,--kill-at -Wl,--enable-stdcall-fixup)

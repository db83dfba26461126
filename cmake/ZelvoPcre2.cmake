# PCRE2 (16-bit code units for code page 932 rows, 8-bit for UTF-8 rows; JIT),
# linked statically into our regex library. One target carries both libraries.
# Natively: Debian's libpcre2-dev. For Windows: Debian's source package, built
# once with this tree's mingw toolchain and cached in the build tree.
if(NOT WIN32)
  find_path(ZELVO_PCRE2_INCLUDE pcre2.h REQUIRED)
  find_library(ZELVO_PCRE2_16 NAMES libpcre2-16.a pcre2-16 REQUIRED)
  find_library(ZELVO_PCRE2_8 NAMES libpcre2-8.a pcre2-8 REQUIRED)
  add_library(zelvo_pcre2_16 INTERFACE)
  target_include_directories(zelvo_pcre2_16 SYSTEM INTERFACE ${ZELVO_PCRE2_INCLUDE})
  target_link_libraries(zelvo_pcre2_16 INTERFACE ${ZELVO_PCRE2_16} ${ZELVO_PCRE2_8})
  target_compile_definitions(zelvo_pcre2_16 INTERFACE PCRE2_CODE_UNIT_WIDTH=16)
  return()
endif()

file(GLOB zelvo_pcre2_sources LIST_DIRECTORIES true ${PROJECT_SOURCE_DIR}/build/sources/pcre2-*)
list(FILTER zelvo_pcre2_sources EXCLUDE REGEX "\\.(gz|xz|dsc)$")
if(NOT zelvo_pcre2_sources)
  message(FATAL_ERROR "PCRE2 source not found in build/sources: run scripts/fetch-sources")
endif()
list(GET zelvo_pcre2_sources 0 zelvo_pcre2_source)
set(zelvo_pcre2_build ${CMAKE_BINARY_DIR}/third_party/pcre2-build)
set(zelvo_pcre2_prefix ${CMAKE_BINARY_DIR}/third_party/pcre2)
if(NOT EXISTS ${zelvo_pcre2_prefix}/lib/libpcre2-16.a OR NOT EXISTS ${zelvo_pcre2_prefix}/lib/libpcre2-8.a)
  message(STATUS "Cross-building PCRE2 from ${zelvo_pcre2_source}")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${zelvo_pcre2_source} -B ${zelvo_pcre2_build} -G Ninja
            -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE} -DCMAKE_BUILD_TYPE=Release
            -DCMAKE_INSTALL_PREFIX=${zelvo_pcre2_prefix}
            -DBUILD_SHARED_LIBS=OFF -DPCRE2_BUILD_PCRE2_8=ON -DPCRE2_BUILD_PCRE2_16=ON
            -DPCRE2_SUPPORT_JIT=ON -DPCRE2_SUPPORT_UNICODE=ON -DPCRE2_BUILD_TESTS=OFF
            -DPCRE2_BUILD_PCRE2GREP=OFF -DPCRE2_STATIC_PIC=ON
    RESULT_VARIABLE rc OUTPUT_QUIET)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "PCRE2 configure failed")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${zelvo_pcre2_build} --target install
                  RESULT_VARIABLE rc OUTPUT_QUIET)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "PCRE2 build failed")
  endif()
endif()
add_library(zelvo_pcre2_16 INTERFACE)
target_include_directories(zelvo_pcre2_16 SYSTEM INTERFACE ${zelvo_pcre2_prefix}/include)
target_link_libraries(zelvo_pcre2_16 INTERFACE ${zelvo_pcre2_prefix}/lib/libpcre2-16.a
                      ${zelvo_pcre2_prefix}/lib/libpcre2-8.a)
target_compile_definitions(zelvo_pcre2_16 INTERFACE PCRE2_CODE_UNIT_WIDTH=16 PCRE2_STATIC)

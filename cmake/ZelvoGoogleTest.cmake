# GoogleTest for both builds, and zelvo_add_gtest() to declare a test program.
#
# Natively every test case is its own CTest test (gtest_discover_tests). Under
# Wine a test program is one CTest test: starting Wine per case would cost more
# than the cases themselves.
if(WIN32)
  # Debian ships GoogleTest as source; build it with the mingw toolchain.
  set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
else()
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()

# zelvo_add_gtest(<name> SOURCES <files...> [LIBRARIES <libs...>] [SERIAL] [NO_MAIN]
#                 [TIMEOUT <seconds>] [WORKING_DIRECTORY <dir>])
function(zelvo_add_gtest name)
  cmake_parse_arguments(ARG "SERIAL;NO_MAIN" "TIMEOUT;WORKING_DIRECTORY" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  zelvo_warnings(${name})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  if(ARG_NO_MAIN)
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} GTest::gtest)
  else()
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} GTest::gtest_main)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 600)
  endif()
  if(NOT ARG_WORKING_DIRECTORY)
    set(ARG_WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/out)
  endif()
  if(WIN32)
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${ARG_WORKING_DIRECTORY})
    set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT} FIXTURES_REQUIRED wine)
    if(ARG_SERIAL)
      set_tests_properties(${name} PROPERTIES RUN_SERIAL TRUE)
    endif()
  else()
    set(props TIMEOUT ${ARG_TIMEOUT})
    if(ARG_SERIAL)
      list(APPEND props RUN_SERIAL TRUE)
    endif()
    gtest_discover_tests(${name} WORKING_DIRECTORY ${ARG_WORKING_DIRECTORY}
                         DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
  endif()
endfunction()

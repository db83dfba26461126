# zelvo_warnings(target): the project's warning set, as errors unless ZELVO_WERROR is off.
function(zelvo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(ZELVO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(WIN32)
    # ANSI API throughout; keep windows.h small.
    target_compile_definitions(${target} PRIVATE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
  endif()
endfunction()

# Script mode (cmake -P): stages one Windows release folder and zips it. The folder's
# name carries no version, so that a host's tool paths into it survive an upgrade.
#   -DOUT=<build>/out -DSOURCE=<source tree> -DSTAGE=<folder to make> -DZIP=<zip file>
#   -DVERSION=<x.y.z> -DARCH=<x86_64|i686> -DSTRIP=<strip program>
cmake_minimum_required(VERSION 3.20)
foreach(required OUT SOURCE STAGE ZIP VERSION ARCH STRIP)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "ZelvoPackage.cmake needs -D${required}=...")
  endif()
endforeach()

set(programs ZelvoBookMark.exe ZelvoKeyword.exe ZelvoInsertMark.exe ZelvoCheck.exe zelvo_regex.dll
             migemo.dll)

# Windows editors and the profile functions are at home with CR LF.
function(copy_text_with_crlf from to)
  file(READ ${from} text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "@VERSION@" "${VERSION}" text "${text}")
  string(REPLACE "@ARCH@" "${ARCH}" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${to} "${text}")
endfunction()

file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE}/licenses)
foreach(program IN LISTS programs)
  file(COPY ${OUT}/${program} DESTINATION ${STAGE})
  execute_process(COMMAND ${STRIP} --strip-unneeded ${STAGE}/${program} RESULT_VARIABLE stripped)
  if(NOT stripped EQUAL 0)
    message(FATAL_ERROR "could not strip ${program}")
  endif()
endforeach()
file(COPY ${OUT}/dict DESTINATION ${STAGE})
copy_text_with_crlf(${SOURCE}/dist/zelvobookmark.ini ${STAGE}/zelvobookmark.ini)
copy_text_with_crlf(${SOURCE}/dist/INSTALL.txt ${STAGE}/INSTALL.txt)
copy_text_with_crlf(${SOURCE}/LICENSE ${STAGE}/LICENSE.txt)

# The licences of what travels with our programs: C/Migemo and its dictionary, PCRE2.
file(GLOB migemo_source LIST_DIRECTORIES true ${SOURCE}/build/sources/cmigemo-*/doc)
file(GLOB pcre2_source LIST_DIRECTORIES true ${SOURCE}/build/sources/pcre2-*)
set(licences
  "${migemo_source}/LICENSE_MIT.txt=cmigemo-LICENSE_MIT.txt"
  "/usr/share/doc/cmigemo-common/copyright=cmigemo-and-dictionary-copyright.txt"
  "${pcre2_source}/LICENCE=pcre2-LICENCE.txt")
foreach(entry IN LISTS licences)
  string(REPLACE "=" ";" pair "${entry}")
  list(GET pair 0 from)
  list(GET pair 1 to)
  if(NOT EXISTS "${from}")
    message(FATAL_ERROR "licence file missing: ${from}")
  endif()
  copy_text_with_crlf("${from}" ${STAGE}/licenses/${to})
endforeach()

get_filename_component(stage_parent ${STAGE} DIRECTORY)
get_filename_component(stage_name ${STAGE} NAME)
file(REMOVE ${ZIP})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP} --format=zip ${stage_name}
                WORKING_DIRECTORY ${stage_parent} RESULT_VARIABLE zipped)
if(NOT zipped EQUAL 0)
  message(FATAL_ERROR "could not write ${ZIP}")
endif()
message(STATUS "wrote ${ZIP}")

# The release zip of a Windows tree, rebuilt whenever what it holds changes:
# <build>/release/zelvo-bookmark-<version>-<arch>.zip, holding one folder ZelvoBookmark
set(ZELVO_RELEASE_NAME zelvo-bookmark-${PROJECT_VERSION}-${CMAKE_SYSTEM_PROCESSOR})
set(ZELVO_RELEASE_ZIP ${CMAKE_BINARY_DIR}/release/${ZELVO_RELEASE_NAME}.zip)
set(ZELVO_RELEASE_FOLDER ZelvoBookmark)
find_program(ZELVO_STRIP NAMES ${ZELVO_MINGW_TRIPLE}-strip REQUIRED)
file(GLOB zelvo_release_dict ${ZELVO_MIGEMO_DICT_SOURCE}/* ${ZELVO_MIGEMO_UTF8_DICT_SOURCE}/*)
add_custom_command(
  OUTPUT ${ZELVO_RELEASE_ZIP}
  COMMAND ${CMAKE_COMMAND} -DOUT=${CMAKE_BINARY_DIR}/out -DSOURCE=${PROJECT_SOURCE_DIR}
          -DSTAGE=${CMAKE_BINARY_DIR}/release/stage/${ZELVO_RELEASE_FOLDER}
          -DZIP=${ZELVO_RELEASE_ZIP} -DVERSION=${PROJECT_VERSION}
          -DARCH=${CMAKE_SYSTEM_PROCESSOR} -DSTRIP=${ZELVO_STRIP}
          -P ${PROJECT_SOURCE_DIR}/cmake/ZelvoPackage.cmake
  DEPENDS ZelvoBookMark ZelvoKeyword ZelvoInsertMark ZelvoCheck zelvo_regex migemo
          ${PROJECT_SOURCE_DIR}/cmake/ZelvoPackage.cmake ${PROJECT_SOURCE_DIR}/dist/zelvobookmark.ini
          ${PROJECT_SOURCE_DIR}/dist/INSTALL.txt ${PROJECT_SOURCE_DIR}/LICENSE ${zelvo_release_dict}
  COMMENT "Packing ${ZELVO_RELEASE_NAME}.zip"
  VERBATIM)
add_custom_target(release_zip ALL DEPENDS ${ZELVO_RELEASE_ZIP})

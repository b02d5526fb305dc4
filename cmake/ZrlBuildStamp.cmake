# Writes the commit a build is made from into OUT (a header), touching it only when it changes, so a
# build without a new commit recompiles nothing. Run with: cmake -DSRC=<checkout> -DOUT=<header> -P ...
set(date "unknown")
set(rev 0)
set(hash "unknown")
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SRC} log -1 --format=%cd --date=format:%Y-%m-%d\ %H:%M:%S\ %z
    OUTPUT_VARIABLE d OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE r1 ERROR_QUIET)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SRC} rev-list --count HEAD
    OUTPUT_VARIABLE n OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE r2 ERROR_QUIET)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SRC} rev-parse --short HEAD
    OUTPUT_VARIABLE h OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE r3 ERROR_QUIET)
  if(r1 EQUAL 0 AND r2 EQUAL 0 AND r3 EQUAL 0)
    set(date "${d}")
    set(rev "${n}")
    set(hash "${h}")
  endif()
endif()
set(text "#pragma once\n// Written by the build from the checkout's last commit.\ninline constexpr const char *kBuildCommitDate = \"${date}\";\ninline constexpr int kBuildRevision = ${rev};\ninline constexpr const char *kBuildHash = \"${hash}\";\n")
if(EXISTS ${OUT})
  file(READ ${OUT} old)
endif()
if(NOT "${old}" STREQUAL "${text}")
  file(WRITE ${OUT} "${text}")
endif()

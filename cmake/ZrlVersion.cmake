# Writes zrlVersion.h: the project version and the commit the tree was built from (its description,
# date, revision count and short hash), for the command lines' --version and log banner and for the
# windows' About boxes. Run at every build; the file is rewritten only when its text changes, so an
# unchanged commit rebuilds nothing. Run with: cmake -DSRC=<checkout> -DOUT=<header> -DVERSION=<v> -P ...
set(commit "unknown")
set(date "unknown")
set(rev 0)
set(hash "unknown")
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C "${SRC}" describe --always --dirty --abbrev=10
                  OUTPUT_VARIABLE c OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE r0)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C "${SRC}" log -1 --format=%cd --date=format:%Y-%m-%d\ %H:%M:%S\ %z
                  OUTPUT_VARIABLE d OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE r1)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C "${SRC}" rev-list --count HEAD
                  OUTPUT_VARIABLE n OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE r2)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C "${SRC}" rev-parse --short HEAD
                  OUTPUT_VARIABLE h OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE r3)
  if(r0 EQUAL 0 AND NOT c STREQUAL "")
    set(commit "${c}")
  endif()
  if(r1 EQUAL 0 AND r2 EQUAL 0 AND r3 EQUAL 0)
    set(date "${d}")
    set(rev "${n}")
    set(hash "${h}")
  endif()
endif()
file(CONFIGURE OUTPUT "${OUT}" CONTENT "#pragma once
// Written by the build from the checkout's last commit.
#define ZRL_VERSION \"${VERSION}\"
#define ZRL_COMMIT \"${commit}\"
#define ZRL_COMMIT_DATE \"${date}\"
#define ZRL_REVISION ${rev}
#define ZRL_HASH \"${hash}\"
" @ONLY)

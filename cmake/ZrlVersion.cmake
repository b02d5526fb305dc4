# Writes zrlVersion.h with the project version and the commit the tree was built from. Run at every
# build; the file is rewritten only when its text changes, so an unchanged commit rebuilds nothing.
execute_process(COMMAND git -C "${SRC}" describe --always --dirty --abbrev=10
                OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR commit STREQUAL "")
  set(commit "unknown")
endif()
file(CONFIGURE OUTPUT "${OUT}" CONTENT "#pragma once
#define ZRL_VERSION \"${VERSION}\"
#define ZRL_COMMIT \"${commit}\"
" @ONLY)

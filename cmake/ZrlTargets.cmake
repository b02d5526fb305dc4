# Our own code builds with warnings as errors; Qt and system headers stay outside that rule.
function(zrl_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()

# A folder's library: every unit (.cpp) in the folder itself, so adding a unit needs no edit here.
# Windows of the folder live in its ui/ subfolder and become <name>_ui.
function(zrl_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;UI_DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB hdrs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT srcs)
    # A folder whose units have not arrived yet still links for those that depend on it.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE Qt6::Core ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${srcs} ${hdrs})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC Qt6::Core ${ARG_DEPS})
  zrl_defaults(${name})
  file(GLOB uisrcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.h)
  if(uisrcs)
    add_library(${name}_ui STATIC ${uisrcs})
    target_include_directories(${name}_ui PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/ui)
    target_link_libraries(${name}_ui PUBLIC ${name} Qt6::Widgets ${ARG_UI_DEPS})
    zrl_defaults(${name}_ui)
  endif()
endfunction()

# One test program per folder: every test_*.cpp in it, each case its own CTest entry.
function(zrl_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} testsupport GTest::gtest GTest::gmock)
  target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/uTestMain.cpp)
  zrl_defaults(${name})
  if(TARGET devsim)
    add_dependencies(${name} devsim) # tests drive devices through it
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300)
  # The test main puts these into the environment unless the caller set them.
  target_compile_definitions(${name} PRIVATE
    ZRL_DEFAULT_DEVSIM="${PROJECT_BINARY_DIR}/sim/devsim"
    ZRL_DEFAULT_TESTDATA="${PROJECT_SOURCE_DIR}/../shared/testdata")
endfunction()

# The two windowed programs share one folder, as an installed copy does: the programmer starts the
# backup utility from its own folder.
set(ZRL_PROGRAM_DIR ${PROJECT_BINARY_DIR}/bin)
function(zrl_program target)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ZRL_PROGRAM_DIR})
  zrl_defaults(${target})
endfunction()

# GoogleTest for both trees: Debian's package natively, built from Debian's source
# package with the cross compiler for Windows.
include(CTest)
if(CMAKE_CROSSCOMPILING)
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  # Defines the same GTest:: targets as Debian's package.
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
else()
  find_package(GTest REQUIRED)
endif()

# A test program of NAME, linked with GoogleTest and gmock. Its own code needs no speed: in a
# Release tree it is built at -O1, a third quicker to compile than -O3 and still with the warnings
# that need data flow, while the code it tests keeps the tree's optimization.
function(quillet_test_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest_main GTest::gmock)
  target_compile_options(${name} PRIVATE $<$<CONFIG:Release>:-O1>)
endfunction()

# quillet_add_test(NAME SOURCES... [LIBS libs...])
# One test program per call; CTest runs it (through Wine in the Windows tree).
function(quillet_add_test name)
  quillet_test_program(${name} ${ARGN})
  add_test(NAME ${name} COMMAND ${name})
endfunction()

# The booted Wine prefix that every run of a program with windows copies (scripts/wine-gui-run):
# the GUI tests' and the manual's pictures'.
if(WIN32)
  set(QUILLET_WINE_TEMPLATE ${CMAKE_BINARY_DIR}/wine-template)
  add_custom_command(OUTPUT ${QUILLET_WINE_TEMPLATE}.stamp
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/wine-gui-run --template ${QUILLET_WINE_TEMPLATE}
    COMMAND ${CMAKE_COMMAND} -E touch ${QUILLET_WINE_TEMPLATE}.stamp
    DEPENDS ${PROJECT_SOURCE_DIR}/scripts/wine-gui-run ${PROJECT_SOURCE_DIR}/scripts/wine-run
    COMMENT "Booting the Wine prefix that programs with windows run in copies of")
  add_custom_target(wine_template ALL DEPENDS ${QUILLET_WINE_TEMPLATE}.stamp)
endif()

# quillet_add_gui_test(NAME SOURCES... [LIBS libs...] [DRIVE LETTER] [SHARDS N])
# quillet_add_gui_test(NAME COMMAND command... [DRIVE LETTER])
# A Windows test program that opens windows, or a command that runs such programs. Each run has
# a Wine prefix, a display and a Recycle Bin of its own (scripts/wine-gui-run; WINEPREFIX and
# DISPLAY tell a command where), so CTest runs them side by side. SHARDS splits a program's tests
# among N runs, NAME_1_of_N and on. DRIVE maps a scratch folder as drive LETTER, which the
# program finds in QUILLET_TEST_DRIVE. Label: gui.
function(quillet_add_gui_test name)
  cmake_parse_arguments(ARG "" "DRIVE;SHARDS" "COMMAND" ${ARGN})
  if(ARG_COMMAND)
    set(command ${ARG_COMMAND})
  else()
    quillet_test_program(${name} ${ARG_UNPARSED_ARGUMENTS})
    set(command ${PROJECT_SOURCE_DIR}/scripts/wine-run $<TARGET_FILE:${name}>)
  endif()
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS 1)
  endif()
  set(drive "")
  if(ARG_DRIVE)
    set(drive QUILLET_TEST_DRIVE=${ARG_DRIVE})
  endif()
  foreach(shard RANGE 1 ${ARG_SHARDS})
    set(test ${name})
    set(environment ${drive})
    if(ARG_SHARDS GREATER 1)
      set(test ${name}_${shard}_of_${ARG_SHARDS})
      math(EXPR index "${shard} - 1")
      list(APPEND environment GTEST_TOTAL_SHARDS=${ARG_SHARDS} GTEST_SHARD_INDEX=${index})
    endif()
    add_test(NAME ${test}
             COMMAND ${PROJECT_SOURCE_DIR}/scripts/wine-gui-run ${QUILLET_WINE_TEMPLATE}
                     ${CMAKE_BINARY_DIR}/gui-tests/${test} ${command})
    set_tests_properties(${test} PROPERTIES ENVIRONMENT "${environment}" LABELS gui)
  endforeach()
endfunction()

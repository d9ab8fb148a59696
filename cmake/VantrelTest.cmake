# SPDX-License-Identifier: GPL-3.0-or-later
# vantrel_add_test(NAME source... LIBS lib...)
# One QtTest executable registered with CTest, with a pinned locale and the
# offscreen platform so that widget tests need no display.
function(vantrel_add_test name)
  if(NOT VANTREL_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "LANG=C.UTF-8;LC_ALL=C.UTF-8;QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=0"
    TIMEOUT 600)
endfunction()

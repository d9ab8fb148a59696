# SPDX-License-Identifier: GPL-3.0-or-later
# vantrel_add_test(NAME source... LIBS lib...)
# One QtTest executable registered with CTest, with a pinned locale and the
# offscreen platform so that widget tests need no display.
# A test that hangs (a re-entry loop that never ends) fails after a minute
# instead of holding the suite for ten; the slowest test takes a few seconds.
# Under the sanitizers everything runs several times slower (the tool
# windows' tests take about 40 s on an idle machine), so there the limit is
# five minutes.
# In the sanitizer build LeakSanitizer reports leaks; the suppressions cover
# what the system libraries keep for the life of the process.
function(vantrel_add_test name)
  if(NOT VANTREL_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  set(timeout 60)
  if(VANTREL_SANITIZE)
    set(timeout 300)
  endif()
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "LANG=C.UTF-8;LC_ALL=C.UTF-8;QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=1;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan.supp:print_suppressions=0"
    TIMEOUT ${timeout})
endfunction()

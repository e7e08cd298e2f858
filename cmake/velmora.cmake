# Shared helpers for the project's targets.
include(GoogleTest)

# Headers that nearly every translation unit pulls in; precompiled once per target.
set(VELMORA_PCH_STD
  <string> <string_view> <vector> <map> <set> <memory> <functional> <algorithm>
  <mutex> <sstream> <stdexcept> <cstdint> <cmath>)

# velmora_test(<folder> [UI] SOURCES <files...>)
# One GoogleTest executable per tests/<folder>, each test case registered with CTest.
# UI suites run under the program's own application object (widgets); the others under a
# QGuiApplication. Both run on the offscreen platform, so no display is needed.
function(velmora_test folder)
  cmake_parse_arguments(VT "UI" "" "SOURCES" ${ARGN})
  set(target test_${folder})
  add_executable(${target} ${VT_SOURCES})
  if(VT_UI)
    target_link_libraries(${target} PRIVATE velmora_test_support_ui)
  else()
    target_link_libraries(${target} PRIVATE velmora_test_support)
  endif()
  target_precompile_headers(${target} PRIVATE ${VELMORA_PCH_STD} <gtest/gtest.h>)
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    TEST_PREFIX "${folder}."
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
endfunction()

# velmora_bench(<name> <files...>): a Google Benchmark program, built but never run by CTest.
function(velmora_bench name)
  add_executable(bench_${name} ${ARGN})
  target_link_libraries(bench_${name} PRIVATE velmora_core benchmark::benchmark)
endfunction()

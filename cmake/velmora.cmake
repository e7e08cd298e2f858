# Shared helpers for the project's targets.
include(GoogleTest)
include(${CMAKE_CURRENT_LIST_DIR}/folders.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/sanitizers.cmake)

# The suites that start threads of their own. They carry the CTest label "threads", and the
# target velmora_threaded_suites builds them alone for the ThreadSanitizer run.
set(VELMORA_THREADED_SUITES
  platform text regex runtime web news archive_upkeep equity charts capture extraction analysis
  portfolio web_agents app)

# Headers that nearly every translation unit pulls in; precompiled once for the core folders
# and once for the window folders, and reused by every folder target.
set(VELMORA_PCH_STD
  <string> <string_view> <vector> <map> <set> <memory> <functional> <algorithm>
  <mutex> <sstream> <stdexcept> <cstdint> <cmath>)

# velmora_module(<folder> [UI] SOURCES <files...> [DEPENDS <folders...>] [LIBS <targets...>])
# One static library per source folder, velmora_<folder> ("ui/app" gives velmora_ui_app),
# linking the lower folders it includes. Core folders link Qt Core and Gui only; UI folders
# add Widgets and PrintSupport. velmora_core and velmora_ui roll the folders up.
function(velmora_module folder)
  cmake_parse_arguments(VM "UI" "" "SOURCES;DEPENDS;LIBS" ${ARGN})
  string(REPLACE "/" "_" name ${folder})
  set(target velmora_${name})
  add_library(${target} STATIC ${VM_SOURCES})
  set_target_properties(${target} PROPERTIES AUTOMOC ON LINKER_LANGUAGE CXX)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  foreach(dep IN LISTS VM_DEPENDS)
    string(REPLACE "/" "_" dep_name ${dep})
    target_link_libraries(${target} PUBLIC velmora_${dep_name})
  endforeach()
  target_link_libraries(${target} PUBLIC ${VM_LIBS})
  if(VM_UI)
    target_link_libraries(${target} PUBLIC Qt6::Widgets Qt6::PrintSupport Qt6::Gui Qt6::Core)
    target_precompile_headers(${target} REUSE_FROM velmora_pch_ui)
    set_property(GLOBAL APPEND PROPERTY VELMORA_UI_MODULES ${target})
  else()
    target_link_libraries(${target} PUBLIC Qt6::Gui Qt6::Core)
    target_precompile_headers(${target} REUSE_FROM velmora_pch_core)
    set_property(GLOBAL APPEND PROPERTY VELMORA_CORE_MODULES ${target})
  endif()
endfunction()

# velmora_test(<folder> [UI] SOURCES <files...>)
# One GoogleTest executable per tests/<folder> ("ui/app" gives test_ui_app, cases "ui.app.*"),
# each test case registered with CTest. UI suites run under the program's own application
# object (widgets); the others under a QGuiApplication. Both run on the offscreen platform, so
# no display is needed.
function(velmora_test folder)
  cmake_parse_arguments(VT "UI" "" "SOURCES" ${ARGN})
  string(REPLACE "/" "_" name ${folder})
  string(REPLACE "/" "." prefix ${folder})
  set(target test_${name})
  add_executable(${target} ${VT_SOURCES})
  if(VT_UI)
    target_link_libraries(${target} PRIVATE velmora_test_support_ui)
  else()
    target_link_libraries(${target} PRIVATE velmora_test_support)
  endif()
  target_precompile_headers(${target} REUSE_FROM velmora_pch_test)
  set_property(GLOBAL APPEND PROPERTY VELMORA_TEST_TARGETS ${target})
  set(properties ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
  if(folder IN_LIST VELMORA_THREADED_SUITES)
    list(APPEND properties LABELS threads)
    set_property(GLOBAL APPEND PROPERTY VELMORA_THREADED_TARGETS ${target})
  endif()
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    TEST_PREFIX "${prefix}."
    PROPERTIES ${properties})
endfunction()

# velmora_bench(<name> <files...>): a Google Benchmark program, built but never run by CTest.
function(velmora_bench name)
  add_executable(bench_${name} ${ARGN})
  target_link_libraries(bench_${name} PRIVATE velmora_core benchmark::benchmark)
endfunction()

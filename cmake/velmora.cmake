# Shared helpers for the project's targets.
include(GoogleTest)
include(${CMAKE_CURRENT_LIST_DIR}/folders.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/sanitizers.cmake)

# The suites that start threads of their own. They carry the CTest label "threads", and the
# target velmora_threaded_suites builds them alone for the ThreadSanitizer run.
set(VELMORA_THREADED_SUITES
  platform text regex runtime web news archive_upkeep equity charts capture extraction analysis
  portfolio web_agents app)

# The standard headers the sources include, precompiled once for the core folders, once for
# the window folders and once for the suites, and put in front of every unit. Every standard
# header that many sources include is here: left out, <chrono>, <condition_variable> (through
# platform/locks.h), <filesystem> and the like took a third of the time Clang spent reading
# headers in a file-by-file build, where each unit reads them again.
set(VELMORA_PCH_STD
  <string> <string_view> <vector> <map> <set> <memory> <functional> <algorithm>
  <mutex> <sstream> <stdexcept> <cstdint> <cmath>
  <filesystem> <chrono> <thread> <atomic> <optional> <fstream> <array> <utility> <cstddef>
  <cstdlib> <cerrno> <random> <cstdio> <exception> <cstring> <charconv> <limits> <cctype>
  <system_error> <condition_variable> <span> <deque> <tuple> <iterator> <unordered_map>)

# velmora_module(<folder> [UI] SOURCES <files...> [DEPENDS <folders...>] [LIBS <targets...>])
# One static library per source folder, velmora_<folder> ("ui/app" gives velmora_ui_app),
# linking the lower folders it includes. Core folders link Qt Core and Gui only; UI folders
# add Widgets and PrintSupport. velmora_core and velmora_ui roll the folders up.
# The build checks compile for errors only: they run no moc, whose generated code is not the
# project's and which no source includes.
if(VELMORA_SYNTAX_ONLY)
  set(VELMORA_AUTOMOC OFF)
else()
  set(VELMORA_AUTOMOC ON)
endif()

function(velmora_module folder)
  cmake_parse_arguments(VM "UI" "" "SOURCES;DEPENDS;LIBS" ${ARGN})
  string(REPLACE "/" "_" name ${folder})
  set(target velmora_${name})
  add_library(${target} STATIC ${VM_SOURCES})
  set_target_properties(${target} PROPERTIES AUTOMOC ${VELMORA_AUTOMOC} LINKER_LANGUAGE CXX)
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
    target_compile_options(${target} PRIVATE ${VELMORA_FUZZ_COVERAGE})
    target_precompile_headers(${target} REUSE_FROM velmora_pch_core)
    set_property(GLOBAL APPEND PROPERTY VELMORA_CORE_MODULES ${target})
  endif()
endfunction()

# Test cases are registered with CTest in shards by default: a shard is one run of the suite's
# program over every n-th case (GoogleTest's GTEST_TOTAL_SHARDS / GTEST_SHARD_INDEX), so that
# a suite's cases share the start of one process instead of starting Qt once per case, and the
# shards of the long suites still spread over the cores. VELMORA_TEST_EACH_CASE=ON registers
# every case on its own instead, each in a process of its own (slower; handy with ctest -R).
option(VELMORA_TEST_EACH_CASE "Register each test case with CTest, one process per case" OFF)
# How many cases make a shard; a window suite's cases take longer, so its shards are smaller.
set(VELMORA_CASES_PER_SHARD 24 CACHE STRING "Test cases per CTest shard of a core suite")
set(VELMORA_CASES_PER_UI_SHARD 8 CACHE STRING "Test cases per CTest shard of a window suite")

# The suites' own code is compiled for a short build rather than for speed: it is small and
# runs little, while the code it tests keeps the build's optimisation. The suites' precompiled
# header (tests/support) is compiled the same way.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(VELMORA_TEST_OPTIMIZATION -Og)
else()
  set(VELMORA_TEST_OPTIMIZATION -O0)
endif()

# velmora_test_shards(<target> <CTest prefix> <cases per shard> <cost of a case>
#                     PROPERTIES <properties...> SOURCES <files...>)
# Registers <prefix>.shard-<i>-of-<n>; the number of shards comes from the cases the sources
# define, and CTest starts the costliest shards first. The count of shards of each program goes
# to the sanitizer runs' lists too.
function(velmora_test_shards target prefix per_shard case_cost)
  cmake_parse_arguments(VS "" "" "PROPERTIES;SOURCES" ${ARGN})
  set(cases 0)
  foreach(source IN LISTS VS_SOURCES)
    if(source MATCHES "\\.cpp$")
      get_filename_component(path ${source} ABSOLUTE)
      file(STRINGS ${path} defined REGEX "^(TEST|TEST_F|TEST_P|TYPED_TEST)\\(")
      list(LENGTH defined count)
      math(EXPR cases "${cases} + ${count}")
    endif()
  endforeach()
  math(EXPR shards "(${cases} + ${per_shard} - 1) / ${per_shard}")
  if(shards LESS 1)
    set(shards 1)
  endif()
  foreach(index RANGE 1 ${shards})
    math(EXPR zero_based "${index} - 1")
    set(name ${prefix}.shard-${index}-of-${shards})
    add_test(NAME ${name} COMMAND ${target} --gtest_brief=1)
    math(EXPR cost "${per_shard} * ${case_cost}")
    set_tests_properties(${name} PROPERTIES ${VS_PROPERTIES} COST ${cost})
    # A shard whose cases passed or skipped passes: the program lists the cases it skipped, each
    # with why, for the test command to show at its end (tests/support/skip_report.h).
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT
      "GTEST_TOTAL_SHARDS=${shards}" "GTEST_SHARD_INDEX=${zero_based}")
  endforeach()
  set_property(TARGET ${target} PROPERTY VELMORA_SHARDS ${shards})
endfunction()

# velmora_test(<folder> [UI] [OPTIMIZED] [ONE_THREAD <filter>] SOURCES <files...>)
# One GoogleTest executable per tests/<folder> ("ui/app" gives test_ui_app, cases "ui.app.*"),
# registered with CTest in shards (or case by case, see VELMORA_TEST_EACH_CASE). UI suites run
# under the program's own application object (widgets); the others under a QGuiApplication.
# Both run on the offscreen platform, so no display is needed. OPTIMIZED compiles the suite with
# the build's optimisation (and without the suites' precompiled header, made at theirs), for a
# suite that spends its time in library templates it instantiates itself: at link its own
# unoptimised copies would replace the library's. ONE_THREAD names, as a GoogleTest filter, the
# cases of a threaded suite that start no thread of their own (long data-driven loops): the
# ThreadSanitizer run, which watches what threads share, leaves them out.
function(velmora_test folder)
  cmake_parse_arguments(VT "UI;OPTIMIZED" "ONE_THREAD" "SOURCES" ${ARGN})
  string(REPLACE "/" "_" name ${folder})
  string(REPLACE "/" "." prefix ${folder})
  set(target test_${name})
  add_executable(${target} ${VT_SOURCES})
  if(VT_UI)
    target_link_libraries(${target} PRIVATE velmora_test_support_ui)
    set(per_shard ${VELMORA_CASES_PER_UI_SHARD})
    set(case_cost 4)
  else()
    target_link_libraries(${target} PRIVATE velmora_test_support)
    set(per_shard ${VELMORA_CASES_PER_SHARD})
    set(case_cost 1)
  endif()
  if(NOT VT_OPTIMIZED)
    target_compile_options(${target} PRIVATE ${VELMORA_TEST_OPTIMIZATION})
    target_precompile_headers(${target} REUSE_FROM velmora_pch_test)
  endif()
  set_property(GLOBAL APPEND PROPERTY VELMORA_TEST_TARGETS ${target})
  set(properties ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  if(folder IN_LIST VELMORA_THREADED_SUITES)
    list(APPEND properties LABELS threads)
    set_property(GLOBAL APPEND PROPERTY VELMORA_THREADED_TARGETS ${target})
    set_property(TARGET ${target} PROPERTY VELMORA_ONE_THREAD "${VT_ONE_THREAD}")
  elseif(VT_ONE_THREAD)
    message(FATAL_ERROR "velmora_test(${folder}): ONE_THREAD is for the suites that start threads")
  endif()
  if(VELMORA_TEST_EACH_CASE)
    gtest_discover_tests(${target}
      DISCOVERY_MODE PRE_TEST
      TEST_PREFIX "${prefix}."
      PROPERTIES ${properties} TIMEOUT 120)
    set_property(TARGET ${target} PROPERTY VELMORA_SHARDS 1)
  else()
    velmora_test_shards(${target} ${prefix} ${per_shard} ${case_cost}
      PROPERTIES ${properties} TIMEOUT 900 SOURCES ${VT_SOURCES})
  endif()
endfunction()

# velmora_bench(<name> <files...>): a Google Benchmark program bench_<name>. Where the suites
# are built too, CTest runs it as bench.<name> (label "bench"): each of its benchmarks once at
# its smallest size (scripts/bench-smoke.sh), failing on a benchmark's error, a crash, or a
# benchmark that did not run. Its figures are not checked there; they are measured apart.
function(velmora_bench name)
  add_executable(bench_${name} ${ARGN})
  target_link_libraries(bench_${name} PRIVATE velmora_core benchmark::benchmark)
  if(VELMORA_BUILD_TESTS)
    add_test(NAME bench.${name}
      COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/bench-smoke.sh $<TARGET_FILE:bench_${name}>)
    set_tests_properties(bench.${name} PROPERTIES
      LABELS bench ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 600)
  endif()
endfunction()

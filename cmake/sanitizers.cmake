# Sanitizer and fuzzing builds (scripts/sanitizers.sh drives them in CI).
#
#   VELMORA_SANITIZE=address  AddressSanitizer and UndefinedBehaviorSanitizer, every finding
#                             fatal, with the standard library's assertions (bounds of
#                             operator[], front() of an empty container ...) turned on.
#   VELMORA_SANITIZE=thread   ThreadSanitizer.
#   VELMORA_FUZZ=ON           (clang) the fuzz targets of tests/fuzz built, they and the core
#                             folders (all the code they reach) instrumented for libFuzzer's
#                             coverage; combine with address.
#
# The sanitizer flags apply to every target, the precompiled headers included, so that nothing
# is built twice. The coverage instrumentation only steers the fuzzer, so the window folders,
# the suites and their support, which no fuzz target reaches, are compiled without it: it would
# only lengthen their build and their runs. Line tables are enough for the reports' stacks and
# keep the builds short.
set(VELMORA_SANITIZE "" CACHE STRING "Sanitizers for the whole build: '', address or thread")
set_property(CACHE VELMORA_SANITIZE PROPERTY STRINGS "" address thread)
option(VELMORA_FUZZ "Build the libFuzzer targets of tests/fuzz (clang)" OFF)

if(VELMORA_SANITIZE STREQUAL "address")
  set(velmora_sanitize_flags -fsanitize=address,undefined -fno-sanitize-recover=all)
  add_compile_definitions(_GLIBCXX_ASSERTIONS)
elseif(VELMORA_SANITIZE STREQUAL "thread")
  set(velmora_sanitize_flags -fsanitize=thread)
elseif(NOT VELMORA_SANITIZE STREQUAL "")
  message(FATAL_ERROR "VELMORA_SANITIZE must be empty, address or thread")
endif()

if(VELMORA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "VELMORA_FUZZ needs clang (libFuzzer): -DCMAKE_CXX_COMPILER=clang++")
  endif()
  # Compile options of the core folders, their precompiled header and the fuzz targets
  # (velmora_module, velmora_fuzz); every program links the same way.
  set(VELMORA_FUZZ_COVERAGE -fsanitize=fuzzer-no-link)
  add_link_options(-fsanitize=fuzzer-no-link)
endif()

if(velmora_sanitize_flags)
  add_compile_options(${velmora_sanitize_flags} -fno-omit-frame-pointer)
  add_link_options(${velmora_sanitize_flags})
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    add_compile_options(-gline-tables-only)
  else()
    add_compile_options(-g1)
  endif()
endif()

# velmora_fuzz(<name> SOURCES <files...>)
# A libFuzzer program fuzz_<name> over the core library, with its seed corpus in
# tests/fuzz/corpus/<name>/. CTest replays the corpus (label "fuzz"); scripts/sanitizers.sh
# fuzzes from it for a bounded time.
function(velmora_fuzz name)
  cmake_parse_arguments(VF "" "" "SOURCES" ${ARGN})
  set(target fuzz_${name})
  add_executable(${target} ${VF_SOURCES})
  target_link_libraries(${target} PRIVATE velmora_core velmora_fuzz_support)
  target_compile_options(${target} PRIVATE ${VELMORA_FUZZ_COVERAGE})
  target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  target_precompile_headers(${target} REUSE_FROM velmora_pch_core)
  set(corpus ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name})
  add_test(NAME fuzz.${name}
    COMMAND ${target} -runs=0 -artifact_prefix=${CMAKE_CURRENT_BINARY_DIR}/${name}- ${corpus})
  set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz TIMEOUT 120)
  set_property(GLOBAL APPEND PROPERTY VELMORA_FUZZ_TARGETS ${target})
endfunction()

# Coverage-guided fuzzing of the parsers (clang + libFuzzer), and the replay of
# their corpora in the ordinary test suite.
#
#   cmake -S . -B build/fuzz -G Ninja -DCMAKE_C_COMPILER=clang-14 \
#         -DCMAKE_CXX_COMPILER=clang++-14 -DENABLE_FUZZING=ON
#   cmake --build build/fuzz --target fuzz_all
#   bench/fuzz/run.sh SECONDS
#
# add_fuzz_target(<name> SOURCES <files...> [LIBS <targets...>])
#     One target program fuzz_<name> whose LLVMFuzzerTestOneInput feeds one
#     parser; its seed corpus is tests/fuzz/corpus/<name>/. With
#     ENABLE_FUZZING the program is a libFuzzer binary and the whole build is
#     instrumented (coverage, ASan, UBSan). Without it the program is built
#     with the ordinary compiler around a plain driver that runs the target
#     once over every corpus file, and CTest runs that replay as
#     fuzz_replay_<name> (under the sanitizers too when they are on), so an
#     input that once crashed keeps being tried.
option(ENABLE_FUZZING "Build libFuzzer targets for every parser (needs clang)" OFF)

if(ENABLE_FUZZING)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ENABLE_FUZZING needs clang (e.g. -DCMAKE_CXX_COMPILER=clang++-14)")
  endif()
  if(ENABLE_SANITIZERS)
    message(FATAL_ERROR "ENABLE_FUZZING already turns on ASan and UBSan; leave ENABLE_SANITIZERS off")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

set(FUZZ_CORPUS_ROOT ${CMAKE_SOURCE_DIR}/tests/fuzz/corpus)
set(FUZZ_TARGET_LIST ${CMAKE_BINARY_DIR}/fuzz-targets.txt)
file(WRITE ${FUZZ_TARGET_LIST} "")
if(ENABLE_FUZZING)
  add_custom_target(fuzz_all)
endif()

function(add_fuzz_target name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  set(program fuzz_${name})
  set(corpus ${FUZZ_CORPUS_ROOT}/${name})
  if(ENABLE_FUZZING)
    add_executable(${program} ${F_SOURCES})
    target_link_options(${program} PRIVATE -fsanitize=fuzzer)
    add_dependencies(fuzz_all ${program})
  else()
    add_executable(${program} ${F_SOURCES} ${CMAKE_SOURCE_DIR}/tests/fuzz/replay_main.cpp)
    add_test(NAME fuzz_replay_${name} COMMAND ${program} ${corpus})
    set_tests_properties(fuzz_replay_${name} PROPERTIES
      ENVIRONMENT "${TEST_ENVIRONMENT}" LABELS "fuzz-replay" TIMEOUT 300)
  endif()
  target_link_libraries(${program} PRIVATE ${F_LIBS})
  # bench/fuzz/run.sh reads one line per target: name, program, corpus.
  file(APPEND ${FUZZ_TARGET_LIST} "${name} ${CMAKE_CURRENT_BINARY_DIR}/${program} ${corpus}\n")
endfunction()

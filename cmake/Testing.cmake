# Test helpers shared by every folder under tests/.
#
# add_unit_test(<name> SOURCES <files...> [LIBS <targets...>] [LABELS <labels...>])
#     A GoogleTest program whose tests CTest discovers one by one. Runs
#     headless: message boxes go to standard error, audio to a dummy device.
#
# add_display_test(<name> SOURCES <files...> [LIBS ...] [LABELS ...])
#     The same, but the whole program runs inside its own private Xvfb server
#     with Mesa's software renderer (tests/support/with-xvfb.sh), so a test
#     never touches the developer's desktop.
#
# add_wrapped_test(<name> COMMAND <cmd...> [DISPLAY] [LABELS ...])
#     A plain command (script or program) as one CTest test, optionally under
#     Xvfb.
include(GoogleTest)

set(TEST_SUPPORT_DIR ${CMAKE_SOURCE_DIR}/tests/support)
set(WITH_XVFB ${TEST_SUPPORT_DIR}/with-xvfb.sh)
# A test that forgets to choose its own registry file or config folder still
# never touches the developer's own settings.
set(TEST_ENVIRONMENT
    SCREENSAVER_NO_DIALOGS=1
    SCREENSAVER_REGISTRY=${CMAKE_BINARY_DIR}/test-home/registry.sqlite
    XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-home/config
    SDL_AUDIODRIVER=dummy
    TEST_SOURCE_DIR=${CMAKE_SOURCE_DIR}
    TEST_BINARY_DIR=${CMAKE_BINARY_DIR})

# Every GoogleTest program starts with the same safe environment.
add_library(test_main STATIC ${TEST_SUPPORT_DIR}/test_main.cpp)
target_link_libraries(test_main PUBLIC GTest::gtest GTest::gmock)
target_compile_definitions(test_main PRIVATE
    TEST_DEFAULT_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    TEST_DEFAULT_BINARY_DIR="${CMAKE_BINARY_DIR}")

function(_test_program name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} test_main)
  set(_labels ${T_LABELS} PARENT_SCOPE)
endfunction()

function(add_unit_test name)
  _test_program(${name} ${ARGN})
  # This CMake's gtest_discover_tests cannot pass a list-valued ENVIRONMENT,
  # so the test main (tests/support/test_main.cpp) sets the same defaults.
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT SCREENSAVER_NO_DIALOGS=1 LABELS unit TIMEOUT 300)
endfunction()

function(add_display_test name)
  _test_program(${name} ${ARGN})
  add_test(NAME ${name} COMMAND ${WITH_XVFB} $<TARGET_FILE:${name}>)
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "${TEST_ENVIRONMENT}" LABELS "display;${_labels}" TIMEOUT 600)
endfunction()

function(add_wrapped_test name)
  cmake_parse_arguments(T "DISPLAY" "" "COMMAND;LABELS" ${ARGN})
  if(T_DISPLAY)
    add_test(NAME ${name} COMMAND ${WITH_XVFB} ${T_COMMAND})
    set(labels display ${T_LABELS})
  else()
    add_test(NAME ${name} COMMAND ${T_COMMAND})
    set(labels script ${T_LABELS})
  endif()
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "${TEST_ENVIRONMENT}" LABELS "${labels}" TIMEOUT 900)
endfunction()

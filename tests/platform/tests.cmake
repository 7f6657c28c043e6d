# The F7 check against a real X server: its own entry under xvfb-run, which
# also switches it on (elsewhere it is skipped).
target_link_libraries(${name} PRIVATE PkgConfig::XCB)
find_program(XVFB_RUN xvfb-run REQUIRED)
add_test(NAME platform/keyboard_held
    COMMAND ${XVFB_RUN} -a -s "-screen 0 1024x768x24 -noreset" $<TARGET_FILE:${name}>
        --gtest_filter=KeyboardHeldTest.*)
set_tests_properties(platform/keyboard_held PROPERTIES
    ENVIRONMENT "${HALVANE_TEST_ENVIRONMENT};HALVANE_KEYBOARD_TESTS=1")
set(display_suites KeyboardHeldTest)

# PLOTVANE_COVERAGE=ON: every target is built with GCC's coverage counters, and the target
# `coverage` runs the tests and reports which lines of src/ they ran:
#   cmake -S . -B build-coverage -G Ninja -DPLOTVANE_COVERAGE=ON -DCMAKE_BUILD_TYPE=Debug
#   cmake --build build-coverage --target coverage
# The report is build-coverage/coverage/index.html, with a summary on the terminal. Counters start
# at zero for each run. Needs gcovr (Debian package gcovr).

find_program(PLOTVANE_GCOVR gcovr)
if(NOT PLOTVANE_GCOVR)
    message(FATAL_ERROR "PLOTVANE_COVERAGE needs gcovr (apt-get install gcovr)")
endif()
if(NOT PLOTVANE_TESTS)
    message(FATAL_ERROR "PLOTVANE_COVERAGE needs the tests (-DPLOTVANE_TESTS=ON)")
endif()

set(_report ${CMAKE_BINARY_DIR}/coverage)
add_custom_target(coverage
    # Counters left from an earlier run would be added to this one's.
    COMMAND find ${CMAKE_BINARY_DIR} -name "*.gcda" -delete
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${_report}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_report}
    # A failing test still leaves its counters; the report shows what ran.
    COMMAND sh -c "'${CMAKE_CTEST_COMMAND}' --test-dir '${CMAKE_BINARY_DIR}' -j2 || true"
    COMMAND ${PLOTVANE_GCOVR} --root ${PROJECT_SOURCE_DIR} --object-directory ${CMAKE_BINARY_DIR}
            --filter ${PROJECT_SOURCE_DIR}/src/ --exclude-unreachable-branches
            --html-details ${_report}/index.html --print-summary
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    VERBATIM
    USES_TERMINAL
    COMMENT "Running the tests and reporting the lines of src/ they ran")

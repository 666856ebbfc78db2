# Every test runs with a home and configuration folders of its own below the build folder, so
# that nothing a test or a program it starts writes (settings, file dialog history, caches)
# lands in the user's home. The programs a test starts inherit them.
set(KADREL_TEST_HOMES ${PROJECT_BINARY_DIR}/test-homes)

# Gives test `name` its own HOME, XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME and
# XDG_RUNTIME_DIR, made afresh before each run of the suite.
function(kadrel_test_homes name)
    set(root ${KADREL_TEST_HOMES}/${name})
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT
        HOME=${root}/home
        XDG_CONFIG_HOME=${root}/config
        XDG_DATA_HOME=${root}/data
        XDG_CACHE_HOME=${root}/cache
        XDG_RUNTIME_DIR=${root}/runtime)
    if(NOT name STREQUAL "tests.prepare_homes")
        set_property(TEST ${name} APPEND PROPERTY FIXTURES_REQUIRED kadrel_test_homes)
    endif()
endfunction()

# Makes the folders of every test before any of them runs, and fails when a test of the suite
# has none.
add_test(NAME tests.prepare_homes
    COMMAND ${CMAKE_COMMAND} -DROOT=${KADREL_TEST_HOMES} -DCTEST=${CMAKE_CTEST_COMMAND}
            -DBUILD_DIR=${PROJECT_BINARY_DIR} -P ${CMAKE_CURRENT_LIST_DIR}/prepare_test_homes.cmake)
set_tests_properties(tests.prepare_homes PROPERTIES FIXTURES_SETUP kadrel_test_homes)
kadrel_test_homes(tests.prepare_homes)

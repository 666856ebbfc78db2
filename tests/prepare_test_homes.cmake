# Run before the tests: replaces ROOT with fresh home and configuration folders for every test
# of the build folder BUILD_DIR, as each test's environment names them, and fails naming the
# tests whose HOME or XDG folders are missing or lie outside ROOT: those would read and write
# the user's own.
#
#   cmake -DROOT=... -DCTEST=... -DBUILD_DIR=... -P prepare_test_homes.cmake
set(variables HOME XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_RUNTIME_DIR)

execute_process(COMMAND ${CTEST} --show-only=json-v1 WORKING_DIRECTORY ${BUILD_DIR}
                OUTPUT_VARIABLE listing RESULT_VARIABLE listed)
if(NOT listed EQUAL 0)
    message(FATAL_ERROR "cannot list the tests of ${BUILD_DIR}")
endif()

file(REMOVE_RECURSE ${ROOT})
set(unsafe "")
string(JSON test_count LENGTH "${listing}" tests)
math(EXPR last_test "${test_count} - 1")
foreach(t RANGE ${last_test})
    string(JSON name GET "${listing}" tests ${t} name)
    set(environment "")
    string(JSON property_count ERROR_VARIABLE no_properties LENGTH "${listing}" tests ${t}
           properties)
    if(no_properties)
        set(property_count 0)
    endif()
    if(property_count GREATER 0)
        math(EXPR last_property "${property_count} - 1")
        foreach(p RANGE ${last_property})
            string(JSON property GET "${listing}" tests ${t} properties ${p} name)
            if(property STREQUAL "ENVIRONMENT")
                string(JSON value_count LENGTH "${listing}" tests ${t} properties ${p} value)
                math(EXPR last_value "${value_count} - 1")
                foreach(v RANGE ${last_value})
                    string(JSON entry GET "${listing}" tests ${t} properties ${p} value ${v})
                    list(APPEND environment "${entry}")
                endforeach()
            endif()
        endforeach()
    endif()

    foreach(variable ${variables})
        set(folder "")
        foreach(entry ${environment})
            if(entry MATCHES "^${variable}=(.*)$")
                set(folder "${CMAKE_MATCH_1}")
            endif()
        endforeach()
        cmake_path(IS_PREFIX ROOT "${folder}" NORMALIZE inside)
        if(folder STREQUAL "" OR NOT inside)
            list(APPEND unsafe "${name} (${variable}=${folder})")
        else()
            file(MAKE_DIRECTORY ${folder})
            # The runtime folder must be the user's alone; the others may as well be.
            file(CHMOD ${folder} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
        endif()
    endforeach()
endforeach()

if(unsafe)
    list(JOIN unsafe "\n  " unsafe_text)
    message(FATAL_ERROR "tests that would use folders outside ${ROOT}:\n  ${unsafe_text}\n"
                        "Give them their own with kadrel_test_homes().")
endif()
list(LENGTH variables variable_count)
message(STATUS "${test_count} tests, each with its own ${variable_count} folders below ${ROOT}")

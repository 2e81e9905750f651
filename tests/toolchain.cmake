# How the project is built and checked beyond these tests: the build a user or a packager
# configures with no options, the Mac job in .github/workflows and the Mac-only code
# (tests/toolchain/). The
# default configure needs Qt; sanitizer builds skip it, as it is the same for every build.
# The Mac job is read where it cannot run; on the Mac it is what runs these tests.

find_package(Python3 REQUIRED COMPONENTS Interpreter)

function(tovik_toolchain_test check)
    add_test(NAME toolchain_${check}
             COMMAND "${Python3_EXECUTABLE}" "${CMAKE_CURRENT_SOURCE_DIR}/toolchain/test_toolchain.py"
                     ${check})
    set(environment "TOVIK_SOURCE_DIR=${PROJECT_SOURCE_DIR}" "CMAKE_COMMAND=${CMAKE_COMMAND}"
                    "CMAKE_GENERATOR=${CMAKE_GENERATOR}")
    set_tests_properties(toolchain_${check} PROPERTIES ENVIRONMENT "${environment}"
                         LABELS toolchain TIMEOUT 300)
endfunction()

if(NOT APPLE)
    tovik_toolchain_test(MacWorkflow)
    # The Mac job's check of each binary's oldest macOS, tried on ELF files; the Mac-only code
    # compiled for its syntax against stand-ins of the SDK.
    tovik_toolchain_test(MinimumOsCheck)
    tovik_toolchain_test(AppleBranches)
endif()
if(TOVIK_WINDOW AND NOT TOVIK_SANITIZE AND NOT TOVIK_TSAN)
    tovik_toolchain_test(DefaultConfigure)
endif()

# The folders as the README's layout draws them: no include runs up a layer or in a circle.
add_test(NAME toolchain_Layers
         COMMAND "${Python3_EXECUTABLE}" "${CMAKE_CURRENT_SOURCE_DIR}/layers.py" "${PROJECT_SOURCE_DIR}")
set_tests_properties(toolchain_Layers PROPERTIES LABELS toolchain TIMEOUT 60)

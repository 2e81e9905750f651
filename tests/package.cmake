# What users get: the Debian package and the Mac bundle's Info.plist (tests/package/).
# The package is built once, from a clean copy of the tracked sources, by the test
# package_build; the other package tests read that one package. package_build_again builds it
# a second time in another folder without the compiler cache, alongside the other tests, and
# package_Reproducible compares the two byte for byte. Sanitizer builds and builds
# without the window skip them: the package is a release build of its own, the same whatever
# this build is.

find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(package_tests "${CMAKE_CURRENT_SOURCE_DIR}/package")
set(package_out "${CMAKE_CURRENT_BINARY_DIR}/package-build")
set(package_again_out "${CMAKE_CURRENT_BINARY_DIR}/package-build-again")
set(package_environment
    "TOVIK_SOURCE_DIR=${PROJECT_SOURCE_DIR}" "TOVIK_VERSION=${PROJECT_VERSION}"
    "CMAKE_COMMAND=${CMAKE_COMMAND}" "TOVIK_PACKAGE_PATH_FILE=${package_out}/package-path"
    "TOVIK_PACKAGE_AGAIN_PATH_FILE=${package_again_out}/package-path")

function(tovik_package_test check)
    add_test(NAME package_${check}
             COMMAND "${Python3_EXECUTABLE}" "${package_tests}/test_package.py" ${check})
    set_tests_properties(package_${check} PROPERTIES ENVIRONMENT "${package_environment}"
                         LABELS package)
endfunction()

tovik_package_test(InfoPlist)
tovik_package_test(PackageScript)

if(TOVIK_WINDOW AND NOT TOVIK_SANITIZE AND NOT TOVIK_TSAN AND CMAKE_SYSTEM_NAME STREQUAL "Linux")
    add_test(NAME package_build
             COMMAND "${package_tests}/build_clean.sh" "${PROJECT_SOURCE_DIR}" "${package_out}")
    set_tests_properties(package_build PROPERTIES
        FIXTURES_SETUP tovik_deb LABELS package TIMEOUT 1800 SKIP_RETURN_CODE 77)
    foreach(check PackageLint PackageContents PackageDepends PackagedProgram)
        tovik_package_test(${check})
        set_tests_properties(package_${check} PROPERTIES FIXTURES_REQUIRED tovik_deb)
    endforeach()
    # Built at another path and another time, every object compiled afresh: a path or a time
    # left in any file shows as a difference.
    add_test(NAME package_build_again
             COMMAND env CCACHE_DISABLE=1 "${package_tests}/build_clean.sh" "${PROJECT_SOURCE_DIR}"
                     "${package_again_out}")
    set_tests_properties(package_build_again PROPERTIES
        FIXTURES_SETUP tovik_deb_again LABELS package TIMEOUT 1800 SKIP_RETURN_CODE 77)
    tovik_package_test(PackageReproducible)
    set_tests_properties(package_PackageReproducible PROPERTIES
        FIXTURES_REQUIRED "tovik_deb;tovik_deb_again")
endif()

# The oldest macOS the app runs on, one value for both the compiler's deployment target and
# the bundle's LSMinimumSystemVersion (cmake/MacBundle.cmake). Included before project(),
# where CMake reads the deployment target; outside a Mac the value is only the bundle's.
#
# It must be no older than what the Qt it is built with supports (Qt's "Supported
# Configurations" for macOS): Qt 6.5 macOS 11, Qt 6.8 and 6.9 macOS 12, Qt 6.10 and 6.11
# macOS 13. The default follows Homebrew's current Qt; -DCMAKE_OSX_DEPLOYMENT_TARGET or the
# MACOSX_DEPLOYMENT_TARGET environment variable names another.
set(TOVIK_MACOS_MINIMUM_DEFAULT "13.0")

if(NOT CMAKE_OSX_DEPLOYMENT_TARGET)
    if(DEFINED ENV{MACOSX_DEPLOYMENT_TARGET} AND NOT "$ENV{MACOSX_DEPLOYMENT_TARGET}" STREQUAL "")
        set(_tovik_macos_minimum "$ENV{MACOSX_DEPLOYMENT_TARGET}")
    else()
        set(_tovik_macos_minimum "${TOVIK_MACOS_MINIMUM_DEFAULT}")
    endif()
    set(CMAKE_OSX_DEPLOYMENT_TARGET "${_tovik_macos_minimum}"
        CACHE STRING "Oldest macOS the app runs on (also its LSMinimumSystemVersion)")
endif()
if(NOT CMAKE_OSX_DEPLOYMENT_TARGET MATCHES "^[0-9]+\\.[0-9]+(\\.[0-9]+)?$")
    message(FATAL_ERROR
        "CMAKE_OSX_DEPLOYMENT_TARGET must be a macOS version such as 13.0, "
        "got '${CMAKE_OSX_DEPLOYMENT_TARGET}'")
endif()

# Signs the installed bundle, the deploy step's last act. macdeployqt rewrites the program and
# the frameworks it copies in, which voids their signatures, and a Mac on Apple silicon kills
# code whose signature is invalid. Expects TOVIK_BUNDLE (the installed .app) and
# TOVIK_CODESIGN_IDENTITY.
#
# No identity: the bundle is signed ad hoc, enough to start on the Mac that built it;
# Gatekeeper still refuses it anywhere else. An identity (a Developer ID Application
# certificate): every piece of code on its own, innermost first, with the hardened runtime and
# a secure time stamp, as notarization wants (docs/macos-signing.md).

function(tovik_codesign)
    execute_process(COMMAND codesign --force ${ARGN} COMMAND_ERROR_IS_FATAL ANY)
endfunction()

if(TOVIK_CODESIGN_IDENTITY STREQUAL "")
    message(STATUS "Signing ${TOVIK_BUNDLE} ad hoc")
    tovik_codesign(--deep --sign - "${TOVIK_BUNDLE}")
    return()
endif()

message(STATUS "Signing ${TOVIK_BUNDLE} as ${TOVIK_CODESIGN_IDENTITY}")
set(_tovik_sign --timestamp --options runtime --sign "${TOVIK_CODESIGN_IDENTITY}")
# Plugins and loose libraries, then each framework as a whole, then the programs beside the
# installer; the bundle last, which seals its Info.plist, resources and the signatures inside.
file(GLOB_RECURSE _tovik_libraries LIST_DIRECTORIES false
     "${TOVIK_BUNDLE}/Contents/PlugIns/*.dylib" "${TOVIK_BUNDLE}/Contents/Frameworks/*.dylib")
file(GLOB _tovik_frameworks LIST_DIRECTORIES true "${TOVIK_BUNDLE}/Contents/Frameworks/*.framework")
file(GLOB _tovik_programs LIST_DIRECTORIES false "${TOVIK_BUNDLE}/Contents/MacOS/*")
foreach(code IN LISTS _tovik_libraries _tovik_frameworks _tovik_programs)
    tovik_codesign(${_tovik_sign} "${code}")
endforeach()
tovik_codesign(${_tovik_sign} "${TOVIK_BUNDLE}")

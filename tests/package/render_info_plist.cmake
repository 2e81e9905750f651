# Renders the Mac bundle's Info.plist template the way CMake does when it builds the bundle:
# the target's MACOSX_BUNDLE_* properties (cmake/MacBundle.cmake) become variables of the
# same names, the executable's name one more, and the template is configured with them and
# the deployment target (the project's default unless one is given).
# Usage: cmake -DSOURCE=<project> -DPROJECT_VERSION=<version> -DOUT=<file>
#              [-DCMAKE_OSX_DEPLOYMENT_TARGET=<version>] -P render_info_plist.cmake

include("${SOURCE}/cmake/MacosMinimum.cmake")
include("${SOURCE}/cmake/MacBundle.cmake")
set(MACOSX_BUNDLE_EXECUTABLE_NAME "${TOVIK_BUNDLE_NAME}")
set(properties ${TOVIK_BUNDLE_PROPERTIES})
while(properties)
    list(POP_FRONT properties name value)
    set(${name} "${value}")
endwhile()
configure_file("${MACOSX_BUNDLE_INFO_PLIST}" "${OUT}")

# What the Mac app bundle "Install tovik.app" says about itself, its icon and where it finds
# its frameworks. entry/CMakeLists.txt calls tovik_bundle() on the installer's target; the
# Info.plist test renders data/macos/Info.plist.in with the same values, the way CMake does
# for a bundle. Its oldest macOS is CMAKE_OSX_DEPLOYMENT_TARGET (cmake/MacosMinimum.cmake).

set(TOVIK_BUNDLE_NAME "Install tovik")
set(TOVIK_BUNDLE_ID "dev.tovik.Installer")
set(TOVIK_BUNDLE_ICON "${TOVIK_BUNDLE_ID}.icns")

# Where the installed program finds the Qt frameworks that the deploy step copies into the
# bundle: Qt's frameworks are linked through @rpath, and installing drops the build tree's.
set(TOVIK_BUNDLE_RPATH "@executable_path/../Frameworks")

# Target properties that CMake hands to the template as variables of the same names.
set(TOVIK_BUNDLE_PROPERTIES
    MACOSX_BUNDLE_INFO_PLIST "${CMAKE_CURRENT_LIST_DIR}/../data/macos/Info.plist.in"
    MACOSX_BUNDLE_BUNDLE_NAME "${TOVIK_BUNDLE_NAME}"
    MACOSX_BUNDLE_GUI_IDENTIFIER "${TOVIK_BUNDLE_ID}"
    MACOSX_BUNDLE_SHORT_VERSION_STRING "${PROJECT_VERSION}"
    MACOSX_BUNDLE_BUNDLE_VERSION "${PROJECT_VERSION}"
    MACOSX_BUNDLE_ICON_FILE "${TOVIK_BUNDLE_ICON}"
    MACOSX_BUNDLE_COPYRIGHT "Copyright 2026 Tovik")

# tovik_bundle(target): the installer's bundle properties; on a Mac also its name, its
# install rpath and the icon, drawn from the SVG (data/dev.tovik.Installer.svg) at build time.
function(tovik_bundle target)
    set_target_properties(${target} PROPERTIES ${TOVIK_BUNDLE_PROPERTIES})
    if(NOT APPLE)
        return()
    endif()
    set_target_properties(${target} PROPERTIES OUTPUT_NAME "${TOVIK_BUNDLE_NAME}"
                                               INSTALL_RPATH "${TOVIK_BUNDLE_RPATH}")
    find_program(TOVIK_RSVG_CONVERT rsvg-convert REQUIRED
                 DOC "SVG renderer for the bundle icon (brew install librsvg)")
    set(svg "${PROJECT_SOURCE_DIR}/data/${TOVIK_BUNDLE_ID}.svg")
    set(icns "${CMAKE_CURRENT_BINARY_DIR}/${TOVIK_BUNDLE_ICON}")
    add_custom_command(
        OUTPUT "${icns}"
        COMMAND "${CMAKE_COMMAND}" -DSVG=${svg} -DICNS=${icns} -DRSVG=${TOVIK_RSVG_CONVERT}
                -P "${PROJECT_SOURCE_DIR}/cmake/MakeIcns.cmake"
        DEPENDS "${svg}" "${PROJECT_SOURCE_DIR}/cmake/MakeIcns.cmake"
        COMMENT "Drawing the bundle icon"
        VERBATIM)
    target_sources(${target} PRIVATE "${icns}")
    set_source_files_properties("${icns}" PROPERTIES MACOSX_PACKAGE_LOCATION Resources)
endfunction()

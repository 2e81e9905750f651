# What the Mac app bundle "Install tovik.app" says about itself, and its icon.
# app/CMakeLists.txt calls tovik_bundle() on the installer's target; the Info.plist test
# renders data/macos/Info.plist.in with the same values, the way CMake does for a bundle.

set(TOVIK_BUNDLE_NAME "Install tovik")
set(TOVIK_BUNDLE_ID "dev.tovik.Installer")
set(TOVIK_BUNDLE_ICON "${TOVIK_BUNDLE_ID}.icns")

# The oldest macOS the bundle says it opens on: the deployment target it is built for. Pass
# -DCMAKE_OSX_DEPLOYMENT_TARGET on the Mac; without it 12.0, the oldest that Qt 6.8 supports.
if(CMAKE_OSX_DEPLOYMENT_TARGET)
    set(TOVIK_MACOS_MINIMUM "${CMAKE_OSX_DEPLOYMENT_TARGET}")
else()
    set(TOVIK_MACOS_MINIMUM "12.0")
endif()

# Target properties that CMake hands to the template as variables of the same names.
set(TOVIK_BUNDLE_PROPERTIES
    MACOSX_BUNDLE_INFO_PLIST "${CMAKE_CURRENT_LIST_DIR}/../data/macos/Info.plist.in"
    MACOSX_BUNDLE_BUNDLE_NAME "${TOVIK_BUNDLE_NAME}"
    MACOSX_BUNDLE_GUI_IDENTIFIER "${TOVIK_BUNDLE_ID}"
    MACOSX_BUNDLE_SHORT_VERSION_STRING "${PROJECT_VERSION}"
    MACOSX_BUNDLE_BUNDLE_VERSION "${PROJECT_VERSION}"
    MACOSX_BUNDLE_ICON_FILE "${TOVIK_BUNDLE_ICON}"
    MACOSX_BUNDLE_COPYRIGHT "Copyright 2026 Tovik")

# tovik_bundle(target): the installer's bundle properties; on a Mac also its name and the
# icon, drawn from the SVG (data/dev.tovik.Installer.svg) at build time.
function(tovik_bundle target)
    set_target_properties(${target} PROPERTIES ${TOVIK_BUNDLE_PROPERTIES})
    if(NOT APPLE)
        return()
    endif()
    set_target_properties(${target} PROPERTIES OUTPUT_NAME "${TOVIK_BUNDLE_NAME}")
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

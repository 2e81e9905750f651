# How the installer is installed and shipped. On Linux: a Debian package "tovik-installer"
# with the program, its desktop entry, icon, AppStream metainfo, man page, copyright and
# changelog (scripts/package.sh builds it). On macOS: the bundle "Install tovik.app" with its
# Qt frameworks, on a disk image "Install tovik" (docs/macos-signing.md signs it).

set(TOVIK_PACKAGE tovik-installer)
set(TOVIK_APP_ID dev.tovik.Installer)
set(_tovik_data "${PROJECT_SOURCE_DIR}/data")

set(CPACK_PACKAGE_NAME ${TOVIK_PACKAGE})
set(CPACK_PACKAGE_VENDOR "Tovik")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Tovik Developers <packages@tovik.dev>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://tovik.dev")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "one-window installer for the tovik command line")
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_GENERATOR "")

if(APPLE)
    include(${CMAKE_CURRENT_LIST_DIR}/MacBundle.cmake)
    set(_tovik_app "${TOVIK_BUNDLE_NAME}.app")
    set(TOVIK_CODESIGN_IDENTITY "" CACHE STRING
        "Signing identity for the installed bundle; empty signs it ad hoc (docs/macos-signing.md)")
    # A program with no steps inside the bundle, beside the installer: it starts with the
    # bundle's own frameworks, plugins and Info.plist but runs no command, so the Mac job can
    # check that the bundle starts. Never in a bundle that is shipped.
    option(TOVIK_BUNDLE_CHECK "Put a program with no steps into the bundle (CI checks only)" OFF)

    install(TARGETS tovik-installer BUNDLE DESTINATION .)
    if(TOVIK_BUNDLE_CHECK)
        add_executable(installer-no-steps "${PROJECT_SOURCE_DIR}/bench/installer_empty.cpp")
        target_link_libraries(installer-no-steps PRIVATE tovik_entry)
        set_target_properties(installer-no-steps PROPERTIES INSTALL_RPATH "${TOVIK_BUNDLE_RPATH}")
        install(TARGETS installer-no-steps RUNTIME DESTINATION "${_tovik_app}/Contents/MacOS")
    endif()
    # macdeployqt copies the Qt frameworks and plugins into the installed bundle, then the
    # bundle is signed again (cmake/SignBundle.cmake). Written out here rather than through
    # qt_generate_deploy_app_script, whose script leaves the bundle's name unquoted and would
    # split "Install tovik.app" at the space.
    set(_tovik_deploy "${CMAKE_CURRENT_BINARY_DIR}/deploy-bundle.cmake")
    file(GENERATE OUTPUT "${_tovik_deploy}" CONTENT "include(\"${QT_DEPLOY_SUPPORT}\")
qt6_deploy_runtime_dependencies(EXECUTABLE \"${_tovik_app}\")
set(TOVIK_BUNDLE \"\${QT_DEPLOY_PREFIX}/${_tovik_app}\")
set(TOVIK_CODESIGN_IDENTITY \"${TOVIK_CODESIGN_IDENTITY}\")
include(\"${CMAKE_CURRENT_LIST_DIR}/SignBundle.cmake\")
")
    install(SCRIPT "${_tovik_deploy}")

    set(CPACK_GENERATOR DragNDrop)
    set(CPACK_PACKAGE_FILE_NAME "Install tovik")
    set(CPACK_DMG_VOLUME_NAME "Install tovik")
    # The installer runs once, straight from the image: nothing to drag to Applications.
    set(CPACK_DMG_DISABLE_APPLICATIONS_SYMLINK ON)
    include(CPack)
    return()
endif()

include(GNUInstallDirs)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(_tovik_doc "${CMAKE_INSTALL_DATADIR}/doc/${TOVIK_PACKAGE}")

install(TARGETS tovik-installer RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped install (CPack strips) also drops the compiler's notes, as Debian's own tools do.
install(CODE "if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:tovik-installer>\"
        COMMAND_ERROR_IS_FATAL ANY)
endif()")
install(FILES "${_tovik_data}/${TOVIK_APP_ID}.desktop"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES "${_tovik_data}/${TOVIK_APP_ID}.svg"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES "${_tovik_data}/${TOVIK_APP_ID}.metainfo.xml"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES "${_tovik_data}/debian/copyright" DESTINATION ${_tovik_doc})

# Debian wants the man page and the changelog compressed with gzip -9n: best compression and
# no name or time stamp inside, so that the same sources give the same package.
find_program(TOVIK_GZIP gzip REQUIRED)
set(_tovik_gz_dir "${CMAKE_CURRENT_BINARY_DIR}/package")
configure_file("${_tovik_data}/${TOVIK_PACKAGE}.1.in" "${_tovik_gz_dir}/in/${TOVIK_PACKAGE}.1" @ONLY)
set(_tovik_gzipped)
foreach(pair "${_tovik_gz_dir}/in/${TOVIK_PACKAGE}.1|${TOVIK_PACKAGE}.1"
             "${_tovik_data}/debian/changelog|changelog")
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 0 source)
    list(GET pair 1 target)
    add_custom_command(
        OUTPUT "${_tovik_gz_dir}/${target}.gz"
        COMMAND "${CMAKE_COMMAND}" -E copy "${source}" "${_tovik_gz_dir}/${target}"
        COMMAND "${TOVIK_GZIP}" -9nf "${_tovik_gz_dir}/${target}"
        DEPENDS "${source}"
        VERBATIM)
    list(APPEND _tovik_gzipped "${_tovik_gz_dir}/${target}.gz")
endforeach()
add_custom_target(tovik_package_files ALL DEPENDS ${_tovik_gzipped})
install(FILES "${_tovik_gz_dir}/${TOVIK_PACKAGE}.1.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES "${_tovik_gz_dir}/changelog.gz" DESTINATION ${_tovik_doc})

set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Besides the libraries that dpkg-shlibdeps finds: zsh runs every command, curl fetches the
# install script and perl's shasum checks its digest.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "zsh, curl, perl")
# Open the pair file with the companion app (gtk-launch) or the default app (xdg-open); show
# the window on a Wayland session without X11 (Qt's Wayland platform plugin).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, libgtk-3-bin, qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# Debian shows the long description as it stands: lines kept under 80 characters by hand.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "Install tovik sets up the tovik command-line tool in one small window: it"
    "finds the tool, or installs it from its published install script once the"
    "script's SHA-256 digest matches the one built in; starts the tool's agent"
    "now and at every login; turns on its hooks for Claude Code; and pairs it"
    "with the Tovik companion app."
    ""
    "Each step shows a line that turns into a tick or a cross with a short note."
    "Scripts can run it unattended through the environment variables"
    "TOVIK_INSTALL_ONLY, TOVIK_INSTALL_FRESH and TOVIK_INSTALL_QUIT.")

include(CPack)

# The whole installer, end to end, in a sandbox. The build must expect the install script
# that the sandbox serves: configure with -DTOVIK_INSTALL_SCRIPT_DIGEST=$(scripts/sandbox.sh --digest).
if(NOT TOVIK_WINDOW)
    return()
endif()

tovik_test(e2e_installer_test SOURCES e2e_installer.cpp LIBS tovik_setup)
add_dependencies(e2e_installer_test tovik-installer)
target_compile_definitions(e2e_installer_test PRIVATE
    TOVIK_INSTALLER_PATH="$<TARGET_FILE:tovik-installer>" TOVIK_PROJECT_VERSION="${PROJECT_VERSION}")

find_package(Qt6 REQUIRED COMPONENTS Widgets)
tovik_test(e2e_window_test SOURCES e2e_window.cpp LIBS tovik_runner tovik_window Qt6::Widgets LABELS threads)

tovik_test(e2e_misbehaving_test SOURCES e2e_misbehaving.cpp LIBS tovik_setup)
add_dependencies(e2e_misbehaving_test tovik-installer)
target_compile_definitions(e2e_misbehaving_test PRIVATE
    TOVIK_INSTALLER_PATH="$<TARGET_FILE:tovik-installer>")

# Tools and shells that misbehave as real ones do, one table through the whole program.
tovik_test(e2e_misbehaving_text_test SOURCES e2e_misbehaving_text.cpp LIBS tovik_setup)
add_dependencies(e2e_misbehaving_text_test tovik-installer)
target_compile_definitions(e2e_misbehaving_text_test PRIVATE
    TOVIK_INSTALLER_PATH="$<TARGET_FILE:tovik-installer>")

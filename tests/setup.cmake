tovik_test(setup_tests
    SOURCES setup_files.cpp setup_trim.cpp setup_locator.cpp setup_pair_file.cpp setup_notes.cpp
            setup_proxy_variables.cpp setup_new_terminal.cpp
    LIBS tovik_setup)
# The steps themselves, in the sandbox that the end-to-end tests use: the build must expect
# its install script (-DTOVIK_INSTALL_SCRIPT_DIGEST=$(scripts/sandbox.sh --digest)).
tovik_test(setup_steps_test SOURCES setup_steps.cpp LIBS tovik_setup)

tovik_test(setup_tests
    SOURCES setup_files.cpp setup_trim.cpp setup_locator.cpp setup_pair_file.cpp
    LIBS tovik_setup)

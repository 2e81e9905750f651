# The same bytes from the same sources and settings, wherever and whenever they are built
# (-DTOVIK_REPRODUCIBLE=ON, as scripts/package.sh and the Mac bundle's recipe build): no
# source or build folder in any compiled file. The time stamps come from SOURCE_DATE_EPOCH in
# the environment of cpack, which the Debian generator honours; the compressed man page and
# changelog carry no time of their own (gzip -n).
option(TOVIK_REPRODUCIBLE "Leave the source and build folders out of every compiled file" OFF)
if(TOVIK_REPRODUCIBLE)
    # The build folder last: GCC and clang try the most recently given map first, and the build
    # folder may lie inside the source folder.
    add_compile_options("-ffile-prefix-map=${PROJECT_SOURCE_DIR}/="
                        "-ffile-prefix-map=${PROJECT_BINARY_DIR}/=")
endif()

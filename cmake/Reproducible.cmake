# The same bytes from the same sources and settings, wherever and whenever they are built
# (-DTOVIK_REPRODUCIBLE=ON, as scripts/package.sh and the Mac bundle's recipe build): no
# source or build folder in any compiled file. The time stamps come from SOURCE_DATE_EPOCH in
# the environment of cpack, which the Debian generator honours; the compressed man page and
# changelog carry no time of their own (gzip -n).
option(TOVIK_REPRODUCIBLE "Leave the source and build folders out of every compiled file" OFF)
if(TOVIK_REPRODUCIBLE)
    # Without a trailing slash, so that the build folder itself, the debug information's
    # compilation folder, goes too: the linker's build id is a digest of the program with that
    # information, before it is stripped. The build folder may lie in the source folder; it
    # comes out as "." whichever map the compiler takes.
    add_compile_options("-ffile-prefix-map=${PROJECT_SOURCE_DIR}=."
                        "-ffile-prefix-map=${PROJECT_BINARY_DIR}=.")
endif()

add_executable(shell_argv_hex shell_argv_hex.cpp)

tovik_test(shell_tests
    SOURCES shell_run_test.cpp shell_isolation_test.cpp shell_quote_test.cpp
            shell_last_line_test.cpp
    LIBS tovik_shell)
add_dependencies(shell_tests shell_argv_hex)
target_compile_definitions(shell_tests PRIVATE SHELL_ARGV_HEX="$<TARGET_FILE:shell_argv_hex>")

tovik_test(shell_environment_tests SOURCES shell_environment_test.cpp LIBS tovik_platform)

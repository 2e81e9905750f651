add_executable(shell_bench shell_bench.cpp)
target_link_libraries(shell_bench PRIVATE tovik_runner benchmark::benchmark benchmark::benchmark_main)

add_executable(shell_peak_memory shell_peak_memory.cpp)
target_link_libraries(shell_peak_memory PRIVATE tovik_runner)

add_executable(log_bench log_bench.cpp)
target_link_libraries(log_bench PRIVATE tovik_runner benchmark::benchmark benchmark::benchmark_main)

# The bare-window baseline that scripts/bench-window.sh measures the installer against.
add_executable(bench_window_bare ${CMAKE_CURRENT_SOURCE_DIR}/window_bare.cpp)
target_link_libraries(bench_window_bare PRIVATE Qt6::Widgets)

# tovik-installer's own entry point with no steps, so the run has no command in it.
add_executable(bench_installer_empty ${CMAKE_CURRENT_SOURCE_DIR}/installer_empty.cpp)
target_link_libraries(bench_installer_empty PRIVATE tovik_entry)

# The step runner and its log through a view that records what it is told, then the installer
# window: in-process tests on Qt's offscreen platform, tests of how the process ends through a
# child program, and the real program in a real X window.
tovik_test(app_installer_test SOURCES app_installer.cpp LIBS tovik_runner LABELS threads)

# The run's log and a failed step's details, from real commands.
tovik_test(app_log_test SOURCES app_log.cpp LIBS tovik_runner)
if(NOT APPLE)
    target_sources(app_log_test PRIVATE app_log_linux.cpp)
endif()

if(NOT TOVIK_WINDOW)
    return()
endif()

find_package(Qt6 REQUIRED COMPONENTS Test)

tovik_test(app_runner_test SOURCES app_runner.cpp LIBS tovik_runner tovik_window Qt6::Widgets Qt6::Test
           LABELS threads)
if(APPLE)
    target_sources(app_runner_test PRIVATE app_runner_mac.cpp)
else()
    target_sources(app_runner_test PRIVATE app_runner_linux.cpp)
endif()

add_executable(app_child app_child.cpp)
target_link_libraries(app_child PRIVATE tovik_entry Qt6::Widgets)
target_include_directories(app_child PRIVATE ${PROJECT_SOURCE_DIR})

tovik_test(app_process_test SOURCES app_process.cpp LIBS tovik_setup LABELS threads)
add_dependencies(app_process_test app_child)
# The toolkit's own platform plugin folder, which a test hides to find a plugin missing.
target_compile_definitions(app_process_test PRIVATE APP_CHILD_PATH="$<TARGET_FILE:app_child>"
    QT_PLATFORM_PLUGINS="${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS}/platforms")

# The window in a real X server with a window manager, through AT-SPI, the keyboard, the mouse
# and the clipboard; each case on a display and a D-Bus session of its own.
foreach(case whole_run failed_run long_failure_stays_on_screen keypad_enter_closes copy_command
             later_copy_brings_the_window_back long_note_scrolls_to_its_end busy_sign_changes
             copied_command_outlives_the_program large_text_stays_on_screen details_through_atspi
             details_hold_the_text_alone running_step_shows_its_latest_output spoken_after_success
             spoken_after_failure spoken_with_path_advice)
    add_test(NAME app_x11_${case}
             COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/x11_window.py
                     $<TARGET_FILE:app_child> ${case})
    set_tests_properties(app_x11_${case} PROPERTIES TIMEOUT 120)
endforeach()

tovik_test(app_start_test SOURCES app_start.cpp LIBS tovik_window)
if(NOT APPLE)
    target_sources(app_start_test PRIVATE app_start_linux.cpp)
endif()

# The whole installer on a headless Wayland compositor, with no X11 at all.
add_test(NAME app_wayland_whole_run
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/wayland_window.py $<TARGET_FILE:tovik-installer>)
set_tests_properties(app_wayland_whole_run PROPERTIES TIMEOUT 180)

# Stopping the installer by a signal while a step's command runs, through the child program.
tovik_test(app_stop_test SOURCES app_stop.cpp LIBS tovik_shell)
add_dependencies(app_stop_test app_child)
target_compile_definitions(app_stop_test PRIVATE APP_CHILD_PATH="$<TARGET_FILE:app_child>")

# Shown text under libFuzzer, in the clang sanitizer build: a short bounded run from the starting
# corpus in tests/fuzz/corpus, with what it finds kept in a temporary folder. The code under
# test is compiled into the target itself so that the fuzzer sees its branches.
if(NOT TOVIK_SANITIZE OR NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    return()
endif()
include(CheckCXXSourceCompiles)
set(CMAKE_REQUIRED_FLAGS -fsanitize=fuzzer)
check_cxx_source_compiles([[
#include <cstddef>
#include <cstdint>
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return 0; }
]] TOVIK_HAVE_LIBFUZZER)
unset(CMAKE_REQUIRED_FLAGS)
if(NOT TOVIK_HAVE_LIBFUZZER)
    message(STATUS "No libFuzzer with this clang: the shown-text fuzz target is left out")
    return()
endif()

add_executable(shown_text_fuzz fuzz/shown_text_fuzz.cpp ${PROJECT_SOURCE_DIR}/text/shown_text.cpp
               ${PROJECT_SOURCE_DIR}/text/char_width.cpp ${PROJECT_SOURCE_DIR}/shell/blanks.cpp)
target_compile_options(shown_text_fuzz PRIVATE -fsanitize=fuzzer)
target_link_options(shown_text_fuzz PRIVATE -fsanitize=fuzzer)
target_include_directories(shown_text_fuzz PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(shown_text_fuzz PRIVATE tovik_shell)

set(TOVIK_FUZZ_SECONDS 10 CACHE STRING "How long the test command fuzzes the making of shown text")
add_test(NAME shown_text_fuzz
         COMMAND sh -c [[dir=$(mktemp -d) && trap 'rm -rf "$dir"' EXIT &&
                         "$0" -max_total_time="$2" -timeout=10 -artifact_prefix="$dir/" "$dir" "$1"]]
                 $<TARGET_FILE:shown_text_fuzz> ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus
                 ${TOVIK_FUZZ_SECONDS})
set_tests_properties(shown_text_fuzz PROPERTIES TIMEOUT 120)

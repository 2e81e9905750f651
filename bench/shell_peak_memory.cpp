// Runs one command through the shell runner and prints the process's peak resident memory
// next to the size of the output, so that the memory the runner needs per byte can be seen.
// Usage: shell_peak_memory <command line>
#include "shell/shell.h"

#include <cstdio>
#include <sys/resource.h>

namespace {

// In KiB on Linux, in bytes on macOS.
double peakResidentBytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
#ifdef __APPLE__
    return static_cast<double>(usage.ru_maxrss);
#else
    return static_cast<double>(usage.ru_maxrss) * 1024.0;
#endif
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <command line>\n", argv[0]);
        return 2;
    }
    const double before = peakResidentBytes();
    ShellResult result = shell(argv[1]);
    const double peak = peakResidentBytes();
    const double size = static_cast<double>(result.out.size());
    std::printf("output_bytes %.0f\npeak_rss_bytes %.0f\nrss_before_bytes %.0f\n", size, peak,
                before);
    return result.ok ? 0 : 1;
}

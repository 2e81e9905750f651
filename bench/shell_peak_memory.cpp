// Runs one command through the shell runner, with an observer that counts the bytes as the
// run's log takes them, and prints the process's peak resident memory next to that count, so
// that what the runner holds as the output grows can be seen.
// Usage: shell_peak_memory <command line>
#include "shell/shell.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <sys/resource.h>

namespace {

// Linux carries the peak that getrusage reports across exec, so a program started by a bigger
// one (python, say) would report its parent's peak while its own stayed below; the peak of the
// process's own memory is read instead.
double peakResidentBytes() {
#ifdef __APPLE__
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss);
#else
    std::ifstream status("/proc/self/status");
    std::string field;
    while (status >> field) {
        if (field == "VmHWM:") {
            double kibibytes = 0;
            status >> kibibytes;
            return kibibytes * 1024.0;
        }
    }
    return 0;
#endif
}

class CountingObserver : public CommandObserver {
  public:
    void commandStarted(const std::string&) override {}
    void commandOutput(std::string_view piece) override { bytes += piece.size(); }
    void commandEnded(const ShellResult&) override {}
    std::size_t bytes = 0;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <command line>\n", argv[0]);
        return 2;
    }
    CountingObserver counter;
    const double before = peakResidentBytes();
    ShellResult result = shell(argv[1], &counter);
    const double peak = peakResidentBytes();
    std::printf("output_bytes %zu\npeak_rss_bytes %.0f\nrss_before_bytes %.0f\n", counter.bytes,
                peak, before);
    return result.ok ? 0 : 1;
}

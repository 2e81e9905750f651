#include "bench/peak_memory.h"

#include <fstream>
#include <string>

// Linux carries the peak that getrusage reports across exec, so a program started by a bigger
// one (python, say) would report its parent's peak while its own stayed below; the peak of the
// process's own memory is read instead.
double peakResidentBytes() {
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
}

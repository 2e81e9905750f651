#include "bench/peak_memory.h"

#include <sys/resource.h>

double peakResidentBytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // In bytes on a Mac.
    return static_cast<double>(usage.ru_maxrss);
}

// The process's peak resident memory, each system's own way. One file per system beside this
// header.
#pragma once

// In bytes; 0 when the system does not say.
double peakResidentBytes();

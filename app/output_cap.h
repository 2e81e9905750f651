// Keeping a command's output within a bound, for the log and for a failed step's details:
// once it passes 1 MiB, its first and last 512 KiB stay, with a line that says what was left
// out between them. The head can be used the moment it is read.
#pragma once

#include "shell/output_tail.h"

#include <cstddef>
#include <string>
#include <string_view>

class OutputCap {
  public:
    static constexpr std::size_t kKept = 512 * 1024;

    // Takes the next bytes and returns those of them that belong to the head, whole whatever
    // comes later; the rest wait in the tail.
    std::string_view add(std::string_view bytes);

    // After the last bytes: what follows the head. The tail, led, when bytes were left out,
    // by a line that says how many.
    std::string rest() const;

    // Whether rest() leads with the line that says what was left out.
    bool leftSomethingOut() const { return tail_.before() > 0; }

  private:
    std::size_t head_ = 0;
    OutputTail tail_{kKept};
};

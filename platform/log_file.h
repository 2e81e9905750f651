// A private log file: made afresh in a private folder, the previous one kept beside it, and
// written to for as long as writing works.
#pragma once

#include "platform/descriptor.h"

#include <string>
#include <string_view>

namespace platform {

class LogFile {
  public:
    LogFile() = default;

    // Makes the folder (and those missing above it) with mode 0700, or takes it when it is
    // already a folder of this user's (not a link to one), setting it to 0700; renames an
    // earlier `name` in it to `name`.1, or removes it (a folder with all it holds) when that
    // cannot be; then creates `name` anew with mode 0600, refusing whatever stands in its
    // place (a planted link or pipe included). Not made when any of this fails.
    static LogFile create(const std::string& folder, const std::string& name);

    // Made, and so holding what was written before any failure.
    bool wasMade() const { return made_; }

    // Writes all the bytes. The first failure (a full disk) closes the file; later writes do
    // nothing.
    void write(std::string_view bytes);

  private:
    explicit LogFile(int fd) : file_(fd), made_(true) {}

    Descriptor file_;
    bool made_ = false;
};

} // namespace platform

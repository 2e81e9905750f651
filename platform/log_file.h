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
    // earlier `name` in it to `name`.1; then creates `name` anew with mode 0600, refusing
    // whatever stands in its place (a planted link or pipe included). Not open when any of
    // this fails.
    static LogFile create(const std::string& folder, const std::string& name);

    bool isOpen() const { return file_.valid(); }

    // Writes all the bytes. The first failure closes the file; later writes do nothing.
    void write(std::string_view bytes);

  private:
    explicit LogFile(int fd) : file_(fd) {}

    Descriptor file_;
};

} // namespace platform

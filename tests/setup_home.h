// Throwaway homes for the setup tests: a temporary HOME for one test, and small helpers to
// lay out files with chosen times.
#pragma once

#include "fixtures/environment.h"
#include "fixtures/temp_dir.h"
#include "platform/files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>

namespace testhome {

using fixtures::makeFolder;
using fixtures::ScopedVariable;
using fixtures::TempDir;
using fixtures::writeFile;

// A temporary folder that HOME points at for the lifetime of this object; ZDOTDIR is cleared
// so that a login zsh reads its start-up files from this home, XDG_CONFIG_HOME so that the
// desktop folder is the one this home's settings name.
class TempHome {
  public:
    TempHome()
        : home_("HOME", folder_.path()), zdotdir_("ZDOTDIR", std::nullopt),
          configHome_("XDG_CONFIG_HOME", std::nullopt) {}
    const std::string& path() const { return folder_.path(); }

  private:
    TempDir folder_{"home"};
    ScopedVariable home_;
    ScopedVariable zdotdir_;
    ScopedVariable configHome_;
};

inline timespec timespecOf(platform::Moment moment) {
    auto count = moment.time_since_epoch().count();
    auto seconds = count / 1'000'000'000;
    auto nanoseconds = count % 1'000'000'000;
    if (nanoseconds < 0) {
        seconds -= 1;
        nanoseconds += 1'000'000'000;
    }
    return timespec{static_cast<time_t>(seconds), static_cast<long>(nanoseconds)};
}

// Sets the entry's own modification time; a link is not followed.
inline void setModificationTime(const std::string& path, const timespec& time) {
    const timespec times[2] = {time, time};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

inline void setModificationTime(const std::string& path, platform::Moment moment) {
    setModificationTime(path, timespecOf(moment));
}

} // namespace testhome

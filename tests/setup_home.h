// Throwaway folders and environment for the setup tests: a temporary HOME, variables set for
// one test and restored after it, and small helpers to lay out files with chosen times.
#pragma once

#include "fixtures/environment.h"
#include "fixtures/temp_dir.h"
#include "platform/files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace testhome {

using fixtures::ScopedVariable;

// A fresh temporary folder, removed with everything in it at the end.
class TempFolder : public fixtures::TempDir {
  public:
    TempFolder() : TempDir("tovik-test-") {
        if (path().empty())
            ADD_FAILURE() << "cannot make a temporary folder";
    }
};

// A temporary folder that HOME points at for the lifetime of this object; ZDOTDIR is cleared
// so that a login zsh reads its start-up files from this home.
class TempHome {
  public:
    TempHome() : home_("HOME", folder_.path()), zdotdir_("ZDOTDIR", std::nullopt) {}
    const std::string& path() const { return folder_.path(); }

  private:
    TempFolder folder_;
    ScopedVariable home_;
    ScopedVariable zdotdir_;
};

inline void writeFile(const std::string& path, const std::string& text, mode_t mode = 0644) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << text;
    ASSERT_EQ(chmod(path.c_str(), mode), 0) << path;
}

inline void makeFolder(const std::string& path) {
    std::filesystem::create_directories(path);
}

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

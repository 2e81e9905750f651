// Shared pieces of the shell runner tests: a throwaway folder, and a login zsh kept away
// from the dot files of whoever runs the tests, so its output is the command's alone.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace shelltest {

class TempFolder {
  public:
    TempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tovik-shell-test.XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// zsh looks for the user's start-up files in ZDOTDIR; an empty folder has none.
class QuietZsh : public testing::Environment {
  public:
    void SetUp() override { setenv("ZDOTDIR", folder_.path().c_str(), 1); }

  private:
    TempFolder folder_;
};

inline testing::Environment* const quietZsh = testing::AddGlobalTestEnvironment(new QuietZsh);

} // namespace shelltest

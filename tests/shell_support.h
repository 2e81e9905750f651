// Shared pieces of the shell runner tests: a throwaway folder, and a login zsh kept away
// from the dot files of whoever runs the tests, so its output is the command's alone.
#pragma once

#include "fixtures/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace shelltest {

class TempFolder : public fixtures::TempDir {
  public:
    TempFolder() : TempDir("tovik-shell-test.") {}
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

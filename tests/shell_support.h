// The shell runner tests run a login zsh kept away from the dot files of whoever runs them,
// so that its output is the command's alone.
#pragma once

#include "fixtures/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace shelltest {

// zsh looks for the user's start-up files in ZDOTDIR; an empty folder has none.
class QuietZsh : public testing::Environment {
  public:
    void SetUp() override { setenv("ZDOTDIR", folder_.path().c_str(), 1); }

  private:
    fixtures::TempDir folder_{"zdotdir"};
};

inline testing::Environment* const quietZsh = testing::AddGlobalTestEnvironment(new QuietZsh);

} // namespace shelltest

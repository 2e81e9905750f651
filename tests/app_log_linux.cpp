// Where the run's log is kept on Linux: in the XDG state home.
#include "app/run_log.h"
#include "fixtures/environment.h"
#include "fixtures/temp_dir.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace fixtures;

namespace {

TEST(RunLogFolder, GoesToTheStateHomeWhenItIsAnAbsolutePath) {
    const TempDir home{"home"};
    // The fallback rows build their expected paths from this HOME.
    const ScopedVariable homeVariable{"HOME", home.path()};
    struct Case {
        // No value means unset, kept apart from set but empty.
        std::optional<std::string> stateHome;
        std::string folder;
    };
    // A trailing slash adds no second one: "s/" and "s" give the same folder.
    const std::vector<Case> cases = {
        {home / "s", home / "s/tovik-installer"},
        {home / "s/", home / "s/tovik-installer"},
        {std::nullopt, home / ".local/state/tovik-installer"},
        {"", home / ".local/state/tovik-installer"},
        {"relative/state", home / ".local/state/tovik-installer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stateHome.value_or("unset"));
        ScopedVariable variable("XDG_STATE_HOME", c.stateHome);
        // The environment must be read on each call; a result cached from row one would fail row
        // three.
        EXPECT_EQ(logFolder(), c.folder);
    }
}

} // namespace

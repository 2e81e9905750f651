// The sandbox: the build's own install line reaches the local server through the sandbox
// home's curl settings, the stand-ins are in place, and everything is gone afterwards.

#include "entry/built_in_settings.h"
#include "fixtures/process.h"
#include "fixtures/temp_dir.h"
#include "setup/install_settings.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

using namespace fixtures;

namespace {

// Gives the rest of the line after the first occurrence of key, or an empty string when key is
// absent. For "home=/a b\n" and "home=", start becomes 5 and the newline is at 9, so four
// characters, "/a b", come back. On a last line without a newline the count is huge and substr
// stops at the end.
std::string valueAfter(const std::string& out, const std::string& key) {
    size_t start = out.find(key);
    if (start == std::string::npos)
        return {};
    start += key.size();
    return out.substr(start, out.find('\n', start) - start);
}

TEST(Sandbox, RunsTheBuildsInstallLineAgainstTheLocalServerAndCleansUp) {
    const std::string sandbox = std::string(TOVIK_SOURCE_DIR) + "/scripts/sandbox.sh";
    ProcessResult digest = runProcess({"sh", sandbox, "--digest"});
    ASSERT_EQ(digest.status, 0) << digest.out;
    setenv("TOVIK_SANDBOX_URL", builtInSettings().scriptURL.c_str(), 1);
    // $1 is the install line. Status 9 marks a failed install, while the closing 3 shows that the
    // sandbox hands on the inner command's own status.
    const std::string inside = R"sh(
        printf 'sandbox=%s\nhome=%s\n' "$TOVIK_SANDBOX" "$HOME"
        /bin/zsh -lc "$1" || exit 9
        "$HOME/.tovik/bin/tovik" agent up --at-login
        printf 'opener=%s\n' "$(/bin/zsh -lc 'command -v xdg-open')"
        printf 'record:\n'
        cat "$TOVIK_STANDIN_RECORD"
        exit 3)sh";

    ProcessResult run =
        runProcess({"sh", sandbox, "sh", "-c", inside, "sh",
                    makeInstallLine(builtInSettings().scriptURL, digest.out.substr(0, 64))});

    EXPECT_EQ(run.status, 3) << run.out;
    std::string home = valueAfter(run.out, "home=");
    // These three characters in the home's path make a quoting mistake in the install line show up
    // as a failure.
    EXPECT_NE(home.find(' '), std::string::npos) << home;
    EXPECT_NE(home.find('\''), std::string::npos) << home;
    EXPECT_NE(home.find('$'), std::string::npos) << home;
    EXPECT_EQ(valueAfter(run.out, "opener="),
              std::string(TOVIK_SOURCE_DIR) + "/tests/standins/openers/xdg-open");
    EXPECT_NE(run.out.find("record:\ninstall.sh|" + home + "/.tovik/bin/tovik\n" +
                           "tovik|agent|up|--at-login\n"),
              std::string::npos)
        << run.out;
    // An empty name would let the check below pass without looking at any folder.
    std::string folder = valueAfter(run.out, "sandbox=");
    ASSERT_FALSE(folder.empty());
    EXPECT_FALSE(exists(folder)) << "sandbox left behind";
}

} // namespace

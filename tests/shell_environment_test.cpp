/*
 * Checks that an environment flag is on for the exact text "1" alone and is looked up afresh at
 * each call, and that a guard object keeps SIGPIPE ignored for as long as it lives. Both depend on
 * state of the whole process, so the tests clean up after themselves. The flag variable is unset
 * at the end, and each completed round of the signal test reinstalls the handling it found.
 */
#include "platform/output.h"
#include "platform/process.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

constexpr const char* kFlag = "TOVIK_INSTALL_TEST_FLAG";

void setFlag(const std::optional<std::string>& value) {
    if (value)
        setenv(kFlag, value->c_str(), 1);
    else
        unsetenv(kFlag);
}

TEST(EnvironmentFlag, OnOnlyForTheTextOne) {
    const std::pair<std::optional<std::string>, bool> cases[] = {
        {"1", true},     {std::nullopt, false}, {"", false},   {"0", false},
        {"true", false}, {"yes", false},        {"11", false}, {"01", false},
        {" 1", false},   {"1 ", false},         {"1\n", false}};
    for (const auto& [value, on] : cases) {
        setFlag(value);
        EXPECT_EQ(platform::environmentFlag(kFlag), on) << value.value_or("(absent)");
    }
    unsetenv(kFlag);
}

TEST(EnvironmentFlag, ReadAtEachCall) {
    setFlag("1");
    EXPECT_TRUE(platform::environmentFlag(kFlag));
    setFlag("0");
    EXPECT_FALSE(platform::environmentFlag(kFlag));
    setFlag("1");
    EXPECT_TRUE(platform::environmentFlag(kFlag));
    unsetenv(kFlag);
}

// Does nothing when run; the test needs only its address, as a handler distinct from SIG_DFL and
// SIG_IGN.
extern "C" void countPipeSignal(int) {}

// How SIGPIPE is handled now.
void (*pipeHandling())(int) {
    struct sigaction now {};
    sigaction(SIGPIPE, nullptr, &now);
    return now.sa_handler;
}

// A write to a pipe without a reader fails with EPIPE under the guard, and whatever handled
// SIGPIPE before it does so again once it is gone.
TEST(BrokenPipesIgnored, AWriteWithoutAReaderFailsAndTheHandlingBeforeComesBack) {
    for (void (*before)(int) : {SIG_DFL, countPipeSignal, SIG_IGN}) {
        struct sigaction handling {};
        handling.sa_handler = before;
        struct sigaction saved {};
        sigaction(SIGPIPE, &handling, &saved);
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        // With the only read end closed, the write below raises SIGPIPE, which under SIG_DFL would
        // kill the test process without the guard.
        close(ends[0]);
        {
            const platform::BrokenPipesIgnored ignored;
            EXPECT_EQ(pipeHandling(), SIG_IGN);
            errno = 0;
            EXPECT_EQ(write(ends[1], "x", 1), -1);
            EXPECT_EQ(errno, EPIPE);
        }
        close(ends[1]);
        EXPECT_EQ(pipeHandling(), before);
        sigaction(SIGPIPE, &saved, nullptr);
    }
}

} // namespace

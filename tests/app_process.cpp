// How the installer process ends: the quit flag's exit status, and closing the window at any
// moment, also while a step blocks, without a crash, a hang or waiting for the worker; and a
// run with no display at all.
#include "fixtures/process.h"

#include <gtest/gtest.h>

#include "setup/install_settings.h"

#include <algorithm>
#include <string>

using namespace fixtures;

namespace {

constexpr milliseconds kStartLimit{20000};

EnvironmentChanges childEnvironment(const std::string& steps,
                                    std::optional<std::string> quitFlag = std::nullopt) {
    return {{"QT_QPA_PLATFORM", "offscreen"},
            {"APP_CHILD_STEPS", steps},
            {"APP_CHILD_CLOSE_MS", std::nullopt},
            {"TOVIK_INSTALL_QUIT", std::move(quitFlag)}};
}

// Nothing a clean end would print: crashes, sanitizer reports, widget use off the main thread.
void expectCleanErrors(const std::string& err) {
    for (const char* sign : {"Sanitizer", "runtime error", "terminate called", "Abort", "thread",
                             "QObject", "QWidget", "QBasicTimer", "Cannot"})
        EXPECT_EQ(err.find(sign), std::string::npos) << "stderr holds \"" << sign << "\":\n" << err;
}

struct QuitCase {
    const char* name;
    const char* steps;
    int status;
};

// How a child ended, for failure messages: its wait status, or "none" while it still runs.
std::string statusText(std::optional<int> status) {
    return "status " + (status ? std::to_string(*status) : std::string("none"));
}

template <class Case> std::string caseName(const testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

void PrintTo(const QuitCase& value, std::ostream* out) {
    *out << value.name;
}

class QuitFlagOn : public testing::TestWithParam<QuitCase> {};

TEST_P(QuitFlagOn, EndsRightAfterTheFinalLineWithTheRunsStatus) {
    ChildProcess child(APP_CHILD_PATH, childEnvironment(GetParam().steps, "1"));
    ASSERT_TRUE(child.started());
    const auto status = child.waitForExit(kStartLimit);
    EXPECT_TRUE(exitedWith(status, GetParam().status)) << statusText(status) << "\n" << child.err();
    EXPECT_EQ(child.out().find("button"), std::string::npos);
    expectCleanErrors(child.err());
}

INSTANTIATE_TEST_SUITE_P(Runs, QuitFlagOn,
                         testing::Values(QuitCase{"FourSuccesses", "ok,ok,ok,ok", 0},
                                         QuitCase{"FailureInStepTwo", "ok,fail,ok,ok", 1},
                                         QuitCase{"FailureFirst", "fail", 1},
                                         QuitCase{"NoSteps", "", 0}),
                         caseName<QuitCase>);

struct FlagValue {
    const char* name;
    std::optional<std::string> value;
};

void PrintTo(const FlagValue& value, std::ostream* out) {
    *out << value.name;
}

class QuitFlagOff : public testing::TestWithParam<FlagValue> {};

TEST_P(QuitFlagOff, ShowsTheButtonAndKeepsRunning) {
    ChildProcess child(APP_CHILD_PATH, childEnvironment("ok,fail", GetParam().value));
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.waitForLine("button", kStartLimit)) << child.err();
    EXPECT_FALSE(child.waitForExit(milliseconds(300))) << "ended although the flag is off";
    child.killNow();
    expectCleanErrors(child.err());
}

INSTANTIATE_TEST_SUITE_P(Values, QuitFlagOff,
                         testing::Values(FlagValue{"Unset", std::nullopt}, FlagValue{"Empty", ""},
                                         FlagValue{"True", "true"}, FlagValue{"SpaceOne", " 1"},
                                         FlagValue{"OneSpace", "1 "}, FlagValue{"Zero", "0"},
                                         FlagValue{"ZeroOne", "01"}),
                         caseName<FlagValue>);

// Quick steps first, so that early closes land while the worker hands lines over; then a
// step that blocks far longer than the process may take to end.
constexpr const char* kBusyRun = "ok,ok,ok,ok,ok,ok,ok,ok,ok,ok,ok,ok,ok,ok,ok,ok,ok,ok,ok,ok,"
                                 "ok,ok,ok,ok,ok,ok,ok,ok,ok,ok,block,ok";

struct CloseBatch {
    const char* name;
    int first;
    int runs;
    bool quitFlag;
};

void PrintTo(const CloseBatch& value, std::ostream* out) {
    *out << value.name;
}

class ClosingTheWindow : public testing::TestWithParam<CloseBatch> {};

// Every close lands before the run's end: the run is stopped, which is not all done.
TEST_P(ClosingTheWindow, EndsTheProcessAtOnceWithTheStatusOfARunNotFinished) {
    const CloseBatch batch = GetParam();
    for (int run = batch.first; run < batch.first + batch.runs; ++run) {
        // Spread the moments over launch, the hand-offs of the quick steps and the block.
        const int closeAfter = (run * 37) % 160;
        SCOPED_TRACE("run " + std::to_string(run) + ", closing after " +
                     std::to_string(closeAfter) + " ms");
        EnvironmentChanges environment = childEnvironment(
            kBusyRun, batch.quitFlag ? std::optional<std::string>("1") : std::nullopt);
        environment["APP_CHILD_CLOSE_MS"] = std::to_string(closeAfter);
        ChildProcess child(APP_CHILD_PATH, environment);
        ASSERT_TRUE(child.started());
        ASSERT_TRUE(child.waitForLine("closing", kStartLimit)) << child.err();
        const auto closedAt = Clock::now();
        const auto status = child.waitForExit(milliseconds(1000));
        const auto took = std::chrono::duration_cast<milliseconds>(Clock::now() - closedAt);
        ASSERT_TRUE(status) << "still running a second after the window closed\n" << child.err();
        EXPECT_TRUE(exitedWith(status, 1)) << "status " << *status << "\n" << child.err();
        EXPECT_LT(took.count(), 1000);
        EXPECT_EQ(child.out().find("button"), std::string::npos);
        expectCleanErrors(child.err());
    }
}

INSTANTIATE_TEST_SUITE_P(Moments, ClosingTheWindow,
                         testing::Values(CloseBatch{"Runs0To12", 0, 13, false},
                                         CloseBatch{"Runs13To25", 13, 13, false},
                                         CloseBatch{"Runs26To38", 26, 13, false},
                                         CloseBatch{"Runs39To51", 39, 13, false},
                                         CloseBatch{"QuitFlagRuns52To61", 52, 10, true},
                                         CloseBatch{"QuitFlagRuns62To71", 62, 10, true}),
                         caseName<CloseBatch>);

struct NoDisplayCase {
    const char* name;
    const char* steps;
    int status;
    const char* out;
};

void PrintTo(const NoDisplayCase& value, std::ostream* out) {
    *out << value.name;
}

EnvironmentChanges noDisplay(const std::string& steps, std::optional<std::string> quitFlag) {
    EnvironmentChanges environment = childEnvironment(steps, std::move(quitFlag));
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environment[name] = std::nullopt;
    return environment;
}

class NoDisplayQuitFlagOn : public testing::TestWithParam<NoDisplayCase> {};

TEST_P(NoDisplayQuitFlagOn, WritesEachLineAsItComesAndEndsWithTheRunsStatus) {
    ChildProcess child(APP_CHILD_PATH, noDisplay(GetParam().steps, "1"));
    ASSERT_TRUE(child.started());
    const auto status = child.waitForExit(kStartLimit);
    EXPECT_TRUE(exitedWith(status, GetParam().status)) << statusText(status) << "\n" << child.err();
    EXPECT_EQ(child.out(), GetParam().out);
    EXPECT_EQ(child.err(), "");
}

const std::string kNotFinished =
    "Not finished. In Terminal: " + installLine + " && tovik agent up\n";
const std::string kFailureOut = "\u2026  step 1\n\u2713  step 1\nfine\n"
                                "\u2026  step 2\n\u2717  step 2\nbroke\n" +
                                kNotFinished;

INSTANTIATE_TEST_SUITE_P(
    Runs, NoDisplayQuitFlagOn,
    testing::Values(NoDisplayCase{"Success", "ok,ok", 0,
                                  "\u2026  step 1\n\u2713  step 1\nfine\n"
                                  "\u2026  step 2\n\u2713  step 2\nfine\n"
                                  "Done. You can close this window and put the installer in the "
                                  "Trash.\n"},
                    NoDisplayCase{"Failure", "ok,fail,ok", 1, kFailureOut.c_str()}),
    caseName<NoDisplayCase>);

TEST(NoDisplayQuitFlagOff, SaysADisplayIsNeededAndHowToRunWithoutOneWithStatusTwo) {
    ChildProcess child(APP_CHILD_PATH, noDisplay("ok", std::nullopt));
    ASSERT_TRUE(child.started());
    const auto status = child.waitForExit(kStartLimit);
    EXPECT_TRUE(exitedWith(status, 2)) << statusText(status);
    EXPECT_EQ(child.out(), "") << "a step ran";
    const std::string& err = child.err();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("display"), std::string::npos) << err;
    EXPECT_NE(err.find("TOVIK_INSTALL_QUIT=1"), std::string::npos) << err;
}

} // namespace

// Stopping the installer by a signal, with a window and without one, or by Cancel or the close
// box: the running command and everything it started end within a second (within two and a
// moment when they ignore SIGTERM), what an earlier step left running lives on, and the status
// is 0 only when every step had succeeded before the signal came.
#include "fixtures/process.h"
#include "fixtures/standins.h"
#include "fixtures/temp_dir.h"
#include "shell/shell.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <string>
#include <vector>

using namespace fixtures;

namespace {

constexpr milliseconds kStartLimit{20000};

bool goneWithin(const std::vector<pid_t>& pids, Clock::time_point deadline) {
    for (;;) {
        bool any = false;
        for (pid_t pid : pids)
            any = any || alive(pid);
        if (!any)
            return true;
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(milliseconds(10));
    }
}

std::vector<pid_t> pidsIn(const std::string& path) {
    std::vector<pid_t> pids;
    std::istringstream lines(readFile(path));
    for (long pid = 0; lines >> pid;)
        pids.push_back(static_cast<pid_t>(pid));
    return pids;
}

bool appears(const std::string& path) {
    const auto deadline = Clock::now() + kStartLimit;
    while (!exists(path) && Clock::now() < deadline)
        std::this_thread::sleep_for(milliseconds(10));
    return exists(path);
}

EnvironmentChanges installerEnvironment(bool window, const std::string& steps) {
    EnvironmentChanges environment = {
        {"HOME", programFolder().path()}, {"XDG_STATE_HOME", std::nullopt},
        {"APP_CHILD_STEPS", steps},       {"APP_CHILD_CLOSE_MS", std::nullopt},
        {"DISPLAY", std::nullopt},        {"WAYLAND_DISPLAY", std::nullopt}};
    environment["QT_QPA_PLATFORM"] =
        window ? std::optional<std::string>("offscreen") : std::nullopt;
    environment["TOVIK_INSTALL_QUIT"] = window ? std::nullopt : std::optional<std::string>("1");
    return environment;
}

struct StopCase {
    const char* name;
    // 0: the user stops it in the window instead, by `press`.
    int signal;
    bool window;
    const char* press = nullptr;
    // The step's command sends its own output to a file, as many agents do: its output ends
    // long before it does.
    bool ownOutput = false;
    // A command runs beside the step, as the download page's opener may.
    bool beside = false;
};

void PrintTo(const StopCase& value, std::ostream* out) {
    *out << value.name;
}

class StopDuringAStep : public testing::TestWithParam<StopCase> {};

TEST_P(StopDuringAStep, EndsTheStepsProcessesAndNothingEarlierWithStatusOne) {
    TempDir tmp;
    const std::string earlier = tmp / "earlier";
    const std::string stalled = tmp / "stalled";
    EnvironmentChanges environment = installerEnvironment(GetParam().window, "command,command");
    const std::string log = tmp / "state/tovik-installer/install.log";
    environment["XDG_STATE_HOME"] = tmp / "state";
    // The first step leaves a process of its own running, as an agent started earlier would.
    environment["APP_CHILD_COMMAND_1"] =
        "sleep 600 </dev/null >/dev/null 2>&1 & print $! >" + shellQuote(earlier);
    environment["APP_CHILD_COMMAND_2"] =
        (GetParam().ownOutput ? "exec >>" + shellQuote(tmp / "own.log") + " 2>&1; " : "") +
        shellQuote(standinTool()) + " agent up";
    environment["TOVIK_STANDIN_STALL_PIDS"] = stalled;
    const std::string besidePids = tmp / "beside";
    if (GetParam().beside)
        environment["APP_CHILD_BESIDE"] =
            "sleep 600 & print $$ $! >" + shellQuote(besidePids + ".part") + " && mv " +
            shellQuote(besidePids + ".part") + " " + shellQuote(besidePids) + "; wait";
    const std::string trigger = tmp / "stop now";
    if (GetParam().press != nullptr) {
        environment["APP_CHILD_STOP_WHEN"] = trigger;
        environment["APP_CHILD_STOP_BY"] = GetParam().press;
    }
    ChildProcess installer(Command{{APP_CHILD_PATH}, environment});
    ASSERT_TRUE(installer.started());
    ASSERT_TRUE(appears(stalled)) << installer.out() << installer.err();
    std::vector<pid_t> step = pidsIn(stalled);
    if (GetParam().beside) {
        ASSERT_TRUE(appears(besidePids));
        for (pid_t pid : pidsIn(besidePids))
            step.push_back(pid);
    }
    const std::vector<pid_t> left = pidsIn(earlier);
    ASSERT_EQ(step.size(), GetParam().beside ? 4u : 2u);
    ASSERT_EQ(left.size(), 1u);
    // The log is written as the command's output comes, not once it ends: the line the stalled
    // command printed is there while it runs, and stays once the program has ended at once.
    const std::string printed = "$ " + environment["APP_CHILD_COMMAND_2"].value() + "\nstarted ";
    const auto holdsTheOutput = [&] {
        const std::string text = readFile(log);
        const std::size_t command = text.find(printed);
        return command != std::string::npos &&
               (GetParam().ownOutput ||
                text.find("\ntovik: starting the agent\n", command) != std::string::npos);
    };
    const auto logLimit = Clock::now() + kStartLimit;
    while (!holdsTheOutput() && Clock::now() < logLimit)
        std::this_thread::sleep_for(milliseconds(10));
    ASSERT_TRUE(holdsTheOutput()) << readFile(log);

    if (GetParam().press != nullptr)
        writeFile(trigger, "");
    else
        kill(installer.pid(), GetParam().signal);
    const auto deadline = Clock::now() + milliseconds(1000);
    const auto status = installer.waitForExit(milliseconds(1000));

    EXPECT_TRUE(exitedWith(status, 1)) << (status ? statusOf(*status) : -1);
    EXPECT_TRUE(goneWithin(step, deadline)) << "the stalled step's processes live on";
    EXPECT_TRUE(alive(left[0])) << "the earlier step's process was stopped too";
    EXPECT_TRUE(holdsTheOutput()) << readFile(log);
    kill(left[0], SIGKILL);
}

INSTANTIATE_TEST_SUITE_P(
    Stops, StopDuringAStep,
    testing::Values(StopCase{"TermInWindow", SIGTERM, true},
                    StopCase{"HangUpInWindow", SIGHUP, true},
                    StopCase{"InterruptInWindow", SIGINT, true},
                    StopCase{"TermWithoutDisplay", SIGTERM, false},
                    StopCase{"HangUpWithoutDisplay", SIGHUP, false},
                    StopCase{"InterruptWithoutDisplay", SIGINT, false},
                    StopCase{"CancelInWindow", 0, true, "cancel"},
                    StopCase{"CloseBoxInWindow", 0, true, "close box"},
                    StopCase{"OwnOutputCancelInWindow", 0, true, "cancel", true},
                    StopCase{"OwnOutputCloseBoxInWindow", 0, true, "close box", true},
                    StopCase{"OwnOutputTermWithoutDisplay", SIGTERM, false, nullptr, true},
                    StopCase{"CancelWithACommandBeside", 0, true, "cancel", false, true}),
    [](const testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

// A command that ignores SIGTERM, with a child that does too, lives through the first two
// seconds of a stop and is then ended outright; one that cleans up on SIGTERM is given the time
// it takes, and the program ends as soon as it is done.
struct LingeringCase {
    const char* name;
    // 0: Cancel in the window instead.
    int signal;
    bool ignoresTerm;
};

void PrintTo(const LingeringCase& value, std::ostream* out) {
    *out << value.name;
}

class StopALingeringCommand : public testing::TestWithParam<LingeringCase> {};

TEST_P(StopALingeringCommand, GetsTwoSecondsThenSigkill) {
    TempDir tmp;
    const std::string pids = tmp / "pids";
    const std::string cleaned = tmp / "cleaned";
    const bool window = GetParam().signal == 0;
    EnvironmentChanges environment = installerEnvironment(window, "command");
    environment["CLEANED"] = cleaned;
    // A background job gets SIGTERM back at its default: the child sets it aside itself.
    const std::string onTerm = GetParam().ignoresTerm
                                   ? "trap '' TERM; (trap '' TERM; exec sleep 600) &"
                                   : "trap 'sleep 0.5; print done >$CLEANED; exit 1' TERM; "
                                     "sleep 600 &";
    environment["APP_CHILD_COMMAND_1"] = onTerm + " print $$ $! >" + shellQuote(pids + ".part") +
                                         " && mv " + shellQuote(pids + ".part") + " " +
                                         shellQuote(pids) + "; wait; wait";
    const std::string trigger = tmp / "stop now";
    if (window) {
        environment["APP_CHILD_STOP_WHEN"] = trigger;
        environment["APP_CHILD_STOP_BY"] = "cancel";
    }
    ChildProcess installer(Command{{APP_CHILD_PATH}, environment});
    ASSERT_TRUE(installer.started());
    ASSERT_TRUE(appears(pids)) << installer.out() << installer.err();
    const std::vector<pid_t> command = pidsIn(pids);
    ASSERT_EQ(command.size(), 2u);

    if (window)
        writeFile(trigger, "");
    else
        kill(installer.pid(), GetParam().signal);
    const auto stopped = Clock::now();
    if (GetParam().ignoresTerm) {
        std::this_thread::sleep_for(milliseconds(1000));
        EXPECT_TRUE(alive(command[0]) && alive(command[1])) << "ended before its two seconds";
    }
    const auto status = installer.waitForExit(milliseconds(4000));
    const auto took = Clock::now() - stopped;

    EXPECT_TRUE(exitedWith(status, 1)) << (status ? statusOf(*status) : -1);
    EXPECT_TRUE(goneWithin(command, Clock::now() + milliseconds(500)))
        << "the command outlived the stop";
    if (GetParam().ignoresTerm) {
        EXPECT_GE(took, milliseconds(1900));
    } else {
        EXPECT_EQ(readFile(cleaned), "done\n") << "not given the time to clean up";
        EXPECT_LT(took, milliseconds(1500)) << "waited out the grace period for nothing";
    }
    for (pid_t pid : command)
        kill(pid, SIGKILL);
}

INSTANTIATE_TEST_SUITE_P(
    Stops, StopALingeringCommand,
    testing::Values(LingeringCase{"IgnoresTermWithoutDisplay", SIGTERM, true},
                    LingeringCase{"IgnoresTermCancelInWindow", 0, true},
                    LingeringCase{"CleansUpOnTermWithoutDisplay", SIGTERM, false}),
    [](const testing::TestParamInfo<LingeringCase>& info) { return std::string(info.param.name); });

struct EndedCase {
    const char* name;
    const char* steps;
    int status;
};

void PrintTo(const EndedCase& value, std::ostream* out) {
    *out << value.name;
}

class SignalAfterTheRun : public testing::TestWithParam<EndedCase> {};

TEST_P(SignalAfterTheRun, EndsWithTheRunsStatus) {
    ChildProcess installer(Command{{APP_CHILD_PATH}, installerEnvironment(true, GetParam().steps)});
    ASSERT_TRUE(installer.waitForLine("button", kStartLimit)) << installer.err();

    kill(installer.pid(), SIGTERM);
    const auto status = installer.waitForExit(milliseconds(1000));

    EXPECT_TRUE(exitedWith(status, GetParam().status)) << (status ? statusOf(*status) : -1);
}

INSTANTIATE_TEST_SUITE_P(Runs, SignalAfterTheRun,
                         testing::Values(EndedCase{"EveryStepDone", "ok,ok", 0},
                                         EndedCase{"AStepFailed", "ok,fail", 1}),
                         [](const testing::TestParamInfo<EndedCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace

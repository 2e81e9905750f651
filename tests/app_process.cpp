// How the installer process ends: the quit flag's exit status, and closing the window at any
// moment, also while a step blocks, without a crash, a hang or waiting for the worker; a run
// with no display at all, or with one that cannot be reached; one copy at a time; the
// output made for a terminal and for a pipe.
#include "app/exit_status.h"
#include "entry/built_in_settings.h"
#include "fixtures/environment.h"
#include "fixtures/process.h"
#include "fixtures/temp_dir.h"

#include <gtest/gtest.h>

#include "platform/instance_lock.h"
#include "setup/install_settings.h"
#include "shell/shell.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

using namespace fixtures;

namespace {

constexpr milliseconds kStartLimit{20000};

// This test program's own runtime folder, so that tests side by side never meet each
// other's running copy.
const std::string& runtimeFolder() {
    static const TempDir folder("runtime");
    return folder.path();
}

EnvironmentChanges childEnvironment(const std::string& steps,
                                    std::optional<std::string> quitFlag = std::nullopt) {
    return {{"HOME", programFolder().path()},
            {"XDG_STATE_HOME", std::nullopt},
            {"QT_QPA_PLATFORM", "offscreen"},
            {"XDG_RUNTIME_DIR", runtimeFolder()},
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
    // Far longer than the flag's exit takes once Close stands (a few milliseconds).
    EXPECT_FALSE(child.waitForExit(milliseconds(2000))) << "ended although the flag is off";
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
    std::string (*out)();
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
    EXPECT_EQ(child.out(), GetParam().out());
    EXPECT_EQ(child.err(), "");
}

const std::string kCommand = builtInSettings().terminalCommand();

// The last line of a run without a window: where its log is.
std::string logLine() {
    return "Log: " + programFolder().path() + "/.local/state/tovik-installer/install.log\n";
}

std::string successOut() {
    return "\u2713  step 1 \u2014 fine\n\u2713  step 2 \u2014 fine\nDone.\n" + logLine();
}

std::string failureOut() {
    return "\u2713  step 1 \u2014 fine\n\u2717  step 2 \u2014 broke\n"
           "Not finished. To finish by hand, run:\n" +
           kCommand + "\n" + logLine();
}

INSTANTIATE_TEST_SUITE_P(Runs, NoDisplayQuitFlagOn,
                         testing::Values(NoDisplayCase{"Success", "ok,ok", 0, successOut},
                                         NoDisplayCase{"Failure", "ok,fail,ok", 1, failureOut}),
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

// Without the quit flag nothing runs and one line names the display; with it the run goes on
// without a window, exactly as with no display at all. Never an abort, never a core file.
struct UnreachableDisplay {
    const char* name;
    const char* variable;
    const char* value;
    const char* named; // how the line names the display
};

void PrintTo(const UnreachableDisplay& value, std::ostream* out) {
    *out << value.name;
}

class DisplayUnreachable : public testing::TestWithParam<UnreachableDisplay> {
  protected:
    EnvironmentChanges environment(std::optional<std::string> quitFlag) const {
        EnvironmentChanges changes = noDisplay("ok,ok", std::move(quitFlag));
        changes["XDG_SESSION_TYPE"] = std::nullopt;
        changes[GetParam().variable] = GetParam().value;
        return changes;
    }
};

TEST_P(DisplayUnreachable, WithoutTheQuitFlagOneLineNamesItAndNothingRuns) {
    ChildProcess child(APP_CHILD_PATH, environment(std::nullopt));
    const auto status = child.waitForExit(kStartLimit);
    EXPECT_TRUE(exitedWith(status, exit_status::notStarted)) << statusText(status);
    EXPECT_EQ(child.out(), "") << "a step ran";
    EXPECT_EQ(child.err(), "tovik-installer: " + std::string(GetParam().named) +
                               "; to install without a window, run it with "
                               "TOVIK_INSTALL_QUIT=1\n");
}

TEST_P(DisplayUnreachable, UnderTheQuitFlagRunsWithoutAWindow) {
    ChildProcess child(APP_CHILD_PATH, environment("1"));
    const auto status = child.waitForExit(kStartLimit);
    EXPECT_TRUE(exitedWith(status, exit_status::allDone)) << statusText(status) << child.err();
    EXPECT_EQ(child.out(), successOut());
    EXPECT_EQ(child.err(), "");
}

INSTANTIATE_TEST_SUITE_P(Displays, DisplayUnreachable,
                         testing::Values(UnreachableDisplay{"X11", "DISPLAY", ":4057",
                                                            "cannot reach the X display :4057"},
                                         UnreachableDisplay{
                                             "Wayland", "WAYLAND_DISPLAY", "tovik-no-wayland",
                                             "cannot reach the Wayland display tovik-no-wayland"}),
                         caseName<UnreachableDisplay>);

// A platform whose plugin is missing for real: the program runs in a mount namespace of its
// own where the toolkit's plugin folder is empty, with no plugin path of its own named. The
// plugin is found missing before the toolkit starts (which would abort): without the quit
// flag one line says so and nothing runs; with it the run goes on without a window.
class MissingPlatformPlugin : public testing::Test {
  protected:
    Command hidden(const std::vector<std::string>& command,
                   std::optional<std::string> quitFlag) const {
        EnvironmentChanges environment = noDisplay("ok,ok", std::move(quitFlag));
        environment["QT_QPA_PLATFORM"] = "offscreen";
        environment["QT_PLUGIN_PATH"] = std::nullopt;
        environment["QT_QPA_PLATFORM_PLUGIN_PATH"] = std::nullopt;
        std::vector<std::string> argv = {"unshare", "--mount"};
        if (geteuid() != 0)
            argv.push_back("--map-root-user");
        for (const char* word :
             {"sh", "-c", "mount --bind \"$1\" \"$2\" && shift 2 && exec \"$@\"", "sh"})
            argv.push_back(word);
        argv.push_back(empty.path());
        argv.push_back(QT_PLATFORM_PLUGINS);
        argv.insert(argv.end(), command.begin(), command.end());
        return Command{argv, environment};
    }

    void SetUp() override {
        ChildProcess probe(hidden({"ls", "-A", QT_PLATFORM_PLUGINS}, std::nullopt));
        const auto status = probe.waitForExit(kStartLimit);
        if (!exitedWith(status, 0) || !probe.out().empty())
            GTEST_SKIP() << "no mount namespace to hide the plugins in: " << probe.err();
    }

    const TempDir empty{"no-plugins"};
};

TEST_F(MissingPlatformPlugin, WithoutTheQuitFlagOneLineSaysSoAndNothingRuns) {
    ChildProcess child(hidden({APP_CHILD_PATH}, std::nullopt));
    const auto status = child.waitForExit(kStartLimit);
    EXPECT_TRUE(exitedWith(status, exit_status::notStarted)) << statusText(status);
    EXPECT_EQ(child.out(), "") << "a step ran";
    const std::string err = child.err();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("plugin"), std::string::npos) << err;
    EXPECT_NE(err.find("\"offscreen\""), std::string::npos) << err;
}

TEST_F(MissingPlatformPlugin, UnderTheQuitFlagRunsWithoutAWindow) {
    ChildProcess child(hidden({APP_CHILD_PATH}, "1"));
    const auto status = child.waitForExit(kStartLimit);
    EXPECT_TRUE(exitedWith(status, exit_status::allDone)) << statusText(status) << child.err();
    EXPECT_EQ(child.out(), successOut());
    EXPECT_EQ(child.err(), "");
}

// A disk that fills during the run: the log keeps what came before, and the last line still
// names it. The log folder is a small file system of its own, in a mount namespace.
TEST(FullDisk, TheLastLineStillNamesTheLogWrittenSoFar) {
    const TempDir state("full-disk");
    EnvironmentChanges environment = noDisplay("command,ok", "1");
    environment["XDG_STATE_HOME"] = state.path();
    environment["APP_CHILD_COMMAND_1"] = "seq 1 100000";
    std::vector<std::string> argv = {"unshare", "--mount"};
    if (geteuid() != 0)
        argv.push_back("--map-root-user");
    for (const char* word : {"sh", "-c",
                             "mount -t tmpfs -o size=64k tmpfs \"$1\" || exit 77; shift; "
                             "exec \"$@\"",
                             "sh"})
        argv.push_back(word);
    argv.push_back(state.path());
    argv.push_back(APP_CHILD_PATH);
    ChildProcess child(Command{argv, environment});
    const auto status = child.waitForExit(kStartLimit);
    if (exitedWith(status, 77))
        GTEST_SKIP() << "no mount namespace for a small file system: " << child.err();

    EXPECT_TRUE(exitedWith(status, exit_status::allDone)) << statusText(status) << child.err();
    EXPECT_EQ(child.out(),
              "\u2713  step 1 \u2014 100000\n\u2713  step 2 \u2014 fine\nDone.\nLog: " +
                  state / "tovik-installer/install.log" + "\n");
}

// A later copy, started while a copy without a window runs, changes nothing: it names the
// running copy and ends with status 3, with a display or without; a copy killed outright
// leaves nothing behind that would stop the next.
struct LaterCopy {
    const char* name;
    EnvironmentChanges environment;
};

void PrintTo(const LaterCopy& value, std::ostream* out) {
    *out << value.name;
}

class OneCopyAtATime : public testing::TestWithParam<LaterCopy> {};

TEST_P(OneCopyAtATime, ALaterCopySaysWhoRunsAndAKilledCopyBlocksNothing) {
    ChildProcess first(APP_CHILD_PATH, noDisplay("ok,block", "1"));
    ASSERT_TRUE(first.waitForOutput(
        [](const std::string& out) { return out.find("step 1") != std::string::npos; },
        kStartLimit))
        << first.err();

    EnvironmentChanges later = noDisplay("ok", "1");
    for (const auto& [name, value] : GetParam().environment)
        later[name] = value;
    ChildProcess second(APP_CHILD_PATH, later);
    const auto status = second.waitForExit(kStartLimit);
    EXPECT_TRUE(exitedWith(status, exit_status::alreadyRunning)) << statusText(status);
    EXPECT_EQ(second.out(), "") << "a step ran";
    EXPECT_EQ(second.err(), "tovik-installer: a copy is already running (process " +
                                std::to_string(first.pid()) + ")\n");

    first.killNow();
    ChildProcess third(APP_CHILD_PATH, noDisplay("ok", "1"));
    const auto thirdStatus = third.waitForExit(kStartLimit);
    EXPECT_TRUE(exitedWith(thirdStatus, exit_status::allDone)) << statusText(thirdStatus);
    EXPECT_EQ(third.out(), "\u2713  step 1 \u2014 fine\nDone.\n" + logLine());
}

INSTANTIATE_TEST_SUITE_P(Copies, OneCopyAtATime,
                         testing::Values(LaterCopy{"WithoutDisplay", {}},
                                         LaterCopy{"WithADisplay",
                                                   {{"QT_QPA_PLATFORM", "offscreen"},
                                                    {"TOVIK_INSTALL_QUIT", std::nullopt}}}),
                         caseName<LaterCopy>);

// A runtime folder that is not the user's alone is no place for the lock: with one that
// anyone can write to, or one that another user owns, nothing is made in it and the run goes
// on as usual.
struct RuntimeFolderCase {
    const char* name;
    mode_t mode;
    bool someoneElses;
};

void PrintTo(const RuntimeFolderCase& value, std::ostream* out) {
    *out << value.name;
}

class NotPrivateRuntimeFolder : public testing::TestWithParam<RuntimeFolderCase> {};

TEST_P(NotPrivateRuntimeFolder, IsNotUsedAndTheRunGoesOn) {
    const TempDir tmp("runtime-not-private");
    const std::string runtime = tmp / "runtime";
    makeFolder(runtime);
    ASSERT_EQ(chmod(runtime.c_str(), GetParam().mode), 0);
    if (GetParam().someoneElses) {
        // Another user's folder takes someone who may give one away; as anyone else, the
        // test has none that is private and its own.
        if (geteuid() != 0)
            GTEST_SKIP() << "needs root to give a folder to another user";
        ASSERT_EQ(chown(runtime.c_str(), 65534, 65534), 0);
    }
    EnvironmentChanges environment = noDisplay("ok,ok", "1");
    environment["XDG_RUNTIME_DIR"] = runtime;
    environment["TMPDIR"] = std::nullopt;
    environment["XDG_CACHE_HOME"] = tmp / "cache";

    ChildProcess child(APP_CHILD_PATH, environment);
    const auto status = child.waitForExit(kStartLimit);

    EXPECT_TRUE(exitedWith(status, exit_status::allDone)) << statusText(status) << child.err();
    EXPECT_EQ(child.out(), successOut());
    EXPECT_EQ(child.err(), "");
    EXPECT_TRUE(isEmptyFolder(runtime)) << "the lock went into " << runtime;
}

INSTANTIATE_TEST_SUITE_P(Folders, NotPrivateRuntimeFolder,
                         testing::Values(RuntimeFolderCase{"WorldWritable", 0777, false},
                                         RuntimeFolderCase{"AnotherUsers", 0700, true}),
                         caseName<RuntimeFolderCase>);

// The fallback instance folder in a cache folder that something swaps, over and over, with a
// link to another private folder: the lock and the FIFO are made through the folder that was
// checked, so they never land where the link leads, however the swaps fall.
TEST(InstanceFolder, ALinkSwappedInAfterTheCheckNeverTakesTheLockOrTheFifo) {
    const TempDir tmp("swapped");
    const std::string cache = tmp / "cache";
    const std::string elsewhere = tmp / "elsewhere";
    makeFolder(cache + "/tovik-installer");
    makeFolder(elsewhere);
    ASSERT_EQ(chmod((cache + "/tovik-installer").c_str(), 0700), 0);
    ASSERT_EQ(chmod(elsewhere.c_str(), 0700), 0);
    ASSERT_EQ(symlink(elsewhere.c_str(), (cache + "/link").c_str()), 0);
    const ScopedVariable runtime("XDG_RUNTIME_DIR", std::nullopt);
    const ScopedVariable temporary("TMPDIR", std::nullopt);
    const ScopedVariable cacheHome("XDG_CACHE_HOME", cache);

    std::atomic<bool> done{false};
    std::thread swapper([&] {
        while (!done.load())
            renameat2(AT_FDCWD, (cache + "/tovik-installer").c_str(), AT_FDCWD,
                      (cache + "/link").c_str(), RENAME_EXCHANGE);
    });
    const auto until = Clock::now() + milliseconds(1500);
    while (Clock::now() < until && isEmptyFolder(elsewhere)) {
        platform::takeInstanceLock(false);
        const int listener = platform::listenForFrontRequests(platform::frontRequestPath());
        if (listener >= 0)
            platform::stopListening(listener);
    }
    done.store(true);
    swapper.join();
    EXPECT_TRUE(isEmptyFolder(elsewhere));
}

// Output through a pipe carries no escape sequence at all; on a terminal (a pseudo-terminal
// made by script(1)) the running line stands in place, and the marks are coloured unless
// NO_COLOR says otherwise. Either way: one line per step, the command whole on its own line.
struct OutputCase {
    const char* name;
    bool terminal;
    bool noColor;
};

void PrintTo(const OutputCase& value, std::ostream* out) {
    *out << value.name;
}

class HeadlessOutput : public testing::TestWithParam<OutputCase> {};

TEST_P(HeadlessOutput, OneLinePerStepAndTheCommandWholeOnItsOwnLine) {
    const OutputCase& output = GetParam();
    EnvironmentChanges environment = noDisplay("ok,fail", "1");
    environment["NO_COLOR"] = output.noColor ? std::optional<std::string>("1") : std::nullopt;
    environment["TERM"] = "xterm";
    std::vector<std::string> argv = {APP_CHILD_PATH};
    if (output.terminal)
        argv = {"script", "-qec", std::string("'") + APP_CHILD_PATH + "'", "/dev/null"};
    ChildProcess child(Command{argv, environment});
    const auto status = child.waitForExit(kStartLimit);
    ASSERT_TRUE(exitedWith(status, exit_status::notFinished)) << statusText(status) << child.err();
    std::string out = child.out();
    // The terminal turns each newline into a carriage return and a newline.
    for (std::size_t at; (at = out.find("\r\n")) != std::string::npos;)
        out.replace(at, 2, "\n");

    EXPECT_NE(out.find("\n" + kCommand + "\n"), std::string::npos) << out;
    if (!output.terminal) {
        EXPECT_EQ(out, failureOut());
        return;
    }
    const std::string tick = output.noColor ? "\u2713" : "\033[32m\u2713\033[0m";
    const std::string cross = output.noColor ? "\u2717" : "\033[31m\u2717\033[0m";
    EXPECT_EQ(out, "\r\033[K\u2026  step 1\r\033[K" + tick + "  step 1 \u2014 fine\n" +
                       "\r\033[K\u2026  step 2\r\033[K" + cross + "  step 2 \u2014 broke\n" +
                       "Not finished. To finish by hand, run:\n" + kCommand + "\n" + logLine());
}

INSTANTIATE_TEST_SUITE_P(Outputs, HeadlessOutput,
                         testing::Values(OutputCase{"Pipe", false, false},
                                         OutputCase{"PipeNoColor", false, true},
                                         OutputCase{"Terminal", true, false},
                                         OutputCase{"TerminalNoColor", true, true}),
                         caseName<OutputCase>);

// A step whose command draws its progress in place and then waits until the file `release`
// exists: the stand-in tool's agent up (tests/standins/tovik), or the frames given, then the
// same last line.
EnvironmentChanges progressRun(const std::string& release, const std::string& frames = "") {
    EnvironmentChanges environment = noDisplay("command", "1");
    environment["APP_CHILD_COMMAND_1"] =
        frames.empty() ? "TOVIK_STANDIN_PROGRESS_UP=" + shellQuote(release) + " " +
                             shellQuote(TOVIK_SOURCE_DIR "/tests/standins/tovik") + " agent up"
                       : "printf %s " + shellQuote(frames) + "; until [ -e " + shellQuote(release) +
                             " ]; do sleep 0.1; done; print; " + "print 'agent running'";
    return environment;
}

const std::string kProgressOut = "\u2713  step 1 \u2014 agent running\nDone.\n";

struct TerminalCase {
    const char* name;
    std::string frames;
    int columns;
    // The running line as the pane shows it.
    std::string running;
};

void PrintTo(const TerminalCase& value, std::ostream* out) {
    *out << value.name;
}

class HeadlessOutputOnATerminal : public testing::TestWithParam<TerminalCase> {};

// A tmux pane as a terminal shows the running line: the step's title and then the last frame
// of its progress, cut at the pane's edge, a wide character that would not fit left out whole
// (a line that wrapped would read whole, as the pane is read with its wrapped lines joined);
// once the step has ended, its tick, title and note alone.
TEST_P(HeadlessOutputOnATerminal, TheRunningLineShowsTheStepsLatestOutputCutToTheWidth) {
    const TerminalCase& test = GetParam();
    const TempDir folder("tmux");
    const std::string release = folder / "release";
    const std::string socket = folder / "socket";
    std::string unset;
    std::string set;
    for (const auto& [name, value] : progressRun(release, test.frames))
        (value ? set : unset) += value ? " " + shellQuote(name + "=" + *value) : " -u " + name;
    const std::string command =
        "env" + unset + set + " TERM=xterm " + shellQuote(APP_CHILD_PATH) + "; sleep 60";
    const auto tmux = [&socket](std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"tmux", "-S", socket});
        return runProcess(arguments);
    };
    ASSERT_EQ(
        tmux({"new-session", "-d", "-x", std::to_string(test.columns), "-y", "8", command}).status,
        0);
    const auto screen = [&tmux] { return tmux({"capture-pane", "-p", "-J"}).out; };
    const auto waitFor = [&screen](const std::string& wanted) {
        const auto deadline = Clock::now() + kStartLimit;
        while (screen().find(wanted) == std::string::npos && Clock::now() < deadline)
            std::this_thread::sleep_for(milliseconds(50));
        return screen();
    };

    std::string shown = waitFor(test.running + "\n");
    EXPECT_NE(shown.find(test.running + "\n"), std::string::npos) << shown;
    std::ofstream(release).close();
    shown = waitFor("Done.");
    tmux({"kill-server"});
    EXPECT_TRUE(shown.starts_with(kProgressOut)) << shown;
}

INSTANTIATE_TEST_SUITE_P(Panes, HeadlessOutputOnATerminal,
                         testing::Values(TerminalCase{"CutInsideTheLastFrame", "", 32,
                                                      "\u2026  step 1  starting the agent  9"},
                                         // Eleven columns of the title, then two each.
                                         TerminalCase{
                                             "WideCharactersLeftOutWhole",
                                             "\r\u30c0\u30a6\u30f3\u30ed\u30fc\u30c9\u4e2d 90%", 20,
                                             "\u2026  step 1  \u30c0\u30a6\u30f3\u30ed"}),
                         caseName<TerminalCase>);

// Through a pipe the output shown while the step ran is not there at all.
TEST(HeadlessOutputThroughAPipe, HoldsNothingOfTheRunningStepsOutput) {
    const TempDir folder("pipe");
    std::ofstream(folder / "release").close();
    ChildProcess child(APP_CHILD_PATH, progressRun(folder / "release"));
    const auto status = child.waitForExit(kStartLimit);
    ASSERT_TRUE(exitedWith(status, 0)) << statusText(status) << child.err();
    EXPECT_EQ(child.out(), kProgressOut + logLine());
}

// A reader that stops reading early (`| head -1`) stops the run at once, with the status of a
// run that did not finish and without a word on standard error; the blocking step would
// otherwise keep it for ten seconds.
TEST(HeadlessOutputClosedEarly, StopsTheRunQuietly) {
    ChildProcess pipeline(Command{
        {"bash", "-c", "\"$0\" | head -1; echo \"status ${PIPESTATUS[0]}\"", APP_CHILD_PATH},
        noDisplay("ok,block,ok", "1")});
    const auto status = pipeline.waitForExit(milliseconds(8000));
    ASSERT_TRUE(status) << "still running: the closed output did not stop the run";
    EXPECT_EQ(pipeline.out(), "\u2713  step 1 \u2014 fine\nstatus 1\n");
    EXPECT_EQ(pipeline.err(), "");
}

} // namespace

#include "shell/running_command.h"
#include "shell/shell.h"
#include "shell_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

struct RunCase {
    const char* name;
    const char* commandLine;
    bool ok;
    const char* out;
};

class ShellRun : public testing::TestWithParam<RunCase> {};

TEST_P(ShellRun, GivesStatusAndWholeOutput) {
    const RunCase& c = GetParam();
    ShellResult result = shell(c.commandLine);
    EXPECT_EQ(result.ok, c.ok);
    EXPECT_EQ(result.out, c.out);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShellRun,
    testing::Values(
        RunCase{"NothingPrinted", "true", true, ""}, RunCase{"ExitStatus", "exit 3", false, ""},
        RunCase{"ErrorText", "print -u2 'no such thing'; exit 1", false, "no such thing\n"},
        RunCase{"StreamsInWriteOrder", "print out1; print -u2 err1; print out2; print -u2 err2",
                true, "out1\nerr1\nout2\nerr2\n"},
        RunCase{"TrailingLineFeedKept", "print /usr/local/bin/tovik", true,
                "/usr/local/bin/tovik\n"},
        RunCase{"IllFormedByteReplaced", "print -n $'one\\xfftwo\\n\\xff\\n'", true,
                "one\xEF\xBF\xBDtwo\n\xEF\xBF\xBD\n"},
        RunCase{"NoInput", "cat", true, ""},
        RunCase{"InputIsNullDevice", "read -r answer; print -r -- \"[$answer] $?\"", true,
                "[] 1\n"},
        RunCase{"LoginShell", "[[ -o login ]] && print login", true, "login\n"},
        RunCase{"LastCommandDecides", "false || true", true, ""},
        RunCase{"KilledBySignal", "kill -KILL $$", false, ""},
        RunCase{"TerminatedBySignal", "print before; kill -TERM $$; print after", false,
                "before\n"},
        RunCase{"LineUnchanged", "print -r -- \"$0\" '$HOME' \\\"", true, "/bin/zsh $HOME \"\n"}),
    [](const testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

struct EndCase {
    const char* commandLine;
    int exitStatus;
    int signal;
};

TEST(Shell, TellsHowTheCommandEnded) {
    for (const EndCase& c :
         {EndCase{"true", 0, 0}, EndCase{"exit 3", 3, 0}, EndCase{"kill -KILL $$", -1, SIGKILL},
          EndCase{"kill -TERM $$", -1, SIGTERM}}) {
        SCOPED_TRACE(c.commandLine);
        ShellResult result = shell(c.commandLine);
        EXPECT_EQ(result.exitStatus, c.exitStatus);
        EXPECT_EQ(result.signal, c.signal);
    }
    ShellResult notStarted = shell("true", nullptr, {.program = "/nonexistent/zsh"});
    EXPECT_EQ(notStarted.exitStatus, -1);
    EXPECT_EQ(notStarted.signal, 0);
}

// Whatever terminal the installer has, a command gets none: it leads a session of its own,
// and so a process group of the same number: a stop can end it and all it started without
// touching the caller.
TEST(Shell, RunsTheCommandAsTheLeaderOfASessionOfItsOwnWithoutATerminal) {
    // The fields after the program's name in /proc/PID/stat: state, parent, group, session,
    // terminal.
    ShellResult result = shell("print -r -- $$ ${${(s: :)\"$(</proc/$$/stat)\"}[5,7]}");
    ASSERT_TRUE(result.ok) << result.out;
    std::istringstream fields(result.out);
    long shellPid = 0, group = 0, session = 0, terminal = -1;
    fields >> shellPid >> group >> session >> terminal;
    EXPECT_GT(shellPid, 0) << result.out;
    EXPECT_EQ(group, shellPid) << result.out;
    EXPECT_EQ(session, shellPid) << result.out;
    EXPECT_EQ(terminal, 0) << result.out;
}

class Recorder final : public CommandObserver {
  public:
    void commandStarted(const std::string& commandLine) override {
        seen += "start " + commandLine + "\n";
    }
    void commandOutput(std::string_view bytes) override {
        seen += bytes;
        ++pieces;
    }
    void commandEnded(const ShellResult& result) override {
        seen += "end " + std::to_string(result.exitStatus) + "\n";
    }
    std::string seen;
    int pieces = 0;
};

TEST(Shell, ReportsToItsOwnObserverAsTheCommandRuns) {
    Recorder recorder;
    shell("print one; sleep 0.2; print -n $'two\\xff'; exit 4", &recorder);
    std::thread([] { shell("print elsewhere"); }).join();
    shell("print unobserved");

    // The bytes as written, the ill-formed one included; in two reads at least.
    EXPECT_EQ(recorder.seen,
              "start print one; sleep 0.2; print -n $'two\\xff'; exit 4\none\ntwo\xff"
              "end 4\n");
    EXPECT_GE(recorder.pieces, 2);

    // Through another shell, which is named with its flags.
    Recorder other;
    shell("echo hi", &other, {.program = "/bin/sh", .flags = "-c"});
    EXPECT_EQ(other.seen, "start '/bin/sh' -c 'echo hi'\nhi\nend 0\n");
}

TEST(Shell, InheritsEnvironmentAndWorkingDirectory) {
    fixtures::TempDir folder;
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    setenv("TOVIK_SHELL_TEST_VALUE", "it's inherited", 1);
    ShellResult result = shell("print -r -- \"$TOVIK_SHELL_TEST_VALUE\"; pwd -P");
    unsetenv("TOVIK_SHELL_TEST_VALUE");
    std::filesystem::current_path(previous);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.out,
              "it's inherited\n" + std::filesystem::canonical(folder.path()).string() + "\n");
}

TEST(Shell, SyntaxErrorGivesZshsMessage) {
    ShellResult result = shell("if then");
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.out.find("parse error"), std::string::npos) << result.out;
}

// Every byte reaches the observer (the log and Details); the result keeps only the output's
// end, from a line's start, which is all its readers want.
TEST(Shell, HandsALongOutputWholeToTheObserverAndKeepsItsLastLines) {
    std::string expected;
    for (int i = 1; i <= 9000000; ++i) {
        expected += std::to_string(i);
        expected += '\n';
    }
    ASSERT_GT(expected.size(), std::size_t{64} << 20);
    Recorder recorder;
    ShellResult result = shell("seq 1 9000000", &recorder);

    EXPECT_TRUE(result.ok);
    EXPECT_TRUE(recorder.seen == "start seq 1 9000000\n" + expected + "end 0\n");
    ASSERT_GT(result.out.size(), 1000u);
    EXPECT_LE(result.out.size(), std::size_t{64} << 10);
    EXPECT_TRUE(expected.ends_with(result.out));
    EXPECT_EQ(expected[expected.size() - result.out.size() - 1], '\n');
}

// A stop ends every command still running, each in a session of its own: one that sent its
// own output elsewhere (its output ended long before it does) and one started beside it on
// another thread, as a page opener is. In a child process, as a stop lasts for good.
TEST(Shell, AStopEndsEveryRunningCommandAlsoOnceItsOutputHasEnded) {
    fixtures::TempDir folder;
    const std::string log = folder / "own.log";
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const std::string ownOutput =
            "exec >>" + shellQuote(log) + " 2>&1; print serving; sleep 600";
        std::thread step([&ownOutput] { shell(ownOutput); });
        std::thread opener([] { shell("sleep 600"); });
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const auto stopped = std::chrono::steady_clock::now();
        running_command::stop();
        step.join();
        opener.join();
        _exit(std::chrono::steady_clock::now() - stopped < std::chrono::seconds(2) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "a command outlived the stop by seconds";
    EXPECT_EQ(fixtures::readFile(log), "serving\n");
}

// The shell's end is the command's end: a job it left behind with the output open is neither
// waited for nor stopped, and can go on writing more than a pipe holds once the call is over.
TEST(Shell, EndsWithTheShellWhileABackgroundJobHoldsTheOutput) {
    fixtures::TempDir folder;
    const std::string wrote = folder / "wrote";
    const std::string quoted = shellQuote(wrote);
    ShellResult result =
        shell("(sleep 2; head -c 4000000 /dev/zero && print done >" + quoted + ".part && mv " +
              quoted + ".part " + quoted + "; exec sleep 60) & print $!");
    const bool returnedFirst = !fixtures::exists(wrote);

    ASSERT_TRUE(result.ok) << result.out;
    EXPECT_TRUE(result.outputHeldOpen);
    const pid_t job = std::stoi(result.out);
    EXPECT_TRUE(returnedFirst) << "the call waited for the job";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fixtures::exists(wrote) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(fixtures::readFile(wrote), "done\n") << "the job could not write on";
    EXPECT_EQ(kill(job, 0), 0) << "the job did not live on";
    kill(job, SIGKILL);
}

TEST(Shell, DoesNotWaitForBackgroundJobWithOutputElsewhere) {
    ShellResult result = shell("sleep 60 >/dev/null 2>&1 & print $!");
    ASSERT_TRUE(result.ok);
    pid_t sleeper = std::stoi(result.out);
    // Still running, so shell came back without waiting for it.
    EXPECT_EQ(kill(sleeper, 0), 0);
    kill(sleeper, SIGKILL);
}

// Past its time limit the whole session goes, a shell that ignores SIGTERM and a command that
// sent its output elsewhere included; a command within its limit is left alone.
TEST(Shell, ATimeLimitEndsTheWholeSessionOnceItHasPassed) {
    using namespace std::chrono_literals;
    struct Case {
        const char* name;
        const char* commandLine;
        bool ended;
    };
    const Case cases[] = {
        {"output held", "sleep 30", true},
        {"output elsewhere", "exec >/dev/null 2>&1; sleep 30", true},
        {"SIGTERM ignored, as an interactive shell does", "trap '' TERM; sleep 30; sleep 30", true},
        {"within the limit", "sleep 0.1; print done", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto start = std::chrono::steady_clock::now();
        ShellResult result = shell(c.commandLine, nullptr, {.giveUpAfter = 700ms});
        const auto taken = std::chrono::steady_clock::now() - start;

        EXPECT_LT(taken, 5s);
        EXPECT_EQ(result.signal, c.ended ? SIGKILL : 0);
        EXPECT_EQ(result.ok, !c.ended) << result.out;
    }
}

TEST(Shell, ProgramThatCannotStartIsReportedAsSuch) {
    fixtures::TempDir folder;
    const std::string plainFile = folder / "not-executable";
    const std::string garbage = folder / "no-format";
    std::ofstream(plainFile) << "#!/bin/sh\necho hi\n";
    std::ofstream(garbage) << "\x7f"
                              "ELF garbage";
    chmod(plainFile.c_str(), 0644);
    chmod(garbage.c_str(), 0755);

    for (const std::string& program :
         {std::string("/nonexistent/zsh"), std::string(), plainFile, garbage, folder.path()}) {
        ShellResult result = shell("true", nullptr, {.program = program});
        EXPECT_FALSE(result.ok) << program;
        EXPECT_EQ(result.out, kCouldNotStartShell) << program;
    }
}

TEST(Shell, CommandLineWithNulByteIsNotRunCutShort) {
    const std::string commandLine = std::string("print safe") + '\0' + "; print more";
    ShellResult result = shell(commandLine);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.out, kCouldNotStartShell);
    EXPECT_EQ(shell("true", nullptr, {.program = std::string("/bin/zsh") + '\0'}).out,
              kCouldNotStartShell);
}

// A process started without standard descriptors gets the pipe as 0..2 unless the runner
// moves it out of the way; the child must still see the null device and one stream.
TEST(Shell, WorksWhenTheCallerHasNoStandardDescriptors) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(0);
        close(1);
        close(2);
        ShellResult result = shell("print out; print -u2 err; cat");
        _exit(result.ok && result.out == "out\nerr\n" ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

} // namespace

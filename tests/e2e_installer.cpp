// The whole installer, run as a program in a sandbox: the real zsh, curl and sh, the
// stand-in tool, install script and openers, Qt's offscreen platform, the quit flag on.

#include "app/exit_status.h"
#include "e2e_sandbox.h"
#include "entry/built_in_settings.h"
#include "fixtures/https_server.h"
#include "fixtures/process.h"
#include "platform/files.h"
#include "setup/install_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>

#include <map>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

struct InstallerRun {
    int status = -1;
    std::string out;
    Calls calls; // each call as "program|argument|..."
};

// The command is a plain list of words, so a test can put a launcher such as env or unshare before
// it or arguments after it. The extra map holds environment settings for the installer.
std::vector<std::string> installerCommand(const e2e::Sandbox& sandbox,
                                          const std::map<std::string, std::string>& extra) {
    return sandbox.command(TOVIK_INSTALLER_PATH, extra);
}

// Reads the calls the sandbox holds at this moment, so it belongs after the process has ended.
// Taking the result as an argument lets tests that build their own command line share this with
// runInstaller.
InstallerRun collect(const e2e::Sandbox& sandbox, const fixtures::ProcessResult& result) {
    InstallerRun run{result.status, result.out, {}};
    for (const std::vector<std::string>& call : sandbox.calls()) {
        std::string joined;
        // The bar goes before every word but the first: tovik, agent, up and --at-login become
        // "tovik|agent|up|--at-login". An argument that itself held a bar would read as two.
        for (const std::string& part : call)
            joined += (joined.empty() ? "" : "|") + part;
        run.calls.push_back(joined);
    }
    return run;
}

// Runs the installer to its end and only then collects the calls, so the list is complete.
InstallerRun runInstaller(const e2e::Sandbox& sandbox,
                          const std::map<std::string, std::string>& extra = {}) {
    return collect(sandbox, fixtures::runProcess(installerCommand(sandbox, extra)));
}

// Finds the pair file by its ending alone, since the tests do not fix its name. A Desktop folder
// that cannot be listed counts as an empty one. The first match is taken, so the answer is only
// definite while there is at most one such file.
std::string desktopPairFile(const e2e::Sandbox& sandbox) {
    for (const std::string& name :
         platform::listFolder(sandbox.home + "/Desktop").value_or(std::vector<std::string>{}))
        if (name.ends_with(".tovikpair"))
            return sandbox.home + "/Desktop/" + name;
    // An empty path means no pair file. Callers that need one have to check for it.
    return {};
}

// GoogleTest makes a new fixture object for every test, so each one starts with a sandbox of its
// own, and nothing installed by one test is found by the next.
class InstallerProgram : public testing::Test {
  protected:
    // The sandbox is already built when SetUp runs. A failed assertion here keeps the test body
    // from running at all, so a sandbox with a problem is reported as that and not as a failing
    // installer.
    void SetUp() override { ASSERT_EQ(sandbox.problem(), ""); }
    e2e::Sandbox sandbox;
    // Where the install script is told to put the tool. It is built from the sandbox's home, so it
    // has to stay declared after the sandbox: members are initialised in the order they are
    // declared.
    std::string homeTool = sandbox.home + "/.tovik/bin/tovik";
};

TEST_F(InstallerProgram, InstallsFromNothingAndDoesEveryStep) {
    InstallerRun run = runInstaller(sandbox);

    EXPECT_EQ(run.status, 0) << run.out;
    // Looked up after the run, because the run creates it. The assertion below stops the test when
    // it is missing, as the last expected call is built from this path.
    std::string pairFile = desktopPairFile(sandbox);
    ASSERT_NE(pairFile, "");
    // The whole list is compared, so a step that is missing, repeated, out of order or called with
    // other arguments fails the test.
    EXPECT_EQ(run.calls, (Calls{
                             "install.sh|" + homeTool,
                             "tovik|agent|up|--at-login",
                             "tovik|agent|track|enable",
                             "tovik|agent|pair|--file",
                             "gtk-launch|" + builtInSettings().storeApp + "|" + pairFile,
                         }));
}

// Some launchers start programs with SIGCHLD ignored, and that passes on across exec: the
// installer must still read its commands' statuses.
TEST_F(InstallerProgram, DoesEveryStepWhenStartedWithChildSignalsIgnored) {
    const std::vector<std::string> ignoring = {"env", "--ignore-signal=CHLD"};
    // First the launcher is tested on grep, which reads the signal mask of its own process.
    // Without this check the test would also pass where env had changed nothing.
    std::vector<std::string> probe = ignoring;
    probe.insert(probe.end(), {"grep", "^SigIgn:", "/proc/self/status"});
    fixtures::ProcessResult seen = fixtures::runProcess(probe);
    ASSERT_EQ(seen.status, 0) << seen.out;
    // SigIgn is a hexadecimal mask in which signal n has bit n - 1. Where SIGCHLD is 17, a value
    // of 0000000000010000 has bit 16 set, which is 1 << 16. The conversion skips the blank after
    // the colon.
    const auto ignored = std::stoull(seen.out.substr(seen.out.find(':') + 1), nullptr, 16);
    ASSERT_TRUE(ignored & (1ULL << (SIGCHLD - 1))) << "env did not leave SIGCHLD ignored";

    std::vector<std::string> argv = ignoring;
    for (const std::string& word : installerCommand(sandbox, {}))
        argv.push_back(word);
    // With SIGCHLD ignored, Linux discards the statuses of ended children and waiting for them
    // fails with ECHILD. An installer that kept the inherited setting could not tell a step that
    // succeeded from one that failed.
    InstallerRun run = collect(sandbox, fixtures::runProcess(argv));

    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.calls.size(), 5u) << run.out;
    EXPECT_TRUE(fixtures::exists(homeTool));
}

TEST_F(InstallerProgram, UsesAToolAlreadyInTheHomeDirectory) {
    sandbox.placeTool(sandbox.home + "/.local/bin/tovik");
    InstallerRun run = runInstaller(sandbox);

    EXPECT_EQ(run.status, 0) << run.out;
    ASSERT_FALSE(run.calls.empty());
    // The first call is already the agent's start, so the install script was not run. The check
    // below shows that no second copy of the tool was put in its usual place either.
    EXPECT_EQ(run.calls.front(), "tovik|agent|up|--at-login");
    EXPECT_FALSE(fixtures::exists(homeTool));
}

// /usr/local/bin is never written: a private mount namespace lays a sandbox folder over it
// for the installer alone.
TEST_F(InstallerProgram, UsesAToolAlreadyInASystemWideLocation) {
    // The blanks in the folder's name are covered by the quotes around $0 in the mount command
    // below.
    std::string folder = sandbox.base + "/usr local bin";
    sandbox.placeTool(folder + "/tovik");
    // Making a mount namespace needs rights that not every machine or container grants. It is
    // tried with a harmless command first, so that a refusal skips the test instead of failing it.
    if (fixtures::runProcess({"unshare", "--mount", "--propagation", "private", "true"}).status !=
        0)
        GTEST_SKIP() << "no private mount namespace here";

    // After sh -c and its script, the next word becomes $0, here the folder to mount, and the rest
    // become "$@", the installer's command. The && keeps the installer from running without the
    // mount, and exec puts it in the shell's place, so the status read is its own. Private
    // propagation keeps the mount from spreading out of the namespace.
    std::vector<std::string> argv = {"unshare",
                                     "--mount",
                                     "--propagation",
                                     "private",
                                     "sh",
                                     "-c",
                                     "mount --bind \"$0\" /usr/local/bin && exec \"$@\"",
                                     folder};
    for (const std::string& word : installerCommand(sandbox, {}))
        argv.push_back(word);
    InstallerRun run = collect(sandbox, fixtures::runProcess(argv));

    EXPECT_EQ(run.status, 0) << run.out;
    ASSERT_FALSE(run.calls.empty());
    EXPECT_EQ(run.calls.front(), "tovik|agent|up|--at-login");
    EXPECT_FALSE(fixtures::exists(homeTool));
}

TEST_F(InstallerProgram, FreshInstallIgnoresAToolOnTheSearchPath) {
    sandbox.placeTool(sandbox.extraPath + "/tovik");
    // With only the first step wanted, a tool that is found leaves nothing to call, so an empty
    // list shows that the look-up succeeded.
    InstallerRun found = runInstaller(sandbox, {{"TOVIK_INSTALL_ONLY", "1"}});
    EXPECT_EQ(found.status, 0) << found.out;
    EXPECT_EQ(found.calls, Calls{}) << "the look-up should have found the tool on PATH";

    // The same sandbox again, with the tool still on the search path: only the fresh flag differs.
    // The run before recorded no call, so the single one expected here has to come from this run.
    InstallerRun fresh =
        runInstaller(sandbox, {{"TOVIK_INSTALL_ONLY", "1"}, {"TOVIK_INSTALL_FRESH", "1"}});
    EXPECT_EQ(fresh.status, 0) << fresh.out;
    EXPECT_EQ(fresh.calls, Calls{"install.sh|" + homeTool});
}

// The host the user knows the install address by: what the notes name.
std::string installHost() {
    // Cuts off the scheme by its length, so the built-in address has to begin with it. What is
    // left is cut at the path, query or fragment and then at the port: "host:8443/a?b" becomes
    // "host:8443" and then "host". When a mark is absent, find gives npos and substr keeps
    // everything.
    std::string host = builtInSettings().scriptURL.substr(std::string("https://").size());
    host = host.substr(0, host.find_first_of("/?#"));
    return host.substr(0, host.find(':'));
}

// A script other than the one built in, or a network's sign-in page in its place: never run,
// and said in plain words, with the way on that helps (the command for Terminal would fetch
// the same). Both digests stay in the log.
TEST_F(InstallerProgram, NeverRunsAnotherScriptAndSaysWhyPlainly) {
    const std::string& served = sandbox.servedScript;
    // Read before the loop, since each case overwrites the served file and the first one builds on
    // the original text.
    const std::string original = fixtures::readFile(served);
    struct Case {
        const char* name;
        std::string content;
        std::string note;
        std::string finalLine;
    };
    // The first case is still a working shell script and differs only by an added comment line, so
    // nothing but its digest gives it away. The second is HTML, which gets a note and a last line
    // of its own.
    const std::vector<Case> cases = {
        {"updated or changed", original + "\n# changed\n",
         "The install script from " + installHost() +
             " is not the one this installer was made for: either it has been updated since, "
             "and a new installer is needed, or something on the way changed it.",
         "Not finished. Get a new installer where you got this one."},
        {"sign-in page", "<!DOCTYPE html>\n<html><body>Sign in to the Wi-Fi</body></html>\n",
         "The network answered with a web page, such as a sign-in page, instead of the "
         "install script from " +
             installHost() + ".",
         "Not finished. Once the network lets the script through, try again."},
    };
    // Both cases share one sandbox. That works because neither may install anything: the calls
    // stay empty and the tool stays absent, so the second case starts as the first did.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::writeFile(served, c.content);
        // No display: the lines on standard output.
        InstallerRun run = runInstaller(sandbox, {{"QT_QPA_PLATFORM", ""}});

        EXPECT_EQ(run.status, 1) << run.out;
        EXPECT_EQ(run.calls, Calls{});
        EXPECT_FALSE(fixtures::exists(homeTool));
        // One search covers the step's line, the final line and the start of the log's line, so
        // nothing may stand between them.
        EXPECT_NE(run.out.find("\u2717  Get the tovik command line \u2014 " + c.note + "\n" +
                               c.finalLine + "\nLog: "),
                  std::string::npos)
            << run.out;
        EXPECT_EQ(run.out.find("To finish by hand"), std::string::npos) << run.out;
        const std::string log =
            fixtures::readFile(sandbox.home + "/.local/state/tovik-installer/install.log");
        // The digest is taken from the file as this case serves it. It differs from case to case,
        // so a line logged for the other case cannot satisfy the check.
        EXPECT_NE(log.find("SHA-256 is " + fixtures::sha256Of(served) + ", not " +
                           builtInSettings().scriptDigest),
                  std::string::npos)
            << log;
    }
}

// Without a display, after Done and before the log's path: where the tool is and the line that
// makes a new Terminal window find it, alone on its line, when that window's shell would not
// find it; nothing when it would. The question goes to the log with the run's commands.
TEST_F(InstallerProgram, AfterDoneSaysWhatMakesANewTerminalFindTheToolWhenItWouldNot) {
    // The $HOME and $PATH in it stay as they are here. The shell that reads the startup file fills
    // them in.
    const std::string line = "export PATH=\"$HOME/.tovik/bin:$PATH\"";
    const std::string where =
        "tovik is in ~/.tovik/bin, where a new Terminal window does not look for it";
    struct Case {
        const char* name;
        std::string shell;
        std::string bashrc;
        std::string zshrc;
        std::string said;
    };
    // The first three leave both startup files without the line: zsh and bash are each told their
    // own file, while for any other shell no file is named. The last two put the line in the file
    // that shell reads, so nothing is to be said.
    const Case cases[] = {
        {"zsh", "/bin/zsh", "", "",
         where + ". Add this line to ~/.zshrc, then open a new window:\n" + line + "\n"},
        {"bash", "/bin/bash", "", "",
         where + ". Add this line to ~/.bashrc, then open a new window:\n" + line + "\n"},
        {"another shell", "/bin/dash", "", "",
         where + ": add that folder to your shell's search path, then open a new window.\n"},
        {"zsh finds it", "/bin/zsh", "", line, ""},
        {"bash finds it", "/bin/bash", line, "", ""},
    };
    // With the tool in its usual place the step reports it as already here, even with the fresh
    // flag set, so no case has to run the install script.
    sandbox.placeTool(homeTool);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both files are written anew for every case, if only with an empty line, so that a line
        // from one case does not help the shell of the next.
        fixtures::writeFile(sandbox.home + "/.bashrc", c.bashrc + "\n");
        fixtures::writeFile(sandbox.home + "/.zshrc", c.zshrc + "\n");
        InstallerRun run = runInstaller(sandbox, {{"QT_QPA_PLATFORM", ""},
                                                  {"SHELL", c.shell},
                                                  {"TOVIK_INSTALL_ONLY", "1"},
                                                  {"TOVIK_INSTALL_FRESH", "1"}});

        EXPECT_EQ(run.status, 0) << run.out;
        const std::string logPath = sandbox.home + "/.local/state/tovik-installer/install.log";
        // The output is compared as a whole, so any extra line fails. Where the shell finds the
        // tool, "Done." is followed directly by the log's line.
        EXPECT_EQ(run.out, "\u2713  Get the tovik command line \u2014 already here: " + homeTool +
                               "\nDone.\n" + c.said + "Log: " + logPath + "\n");
        const std::string log = sandbox.log();
        // The heading marks where the question after the run begins. Searching for the command
        // from there on keeps an earlier mention in the log from counting.
        const std::size_t asked =
            log.find("== Get the tovik command line, once every step is done\n");
        ASSERT_NE(asked, std::string::npos) << log;
        EXPECT_NE(log.find("command -v tovik", asked), std::string::npos) << log;
    }
}

// A download that fails on the way says what failed and what to check first, on standard
// output as in the window; the command for Terminal stays where a Terminal may fare better,
// and goes where it would fetch the same missing address. The script never runs.
TEST_F(InstallerProgram, AFailedDownloadSaysWhatFailedAndWhatToCheck) {
    fixtures::RefusingProxy signIn{407};
    ASSERT_TRUE(signIn.running()) << signIn.problem();
    // The message names the proxy by host and port only, so the scheme is cut off its address.
    const std::string proxy = signIn.address().substr(std::string("http://").size());
    struct Case {
        const char* name;
        std::map<std::string, std::string> environment;
        bool scriptServed;
        std::string lines;
    };
    // Behind the proxy the command for a shell is still offered, as a shell may know how to sign
    // in. For the missing script the log's line follows the advice directly, which shows that no
    // command is offered.
    const std::vector<Case> cases = {
        {"a proxy that wants a sign-in",
         {{"https_proxy", signIn.address()}},
         true,
         "\u2717  Get the tovik command line \u2014 The proxy " + proxy +
             " (from https_proxy) asks for a sign-in (HTTP 407), which this installer cannot "
             "give.\nNot finished. Check the proxy settings, then try again.\nOr, in a shell "
             "that knows the proxy, run:\n" +
             builtInSettings().terminalCommand() + "\nLog: "},
        {"no script at the address",
         {},
         false,
         "\u2717  Get the tovik command line \u2014 The install script is no longer at " +
             installHost() +
             " (HTTP 404): this installer is out of date.\nNot finished. Get a new installer "
             "where you got this one.\nLog: "},
    };
    // Kept in memory because the second case deletes the file.
    const std::string served = fixtures::readFile(sandbox.servedScript);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case sets the served file to the state it needs, whatever the case before left, so
        // their order does not matter.
        if (c.scriptServed)
            fixtures::writeFile(sandbox.servedScript, served);
        else
            std::remove(sandbox.servedScript.c_str());
        std::map<std::string, std::string> environment = c.environment;
        environment["QT_QPA_PLATFORM"] = "";

        InstallerRun run = runInstaller(sandbox, environment);

        EXPECT_EQ(run.status, 1) << run.out;
        EXPECT_EQ(run.calls, Calls{});
        EXPECT_NE(run.out.find(c.lines), std::string::npos) << run.out;
    }
    // The last case has removed the script, so it is put back as the test found it.
    fixtures::writeFile(sandbox.servedScript, served);
}

struct Outcome {
    const char* name;
    std::map<std::string, std::string> flags;
    int status;
    Calls calls; // after the install; "FILE" stands for the pair file's path
};

// GoogleTest finds this by the parameter's type and uses it to print the case by its name.
void PrintTo(const Outcome& outcome, std::ostream* os) {
    *os << outcome.name;
}

// The parameter comes from WithParamInterface, since InstallerProgram is already a testing::Test
// and TestWithParam would bring in a second one.
class InstallerOutcomes : public InstallerProgram, public testing::WithParamInterface<Outcome> {};

TEST_P(InstallerOutcomes, StopOrGoOnAsEachStepEnds) {
    const Outcome& outcome = GetParam();
    InstallerRun run = runInstaller(sandbox, outcome.flags);

    EXPECT_EQ(run.status, outcome.status) << run.out;
    // Stops here on an empty list, as both front() and begin() + 1 below need at least one call.
    ASSERT_FALSE(run.calls.empty());
    EXPECT_EQ(run.calls.front(), "install.sh|" + homeTool);
    Calls expected;
    // Taken by value, because the placeholder is replaced in the copy while the parameter stays
    // constant.
    for (std::string call : outcome.calls) {
        // The path is known only after the run, so the four letters of FILE are swapped for it
        // here. A call without the placeholder is compared as written.
        if (size_t at = call.find("FILE"); at != std::string::npos)
            call.replace(at, 4, desktopPairFile(sandbox));
        expected.push_back(call);
    }
    EXPECT_EQ(Calls(run.calls.begin() + 1, run.calls.end()), expected);
}

// The calls in the order a full run makes them. They are constants so that each case below reads
// as the list of steps it got through.
const std::string up = "tovik|agent|up|--at-login";
const std::string track = "tovik|agent|track|enable";
const std::string pair = "tovik|agent|pair|--file";
const std::string withApp = "gtk-launch|" + builtInSettings().storeApp + "|FILE";
const std::string withDefault = "xdg-open|FILE";

// A failing agent ends the run before anything else is called, while a failing track step neither
// stops it nor changes the status. A pair command that reports success but writes no file counts
// as failed, and no opener is tried. When the app cannot be started the default opener gets the
// same file, and only both failing gives status 1. The only-first-step flag works with the value
// 1: with "true" all the steps run.
INSTANTIATE_TEST_SUITE_P(
    Cases, InstallerOutcomes,
    testing::Values(
        Outcome{"AgentFails", {{"TOVIK_STANDIN_FAIL_UP", "1"}}, 1, {up}},
        Outcome{"HooksFail", {{"TOVIK_STANDIN_FAIL_TRACK", "1"}}, 0, {up, track, pair, withApp}},
        Outcome{"PairWritesNoFile", {{"TOVIK_STANDIN_PAIR_NO_FILE", "1"}}, 1, {up, track, pair}},
        Outcome{"PairFails", {{"TOVIK_STANDIN_FAIL_PAIR", "1"}}, 1, {up, track, pair}},
        Outcome{"AppMissing",
                {{"TOVIK_STANDIN_FAIL_APP", "1"}},
                0,
                {up, track, pair, withApp, withDefault}},
        Outcome{"NoOpenerWorks",
                {{"TOVIK_STANDIN_FAIL_APP", "1"}, {"TOVIK_STANDIN_FAIL_DEFAULT", "1"}},
                1,
                {up, track, pair, withApp, withDefault}},
        Outcome{"OnlyTheFirstStep", {{"TOVIK_INSTALL_ONLY", "1"}}, 0, {}},
        Outcome{"OnlyFlagOtherThanOne",
                {{"TOVIK_INSTALL_ONLY", "true"}},
                0,
                {up, track, pair, withApp}}),
    [](const testing::TestParamInfo<Outcome>& info) { return std::string(info.param.name); });

// Whatever the command line holds, nothing runs: no step, no request to the server, no
// window; --help and --version answer on standard output, anything else on standard error.
struct ArgumentCase {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    const char* output; // what standard output and error hold, together
};

void PrintTo(const ArgumentCase& value, std::ostream* os) {
    *os << value.name;
}

class InstallerArguments : public InstallerProgram,
                           public testing::WithParamInterface<ArgumentCase> {};

TEST_P(InstallerArguments, AnswerWithoutRunningAnything) {
    const ArgumentCase& arguments = GetParam();
    std::vector<std::string> argv = installerCommand(sandbox, {});
    // They go at the very end, after the installer's path, so the installer itself gets them and
    // not whatever starts it.
    argv.insert(argv.end(), arguments.arguments.begin(), arguments.arguments.end());
    InstallerRun run = collect(sandbox, fixtures::runProcess(argv));

    EXPECT_EQ(run.status, arguments.status) << run.out;
    // "HELP" marks the cases that check the help text piece by piece instead of as a whole. The
    // conversion to a string makes this compare the text and not two pointers.
    if (std::string(arguments.output) == "HELP") {
        EXPECT_TRUE(run.out.starts_with("Usage: tovik-installer [--help | --version]\n"))
            << run.out;
        for (const char* text :
             {"--version", "TOVIK_INSTALL_ONLY", "TOVIK_INSTALL_FRESH", "TOVIK_INSTALL_QUIT",
              "~/.local/state/tovik-installer/install.log"})
            EXPECT_NE(run.out.find(text), std::string::npos) << text << " missing:\n" << run.out;
        // Every status the program defines has to have its row in the help: two blanks, the
        // number, two blanks, the meaning. A status added to the table is checked without a change
        // here.
        for (const exit_status::Meaning& meaning : exit_status::meanings)
            EXPECT_NE(
                run.out.find("  " + std::to_string(meaning.status) + "  " + meaning.text + "\n"),
                std::string::npos)
                << meaning.text;
    } else {
        EXPECT_EQ(run.out, arguments.output);
    }
    EXPECT_EQ(run.calls, Calls{});
    EXPECT_EQ(sandbox.requests(), "");
    // These two files are what the home holds when nothing has run. A log would show up as well,
    // since its path begins with a folder in the home. Sorting makes the check independent of the
    // order the folder is listed in.
    std::vector<std::string> inHome = platform::listFolder(sandbox.home).value_or(Calls{});
    std::sort(inHome.begin(), inHome.end());
    EXPECT_EQ(inHome, (Calls{".curlrc", ".zprofile"})) << "the home was touched";
}

// Help wins over version even when it comes second, and an unknown argument wins over help. An
// empty argument is refused like any other unknown one and not passed over.
INSTANTIATE_TEST_SUITE_P(
    Cases, InstallerArguments,
    testing::Values(
        ArgumentCase{"Help", {"--help"}, 0, "HELP"}, ArgumentCase{"H", {"-h"}, 0, "HELP"},
        ArgumentCase{"HelpBeforeVersion", {"--version", "--help"}, 0, "HELP"},
        ArgumentCase{"Version", {"--version"}, 0, "tovik-installer " TOVIK_PROJECT_VERSION "\n"},
        ArgumentCase{"Unknown",
                     {"--bogus"},
                     exit_status::notStarted,
                     "tovik-installer: unknown argument '--bogus'; see tovik-installer --help\n"},
        ArgumentCase{"UnknownAfterHelp",
                     {"--help", "now"},
                     exit_status::notStarted,
                     "tovik-installer: unknown argument 'now'; see tovik-installer --help\n"},
        ArgumentCase{"Empty",
                     {""},
                     exit_status::notStarted,
                     "tovik-installer: unknown argument ''; see tovik-installer --help\n"}),
    [](const testing::TestParamInfo<ArgumentCase>& info) { return std::string(info.param.name); });

// Two copies started at once in the same home: the install script is fetched and run once,
// one copy runs every step and the other says it is already running.
TEST_F(InstallerProgram, TwoCopiesAtOnceInstallOnce) {
    const std::vector<std::string> argv = installerCommand(sandbox, {{"QT_QPA_PLATFORM", ""}});
    // Both are started before either is waited for, so that they overlap.
    fixtures::ChildProcess first(fixtures::Command{argv, {}, fixtures::Output::Together});
    fixtures::ChildProcess second(fixtures::Command{argv, {}, fixtures::Output::Together});
    const int statuses[] = {first.finish(), second.finish()};
    const std::string outputs = first.out() + second.out();

    // Either copy may get ahead, so the smaller and the larger status are checked instead of the
    // first and the second. This relies on allDone being the lower number of the two.
    EXPECT_EQ(std::min(statuses[0], statuses[1]), exit_status::allDone) << outputs;
    EXPECT_EQ(std::max(statuses[0], statuses[1]), exit_status::alreadyRunning) << outputs;
    EXPECT_NE(outputs.find("tovik-installer: a copy is already running (process "),
              std::string::npos)
        << outputs;
    const std::string requests = sandbox.requests();
    ASSERT_NE(requests.find("GET "), std::string::npos) << "the script was never fetched";
    // The first and the last GET stand at the same place only when there is exactly one. The
    // assertion above rules out that both searches found nothing.
    EXPECT_EQ(requests.find("GET "), requests.rfind("GET ")) << requests;
    // Only the calls are wanted, so the process result is left empty. The sandbox's record covers
    // both copies, and five calls are what one full run makes.
    InstallerRun run = collect(sandbox, {});
    EXPECT_EQ(run.calls.size(), 5u) << outputs;
}

} // namespace

// Tools that behave the way real ones do rather than politely, through the whole installer in
// a sandbox: one table, each row a misbehaviour, the view it is tried in, how the installer
// is started, and what must hold once the run is over.

#include "app/exit_status.h"
#include "e2e_sandbox.h"
#include "fixtures/process.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using fixtures::milliseconds;

enum class View { Headless, Window };
// Started from a pipe, as a menu or a script would, or from a terminal (a pseudo-terminal
// made by script(1)).
enum class From { Pipe, Terminal };

// A run that hangs is ended here and counts as failed.
constexpr milliseconds kRunLimit{60000};

struct InstallerRun {
    View view;
    // The exit status, or -1 when the installer had not ended within the limit.
    int status = -1;
    std::string out;
};

struct Misbehaviour {
    const char* name;
    View view;
    From from;
    // Sets the sandbox up and returns the installer's settings (environment variables).
    std::function<std::map<std::string, std::string>(const e2e::Sandbox&)> arrange;
    int status;
    // What must hold once the installer has ended, besides its status.
    std::function<void(const e2e::Sandbox&, const InstallerRun&)> check;
};

void PrintTo(const Misbehaviour& row, std::ostream* os) {
    *os << row.name;
}

InstallerRun runInstaller(const e2e::Sandbox& sandbox, const Misbehaviour& row) {
    std::map<std::string, std::string> settings = row.arrange(sandbox);
    if (row.view == View::Headless)
        settings["QT_QPA_PLATFORM"] = "";
    std::vector<std::string> argv = sandbox.command(TOVIK_INSTALLER_PATH, settings);
    if (row.from == From::Terminal)
        argv = e2e::onATerminal(argv);
    fixtures::ChildProcess installer(fixtures::Command{argv, {}, fixtures::Output::Together});
    const std::optional<int> status = installer.waitForExit(kRunLimit);
    if (!status) {
        installer.killNow();
        return {row.view, -1, installer.out()};
    }
    installer.finish();
    return {row.view, fixtures::statusOf(*status), installer.out()};
}

pid_t pidIn(const std::string& path) {
    const std::string text = fixtures::readFile(path);
    return text.empty() ? 0 : static_cast<pid_t>(std::stol(text));
}

bool holds(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The agent's file of the sandbox.
std::string agentPidFile(const e2e::Sandbox& sandbox) {
    return sandbox.base + "/agent.pid";
}

std::string askerPidFile(const e2e::Sandbox& sandbox) {
    return sandbox.base + "/asker.pid";
}

// `tovik agent up` leaves an agent behind that keeps the step's output open and writes to it
// every half second: the step ends with the shell, the run goes on, and the agent lives on,
// also well after the installer has ended.
const Misbehaviour agentKeepsTheOutputOpen = {
    "AgentKeepsTheOutputOpen",
    View::Headless,
    From::Pipe,
    [](const e2e::Sandbox& sandbox) {
        return std::map<std::string, std::string>{
            {"TOVIK_STANDIN_AGENT_PID", agentPidFile(sandbox)}};
    },
    exit_status::allDone,
    [](const e2e::Sandbox& sandbox, const InstallerRun&) {
        EXPECT_EQ(sandbox.calls().size(), 5u) << "the run did not go on";
        EXPECT_TRUE(holds(sandbox.log(), "\n-- a process it started still held its output"))
            << sandbox.log();
        const pid_t agent = pidIn(agentPidFile(sandbox));
        ASSERT_GT(agent, 0);
        EXPECT_TRUE(fixtures::alive(agent)) << "the agent did not outlive its step";
        std::this_thread::sleep_for(milliseconds(10000));
        EXPECT_TRUE(fixtures::alive(agent)) << "the agent died after the installer ended";
        // The agent and whatever it runs at the moment.
        const pid_t group = getpgid(agent);
        kill(group > 1 ? -group : agent, SIGKILL);
    }};

// `tovik agent up` asks for an answer on /dev/tty, the installer having been started from a
// terminal: the step fails at once with the asker's own message, and nothing is left stopped.
const Misbehaviour commandAsksTheTerminal = {
    "CommandAsksTheTerminal",
    View::Headless,
    From::Terminal,
    [](const e2e::Sandbox& sandbox) {
        return std::map<std::string, std::string>{{"TOVIK_STANDIN_TTY_PID", askerPidFile(sandbox)}};
    },
    exit_status::notFinished,
    [](const e2e::Sandbox& sandbox, const InstallerRun& run) {
        const std::string message = "/dev/tty: No such device or address";
        EXPECT_TRUE(holds(sandbox.log(), message)) << sandbox.log();
        if (run.view == View::Headless) {
            EXPECT_TRUE(holds(run.out, message)) << "not in the step's note:\n" << run.out;
        }
        const pid_t asker = pidIn(askerPidFile(sandbox));
        ASSERT_GT(asker, 0);
        EXPECT_FALSE(fixtures::alive(asker)) << "the command asking the terminal is left over";
        if (asker > 0 && fixtures::alive(asker))
            kill(asker, SIGKILL);
    }};

Misbehaviour inWindow(Misbehaviour row, const char* name) {
    row.name = name;
    row.view = View::Window;
    return row;
}

class MisbehavingTools : public testing::TestWithParam<Misbehaviour> {
  protected:
    void SetUp() override { ASSERT_EQ(sandbox.problem(), ""); }
    e2e::Sandbox sandbox;
};

TEST_P(MisbehavingTools, TheRunEndsAsItShouldAndLeavesNothingBroken) {
    const Misbehaviour& row = GetParam();
    const InstallerRun run = runInstaller(sandbox, row);
    EXPECT_EQ(run.status, row.status) << (run.status < 0 ? "still running\n" : "") << run.out;
    row.check(sandbox, run);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, MisbehavingTools,
    testing::Values(agentKeepsTheOutputOpen,
                    inWindow(agentKeepsTheOutputOpen, "AgentKeepsTheOutputOpenInWindow"),
                    commandAsksTheTerminal,
                    inWindow(commandAsksTheTerminal, "CommandAsksTheTerminalInWindow")),
    [](const testing::TestParamInfo<Misbehaviour>& info) { return std::string(info.param.name); });

} // namespace

// The setup steps run in this process, one action at a time, in the sandbox: the real zsh,
// curl and sh, the stand-in tool, install script and openers.
#include "e2e_sandbox.h"
#include "entry/built_in_settings.h"
#include "fixtures/environment.h"
#include "setup/install_settings.h"
#include "setup/steps.h"
#include "setup_home.h"
#include "text/shown_text.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using fixtures::ScopedVariable;
using platform::Moment;
using Calls = std::vector<std::vector<std::string>>;

enum { GetTool, StartAgent, EnableHooks, Pair };

StepOutcome run(const Step& step) {
    Effects real;
    return step.run(real);
}

// The real world but for the clock, which stands where the test sets it and notes, among the
// commands run, when it was read.
class SetClock final : public Effects {
  public:
    explicit SetClock(Moment at) : at_(at) {}
    Moment now() override {
        said.push_back("clock");
        return at_;
    }
    ShellResult shell(const std::string& commandLine) override {
        said.push_back(commandLine);
        return Effects::shell(commandLine);
    }

    std::vector<std::string> said;

  private:
    Moment at_;
};

class SetupSteps : public testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(sandbox.problem(), ""); }

    // The sandbox's environment in this process, and the test's own settings.
    void enter(std::map<std::string, std::string> extra = {}) {
        for (const std::string& assignment : sandbox.environment(extra)) {
            std::size_t equals = assignment.find('=');
            environment.emplace_back(assignment.substr(0, equals).c_str(),
                                     assignment.substr(equals + 1));
        }
        environment.emplace_back("ZDOTDIR", std::nullopt);
        environment.emplace_back("CURL_HOME", std::nullopt);
        environment.emplace_back("XDG_CONFIG_HOME", std::nullopt);
    }

    // The settings the program is built with, the tool looked for in the home only.
    static InstallSettings homeOnly() {
        InstallSettings settings = builtInSettings();
        settings.freshInstall = true;
        return settings;
    }

    std::string localTool() const { return sandbox.home + "/.local/bin/tovik"; }
    std::string desktop() const { return sandbox.home + "/Desktop"; }

    std::string placePairFile(const std::string& name, Moment modified) const {
        const std::string path = desktop() + "/" + name;
        fixtures::writeFile(path, "pair");
        testhome::setModificationTime(path, modified);
        return path;
    }

    e2e::Sandbox sandbox;
    std::deque<ScopedVariable> environment;
};

// Each list has its own tool path.
TEST_F(SetupSteps, TwoListsShareNothing) {
    enter({{"TOVIK_STANDIN_PAIR_NO_FILE", "1"}});
    sandbox.placeTool(localTool());
    const std::vector<Step> first = steps(homeOnly());
    const std::vector<Step> second = steps(homeOnly());

    EXPECT_EQ(run(first[GetTool]).note, "already here: " + localTool());
    StepOutcome unset = run(second[StartAgent]);
    EXPECT_FALSE(unset.ok) << "the second list's tool path was filled by the first list";
    EXPECT_EQ(sandbox.calls(), Calls{});
}

// A pair file counts from two seconds before the pair command of this attempt to two seconds
// after the clock is read again once it has ended, whenever the list was made; when none
// counts, the note is the pair command's own last line.
TEST_F(SetupSteps, PairFilesCountFromTwoSecondsBeforeThePairCommandToTwoAfterIt) {
    enter({{"TOVIK_STANDIN_PAIR_NO_FILE", "1"}});
    sandbox.placeTool(localTool());
    const std::vector<Step> list = steps(homeOnly());
    ASSERT_TRUE(run(list[GetTool]).ok);
    // An hour after the list was made, by the attempt's own clock.
    const Moment attempt = platform::now() + 1h;
    struct Case {
        std::chrono::milliseconds beforeCommand;
        bool found;
    };
    for (const Case& c :
         {Case{1800ms, true}, Case{2100ms, false}, Case{-1800ms, true}, Case{-2100ms, false}}) {
        SCOPED_TRACE(c.beforeCommand.count());
        std::filesystem::remove_all(desktop());
        placePairFile("p.tovikpair", attempt - c.beforeCommand);

        SetClock clock(attempt);
        StepOutcome paired = list[Pair].run(clock);
        EXPECT_EQ(paired.ok, c.found) << paired.note;
        EXPECT_EQ(paired.note, c.found
                                   ? "the Tovik app asks you to confirm"
                                   : "paired, but no file written (TOVIK_STANDIN_PAIR_NO_FILE)");
        ASSERT_GE(clock.said.size(), 3u);
        EXPECT_EQ(clock.said[0], "clock") << "read before the pair command, not after";
        EXPECT_TRUE(clock.said[1].ends_with(" agent pair --file")) << clock.said[1];
        EXPECT_EQ(clock.said[2], "clock") << "read again once the pair command has ended";
    }
}

// Neither an entry dated far ahead (a clock set wrong, a Desktop synced from elsewhere) nor a
// FIFO with the ending is taken for the pair file that the tool has just written.
TEST_F(SetupSteps, ThePairFileJustWrittenWinsOverOneFromTheFutureAndAFifo) {
    enter();
    sandbox.placeTool(localTool());
    const std::vector<Step> list = steps(homeOnly());
    ASSERT_TRUE(run(list[GetTool]).ok);
    const Moment in2100 = Moment(std::chrono::sys_days(std::chrono::year(2100) / 1 / 1));
    placePairFile("future.tovikpair", in2100);
    const std::string fifo = desktop() + "/zz.tovikpair";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

    EXPECT_TRUE(run(list[Pair]).ok);
    const Calls calls = sandbox.calls();
    ASSERT_FALSE(calls.empty());
    const std::string opened = calls.back().back();
    EXPECT_TRUE(opened.starts_with(desktop() + "/pair-") && opened.ends_with(".tovikpair"))
        << opened;
}

// The first attempt writes a pair file and fails; the second writes another: that one opens.
TEST_F(SetupSteps, TryingAgainOpensThePairFileThatAttemptWrote) {
    enter({{"TOVIK_STANDIN_PAIR_FAIL_ONCE", sandbox.home + "/failed-once"}});
    sandbox.placeTool(localTool());
    const std::vector<Step> list = steps(homeOnly());
    ASSERT_TRUE(run(list[GetTool]).ok);

    EXPECT_FALSE(run(list[Pair]).ok);
    const auto written = [this] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(desktop()))
            names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> before = written();
    ASSERT_EQ(before.size(), 1u);
    std::this_thread::sleep_for(1100ms); // a name of its own: the stand-in names by the second
    EXPECT_TRUE(run(list[Pair]).ok);
    std::vector<std::string> after = written();
    ASSERT_EQ(after.size(), 2u);
    std::erase(after, before.front());

    const Calls calls = sandbox.calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().back(), desktop() + "/" + after.front());
}

// The notes show paths as text, with one slash after the home; the openers get the bytes.
TEST_F(SetupSteps, WhenNeitherOpenerWorksTheNoteNamesThePairFile) {
    struct Case {
        const char* name;
        std::string homeEnding;
        std::string pairName;
    };
    const Case cases[] = {
        {"plain", "", "p.tovikpair"},
        {"home ending in a slash", "/", "p.tovikpair"},
        {"name not valid UTF-8", "", "p\xFF\xC3.tovikpair"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(desktop());
        std::filesystem::remove(sandbox.record);
        environment.clear();
        enter({{"HOME", sandbox.home + c.homeEnding},
               {"TOVIK_STANDIN_PAIR_NO_FILE", "1"},
               {"TOVIK_STANDIN_FAIL_APP", "1"},
               {"TOVIK_STANDIN_FAIL_DEFAULT", "1"}});
        sandbox.placeTool(localTool());
        const std::vector<Step> list = steps(homeOnly());
        const std::string pairFile = placePairFile(c.pairName, platform::now());

        EXPECT_EQ(run(list[GetTool]).note, "already here: " + localTool());
        StepOutcome paired = run(list[Pair]);

        EXPECT_FALSE(paired.ok);
        EXPECT_EQ(paired.note, "open " + shownText(pairFile) + " with the Tovik app");
        EXPECT_EQ(shownText(paired.note), paired.note);
        Calls calls = sandbox.calls();
        ASSERT_EQ(calls.size(), 3u);
        EXPECT_EQ(calls[1],
                  (std::vector<std::string>{"gtk-launch", builtInSettings().storeApp, pairFile}));
        EXPECT_EQ(calls[2], (std::vector<std::string>{"xdg-open", pairFile}));
    }
}

// A tool that says nothing still leaves notes that say what happened.
TEST_F(SetupSteps, SilentCommandsGetNotesThatSayWhatHappened) {
    enter();
    struct Case {
        const char* tool;
        int step;
        StepOutcome outcome;
    };
    const Case cases[] = {
        {"exit 1", EnableHooks, {true, "skipped: exited with status 1"}},
        {"kill -KILL $$", StartAgent, {false, "ended by signal 9 (Killed)"}},
        {"exit 0", Pair, {false, "tovik wrote no pair file to the Desktop"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        fixtures::writeFile(localTool(), "#!/bin/sh\n" + std::string(c.tool) + "\n", 0755);
        const std::vector<Step> list = steps(homeOnly());
        ASSERT_TRUE(run(list[GetTool]).ok);

        StepOutcome outcome = run(list[c.step]);

        EXPECT_EQ(outcome.ok, c.outcome.ok);
        EXPECT_EQ(outcome.note, c.outcome.note);
    }
}

// With a desktop folder of another name in the user's settings, the note says where it looked.
TEST_F(SetupSteps, NoPairFileNamesTheFoldersLookedIn) {
    enter();
    fixtures::writeFile(sandbox.home + "/.config/user-dirs.dirs",
                        "XDG_DESKTOP_DIR=\"$HOME/Mein Schreibtisch\"\n");
    fixtures::writeFile(localTool(), "#!/bin/sh\nexit 0\n", 0755);
    const std::vector<Step> list = steps(homeOnly());
    ASSERT_TRUE(run(list[GetTool]).ok);

    StepOutcome outcome = run(list[Pair]);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.note, "tovik wrote no pair file to the Desktop (looked in " + sandbox.home +
                                "/Mein Schreibtisch and " + desktop() + ")");
}

TEST_F(SetupSteps, AnInstallThatSucceedsButLeavesNoToolFailsWithItsLastLine) {
    enter({{"TOVIK_STANDIN_INSTALL_NOWHERE", "1"}});
    const std::vector<Step> list = steps(homeOnly());

    StepOutcome got = run(list[GetTool]);
    EXPECT_FALSE(got.ok);
    EXPECT_EQ(got.note,
              "install.sh: tovik is installed (not really: TOVIK_STANDIN_INSTALL_NOWHERE)");
    EXPECT_FALSE(run(list[StartAgent]).ok) << "the tool path should have stayed empty";
    EXPECT_EQ(sandbox.calls(), Calls{});
}

} // namespace

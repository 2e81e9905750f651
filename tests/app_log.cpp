// The run's log and a failed step's details, from real commands run by the step runner: what
// the log holds and how it is kept, the cap on long output, and runs whose log cannot be
// written, which go exactly as they would with one.
#include "app/output_cap.h"
#include "app/run_log.h"
#include "app/step_runner.h"
#include "entry/built_in_settings.h"
#include "fixtures/environment.h"
#include "fixtures/temp_dir.h"
#include "shell_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace fixtures;

namespace {

// The cap on a command's output as the README gives it: past 1 MiB, the first and last
// 512 KiB, with a line between them that says how many bytes were left out.
constexpr std::size_t kMebibyte = 1024 * 1024;
constexpr std::size_t kHalfKept = 512 * 1024;

std::string leftOut(std::size_t count) {
    return "\n[\u2026 " + std::to_string(count) + " bytes left out \u2026]\n";
}

// Megabytes of text compared without a diff of them all (which would take gigabytes): where
// the two first part, and what stands there.
testing::AssertionResult sameText(const std::string& seen, const std::string& expected) {
    if (seen == expected)
        return testing::AssertionSuccess();
    const auto [in, _] = std::mismatch(seen.begin(), seen.end(), expected.begin(), expected.end());
    const std::size_t at = std::size_t(in - seen.begin());
    return testing::AssertionFailure()
           << seen.size() << " bytes, not " << expected.size() << "; they part at byte " << at
           << ": \"" << seen.substr(at, 60) << "\" instead of \"" << expected.substr(at, 60)
           << "\"";
}

// The view a run reports to, kept as what it was told of the steps, and the run's end.
class RecordingView final : public RunView {
  public:
    void stepStarted(std::size_t, const std::string& title) override { told.push_back(title); }
    void stepProgress(std::size_t, const std::string&) override {}
    void stepEnded(std::size_t, bool ok, const std::string& note) override {
        told.push_back((ok ? "done: " : "failed: ") + note);
    }
    void runEnded(const RunEnd& runEnd) override { end = runEnd; }
    void retryingFrom(std::size_t) override {}

    std::vector<std::string> told;
    RunEnd end;
};

Step commandsStep(const std::string& title, std::vector<std::string> commandLines) {
    return Step{title, [commandLines](Effects& effects) {
                    ShellResult last;
                    for (const std::string& line : commandLines)
                        last = effects.shell(line);
                    return StepOutcome{last.ok, lastLine(last.out)};
                }};
}

const std::string kFailing = "print -u2 'error: it broke'; print 'hint: try again'; exit 3";

RecordingView runSteps(std::vector<Step> list) {
    RecordingView view;
    StepRunner(
        view, [list] { return list; }, builtInSettings())
        .run();
    return view;
}

std::vector<Step> failingRun() {
    return {commandsStep("Get it", {"print fetched"}),
            commandsStep("Start it", {"print -n 'no line feed'", kFailing})};
}

mode_t modeOf(const std::string& path) {
    struct stat info {};
    lstat(path.c_str(), &info);
    return info.st_mode & 07777;
}

class RunLogTest : public testing::Test {
  protected:
    TempDir home{"home"};
    ScopedVariable homeVariable{"HOME", home.path()};
    ScopedVariable stateHome{"XDG_STATE_HOME", home / "state"};
    ScopedVariable quit{"TOVIK_INSTALL_QUIT", std::nullopt};
    std::string folder = home / "state/tovik-installer";
    std::string log = folder + "/install.log";
};

TEST_F(RunLogTest, HoldsEveryCommandItsStatusAndWholeOutputPrivatelyKeepingThePreviousRun) {
    const RecordingView first = runSteps(failingRun());
    const std::string firstLog = readFile(log);
    const RecordingView second = runSteps(failingRun());
    const std::string text = readFile(log);

    EXPECT_EQ(second.end.logPath, log);
    EXPECT_EQ(readFile(log + ".1"), firstLog);
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(modeOf(log), 0600u);
    EXPECT_EQ(modeOf(log + ".1"), 0600u);
    // In order: each step, each command with its start, its output whole, how it ended.
    std::size_t at = 0;
    for (const std::string& part :
         {std::string("== Get it\n"), std::string("$ print fetched\nstarted 20"),
          std::string("\nfetched\n-- exited with status 0 after "), std::string("== Start it\n"),
          std::string("$ print -n 'no line feed'\nstarted "),
          std::string("\nno line feed\n-- exited with status 0 after "), "$ " + kFailing,
          std::string("\nerror: it broke\nhint: try again\n-- exited with status 3 after "),
          std::string("== failed: hint: try again\n"), std::string("not finished")}) {
        const std::size_t found = text.find(part, at);
        ASSERT_NE(found, std::string::npos) << "missing in order: " << part << "\n" << text;
        at = found + part.size();
    }
    // The details are the failed step's alone.
    EXPECT_EQ(second.end.details,
              "$ print -n 'no line feed'\nno line feed\n(exited with status 0)\n"
              "$ " +
                  kFailing + "\nerror: it broke\nhint: try again\n(exited with status 3)\n");
}

TEST_F(RunLogTest, LongOutputKeepsItsFirstAndLastHalfMebibyteWithALineForTheRest) {
    std::string whole;
    for (int i = 1; i <= 400000; ++i)
        whole += std::to_string(i) + "\n";
    ASSERT_GT(whole.size(), 2 * 1024 * 1024u);
    const std::string capped = whole.substr(0, kHalfKept) + leftOut(whole.size() - kMebibyte) +
                               whole.substr(whole.size() - kHalfKept);

    const RecordingView run = runSteps({commandsStep("Count", {"seq 1 400000; exit 1"})});

    EXPECT_TRUE(sameText(run.end.details,
                         "$ seq 1 400000; exit 1\n" + capped + "(exited with status 1)\n"));
    const std::string text = readFile(log);
    EXPECT_NE(text.find("\n" + capped + "-- exited with status 1"), std::string::npos);
}

// Up to 1 MiB whole; one byte more, and that byte is what is left out.
TEST(OutputCapTest, KeepsOutputUpToOneMebibyteWhole) {
    std::string justOver(kHalfKept, 'h');
    justOver += 'x';
    justOver += std::string(kHalfKept, 't');
    const std::string cappedJustOver =
        std::string(kHalfKept, 'h') + leftOut(1) + std::string(kHalfKept, 't');
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {std::string(kHalfKept + 1, 'x'), std::string(kHalfKept + 1, 'x')},
        {std::string(kMebibyte, 'x'), std::string(kMebibyte, 'x')},
        {justOver, cappedJustOver},
    };
    for (const auto& [bytes, expected] : cases) {
        SCOPED_TRACE(bytes.size());
        OutputCap cap;
        std::string kept;
        for (std::size_t at = 0; at < bytes.size(); at += 1000)
            kept += cap.add(std::string_view(bytes).substr(at, 1000));
        EXPECT_TRUE(sameText(kept + cap.rest(), expected));
    }
}

// Nothing the log needs is usable: the run goes on exactly as it would, without a log.
TEST_F(RunLogTest, ALogThatCannotBeWrittenLeavesTheRunAsItWouldBe) {
    const RecordingView usual = runSteps(failingRun());
    std::filesystem::remove_all(home / "state");
    const std::string elsewhere = home / "elsewhere";
    makeFolder(elsewhere);
    struct Case {
        const char* name;
        std::function<void()> plant;
    };
    const std::vector<Case> cases = {
        {"state folder is a file", [&] { writeFile(home / "state", "not a folder"); }},
        {"log folder is a link",
         [&] {
             makeFolder(home / "state");
             std::filesystem::create_directory_symlink(elsewhere, folder);
         }},
        {"log folder is someone's file", [&] { writeFile(folder, "not a folder"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(home / "state");
        c.plant();

        const RecordingView run = runSteps(failingRun());

        EXPECT_EQ(run.told, usual.told);
        EXPECT_EQ(run.end.allDone(), usual.end.allDone());
        EXPECT_EQ(run.end.details, usual.end.details);
        EXPECT_EQ(run.end.logPath, "");
        EXPECT_TRUE(isEmptyFolder(elsewhere));
    }
}

// A link planted where the log goes is moved aside, never written through.
TEST_F(RunLogTest, APlantedLinkIsNotFollowed) {
    const std::string target = home / "target";
    writeFile(target, "keep");
    makeFolder(folder);
    std::filesystem::create_symlink(target, log);

    const RecordingView run = runSteps(failingRun());

    EXPECT_EQ(run.end.logPath, log);
    EXPECT_EQ(readFile(target), "keep");
    EXPECT_TRUE(std::filesystem::is_symlink(log + ".1"));
    EXPECT_EQ(modeOf(log), 0600u);
}

// A folder where the previous log would be kept cannot take it: this run still has its log.
TEST_F(RunLogTest, AFolderInTheOldLogsPlaceLeavesThisRunItsLog) {
    makeFolder(log + ".1/inside");
    writeFile(log, "the previous run's log");

    const RecordingView run = runSteps(failingRun());

    EXPECT_EQ(run.end.logPath, log);
    EXPECT_NE(readFile(log).find("== Start it\n"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(log + ".1/inside"));
}

// A folder where this run's log goes, whatever stands at the old log's place: it is removed
// with all it holds, and this run still has its log.
TEST_F(RunLogTest, AFolderInTheLogsPlaceLeavesThisRunItsLog) {
    struct Case {
        const char* name;
        std::function<void()> plant;
    };
    const std::vector<Case> cases = {
        {"a file at the old log's place", [&] { writeFile(log + ".1", "an older run's log"); }},
        {"a folder at the old log's place", [&] { makeFolder(log + ".1/inside"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(home / "state");
        makeFolder(log + "/inside/deeper");
        writeFile(log + "/inside/deeper/file", "kept by nobody");
        c.plant();

        const RecordingView run = runSteps(failingRun());

        EXPECT_EQ(run.end.logPath, log);
        EXPECT_NE(readFile(log).find("== Start it\n"), std::string::npos);
        EXPECT_EQ(modeOf(log), 0600u);
    }
}

} // namespace

// The stand-ins that later tests and the sandbox rely on: the tool keeps its contract, and
// the tool and the openers record exactly what they were asked and fail when told to.

#include "fixtures/process.h"
#include "fixtures/standins.h"
#include "fixtures/temp_dir.h"
#include "shell/shell.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace fixtures;

namespace {

using Calls = std::vector<std::vector<std::string>>;

class StandInTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(tmp.path().empty());
        setenv("HOME", home.c_str(), 1);
        setenv("TOVIK_STANDIN_RECORD", record.c_str(), 1);
        // The environment belongs to the whole process: a flag left set by an earlier test, as
        // TOVIK_STANDIN_PAIR_NO_FILE is below, would still steer this one.
        for (const char* flag :
             {"TOVIK_STANDIN_FAIL_UP", "TOVIK_STANDIN_FAIL_TRACK", "TOVIK_STANDIN_FAIL_PAIR",
              "TOVIK_STANDIN_PAIR_NO_FILE", "TOVIK_STANDIN_FAIL_APP", "TOVIK_STANDIN_FAIL_DEFAULT",
              "TOVIK_STANDIN_STALL_PIDS", "TOVIK_STANDIN_PAIR_DIR", "TOVIK_STANDIN_CONTROLS_UP"})
            unsetenv(flag);
    }

    ProcessResult tovik(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), standinTool());
        return runProcess(arguments);
    }

    std::vector<std::string> pairFiles() {
        std::vector<std::string> names;
        std::error_code ignored;
        // With an error code passed in, a missing Desktop gives an empty loop instead of an
        // exception, so no folder and no files look the same.
        for (const auto& entry : std::filesystem::directory_iterator(home + "/Desktop", ignored))
            names.push_back(entry.path().filename().string());
        return names;
    }

    // Declared before home and record, whose initialisers use it.
    TempDir tmp;
    std::string home = tmp / "home";
    std::string record = tmp / "record";
};

TEST_F(StandInTest, TheToolRunsItsThreeCommandsAndRecordsEachCall) {
    EXPECT_EQ(tovik({"agent", "up", "--at-login"}).status, 0);
    EXPECT_EQ(tovik({"agent", "track", "enable"}).status, 0);
    ProcessResult first = tovik({"agent", "pair", "--file"});
    ProcessResult second = tovik({"agent", "pair", "--file"});
    EXPECT_EQ(tovik({"agent", "up"}).status, 0);

    EXPECT_EQ(first.status, 0) << first.out;
    EXPECT_EQ(second.status, 0) << second.out;
    std::vector<std::string> files = pairFiles();
    ASSERT_EQ(files.size(), 2u) << "each pair call writes a fresh file";
    for (const std::string& name : files)
        EXPECT_TRUE(name.ends_with(".tovikpair")) << name;
    // The record keeps the calls in order, and the two equal pair calls stay two entries.
    EXPECT_EQ(readRecord(record), (Calls{{"tovik", "agent", "up", "--at-login"},
                                         {"tovik", "agent", "track", "enable"},
                                         {"tovik", "agent", "pair", "--file"},
                                         {"tovik", "agent", "pair", "--file"},
                                         {"tovik", "agent", "up"}}));
}

TEST_F(StandInTest, TheToolFailsOnRequestWithALastLineThatSaysWhy) {
    struct Case {
        const char* flag;
        std::vector<std::string> command;
    };
    std::vector<Case> cases = {
        {"TOVIK_STANDIN_FAIL_UP", {"agent", "up", "--at-login"}},
        {"TOVIK_STANDIN_FAIL_TRACK", {"agent", "track", "enable"}},
        {"TOVIK_STANDIN_FAIL_PAIR", {"agent", "pair", "--file"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        setenv(c.flag, "1", 1);

        ProcessResult result = tovik(c.command);

        EXPECT_NE(result.status, 0);
        EXPECT_NE(lastLine(result.out).find(c.flag), std::string::npos) << result.out;
        // "tovik" and the three words of the command make four.
        EXPECT_EQ(readRecord(record).back().size(), 4u) << "the failed call is still recorded";
        // Cleared so that the next case's failure can come from its own flag alone.
        unsetenv(c.flag);
    }
    // The pair case ran with its flag set, so a failed call must leave no file behind.
    EXPECT_TRUE(pairFiles().empty());
}

TEST_F(StandInTest, ThePairCommandCanSucceedWithoutWritingAFile) {
    setenv("TOVIK_STANDIN_PAIR_NO_FILE", "1", 1);

    EXPECT_EQ(tovik({"agent", "pair", "--file"}).status, 0);
    EXPECT_TRUE(pairFiles().empty());
}

TEST_F(StandInTest, TheToolRefusesWhatIsNotInItsContract) {
    // Besides too few, unknown and too many words, the table holds a whole command squeezed into
    // one argument, and an argument with "|", the sign that separates words in the record: "agent"
    // and "up|x" would read back as three words.
    for (std::vector<std::string> command : std::vector<std::vector<std::string>>{
             {},
             {"agent", "down"},
             {"agent up --at-login"},
             {"agent", "up", "--at-login", "now"},
             {"agent", "up|x"},
         }) {
        ProcessResult result = tovik(command);
        EXPECT_NE(result.status, 0) << result.out;
        EXPECT_FALSE(lastLine(result.out).empty());
    }
}

TEST_F(StandInTest, TheOpenersRecordWhatTheyOpenAndFailOnRequest) {
    // A path in the style of the sandbox's, so the record is shown to keep it whole.
    std::string file = tmp / "it's a $HOME/Desktop/p.tovikpair";
    // C++ does not expand $HOME, so the folder's name really is "it's a $HOME".
    ASSERT_TRUE(writeFile(file, "pair"));
    std::string openers = standinOpenersDir();
    struct Case {
        std::vector<std::string> call;
        const char* failFlag;
    };
    std::vector<Case> cases = {
        {{"gtk-launch", "dev.tovik.companion", file}, "TOVIK_STANDIN_FAIL_APP"},
        {{"xdg-open", file}, "TOVIK_STANDIN_FAIL_DEFAULT"},
        {{"open", "-b", "dev.tovik.companion", file}, "TOVIK_STANDIN_FAIL_APP"},
        {{"open", file}, "TOVIK_STANDIN_FAIL_DEFAULT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call.front());
        std::vector<std::string> argv = c.call;
        argv.front() = openers + "/" + argv.front();
        // Each case starts without a record, so the comparison below sees exactly one call.
        std::filesystem::remove(record);

        EXPECT_EQ(runProcess(argv).status, 0);
        // The opener is run by its full path, yet recorded under its bare name.
        EXPECT_EQ(readRecord(record), Calls{c.call});

        const char* otherFlag = std::string(c.failFlag) == "TOVIK_STANDIN_FAIL_APP"
                                    ? "TOVIK_STANDIN_FAIL_DEFAULT"
                                    : "TOVIK_STANDIN_FAIL_APP";
        setenv(otherFlag, "1", 1);
        EXPECT_EQ(runProcess(argv).status, 0) << "only its own flag makes it fail";
        unsetenv(otherFlag);
        setenv(c.failFlag, "1", 1);
        EXPECT_NE(runProcess(argv).status, 0);
        unsetenv(c.failFlag);

        // Both flags are unset by now, so the missing file alone has to cause the failure.
        argv.back() = tmp / "missing.tovikpair";
        EXPECT_NE(runProcess(argv).status, 0) << "a missing file cannot be opened";
    }
}

} // namespace

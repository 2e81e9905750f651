// Whether a new Terminal window finds the tool, asked of the real zsh, bash and dash started as
// a terminal emulator on Linux starts them, in a home whose path holds a space, a single quote
// and a dollar sign; and what the user is told to add when it does not.
#include "setup/new_terminal.h"
#include "setup_home.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

using namespace testhome;

void PrintTo(const PathAdvice& advice, std::ostream* out) {
    *out << "{" << advice.toolFolder << " | " << advice.startUpFile << " | " << advice.lineToAdd
         << "}";
}

namespace {

const std::string standIn = "#!/bin/sh\nexit 0\n";
const std::string homeLine = "export PATH=\"$HOME/.tovik/bin:$PATH\"";

// The tool installed in the home, on no folder of the search path the installer was started
// with; the home's start-up files are the test's.
class NewTerminal : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* file : {".zshenv", ".zprofile", ".zshrc", ".bashrc", ".profile"})
            writeFile(home.path() + "/" + file, "");
        writeFile(tool, standIn, 0755);
    }

    std::optional<PathAdvice> advice(const std::string& toolPath) {
        Effects real;
        return pathAdviceFor(toolPath, real);
    }

    void append(const std::string& file, const std::string& text) {
        std::ofstream(file, std::ios::app) << text << "\n";
    }

    TempHome home;
    std::string tool = home.path() + "/.tovik/bin/tovik";
    ScopedVariable path{"PATH", "/usr/bin:/bin"};
    ScopedVariable env{"ENV", std::nullopt};
};

} // namespace

TEST_F(NewTerminal, SaysWhatToAddOnlyWhenTheShellOfANewWindowDoesNotFindTheTool) {
    const PathAdvice zshAdvice{"~/.tovik/bin", "~/.zshrc", homeLine};
    const PathAdvice bashAdvice{"~/.tovik/bin", "~/.bashrc", homeLine};
    struct Case {
        const char* name;
        std::string shell;
        std::string startUpFile;
        std::string text;
        std::optional<PathAdvice> expected;
    };
    const Case cases[] = {
        {"zsh, nothing adds the folder", "/bin/zsh", "", "", zshAdvice},
        {"bash, nothing adds the folder", "/bin/bash", "", "", bashAdvice},
        {"another shell: the folder alone", "/bin/dash", "", "",
         PathAdvice{"~/.tovik/bin", "", ""}},
        {"zsh, .zshrc adds it", "/bin/zsh", ".zshrc", "path=(~/.tovik/bin $path)", std::nullopt},
        {"bash, .bashrc adds it", "/bin/bash", ".bashrc", "PATH=~/.tovik/bin:$PATH", std::nullopt},
        // A terminal emulator starts no login shell: what only the login files add is not seen.
        {"zsh, only .zprofile adds it", "/bin/zsh", ".zprofile", "path=(~/.tovik/bin $path)",
         zshAdvice},
        {"bash, only .profile adds it", "/bin/bash", ".profile", "PATH=~/.tovik/bin:$PATH",
         bashAdvice},
        // What a start-up file writes on the answer's descriptor is never taken for the answer.
        {"zsh, .zshenv writes a path to descriptor 3", "/bin/zsh", ".zshenv",
         "print -u3 ~/.tovik/bin/tovik", zshAdvice},
        {"bash, .bashrc writes a path to descriptor 3", "/bin/bash", ".bashrc",
         "echo ~/.tovik/bin/tovik >&3", bashAdvice},
        // Without an answer nothing is said that may be wrong.
        {"a shell that cannot start", "/no/such/zsh", "", "", std::nullopt},
        {"a start-up file that closes descriptor 3", "/bin/zsh", ".zshrc", "exec 3>&-",
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        ScopedVariable shell("SHELL", c.shell);
        if (!c.startUpFile.empty())
            append(home.path() + "/" + c.startUpFile, c.text);

        EXPECT_EQ(advice(tool), c.expected);
    }
}

TEST_F(NewTerminal, ZshsStartUpFileIsTheOneInZdotdir) {
    makeFolder(home.path() + "/zsh files");
    ScopedVariable shell("SHELL", "/bin/zsh");
    ScopedVariable zdotdir("ZDOTDIR", home.path() + "/zsh files");
    EXPECT_EQ(advice(tool), (PathAdvice{"~/.tovik/bin", "~/zsh files/.zshrc", homeLine}));
}

// The promise of the advice: its line, added to the file it names, makes a new window find
// the tool, wherever the tool is and whatever its path holds.
TEST_F(NewTerminal, TheLineToAddMakesANewWindowFindTheTool) {
    TempDir elsewhere;
    const std::string outside = elsewhere.path() + "/bin $x \"q\"/tovik";
    writeFile(outside, standIn, 0755);
    for (const std::string shell : {"/bin/zsh", "/bin/bash"}) {
        for (const std::string& toolPath : {tool, outside}) {
            SCOPED_TRACE(shell + " " + toolPath);
            SetUp();
            ScopedVariable shellVariable("SHELL", shell);
            const std::optional<PathAdvice> said = advice(toolPath);
            ASSERT_TRUE(said);
            ASSERT_TRUE(said->startUpFile.starts_with("~/"));

            append(home.path() + said->startUpFile.substr(1), said->lineToAdd);
            EXPECT_EQ(advice(toolPath), std::nullopt);
        }
    }
}

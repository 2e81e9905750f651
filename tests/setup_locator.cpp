// Finding the tool: the install locations in order, then the real login zsh's look-up.
#include "entry/flags.h"
#include "platform/process.h"
#include "setup/locator.h"
#include "setup_home.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <map>

using namespace testhome;

namespace {

// The system-wide locations moved into the test's own folder.
class SystemWideElsewhere final : public Effects {
  public:
    // Only the list of system-wide locations is replaced. Everything else is inherited from
    // Effects, so the tests still start the real login shell.
    explicit SystemWideElsewhere(std::vector<std::string> locations)
        : locations_(std::move(locations)) {}
    std::vector<std::string> systemWideLocations() override { return locations_; }

  private:
    std::vector<std::string> locations_;
};

const std::string standIn = "#!/bin/sh\nexit 0\n";

enum class Kind { Runnable, Plain, Folder, LinkToRunnable };
// Listed in the order in which the look-up tries them, the two system-wide ones first.
enum Candidate { Opt, UsrLocal, LocalBin, TovikBin };

// A temporary home, two temporary stand-ins for the system-wide locations, and a folder on
// PATH that may hold a stand-in tool. The home's .zshenv leaves a mark when a shell starts.
class Locator : public ::testing::Test {
  protected:
    // zsh reads .zshenv at every start, login shell or not, so the empty file this line creates
    // there betrays any zsh that ran with this home.
    void SetUp() override {
        systemWide = {system.path() + "/opt/bin/tovik", system.path() + "/usr/local/bin/tovik"};
        writeFile(home.path() + "/.zshenv", ": > \"$HOME/shell-started\"\n");
    }

    std::string candidate(Candidate c) const {
        switch (c) {
        case Opt:
            return systemWide[0];
        case UsrLocal:
            return systemWide[1];
        case LocalBin:
            return home.path() + "/.local/bin/tovik";
        case TovikBin:
            return home.path() + "/.tovik/bin/tovik";
        }
        // Reached only for a value outside the enumeration, as each enumerator returns above.
        return {};
    }

    // Puts an entry of the given kind at a candidate's path. A link's target lies in a folder that
    // is not searched, so a result naming the target instead of the link would fail the
    // comparison.
    void place(Candidate c, Kind kind) {
        const std::string path = candidate(c);
        switch (kind) {
        case Kind::Runnable:
            writeFile(path, standIn, 0755);
            return;
        case Kind::Plain:
            writeFile(path, standIn, 0644);
            return;
        case Kind::Folder:
            return makeFolder(path);
        case Kind::LinkToRunnable:
            // create_symlink does not make missing parent folders, so the link's own folder has to
            // exist first.
            makeFolder(std::filesystem::path(path).parent_path());
            writeFile(system.path() + "/elsewhere/tovik", standIn, 0755);
            std::filesystem::create_symlink(system.path() + "/elsewhere/tovik", path);
        }
    }

    std::string standInOnPath() const { return bin.path() + "/tovik"; }
    void putStandInOnPath() { writeFile(standInOnPath(), standIn, 0755); }
    // Adds to the file and keeps what it holds, so the line from SetUp that leaves the mark stays
    // in force.
    void appendToStartUpFile(const std::string& name, const std::string& text) {
        std::ofstream(home.path() + "/" + name, std::ios::app) << text;
    }

    // Reads the flag afresh on each call, so a test sets its ScopedVariable first and then calls
    // this.
    std::optional<std::string> find() {
        SystemWideElsewhere effects({systemWide[0], systemWide[1]});
        // Read as the program's entry reads it.
        return findTovik(effects, platform::environmentFlag(flags::freshInstall));
    }
    // Nothing removes the mark during a test, so true means that some look-up since SetUp started
    // a shell, not necessarily the latest one.
    bool shellStarted() const { return std::filesystem::exists(home.path() + "/shell-started"); }

    TempHome home;
    // Clears the flag, so that a value in the environment of the test run cannot change the tests
    // that do not set it.
    ScopedVariable fresh{flags::freshInstall, std::nullopt};
    TempDir system;
    TempDir bin;
    ScopedVariable path{"PATH", bin.path() + ":/usr/bin:/bin"};
    std::array<std::string, 2> systemWide;
};

} // namespace

// Each case places files, sets the flag and names the candidate that must win. Only the exact
// value "1" turns the flag on: with "01" or "true" the system-wide Opt still beats LocalBin.
TEST_F(Locator, TestsTheLocationsInOrder) {
    struct Case {
        const char* name;
        std::optional<std::string> flag;
        std::map<Candidate, Kind> present;
        std::optional<Candidate> expected;
    };
    const Kind run = Kind::Runnable;
    const Case cases[] = {
        {"system-wide before home", std::nullopt, {{UsrLocal, run}, {LocalBin, run}}, UsrLocal},
        {"first system-wide first", std::nullopt, {{Opt, run}, {UsrLocal, run}}, Opt},
        {"fresh skips system-wide", "1", {{Opt, run}, {TovikBin, run}}, TovikBin},
        {"home locations in order", std::nullopt, {{LocalBin, run}, {TovikBin, run}}, LocalBin},
        {"home locations in order, fresh", "1", {{LocalBin, run}, {TovikBin, run}}, LocalBin},
        {"non-executable file passed over",
         std::nullopt,
         {{Opt, Kind::Plain}, {UsrLocal, run}},
         UsrLocal},
        {"folder passed over", std::nullopt, {{Opt, Kind::Folder}, {UsrLocal, run}}, UsrLocal},
        {"link kept as listed", "1", {{LocalBin, Kind::LinkToRunnable}}, LocalBin},
        {"empty flag is off", "", {{Opt, run}, {LocalBin, run}}, Opt},
        {"flag true is off", "true", {{Opt, run}, {LocalBin, run}}, Opt},
        {"flag yes is off", "yes", {{Opt, run}, {LocalBin, run}}, Opt},
        {"flag with spaces is off", " 1 ", {{Opt, run}, {LocalBin, run}}, Opt},
        {"flag 01 is off", "01", {{Opt, run}, {LocalBin, run}}, Opt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case placed but leaves the home's .zshenv, which the check for
        // a started shell depends on. remove_all accepts a path that does not exist, as in the
        // first pass.
        std::filesystem::remove_all(home.path() + "/.local");
        std::filesystem::remove_all(home.path() + "/.tovik");
        std::filesystem::remove_all(system.path() + "/opt");
        std::filesystem::remove_all(system.path() + "/usr");
        for (const auto& [where, kind] : c.present)
            place(where, kind);
        ScopedVariable flag(flags::freshInstall, c.flag);

        EXPECT_EQ(find(), c.expected ? std::optional(candidate(*c.expected)) : std::nullopt);
        // Every case has a usable file at a listed location, so the shell must not be needed.
        EXPECT_FALSE(shellStarted());
    }
}

// The tool exists both at a system-wide location and on PATH, yet neither may be reported; the
// missing mark shows that the shell was not asked either.
TEST_F(Locator, FreshLooksOnlyInTheHomeAndRunsNothing) {
    place(Opt, Kind::Runnable);
    putStandInOnPath();
    ScopedVariable flag(flags::freshInstall, "1");
    EXPECT_EQ(find(), std::nullopt);
    EXPECT_FALSE(shellStarted());
}

TEST_F(Locator, AsksTheLoginShellLast) {
    putStandInOnPath();
    // "0" counts as off, so the look-up goes on to the shell once the listed locations, all empty
    // here, have failed.
    ScopedVariable flag(flags::freshInstall, "0");
    EXPECT_EQ(find(), standInOnPath());
    EXPECT_TRUE(shellStarted());
}

TEST_F(Locator, NothingAnywhereIsAbsent) {
    ScopedVariable flag(flags::freshInstall, std::nullopt);
    EXPECT_EQ(find(), std::nullopt);
    EXPECT_TRUE(shellStarted());
}

TEST_F(Locator, ProgramLocationsStillFindTheHomeInstall) {
    place(TovikBin, Kind::Runnable);
    ScopedVariable flag(flags::freshInstall, "1");
    Effects real;
    // Uses the program's real locations. Passing true skips the system-wide ones, so a tool
    // installed on the machine running the test cannot change the result.
    EXPECT_EQ(findTovik(real, true), candidate(TovikBin));
}

// Through the real login zsh; where the answer's exact shape matters, the home's .zshenv
// aliases `command` to a function that prints a prepared answer and exits with a chosen status.
// "@" stands for the stand-in on PATH, "~" for the home.
TEST_F(Locator, TakesTheShellsAnswerAloneWhenItNamesTheToolsExecutableFile) {
    // Each of these takes more than one byte in UTF-8, so trimming that knows only ASCII white
    // space would leave them around the path.
    const std::string ideographicSpace = "\xE3\x80\x80", noBreakSpace = "\xC2\xA0";
    const std::string lineSeparator = "\xE2\x80\xA8", nextLine = "\xC2\x85";
    struct Case {
        const char* name;
        std::optional<std::string> answer; // replaces the real look-up when present
        // What the prepared answer's function returns; unused when the real look-up runs. A path
        // that names the tool is accepted even with status 1.
        int status;
        std::string zprofile;
        std::string zshenv;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"path between blank lines and spaces", "\n  \n\t @  \r\n\n", 0, "", "", "@"},
        {"non-zero status", "@\n", 1, "", "", "@"},
        {"missing file after it", "@\n/b/tovik\n", 0, "", "", "@"},
        {"wide spaces trimmed", ideographicSpace + noBreakSpace + "@" + lineSeparator + nextLine, 0,
         "", "", "@"},
        {"empty output", "", 1, "", "", std::nullopt},
        {"bare name", "tovik\n", 0, "", "", std::nullopt},
        {"message", "tovik not found\n", 1, "", "", std::nullopt},
        {"path of a folder", "~\n", 0, "", "", std::nullopt},
        {"real look-up", std::nullopt, 0, "", "", "@"},
        {"start-up line ahead", std::nullopt, 0, "print 'Welcome back'\n", "", "@"},
        {"start-up path ahead", std::nullopt, 0, "print '/etc/motd read'\n", "", "@"},
        {"start-up program ahead", std::nullopt, 0, "print /bin/sh\n", "print /bin/ls\n", "@"},
        {"coloured greeting", std::nullopt, 0, "print '\\e[1;32mhello\\e[0m'\n", "", "@"},
        // zsh names the failing file first, so such an error line begins with "/" too.
        {"start-up error ahead", std::nullopt, 0, "tovik-no-such-command\n", "", "@"},
        {"start-up program, no tool", std::nullopt, 0, "print /bin/sh\n", "", std::nullopt},
        // Another executable named like the tool, printed by a start-up file: never the answer.
        {"start-up prints a tool, none on the path", std::nullopt, 0, "print ~/other/tovik\n", "",
         std::nullopt},
        {"start-up prints a tool after the answer", std::nullopt, 0,
         "{ sleep 0.3; print ~/other/tovik } &\n", "", "@"},
        {"background job prints a tool, none on the path", std::nullopt, 0,
         "{ sleep 0.3; print ~/other/tovik } &\n", "", std::nullopt},
        // A start-up file may write on the answer's own descriptor too: that is no answer.
        {"start-up file writes a tool to descriptor 3", std::nullopt, 0, "",
         "print -u3 ~/other/tovik\n", "@"},
        {"start-up file writes a tool to descriptor 3, none on the path", std::nullopt, 0,
         "print -u3 ~/other/tovik\n", "", std::nullopt},
        {"start-up file closes descriptor 3", std::nullopt, 0, "exec 3>&-\n", "", std::nullopt},
    };
    // A real executable with the tool's name in a folder that is not on PATH. A case that rejects
    // it therefore does so because of where the path came from, not because the file is unusable.
    writeFile(home.path() + "/other/tovik", standIn, 0755);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(standInOnPath());
        if (c.expected != std::nullopt || c.answer)
            putStandInOnPath();
        // Overwrites both start-up files, which drops the previous case's lines and also the mark
        // from SetUp; this test therefore never asks whether a shell started.
        writeFile(home.path() + "/.zshenv", c.zshenv);
        writeFile(home.path() + "/.zprofile", c.zprofile);
        auto expand = [this](std::string text) {
            for (std::size_t at; (at = text.find('@')) != std::string::npos;)
                text.replace(at, 1, standInOnPath());
            if (text.starts_with("~"))
                text.replace(0, 1, home.path());
            return text;
        };
        // The text goes through a file and cat, so its blanks and line ends reach the look-up
        // without shell quoting. The function is appended after .zshenv was rewritten above; the
        // other way round it would be lost.
        if (c.answer) {
            writeFile(home.path() + "/answer", expand(*c.answer));
            appendToStartUpFile(".zshenv", "answer() { cat \"$HOME/answer\"; return " +
                                               std::to_string(c.status) +
                                               " }\nalias command=answer\n");
        }
        std::optional<std::string> expected;
        if (c.expected)
            expected = expand(*c.expected);

        EXPECT_EQ(find(), expected);
    }
}

// Plain joining would give two slashes before ".local". The expected path is built from the home
// without its trailing slash, so the comparison catches that.
TEST_F(Locator, AHomeEndingInASlashGivesPathsWithOneSlash) {
    place(LocalBin, Kind::Runnable);
    ScopedVariable slashed("HOME", home.path() + "/");
    EXPECT_EQ(find(), candidate(LocalBin));
}

// For a function, zsh's `command -v` prints the bare name "tovik" instead of a path. The mark
// proves that the shell was asked and its answer turned down.
TEST_F(Locator, AShellFunctionNamedLikeTheToolIsNoPath) {
    appendToStartUpFile(".zshenv", "tovik() { }\n");
    EXPECT_EQ(find(), std::nullopt);
    EXPECT_TRUE(shellStarted());
}

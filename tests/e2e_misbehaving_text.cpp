// Tools and shells that behave as real ones do, through the whole installer in a sandbox:
// what the user reads holds the text alone, the log holds the bytes as they came.
#include "e2e_sandbox.h"
#include "entry/built_in_settings.h"
#include "fixtures/process.h"
#include "setup/install_settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

const std::string kError = "error: port 7777 is taken by another agent";
const std::string kStartAgent = "Start tovik, now and at login";
const std::string kFailedStart = "\u2717  " + kStartAgent + " \u2014 " + kError + "\n";

// Pieces of what TOVIK_STANDIN_CONTROLS_UP prints that no reader may see: the introducers of
// its window title, clipboard write and DCS string, the clipboard's payload, BEL, backspace,
// NUL, its C1 controls as UTF-8, and its own colour (the installer's red is "\033[31m").
const std::vector<std::string> kCommandControls = {
    "\x1B]0;", "\x1B]52;", "aGVsbG8=", "\x1BP",    "\x07",       "\b",
    {"\0", 1}, "\xC2\x9B", "\xC2\x85", "\xC2\x9A", "\x1B[1;31m",
};
// And what the log keeps of it, byte for byte.
const std::vector<std::string> kLoggedBytes = {
    "\x1B]0;tovik agent\x07\x1B]52;c;aGVsbG8=\x07\x1BP1$r0m\x1B\\starting |\b/",
    {"\xC2\x9B"
     "0m\xC2\x85\xC2\x9A"
     "a NUL:\0 after it\n",
     20},
    "\x1B[1;31merror:\x1B[0m port 7777 is taken by another agent\n",
};

enum class Through { pipe, terminal };

struct Row {
    const char* name;
    Through through;
    std::map<std::string, std::string> flags; // "~" stands for the home
    std::function<void(const e2e::Sandbox&)> prepare;
    int status;
    std::string shown;              // a part of the output; "~" the home, "@" the folder on PATH
    std::vector<std::string> calls; // the beginning of each call the stand-ins recorded
    bool controls;                  // the stand-in's controls: none in the output, all in the log
};

void PrintTo(const Row& row, std::ostream* os) {
    *os << row.name;
}

std::string expanded(std::string text, const e2e::Sandbox& sandbox) {
    for (std::size_t at; (at = text.find('~')) != std::string::npos;)
        text.replace(at, 1, sandbox.home);
    for (std::size_t at; (at = text.find('@')) != std::string::npos;)
        text.replace(at, 1, sandbox.extraPath);
    return text;
}

class MisbehavingText : public testing::TestWithParam<Row> {
  protected:
    void SetUp() override { ASSERT_EQ(sandbox.problem(), ""); }
    e2e::Sandbox sandbox;
};

TEST_P(MisbehavingText, TheUserReadsTextAndTheLogKeepsTheBytes) {
    const Row& row = GetParam();
    if (row.prepare)
        row.prepare(sandbox);
    // No display: the installer's own output on standard output is what the user reads.
    std::map<std::string, std::string> flags = {{"QT_QPA_PLATFORM", ""}};
    for (const auto& [name, value] : row.flags)
        flags[name] = expanded(value, sandbox);
    std::vector<std::string> argv = sandbox.command(TOVIK_INSTALLER_PATH, flags);
    if (row.through == Through::terminal)
        argv = e2e::onATerminal(argv);

    const fixtures::ProcessResult run = fixtures::runProcess(argv);

    EXPECT_EQ(run.status, row.status) << run.out;
    EXPECT_NE(run.out.find(expanded(row.shown, sandbox)), std::string::npos) << run.out;
    const std::vector<std::vector<std::string>> calls = sandbox.calls();
    ASSERT_EQ(calls.size(), row.calls.size()) << run.out;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        std::string joined;
        for (const std::string& part : calls[i])
            joined += (joined.empty() ? "" : "|") + part;
        EXPECT_TRUE(joined.starts_with(expanded(row.calls[i], sandbox))) << joined;
    }
    if (!row.controls)
        return;
    for (const std::string& control : kCommandControls)
        EXPECT_EQ(run.out.find(control), std::string::npos) << testing::PrintToString(control);
    const std::string log =
        fixtures::readFile(sandbox.home + "/.local/state/tovik-installer/install.log");
    for (const std::string& bytes : kLoggedBytes)
        EXPECT_NE(log.find(bytes), std::string::npos) << testing::PrintToString(bytes);
}

const std::map<std::string, std::string> kControls = {{"TOVIK_STANDIN_CONTROLS_UP", "1"}};
const std::vector<std::string> kInstallAndStart = {"install.sh|~/.tovik/bin/tovik",
                                                   "tovik|agent|up|--at-login"};
const std::string kDesktopName = "Mein Schreibtisch";

INSTANTIATE_TEST_SUITE_P(
    Cases, MisbehavingText,
    testing::Values(
        Row{"ControlsThroughAPipe", Through::pipe, kControls, nullptr, 1, kFailedStart,
            kInstallAndStart, true},
        // On a terminal the installer draws its own lines: the step's line is redrawn in place
        // and its mark coloured.
        Row{"ControlsThroughATerminal", Through::terminal, kControls, nullptr, 1,
            kStartAgent + " \u2014 " + kError + "\r\n", kInstallAndStart, true},
        // Start-up files that print, one line beginning with "/", ahead of the look-up's answer.
        Row{"TalkingLoginShell",
            Through::pipe,
            {{"TOVIK_INSTALL_ONLY", "1"}},
            [](const e2e::Sandbox& sandbox) {
                fixtures::writeFile(sandbox.home + "/.zshenv", "echo 'nvm: using node 20'\n");
                fixtures::writeFile(sandbox.home + "/.zprofile",
                                    "print 'Welcome back'\nprint '/etc/motd: 3 new messages'\n");
                sandbox.placeTool(sandbox.extraPath + "/tovik");
            },
            0,
            "already here: @/tovik\n",
            {},
            false},
        Row{"XdgDesktopFolderWithASpace",
            Through::pipe,
            {{"TOVIK_STANDIN_PAIR_DIR", "~/" + kDesktopName}},
            [](const e2e::Sandbox& sandbox) {
                fixtures::writeFile(sandbox.home + "/.config/user-dirs.dirs",
                                    "XDG_DESKTOP_DIR=\"$HOME/" + kDesktopName + "\"\n");
            },
            0,
            "the Tovik app asks you to confirm",
            {"install.sh|", "tovik|agent|up", "tovik|agent|track", "tovik|agent|pair",
             "gtk-launch|" + builtInSettings().storeApp + "|~/" + kDesktopName + "/pair-"},
            false}),
    [](const testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

} // namespace

// Shown text next to a real terminal: what real programs print while they draw progress,
// colours and screens, captured here, is fed both to shownText and to a tmux pane, and the
// two must show the same lines. Each row makes its capture in a temporary folder of its own,
// without network or root; a row whose program is missing is skipped (its script exits 77).
// The pane's terminal turns LF into CR LF, as terminals' output side does by default.
#include "fixtures/process.h"
#include "fixtures/temp_dir.h"
#include "shell/shell.h"
#include "text/shown_text.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kMissingProgram = 77;

// Lines as a terminal's screen is read: without trailing spaces, without empty lines at the
// end.
std::vector<std::string> screenLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        line.erase(line.find_last_not_of(' ') + 1);
        lines.push_back(line);
        start = end + 1;
    }
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    return lines;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// A tmux server of its own for one capture: a pane as wide and high as the shown text's
// screen shows the file, then sets its title, so that the capture waits for all of it.
class TmuxPane {
  public:
    TmuxPane(const std::string& folder, const std::string& file) {
        static int count = 0;
        socket_ = "tovik-oracle-" + std::to_string(getpid()) + "-" + std::to_string(++count);
        const std::string show = "cat " + file + "; printf '\\033]2;shown\\033\\\\'; sleep 60";
        started_ = tmux({"new-session", "-d", "-c", folder, "-x", std::to_string(kShownColumns),
                         "-y", std::to_string(kShownRows), show})
                       .status == 0;
    }
    ~TmuxPane() {
        if (started_)
            tmux({"kill-server"});
    }
    TmuxPane(const TmuxPane&) = delete;
    TmuxPane& operator=(const TmuxPane&) = delete;

    // The pane's history and screen, once the whole file is shown; nothing after 10 s.
    std::optional<std::string> shown() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (started_ && std::chrono::steady_clock::now() < deadline) {
            if (tmux({"display-message", "-p", "#{pane_title}"}).out == "shown\n")
                return tmux({"capture-pane", "-p", "-J", "-S", "-", "-E", "-"}).out;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return std::nullopt;
    }

  private:
    fixtures::ProcessResult tmux(std::vector<std::string> arguments) const {
        std::vector<std::string> argv = {"tmux", "-u", "-L", socket_, "-f", "/dev/null"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return fixtures::runProcess(argv, {{"TMUX", std::nullopt}, {"LC_ALL", "C.UTF-8"}});
    }

    std::string socket_;
    bool started_ = false;
};

struct Capture {
    const char* name;
    // Run by sh in the row's folder; it leaves the bytes in the file `capture`.
    const char* script;
};

void PrintTo(const Capture& capture, std::ostream* out) {
    *out << capture.name;
}

// Finds a Python that has the module, or exits as missing.
#define PYTHON_WITH(module)                                                                        \
    "PY=$(for p in python3 /usr/bin/python3; do \"$p\" -c 'import " module "' 2>/dev/null && "     \
    "{ echo \"$p\"; break; }; done); [ -n \"$PY\" ] || exit 77\n"

// The URL of the file `big` in the row's folder, whose name holds a space, a quote and a
// dollar sign.
#define BIG_URL                                                                                    \
    "big_url() { printf 'file://%s/big' \"$PWD\" | sed -e 's/%/%25/g' -e 's/ /%20/g' "             \
    "-e \"s/'/%27/g\" -e 's/\\$/%24/g'; }\n"

// Through script(1), on a pseudo-terminal, for programs that draw only there.
#define ON_A_TERMINAL "command -v script >/dev/null || exit 77\nTERM=xterm script -qfec "

const Capture kCaptures[] = {
    {"GitCloneProgress", R"(command -v git >/dev/null || exit 77
git init -q src && cd src && for i in $(seq 300); do echo "$i" > "f$i"; done &&
git add . && git -c user.name=t -c user.email=t@example.com commit -qm files && cd .. &&
git clone --progress --no-local src copy 2> capture)"},
    {"CurlProgressBar", BIG_URL R"(command -v curl >/dev/null || exit 77
head -c 16777216 /dev/zero > big && curl -# -o copy "`big_url`" 2> capture)"},
    {"CurlProgressMeter", BIG_URL R"(command -v curl >/dev/null || exit 77
head -c 16777216 /dev/zero > big && curl -o copy "`big_url`" 2> capture)"},
    {"DdStatusProgress",
     R"(dd if=/dev/zero of=/dev/null bs=1M count=256 status=progress 2> capture)"},
    {"TqdmBar", PYTHON_WITH("tqdm") R"("$PY" - 2> capture <<'EOF'
from tqdm import tqdm
for i in tqdm(range(30), desc="fetch", mininterval=0, ncols=70):
    pass
EOF
)"},
    {"TqdmNestedBars", PYTHON_WITH("tqdm") R"("$PY" - 2> capture <<'EOF'
from tqdm import tqdm
for i in tqdm(range(3), desc="outer", position=0, mininterval=0, ncols=70):
    for j in tqdm(range(5), desc="inner", position=1, leave=False, mininterval=0, ncols=70):
        pass
EOF
)"},
    {"RichProgress", PYTHON_WITH("rich") R"("$PY" - > capture <<'EOF'
from rich.console import Console
from rich.progress import Progress
console = Console(force_terminal=True, width=80, color_system="standard")
with Progress(console=console, auto_refresh=False) as progress:
    download = progress.add_task("download", total=4)
    unpack = progress.add_task("unpack", total=4)
    for i in range(4):
        progress.advance(download)
        progress.refresh()
        progress.advance(unpack)
        progress.refresh()
console.print("[bold green]done[/]")
EOF
)"},
    {"ColourFromLs", R"(mkdir -p d/sub && touch d/plain d/run && chmod +x d/run &&
)" ON_A_TERMINAL R"("ls --color=always -1 d" /dev/null > capture)"},
    {"ColourFromGrep", R"(printf 'one match here\nnothing\nmatch again\n' > f &&
)" ON_A_TERMINAL R"("grep --color=always match f" /dev/null > capture)"},
    {"BackspaceOverstrike", ON_A_TERMINAL
     R"("printf 'b\\bbo\\bol\\bld\\bd u\\b_n\\b_d\\b_e\\b_r\\n'" /dev/null > capture)"},
    {"RepeatedCharacter", ON_A_TERMINAL R"("printf '=\\033[9b|\\n'" /dev/null > capture)"},
    {"AlternateScreen", R"(command -v tput >/dev/null || exit 77
)" ON_A_TERMINAL R"("tput smcup; echo drawn; tput rmcup; echo after" /dev/null > capture)"},
    // Output made to cost the most per byte, at sizes where the terminal's own margin shows:
    // blanks inserted push text past the last column, where it goes (tmux 3.3a leaves the old
    // cells where blanks should come in when more than half the room is inserted, so no row
    // inserts more); the cursor sent past the last column stops there; a repeat fills the line
    // to it and no further.
    {"InsertPushesTextPastTheMargin",
     R"(printf 'x\r\033[500@\033[500@y\n%990s0123456789\r\033[991G\033[5@!\n' '' > capture)"},
    {"ForwardPastTheLastColumnThenErasedBelow",
     R"(printf '\033[999Cx\n\033[5000Cy\nabc\033[2000Cz\n\033[999Cx\n\033[2A\033[J\033[J' > capture)"},
    {"RepeatStopsAtTheLastColumn", R"(printf 'x\033[65535b\nab\033[998G=\033[65535b\n' > capture)"},
};

class TerminalOracle : public testing::TestWithParam<Capture> {
  protected:
    void SetUp() override {
        if (fixtures::runProcess({"tmux", "-V"}).status != 0)
            GTEST_SKIP() << "no tmux";
    }
};

TEST_P(TerminalOracle, ShownTextIsWhatTmuxShows) {
    fixtures::TempDir folder("oracle");
    const fixtures::ProcessResult made =
        fixtures::runProcess({"sh", "-c", std::string("cd \"$1\" || exit 1\n") + GetParam().script,
                              "sh", folder.path()});
    if (made.status == kMissingProgram)
        GTEST_SKIP() << "a program the capture needs is missing";
    ASSERT_EQ(made.status, 0) << made.out;
    const std::string bytes = fixtures::readFile(folder / "capture");
    ASSERT_FALSE(bytes.empty());

    TmuxPane pane(folder.path(), "capture");
    const std::optional<std::string> tmuxShows = pane.shown();
    ASSERT_TRUE(tmuxShows.has_value()) << "tmux did not show the capture";

    const std::string shown = shownText(bytes);
    const std::vector<std::string> tmuxLines = screenLines(*tmuxShows);
    EXPECT_EQ(screenLines(shown), tmuxLines) << testing::PrintToString(bytes);
    EXPECT_EQ(lastLine(shown), lastLine(joined(tmuxLines)));
}

INSTANTIATE_TEST_SUITE_P(Programs, TerminalOracle, testing::ValuesIn(kCaptures),
                         [](const testing::TestParamInfo<Capture>& info) {
                             return std::string(info.param.name);
                         });

} // namespace

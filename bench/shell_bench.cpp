// The shell runner side by side with the plainest way to do the same work, so that
// scripts/bench-shell.sh can print what the runner adds as ratios.
#include "app/step_progress.h"
#include "bench/idle_view.h"
#include "shell/shell.h"
#include "text/shown_text.h"

#include <benchmark/benchmark.h>

#include <cstdint>

#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr std::size_t k1GiB = 1073741824;
constexpr std::size_t k1MiB = 1048576;
// NUL bytes: no text, so nothing of them is left in `out`; the reading alone.
const std::string kBigNul = "head -c 1073741824 /dev/zero";
// Lines of text, as a build log would be.
const std::string kBigText =
    "yes 'compiling module 42 of 97, nothing to report' | head -c 1073741824";

// What the run's log does with each piece as far as the reading is concerned: takes it, in
// the reading thread, before the next read.
class CountingObserver : public CommandObserver {
  public:
    void commandStarted(const std::string&) override { bytes = 0; }
    void commandOutput(std::string_view piece) override { bytes += piece.size(); }
    void commandEnded(const ShellResult&) override {}
    std::size_t bytes = 0;
};

std::string textLines(std::size_t size) {
    const std::string line = "compiling module 42 of 97, nothing to report\n";
    std::string text;
    text.reserve(size + line.size());
    while (text.size() < size)
        text += line;
    text.resize(size);
    return text;
}

// A progress bar redrawn in place, in colour, finished on a line of its own every hundred
// redraws: the text with the most for the renderer to undo per byte shown.
std::string progressRedraws(std::size_t size) {
    std::string text;
    text.reserve(size + 128);
    for (int step = 0; text.size() < size; ++step) {
        const int percent = step % 101;
        text += "\r\x1b[1;32m[" + std::string(percent / 5, '#') +
                std::string(20 - percent / 5, ' ') + "]\x1b[0m " + std::to_string(percent) +
                "% \x1b[2mfetching tovik-data.tar.gz\x1b[0m";
        if (percent == 100)
            text += '\n';
    }
    text.resize(size);
    return text;
}

pid_t spawnZsh(const char* commandLine, const posix_spawn_file_actions_t* actions) {
    char* const arguments[] = {const_cast<char*>("/bin/zsh"), const_cast<char*>("-lc"),
                               const_cast<char*>(commandLine), nullptr};
    pid_t pid = -1;
    posix_spawn(&pid, "/bin/zsh", actions, nullptr, arguments, environ);
    return pid;
}

void waitFor(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
}

void ShellTrue(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(shell("true"));
}
BENCHMARK(ShellTrue)->UseRealTime()->Unit(benchmark::kMicrosecond);

void SpawnAndWaitTrue(benchmark::State& state) {
    for (auto _ : state)
        waitFor(spawnZsh("true", nullptr));
}
BENCHMARK(SpawnAndWaitTrue)->UseRealTime()->Unit(benchmark::kMicrosecond);

void shellObserved(benchmark::State& state, const std::string& commandLine) {
    CountingObserver counter;
    for (auto _ : state) {
        ShellResult result = shell(commandLine, &counter);
        if (!result.ok || counter.bytes != k1GiB)
            state.SkipWithError("the output did not all come through");
    }
}

// As the runner follows a step's command: each piece counted, and handed on to the running
// step's line.
class LiveObserver final : public CommandObserver {
  public:
    void commandStarted(const std::string&) override {
        bytes = 0;
        progress.commandStarted();
    }
    void commandOutput(std::string_view piece) override {
        bytes += piece.size();
        progress.add(piece);
    }
    void commandEnded(const ShellResult&) override {}
    std::size_t bytes = 0;
    IdleView view;
    StepProgress progress{view, 0};
};

// A gigabyte takes most of a second: two reads a repetition keep the whole run within
// minutes on a shared machine.
void Shell1GiBNul(benchmark::State& state) {
    shellObserved(state, kBigNul);
}
BENCHMARK(Shell1GiBNul)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(2);

void Shell1GiBText(benchmark::State& state) {
    shellObserved(state, kBigText);
}
BENCHMARK(Shell1GiBText)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(2);

void Shell1GiBTextLive(benchmark::State& state) {
    LiveObserver live;
    for (auto _ : state) {
        ShellResult result = shell(kBigText, &live);
        if (!result.ok || live.bytes != k1GiB)
            state.SkipWithError("the output did not all come through");
    }
}
BENCHMARK(Shell1GiBTextLive)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(2);

// zsh -lc '...' | cat > /dev/null
void pipeline(benchmark::State& state, const std::string& commandLine) {
    for (auto _ : state) {
        int ends[2];
        if (pipe(ends) != 0) {
            state.SkipWithError("pipe");
            break;
        }
        posix_spawn_file_actions_t producer;
        posix_spawn_file_actions_init(&producer);
        posix_spawn_file_actions_adddup2(&producer, ends[1], 1);
        posix_spawn_file_actions_addclose(&producer, ends[0]);
        posix_spawn_file_actions_addclose(&producer, ends[1]);
        pid_t zsh = spawnZsh(commandLine.c_str(), &producer);
        posix_spawn_file_actions_destroy(&producer);

        posix_spawn_file_actions_t consumer;
        posix_spawn_file_actions_init(&consumer);
        posix_spawn_file_actions_adddup2(&consumer, ends[0], 0);
        posix_spawn_file_actions_addopen(&consumer, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclose(&consumer, ends[0]);
        posix_spawn_file_actions_addclose(&consumer, ends[1]);
        char* const catArguments[] = {const_cast<char*>("cat"), nullptr};
        pid_t cat = -1;
        posix_spawn(&cat, "/bin/cat", &consumer, nullptr, catArguments, environ);
        posix_spawn_file_actions_destroy(&consumer);

        close(ends[0]);
        close(ends[1]);
        waitFor(zsh);
        waitFor(cat);
    }
}

void Pipeline1GiBNul(benchmark::State& state) {
    pipeline(state, kBigNul);
}
BENCHMARK(Pipeline1GiBNul)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(2);

void Pipeline1GiBText(benchmark::State& state) {
    pipeline(state, kBigText);
}
BENCHMARK(Pipeline1GiBText)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(2);

// The largest copy any reader renders is a failed step's Details: the output capped to its
// first and last 512 KiB, each half rendered on its own. The copies are not timed.
void render(benchmark::State& state, const std::string& output) {
    const std::string head = output.substr(0, output.size() / 2);
    const std::string tail = output.substr(output.size() / 2);
    for (auto _ : state) {
        state.PauseTiming();
        std::string first = head;
        std::string second = tail;
        state.ResumeTiming();
        benchmark::DoNotOptimize(shownText(std::move(first)));
        benchmark::DoNotOptimize(shownText(std::move(second)));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * output.size()));
}

void Render1MiBText(benchmark::State& state) {
    static const std::string text = textLines(k1MiB);
    render(state, text);
}
BENCHMARK(Render1MiBText)->UseRealTime()->Unit(benchmark::kMillisecond);

void Render1MiBProgress(benchmark::State& state) {
    static const std::string text = progressRedraws(k1MiB);
    render(state, text);
}
BENCHMARK(Render1MiBProgress)->UseRealTime()->Unit(benchmark::kMillisecond);

// Output made to cost a renderer the most per byte, as a hostile or broken command might print
// it, each the size of the plain text above: blanks inserted before a character over and over,
// the screen's lines sent to its last column and then erased again and again from the top, a
// character repeated to the last column on every line, and one line without a line feed.
std::string crafted(const std::string& start, const std::string& unit, std::size_t size) {
    std::string text = start;
    text.reserve(size + unit.size());
    while (text.size() < size)
        text += unit;
    return text;
}

void Render1MiBInserts(benchmark::State& state) {
    static const std::string text = crafted("x\r", "\x1b[999@", k1MiB);
    render(state, text);
}
BENCHMARK(Render1MiBInserts)->UseRealTime()->Unit(benchmark::kMillisecond);

void Render1MiBErases(benchmark::State& state) {
    static const std::string text = [] {
        std::string lines;
        for (std::size_t row = 0; row < kShownRows; ++row)
            lines += "\x1b[999Cx\n";
        return crafted(lines + "\x1b[H", "\x1b[J", k1MiB);
    }();
    render(state, text);
}
BENCHMARK(Render1MiBErases)->UseRealTime()->Unit(benchmark::kMillisecond);

void Render1MiBRepeats(benchmark::State& state) {
    static const std::string text = crafted("", "x\x1b[65535b\n", k1MiB);
    render(state, text);
}
BENCHMARK(Render1MiBRepeats)->UseRealTime()->Unit(benchmark::kMillisecond);

void Render1MiBOneLine(benchmark::State& state) {
    static const std::string text(k1MiB, 'x');
    render(state, text);
}
BENCHMARK(Render1MiBOneLine)->UseRealTime()->Unit(benchmark::kMillisecond);

std::string outputOfLines(std::size_t size) {
    const std::string line = "compiling module 42 of 97, nothing to report\n";
    std::string text;
    text.reserve(size + line.size());
    while (text.size() < size)
        text += line;
    text += "error: the last step failed\n";
    return text;
}

// What the runner keeps is 64 KiB at most, but lastLine promises a cost by the lines it
// returns, whatever the text's size.
void LastLineSmall(benchmark::State& state) {
    const std::string text = outputOfLines(200);
    for (auto _ : state)
        benchmark::DoNotOptimize(lastLine(text));
}
BENCHMARK(LastLineSmall);

void LastLine100MiB(benchmark::State& state) {
    const std::string text = outputOfLines(std::size_t{100} << 20);
    for (auto _ : state)
        benchmark::DoNotOptimize(lastLine(text));
}
BENCHMARK(LastLine100MiB);

} // namespace

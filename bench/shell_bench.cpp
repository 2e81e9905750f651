// The shell runner side by side with the plainest way to do the same work, so that
// scripts/bench-shell.sh can print what the runner adds as ratios.
#include "shell/shell.h"
#include "shell/shown_text.h"

#include <benchmark/benchmark.h>

#include <cstdint>

#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr std::size_t k256MiB = 268435456;
const std::string kBigOutput = "head -c 268435456 /dev/zero";
// Lines of text, as a build log would be: what the renderer reads fastest, and the case whose
// cost it must keep small.
const std::string kBigText =
    "yes 'compiling module 42 of 97, nothing to report' | head -c 268435456";

std::string textLines(std::size_t size) {
    const std::string line = "compiling module 42 of 97, nothing to report\n";
    std::string text;
    text.reserve(size + line.size());
    while (text.size() < size)
        text += line;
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

// NUL bytes are no text: all of them are read, and none is left in `out`.
void Shell256MiB(benchmark::State& state) {
    for (auto _ : state) {
        ShellResult result = shell(kBigOutput);
        if (!result.ok || !result.out.empty())
            state.SkipWithError("unexpected output");
    }
}
BENCHMARK(Shell256MiB)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(3);

void Shell256MiBText(benchmark::State& state) {
    for (auto _ : state) {
        ShellResult result = shell(kBigText);
        if (result.out.size() != k256MiB)
            state.SkipWithError("short output");
    }
}
BENCHMARK(Shell256MiBText)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(3);

// Making shown text alone, on what the runner hands it: 256 MiB just written, mostly out of
// the caches. The copy is not timed.
void Filter(benchmark::State& state, const std::string& output) {
    for (auto _ : state) {
        state.PauseTiming();
        std::string copy = output;
        state.ResumeTiming();
        benchmark::DoNotOptimize(shownText(std::move(copy)));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * output.size()));
}

void Filter256MiBText(benchmark::State& state) {
    static const std::string text = textLines(k256MiB);
    Filter(state, text);
}
BENCHMARK(Filter256MiBText)->UseRealTime()->Unit(benchmark::kMillisecond);

void Filter256MiBNul(benchmark::State& state) {
    static const std::string zeros(k256MiB, '\0');
    Filter(state, zeros);
}
BENCHMARK(Filter256MiBNul)->UseRealTime()->Unit(benchmark::kMillisecond);

// zsh -lc '...' | cat > /dev/null
void Pipeline256MiB(benchmark::State& state) {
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
        pid_t zsh = spawnZsh(kBigOutput.c_str(), &producer);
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
BENCHMARK(Pipeline256MiB)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(3);

std::string outputOfLines(std::size_t size) {
    const std::string line = "compiling module 42 of 97, nothing to report\n";
    std::string text;
    text.reserve(size + line.size());
    while (text.size() < size)
        text += line;
    text += "error: the last step failed\n";
    return text;
}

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

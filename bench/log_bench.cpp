// What the run's log costs per command: the log alone for a typical command (its line, a few
// KiB of output, its end) and for a long output, and a real shell("true") with and without
// the log following it, so that scripts/bench-log.sh can print the cost per command.
#include "app/output_cap.h"
#include "app/run_log.h"
#include "shell/shell.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// A private folder under the system's temporary one, removed when the benchmark ends.
class LogFolder {
  public:
    LogFolder() {
        std::string name = std::filesystem::temp_directory_path() / "tovik-log-bench.XXXXXX";
        if (mkdtemp(name.data()) != nullptr)
            path_ = name;
    }
    ~LogFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

const std::string kLine =
    "'/home/someone/.local/bin/tovik' agent up --at-login " + std::string(250, 'x');

// The log as the runner keeps it: each command's output through the one cap.
class LoggedCommands final : public CommandObserver {
  public:
    explicit LoggedCommands(const std::string& folder) : log_(folder) {}
    void commandStarted(const std::string& commandLine) override {
        cap_ = OutputCap();
        log_.commandStarted(commandLine);
    }
    void commandOutput(std::string_view bytes) override { log_.commandOutput(cap_.add(bytes)); }
    void commandEnded(const ShellResult& result) override {
        log_.commandEnded(result, cap_.rest());
    }

  private:
    RunLog log_;
    OutputCap cap_;
};

void logCommand(LoggedCommands& log, const std::string& output, std::size_t piece) {
    log.commandStarted(kLine);
    for (std::size_t at = 0; at < output.size(); at += piece)
        log.commandOutput(std::string_view(output).substr(at, piece));
    log.commandEnded(ShellResult{true, output.substr(output.size() - 100), {}, 0, 0, false});
}

void LogCommand4KiB(benchmark::State& state) {
    LogFolder folder;
    LoggedCommands log(folder.path());
    const std::string output(4096, 'o');
    for (auto _ : state)
        logCommand(log, output, output.size());
}
BENCHMARK(LogCommand4KiB)->UseRealTime()->Unit(benchmark::kMicrosecond);

void LogCommand3MiB(benchmark::State& state) {
    LogFolder folder;
    LoggedCommands log(folder.path());
    const std::string output(3 << 20, 'o');
    for (auto _ : state)
        logCommand(log, output, 64 * 1024);
}
BENCHMARK(LogCommand3MiB)->UseRealTime()->Unit(benchmark::kMicrosecond);

void ShellTrue(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(shell("true"));
}
BENCHMARK(ShellTrue)->UseRealTime()->Unit(benchmark::kMicrosecond);

void ShellTrueLogged(benchmark::State& state) {
    LogFolder folder;
    LoggedCommands log(folder.path());
    for (auto _ : state)
        benchmark::DoNotOptimize(shell("true", &log));
}
BENCHMARK(ShellTrueLogged)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace

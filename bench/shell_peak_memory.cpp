// Runs one command through the shell runner, with an observer that counts the bytes as the
// run's log takes them, and prints the process's peak resident memory next to that count, so
// that what the runner holds as the output grows can be seen; with --live, each piece also goes
// to the running step's line (app/step_progress.h), as in a run.
// Usage: shell_peak_memory [--live] <command line>
#include "app/step_progress.h"
#include "bench/idle_view.h"
#include "bench/peak_memory.h"
#include "shell/shell.h"

#include <cstdio>
#include <optional>
#include <string>

namespace {

class CountingObserver : public CommandObserver {
  public:
    explicit CountingObserver(StepProgress* progress) : progress_(progress) {}
    void commandStarted(const std::string&) override {}
    void commandOutput(std::string_view piece) override {
        bytes += piece.size();
        if (progress_ != nullptr)
            progress_->add(piece);
    }
    void commandEnded(const ShellResult&) override {}
    std::size_t bytes = 0;

  private:
    StepProgress* progress_;
};

} // namespace

int main(int argc, char** argv) {
    const bool live = argc == 3 && std::string(argv[1]) == "--live";
    if (argc != 2 && !live) {
        std::fprintf(stderr, "usage: %s [--live] <command line>\n", argv[0]);
        return 2;
    }
    IdleView view;
    std::optional<StepProgress> progress;
    if (live)
        progress.emplace(view, 0);
    CountingObserver counter(progress ? &*progress : nullptr);
    const double before = peakResidentBytes();
    ShellResult result = shell(argv[argc - 1], &counter);
    const double peak = peakResidentBytes();
    std::printf("output_bytes %zu\npeak_rss_bytes %.0f\nrss_before_bytes %.0f\n", counter.bytes,
                peak, before);
    return result.ok ? 0 : 1;
}

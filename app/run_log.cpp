#include "app/run_log.h"

#include "platform/files.h"
#include "platform/program.h"
#include "platform/user_folders.h"
#include "shell/shell.h"

#include <cstdio>

namespace {

// Three decimals: 1500 ms reads "1.500 s".
std::string seconds(std::chrono::steady_clock::duration taken) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f s", std::chrono::duration<double>(taken).count());
    return text;
}

} // namespace

std::string logFolder() {
    const std::string base = platform::logsFolder();
    return base.empty() ? std::string() : base + "/" + platform::programName;
}

RunLog::RunLog(const std::string& folder) {
    if (folder.empty())
        return;
    file_ = platform::LogFile::create(folder, kLogName);
    path_ = folder + "/" + kLogName;
    file_.write(std::string(platform::programName) + ", run started " +
                platform::localTimestamp(platform::now()) + "\n");
}

std::string RunLog::path() const {
    return file_.wasMade() ? path_ : std::string();
}

void RunLog::stepStarted(const std::string& title) {
    file_.write("\n== " + title + "\n");
}

void RunLog::stepEnded(const StepOutcome& outcome) {
    file_.write(std::string("== ") + (outcome.ok ? "done: " : "failed: ") + outcome.note + "\n");
}

void RunLog::runEnded(bool allDone) {
    file_.write(std::string("\n== ") + (allDone ? "every step done" : "not finished") + ", " +
                platform::localTimestamp(platform::now()) + "\n");
}

void RunLog::commandStarted(const std::string& commandLine) {
    // A command that prints nothing needs no extra line feed before its closing line.
    endsWithLineFeed_ = true;
    // Durations come from the steady clock, which a change of the system time does not disturb;
    // the printed start is local time.
    commandStart_ = std::chrono::steady_clock::now();
    file_.write("$ " + commandLine + "\nstarted " + platform::localTimestamp(platform::now()) +
                "\n");
}

void RunLog::commandOutput(std::string_view head) {
    // Once the cap's head is full the pieces arrive empty. They must leave the flag alone, or an
    // output that ended its line would gain a blank one.
    if (!head.empty()) {
        file_.write(head);
        endsWithLineFeed_ = head.ends_with('\n');
    }
}

void RunLog::commandEnded(const ShellResult& result, std::string_view rest) {
    // The tail takes the same path as the head, so the flag reflects the very last byte.
    commandOutput(rest);
    const std::string taken = seconds(std::chrono::steady_clock::now() - commandStart_);
    // After "abc" with no line feed, one is added so that "-- " starts its own line.
    file_.write(std::string(endsWithLineFeed_ ? "" : "\n") + "-- " + howItEnded(result) +
                " after " + taken + "\n");
    if (result.outputHeldOpen)
        file_.write("-- a process it started still held its output: left running, not waited "
                    "for\n");
}

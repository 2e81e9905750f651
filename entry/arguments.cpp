/*
 * Reads the whole command line before anything goes to standard output, then prints one text or
 * returns nothing, which lets runInstaller go on to a run. The help is put together on request
 * from the flag names, the exit status table and the system's log place, so it follows a change in
 * any of them.
 */
#include "entry/arguments.h"

#include "app/exit_status.h"
#include "entry/arguments_system.h"
#include "entry/flags.h"
#include "platform/output.h"
#include "platform/program.h"

#include <unistd.h>

#include <string>

namespace arguments {

namespace {

constexpr const char* kProgram = platform::programName;

// The gaps after the flag names are fitted to their lengths: 18 characters and three spaces, or 19
// and two, put each description at column 23, so a renamed flag needs its gap adjusted.
std::string helpText() {
    std::string text =
        std::string("Usage: ") + kProgram + " [--help | --version]\n\n" +
        "Sets up the tovik command-line tool in four steps: gets the tool (or\n"
        "downloads its install script, checks its SHA-256 digest and runs it),\n"
        "starts its agent now and at login, turns on its hooks for Claude Code,\n"
        "and pairs it with the Tovik companion app. It shows its progress in a\n"
        "window, or on standard output when there is no display and\n" +
        flags::quit + "=1.\n\n" +
        "Options:\n"
        "  -h, --help   show this help and exit\n"
        "  --version    show the version and exit\n\n"
        "Environment (each variable is on when its value is exactly 1):\n" +
        "  " + flags::onlyFirstStep + "   run only the first step\n" + "  " + flags::freshInstall +
        "  count the tool as present only in ~/.local/bin or ~/.tovik/bin\n" + "  " + flags::quit +
        "   exit as soon as the run is over; with no display, run\n"
        "                       without a window, on standard output\n\n"
        "Exit status:\n";
    for (const exit_status::Meaning& meaning : exit_status::meanings)
        text += "  " + std::to_string(meaning.status) + "  " + meaning.text + "\n";
    return text + "\nThe log of each run:\n" + system::logPlace;
}

} // namespace

std::optional<int> answer(int argc, char** argv) {
    bool help = false;
    bool version = false;
    // Requests are only noted here, so `--help --foo` prints no help, just the complaint about
    // `--foo`. An empty argument counts as unknown too.
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--help" || word == "-h") {
            help = true;
        } else if (word == "--version") {
            version = true;
        } else {
            platform::writeAll(STDERR_FILENO, std::string(kProgram) + ": unknown argument '" +
                                                  word + "'; see " + kProgram + " --help\n");
            return exit_status::notStarted;
        }
    }
    // Reached with both unset only when there were no arguments, since an unknown one has already
    // returned.
    if (!help && !version)
        return std::nullopt;
    // The help, or the name and the version the package carries.
    platform::writeAll(STDOUT_FILENO,
                       help ? helpText() : std::string(kProgram) + " " + TOVIK_VERSION + "\n");
    return exit_status::allDone;
}

} // namespace arguments

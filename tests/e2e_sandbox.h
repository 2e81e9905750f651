// A throwaway world for running the whole installer, made by scripts/sandbox.sh (the same one
// that scripts/run.sh runs the installer in): a home whose path holds a space, a single quote
// and a dollar sign; the stand-in install script served over HTTPS on loopback and reached
// through the home's .curlrc at the build's own install address; the stand-in openers first
// on PATH; a record of every call the stand-ins take. The sandbox lasts as long as this object.
#pragma once

#include "entry/built_in_settings.h"
#include "fixtures/process.h"
#include "fixtures/standins.h"
#include "fixtures/temp_dir.h"
#include "setup/install_settings.h"
#include "shell/shell.h"

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace e2e {

class Sandbox {
  public:
    Sandbox() {
        if (!sandbox_.waitForLine("ready", fixtures::milliseconds(60000))) {
            problem_ = "scripts/sandbox.sh did not get ready:\n" + sandbox_.out() + sandbox_.err();
            return;
        }
        std::map<std::string, std::string> facts;
        std::istringstream lines(sandbox_.out());
        for (std::string line; std::getline(lines, line);)
            if (std::size_t equals = line.find('='); equals != std::string::npos)
                facts[line.substr(0, equals)] = line.substr(equals + 1);
        base = facts["TOVIK_SANDBOX"];
        home = facts["HOME"];
        record = facts["TOVIK_STANDIN_RECORD"];
        servedScript = facts["TOVIK_SANDBOX_SCRIPT"];
        searchPath_ = facts["PATH"];
        extraPath = base + "/on path";
        servedDigest = fixtures::sha256Of(servedScript);
    }

    // Closing its input ends the sandbox's command; the script then removes the sandbox.
    ~Sandbox() {
        sandbox_.closeInput();
        if (!sandbox_.waitForExit(fixtures::milliseconds(30000)))
            sandbox_.terminate();
    }
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    // Why the sandbox cannot run the installer, or empty when it can.
    std::string problem() const {
        if (!problem_.empty())
            return problem_;
        if (servedDigest != builtInSettings().scriptDigest)
            return "this build expects install.sh with SHA-256 " + builtInSettings().scriptDigest +
                   " but the sandbox serves " + servedDigest +
                   "; configure with -DTOVIK_INSTALL_SCRIPT_DIGEST=$(scripts/sandbox.sh --digest)";
        return {};
    }

    // The environment the installer runs with: the sandbox's, then the test's own settings.
    std::vector<std::string> environment(const std::map<std::string, std::string>& extra) const {
        std::map<std::string, std::string> vars = {
            {"HOME", home},
            {"XDG_STATE_HOME", home + "/.local/state"},
            {"PATH", searchPath_ + ":" + extraPath},
            {"TOVIK_STANDIN_RECORD", record},
            {"QT_QPA_PLATFORM", "offscreen"},
            {"TOVIK_INSTALL_QUIT", "1"},
            // The shell a new Terminal window starts, whatever the test's own user has.
            {"SHELL", "/bin/zsh"},
        };
        for (const auto& [name, value] : extra)
            vars[name] = value;
        std::vector<std::string> assignments;
        for (const auto& [name, value] : vars)
            assignments.push_back(name + "=" + value);
        return assignments;
    }

    // The program run with nothing but that environment (`env -i`).
    std::vector<std::string> command(const std::string& program,
                                     const std::map<std::string, std::string>& extra) const {
        std::vector<std::string> argv = {"env", "-i"};
        for (const std::string& assignment : environment(extra))
            argv.push_back(assignment);
        argv.push_back(program);
        return argv;
    }

    // The log of the installer's latest run in the sandbox.
    std::string log() const {
        return fixtures::readFile(home + "/.local/state/tovik-installer/install.log");
    }

    std::vector<std::vector<std::string>> calls() const { return fixtures::readRecord(record); }

    // The requests the HTTPS server has answered, one "GET /path" line each.
    std::string requests() const { return fixtures::readFile(base + "/server.log"); }

    // Puts the stand-in tool at a path under the sandbox, as an earlier install would have.
    void placeTool(const std::string& path) const {
        fixtures::writeFile(path, fixtures::readFile(fixtures::standinTool()), 0755);
    }

    std::string base;
    std::string home;
    std::string record;
    // The install.sh that the sandbox serves at the build's install address.
    std::string servedScript;
    std::string servedDigest;
    // A folder on the search path, for a tool that only the login shell's look-up finds.
    std::string extraPath;

  private:
    // Run by scripts/sandbox.sh inside the sandbox: tells its facts, then lasts until its
    // input closes.
    static constexpr const char* kReport =
        "printf '%s\\n' \"TOVIK_SANDBOX=$TOVIK_SANDBOX\" \"HOME=$HOME\" \"PATH=$PATH\" "
        "\"TOVIK_STANDIN_RECORD=$TOVIK_STANDIN_RECORD\" "
        "\"TOVIK_SANDBOX_SCRIPT=$TOVIK_SANDBOX_SCRIPT\" ready; exec cat >/dev/null";

    fixtures::ChildProcess sandbox_{fixtures::Command{
        {"sh", std::string(TOVIK_SOURCE_DIR) + "/scripts/sandbox.sh", "sh", "-c", kReport},
        {{"TOVIK_SANDBOX_URL", builtInSettings().scriptURL}},
        fixtures::Output::Apart,
        fixtures::Input::Pipe}};
    std::string problem_;
    std::string searchPath_;
};

// The same command on a pseudo-terminal, as from a terminal window: script(1) runs it there.
inline std::vector<std::string> onATerminal(const std::vector<std::string>& argv) {
    std::string line;
    for (const std::string& word : argv)
        line += (line.empty() ? "" : " ") + shellQuote(word);
    return {"script", "-qec", line, "/dev/null"};
}

} // namespace e2e

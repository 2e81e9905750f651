// A throwaway world for running the whole installer: a home whose path holds a space, a
// single quote and a dollar sign; the stand-in install script served over HTTPS on loopback
// and reached through the home's .curlrc at the build's own install address; the stand-in
// openers first on PATH; a record of every call the stand-ins take.
#pragma once

#include "fixtures/https_server.h"
#include "fixtures/standins.h"
#include "fixtures/temp_dir.h"
#include "setup/install_settings.h"
#include "shell/quote.h"

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace e2e {

struct Address {
    std::string host;
    std::string port;
    std::string path;
};

inline Address splitInstallAddress() {
    std::string rest = installScriptURL.substr(std::string("https://").size());
    size_t slash = rest.find('/');
    std::string authority = rest.substr(0, slash);
    Address address{authority, "443", slash == std::string::npos ? "/" : rest.substr(slash)};
    if (size_t colon = authority.rfind(':'); colon != std::string::npos) {
        address.host = authority.substr(0, colon);
        address.port = authority.substr(colon + 1);
    }
    return address;
}

class Sandbox {
  public:
    Sandbox() {
        fixtures::writeFile(home + "/.keep", "");
        servedDigest = fixtures::writeInstallScript(www + splitInstallAddress().path);
        fixtures::writeFile(home + "/.zprofile",
                            "export PATH=" + shellQuote(fixtures::standinOpenersDir()) +
                                ":\"$PATH\"\n");
        writeCurlrc();
    }

    // Why the sandbox cannot run the installer, or empty when it can.
    std::string problem() const {
        if (!server.running())
            return "HTTPS server: " + server.problem();
        if (servedDigest != installScriptDigest)
            return "this build expects install.sh with SHA-256 " + installScriptDigest +
                   " but the sandbox serves " + servedDigest +
                   "; configure with -DTOVIK_INSTALL_SCRIPT_DIGEST=$(scripts/sandbox.sh --digest)";
        return {};
    }

    // The environment the installer runs with: the sandbox's, then the test's own settings.
    std::vector<std::string> environment(const std::map<std::string, std::string>& extra) const {
        std::map<std::string, std::string> vars = {
            {"HOME", home},
            {"PATH", fixtures::standinOpenersDir() + ":" + extraPath + ":" + systemPath()},
            {"TOVIK_STANDIN_RECORD", record},
            {"QT_QPA_PLATFORM", "offscreen"},
            {"TOVIK_INSTALL_QUIT", "1"},
        };
        for (const auto& [name, value] : extra)
            vars[name] = value;
        std::vector<std::string> assignments;
        for (const auto& [name, value] : vars)
            assignments.push_back(name + "=" + value);
        return assignments;
    }

    std::vector<std::vector<std::string>> calls() const { return fixtures::readRecord(record); }

    // Puts the stand-in tool at a path under the sandbox, as an earlier install would have.
    void placeTool(const std::string& path) const {
        fixtures::writeFile(path, fixtures::readFile(fixtures::standinTool()), true);
    }

    fixtures::TempDir base;
    std::string home = base / "it's a $HOME";
    std::string www = base / "www";
    std::string record = base / "record";
    // A folder on the search path, for a tool that only the login shell's look-up finds.
    std::string extraPath = base / "on path";
    fixtures::HttpsServer server{www};
    std::string servedDigest;

  private:
    static std::string systemPath() {
        const char* path = std::getenv("PATH");
        return path != nullptr ? path : "/usr/bin:/bin";
    }

    void writeCurlrc() const {
        Address address = splitInstallAddress();
        fixtures::writeFile(home + "/.curlrc",
                            "cacert = \"" + server.caPath() + "\"\nconnect-to = \"" + address.host +
                                ":" + address.port + ":127.0.0.1:" + std::to_string(server.port()) +
                                "\"\n");
    }
};

} // namespace e2e

// The install line run for real: zsh, curl, sh and the digest program against a local HTTPS
// server with a throwaway certificate, in a temporary folder whose path needs quoting.

#include "fixtures/environment.h"
#include "fixtures/https_server.h"
#include "fixtures/process.h"
#include "fixtures/standins.h"
#include "fixtures/temp_dir.h"
#include "setup/download_failure.h"
#include "setup/install_settings.h"
#include "setup/notes.h"
#include "shell/shell.h"

#include <signal.h>
#include <sys/wait.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace fixtures;
using std::chrono::seconds;
using std::chrono::steady_clock;

namespace {

const char* nameOf(InstallLineFor reader) {
    return reader == InstallLineFor::step ? "step" : "terminal";
}

// Leaves its temporary path and its folder's permissions in the marker, says so, and exits
// with `status`.
std::string markerScript(int status) {
    return "printf '%s\\n' \"$0\" >\"$TOVIK_TEST_MARKER\"\n"
           "ls -ld \"${0%/*}\" | cut -c1-10 >>\"$TOVIK_TEST_MARKER\"\n"
           "echo script ran\n"
           "exit " +
           std::to_string(status) + "\n";
}

std::string madeFolder(const std::string& path) {
    makeFolder(path);
    return path;
}

class InstallLineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(tmp.path().empty());
        ASSERT_TRUE(server.running()) << server.problem();
        // Given back afterwards: the next test's temporary folders are made under TMPDIR.
        for (const auto& [name, value] :
             std::initializer_list<std::pair<const char*, std::optional<std::string>>>{
                 {"HOME", home},
                 {"TMPDIR", scratch},
                 {"CURL_CA_BUNDLE", server.caPath()},
                 {"CURL_HOME", std::nullopt},
                 {"TOVIK_TEST_MARKER", marker}})
            environment.emplace_front(name, value);
    }
    // Undone last first.
    std::deque<ScopedVariable> environment;

    // Serves content under name and returns its digest.
    std::string serve(const std::string& name, const std::string& content) {
        EXPECT_TRUE(writeFile(www + "/" + name, content));
        return sha256Of(www + "/" + name);
    }

    // The same spawn as shell(), for the exit status that shell() folds into ok.
    ProcessResult runInZsh(const std::string& line) {
        return runProcess({"/bin/zsh", "-lc", line});
    }

    // The line failed, the script never ran, and no temporary file was left behind.
    void expectNothingRan(const ShellResult& result) {
        EXPECT_FALSE(result.ok) << result.out;
        EXPECT_FALSE(exists(marker)) << result.out;
        EXPECT_TRUE(isEmptyFolder(scratch)) << result.out;
    }

    TempDir tmp;
    std::string www = madeFolder(tmp / "www");
    std::string home = madeFolder(tmp / "home");
    std::string scratch = madeFolder(tmp / "scratch");
    std::string marker = tmp / "marker";
    HttpsServer server{www};
};

// Up to the size limit, a script runs from either line; a digest may come in upper case.
TEST_F(InstallLineTest, AGoodScriptRunsFromAPrivateTemporaryFolderAndGivesItsStatus) {
    struct Case {
        int status;
        bool upperCaseDigest;
        InstallLineFor reader;
        // Padded with a comment to this many bytes; 0 for none.
        long size;
    };
    const std::vector<Case> cases = {
        {0, false, InstallLineFor::terminal, 0},
        {7, true, InstallLineFor::terminal, 0},
        {0, false, InstallLineFor::step, 0},
        {7, true, InstallLineFor::step, 0},
        {0, false, InstallLineFor::terminal, kMaxInstallScriptBytes},
        {0, false, InstallLineFor::step, kMaxInstallScriptBytes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(nameOf(c.reader)) + " " + std::to_string(c.status) + " " +
                     std::to_string(c.size));
        std::string script = markerScript(c.status);
        if (c.size > 0)
            script += std::string(static_cast<std::size_t>(c.size) - script.size() - 1, '#') + "\n";
        std::string digest = serve("install.sh", script);
        if (c.upperCaseDigest)
            for (char& ch : digest)
                ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));

        ProcessResult result =
            runInZsh(makeInstallLine(server.url("/install.sh"), digest, c.reader));

        EXPECT_EQ(result.status, c.status) << result.out;
        EXPECT_EQ(lastLine(result.out), "script ran");
        std::string ran = readFile(marker);
        EXPECT_EQ(ran.rfind(scratch + "/", 0), 0u) << ran;
        EXPECT_NE(ran.find("\ndrwx------\n"), std::string::npos) << ran;
        EXPECT_TRUE(isEmptyFolder(scratch)) << "temporary file left behind";
        std::filesystem::remove(marker);
    }
}

TEST_F(InstallLineTest, ATamperedScriptIsNotRunAndTheLastLineNamesBothDigests) {
    std::string expected = serve("install.sh", markerScript(0));
    std::string actual = serve("install.sh", markerScript(0) + "echo tampered\n");

    ShellResult result =
        shell(makeInstallLine(server.url("/install.sh"), expected, InstallLineFor::step));

    expectNothingRan(result);
    EXPECT_EQ(lastLine(result.out), "SHA-256 is " + actual + ", not " + expected);
    std::optional<ScriptMismatch> mismatch = scriptMismatchIn(result.out);
    ASSERT_TRUE(mismatch) << result.out;
    EXPECT_EQ(mismatch->got, actual);
    EXPECT_EQ(mismatch->expected, expected);
    EXPECT_FALSE(mismatch->webPage);
}

// A network's sign-in page in place of the script: it begins like HTML, after any blank lines.
// A script that merely holds markup further down is no web page.
TEST_F(InstallLineTest, AWebPageInPlaceOfTheScriptIsToldApart) {
    const std::string expected = std::string(64, 'a');
    struct Case {
        const char* name;
        std::string content;
        bool webPage;
    };
    const std::vector<Case> cases = {
        {"sign-in page", "\r\n  \n\t<!DOCTYPE html>\r\n<html><body>Sign in</body></html>\r\n",
         true},
        {"bare markup", "<html><title>Wi-Fi</title></html>", true},
        {"script writing markup", "#!/bin/sh\ncat <<EOF\n<html></html>\nEOF\n", false},
        {"empty", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        serve("install.sh", c.content);

        ShellResult result =
            shell(makeInstallLine(server.url("/install.sh"), expected, InstallLineFor::step));

        expectNothingRan(result);
        std::optional<ScriptMismatch> mismatch = scriptMismatchIn(result.out);
        ASSERT_TRUE(mismatch) << result.out;
        EXPECT_EQ(mismatch->webPage, c.webPage) << result.out;
        EXPECT_EQ(mismatch->got, sha256Of(www + "/install.sh"));
        EXPECT_EQ(mismatch->expected, expected);
    }
}

// Each way a download fails is told apart by what curl reports, and said in plain words that
// name the host, and the proxy with where it came from. curl's own words stay in the output.
TEST_F(InstallLineTest, AFailedDownloadRunsNothingAndSaysWhatFailed) {
    const std::string digest = serve("install.sh", markerScript(0));
    const std::string otherAuthority = tmp / "other-ca";
    ASSERT_EQ(runProcess({"sh", fixturePath("make_cert.sh"), otherAuthority}).status, 0);
    std::optional<ScopedVariable> certificatesApart(std::in_place, "TMPDIR", tmp.path());
    HttpsServer expired{www, HttpsServer::Certificate::expired};
    certificatesApart.reset();
    ASSERT_TRUE(expired.running()) << expired.problem();
    RefusingProxy signIn{407};
    ASSERT_TRUE(signIn.running()) << signIn.problem();
    const std::string port = std::to_string(server.port());
    const std::string closed = std::to_string(closedPort());
    const std::string nowhere = "http://127.0.0.1:" + closed;
    const std::string curlrc = home + "/.curlrc";
    struct Case {
        const char* name;
        std::string url;
        EnvironmentChanges environment;
        // Lines for the home's .curlrc; none when empty.
        std::string curlrc;
        DownloadTrouble trouble;
        std::string note;
    };
    const std::vector<Case> cases = {
        {"refused connection",
         "https://127.0.0.1:" + closed + "/install.sh",
         {},
         "",
         DownloadTrouble::noAnswer,
         "Nothing answered at 127.0.0.1: the server may be down, or this network may block it."},
        {"name that does not resolve",
         "https://get.tovik.invalid/install.sh",
         {},
         "",
         DownloadTrouble::hostNotFound,
         "This computer could not find get.tovik.invalid: it may be offline, or its network "
         "cannot look up names."},
        {"missing file",
         server.url("/missing.sh"),
         {},
         "",
         DownloadTrouble::noScriptThere,
         "The install script is no longer at 127.0.0.1 (HTTP 404): this installer is out of "
         "date."},
        {"gone",
         server.url("/status/410/install.sh"),
         {},
         "",
         DownloadTrouble::noScriptThere,
         "The install script is no longer at 127.0.0.1 (HTTP 410): this installer is out of "
         "date."},
        {"forbidden",
         server.url("/status/403/install.sh"),
         {},
         "",
         DownloadTrouble::accessRefused,
         "127.0.0.1 refused this download (HTTP 403): the server, or a filter on this network, "
         "does not let it through."},
        {"server in trouble, every try",
         server.url("/status/503/install.sh"),
         {},
         "",
         DownloadTrouble::serverTrouble,
         "The server at 127.0.0.1 is having trouble (HTTP 503, 3 tries)."},
        {"untrusted certificate",
         server.url("/install.sh"),
         {{"CURL_CA_BUNDLE", otherAuthority + "/ca.pem"}},
         "",
         DownloadTrouble::certificateUntrusted,
         "The secure connection to 127.0.0.1 could not be verified: its certificate is not one "
         "this computer trusts, as on a network that inspects secure connections."},
        {"expired certificate",
         expired.url("/install.sh"),
         {{"CURL_CA_BUNDLE", expired.caPath()}},
         "",
         DownloadTrouble::certificateOutOfDate,
         "The secure connection to 127.0.0.1 could not be verified: its certificate has expired "
         "or is not valid yet, going by this computer's date and time."},
        {"certificate for another name",
         "https://other.tovik.test:" + port + "/install.sh",
         {},
         "connect-to = \"other.tovik.test:" + port + ":127.0.0.1:" + port + "\"\n",
         DownloadTrouble::certificateForAnotherName,
         "The secure connection to other.tovik.test could not be verified: the certificate that "
         "came is for another name, as on a network that redirects connections."},
        {"proxy that refuses",
         server.url("/install.sh"),
         {{"https_proxy", nowhere}},
         "",
         DownloadTrouble::proxyRefused,
         "The proxy 127.0.0.1:" + closed +
             " (from https_proxy) refused the connection or did not answer."},
        {"proxy that is not found",
         server.url("/install.sh"),
         {{"HTTPS_PROXY", "http://proxy.corp.invalid:8080"}},
         "",
         DownloadTrouble::proxyNotFound,
         "The proxy proxy.corp.invalid:8080 (from HTTPS_PROXY) could not be found: its name does "
         "not resolve."},
        {"proxy that wants a sign-in",
         server.url("/install.sh"),
         {{"ALL_PROXY", "http://someone:s3cret@" + signIn.address().substr(7)}},
         "",
         DownloadTrouble::proxyWantsSignIn,
         "The proxy " + signIn.address().substr(7) +
             " (from ALL_PROXY) asks for a sign-in (HTTP 407), which this installer cannot give."},
        {"proxy named in .curlrc",
         server.url("/install.sh"),
         {},
         "proxy = \"" + nowhere + "\"\n",
         DownloadTrouble::proxyRefused,
         "The proxy that " + curlrc + " names refused the connection or did not answer."},
        {"host exempt from the proxy",
         server.url("/missing.sh"),
         {{"https_proxy", nowhere}, {"no_proxy", "example.com, 127.0.0.1"}},
         "",
         DownloadTrouble::noScriptThere,
         "The install script is no longer at 127.0.0.1 (HTTP 404): this installer is out of "
         "date."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::deque<ScopedVariable> environment;
        for (const auto& [name, value] : c.environment)
            environment.emplace_front(name.c_str(), value);
        std::filesystem::remove(curlrc);
        if (!c.curlrc.empty()) {
            ASSERT_TRUE(writeFile(curlrc, c.curlrc));
        }

        ShellResult result = shell(makeInstallLine(c.url, digest, InstallLineFor::step));

        expectNothingRan(result);
        const std::string host = hostOf(c.url);
        std::optional<DownloadFailure> failure = downloadFailureIn(result.out, host);
        ASSERT_TRUE(failure) << result.out;
        EXPECT_EQ(troubleOf(*failure), c.trouble) << result.out;
        EXPECT_EQ(downloadFailureNote(*failure, host), c.note) << result.out;
        EXPECT_FALSE(scriptMismatchIn(result.out)) << "not a script of another digest";
        EXPECT_FALSE(downloadStopIn(result.out)) << result.out;
        EXPECT_EQ(result.out.find("s3cret"), std::string::npos) << "a password in the log";
    }
    std::filesystem::remove(curlrc);
}

// A passing blip (a 5xx, a body cut short) is tried again after a pause, each try from a
// fresh file, so the script that runs is the whole one, checked; a 404 is tried once.
TEST_F(InstallLineTest, APassingBlipIsTriedAgainAndTheCheckedScriptRuns) {
    const std::string digest =
        serve("install.sh", markerScript(0) + "# " + std::string(4000, 'x') + "\n");
    for (const char* path :
         {"/flaky/1/install.sh", "/flaky/2/install.sh", "/cut-once/install.sh"}) {
        SCOPED_TRACE(path);
        std::filesystem::remove(marker);

        ShellResult result = shell(makeInstallLine(server.url(path), digest, InstallLineFor::step));

        EXPECT_TRUE(result.ok) << result.out;
        EXPECT_EQ(lastLine(result.out), "script ran");
        EXPECT_TRUE(isEmptyFolder(scratch)) << "temporary file left behind";
    }
    ShellResult missing =
        shell(makeInstallLine(server.url("/missing.sh"), digest, InstallLineFor::step));
    std::optional<DownloadFailure> failure = downloadFailureIn(missing.out, "127.0.0.1");
    ASSERT_TRUE(failure) << missing.out;
    EXPECT_EQ(failure->attempts, 1);
}

// Shown in the window for a person to read before pasting it into Terminal.
TEST(TerminalCommand, StaysUnder380CharactersForATypicalAddress) {
    const std::string address = "https://downloads.tovik.dev/cli/v1/install.sh";
    ASSERT_EQ(address.size(), 45u);
    const std::string command = makeTerminalCommand(makeInstallLine(address, std::string(64, 'a')));
    EXPECT_LT(command.size(), 380u) << command;
}

TEST_F(InstallLineTest, RedirectsAreFollowed) {
    std::string digest = serve("install.sh", markerScript(0));

    ProcessResult result = runInZsh(makeInstallLine(server.url("/redirect/install.sh"), digest));

    EXPECT_EQ(result.status, 0) << result.out;
    EXPECT_TRUE(exists(marker));
}

// Each ends at once, with nothing run and nothing left; the step's line says which it was. The
// plain HTTP server behind the redirect serves the same script, so following it would run it.
TEST_F(InstallLineTest, AServerThatMisbehavesIsGivenUpOnAtOnceWithItsOwnReason) {
    std::string digest = serve("install.sh", markerScript(0));
    struct Case {
        const char* path;
        DownloadStop stop;
    };
    const std::vector<Case> cases = {
        {"/endless/install.sh", DownloadStop::tooLarge},
        {"/large/install.sh", DownloadStop::tooLarge},
        {"/http-redirect/install.sh", DownloadStop::notHttps},
    };
    for (const Case& c : cases) {
        for (InstallLineFor reader : {InstallLineFor::step, InstallLineFor::terminal}) {
            SCOPED_TRACE(std::string(c.path) + " " + nameOf(reader));
            const auto started = steady_clock::now();

            ShellResult result = shell(makeInstallLine(server.url(c.path), digest, reader));

            EXPECT_LT(steady_clock::now() - started, seconds(20));
            expectNothingRan(result);
            if (reader == InstallLineFor::terminal)
                continue;
            std::optional<DownloadStop> stop = downloadStopIn(result.out);
            ASSERT_EQ(stop, c.stop) << result.out;
            EXPECT_NE(downloadStopNote(*stop, hostOf(server.url(c.path))).find("127.0.0.1"),
                      std::string::npos);
        }
    }
}

// Root may write anywhere, but not under a regular file.
TEST_F(InstallLineTest, ATemporaryFolderThatCannotBeMadeIsSaidPlainly) {
    std::string digest = serve("install.sh", markerScript(0));
    ASSERT_TRUE(writeFile(tmp / "file", ""));
    for (const std::string& folder : {tmp / "missing", tmp / "file/x"}) {
        SCOPED_TRACE(folder);
        ScopedVariable unusable("TMPDIR", folder);

        ShellResult result =
            shell(makeInstallLine(server.url("/install.sh"), digest, InstallLineFor::step));
        ProcessResult byHand = runInZsh(makeInstallLine(server.url("/install.sh"), digest));

        EXPECT_FALSE(result.ok) << result.out;
        EXPECT_EQ(downloadStopIn(result.out), DownloadStop::noTemporaryFolder) << result.out;
        EXPECT_NE(byHand.status, 0) << byHand.out;
        EXPECT_FALSE(exists(marker));
    }
}

bool eventually(const std::function<bool()>& holds, std::chrono::milliseconds limit) {
    const auto deadline = steady_clock::now() + limit;
    while (!holds()) {
        if (steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The line as the installer runs it: a login zsh leading a process group of its own, which
// Cancel ends whole with SIGTERM.
class GroupOfItsOwn {
  public:
    explicit GroupOfItsOwn(const std::string& line)
        : shell_(Command{{"/bin/zsh", "-lc", line}, {}, Output::Together, Input::Null, true}) {}

    bool started() const { return shell_.started(); }
    pid_t group() const { return shell_.pid(); }

    // Sends SIGTERM to the whole group; whether every process in it has ended within the limit.
    bool terminate(std::chrono::milliseconds limit) {
        kill(-group(), SIGTERM);
        return shell_.waitForExit(limit) &&
               eventually([this] { return kill(-group(), 0) != 0; }, limit);
    }

  private:
    ChildProcess shell_;
};

// Stopped while curl downloads (a server that trickles) or while the script runs (it sleeps),
// the line leaves no temporary file behind, and a stopped script goes no further.
TEST_F(InstallLineTest, StoppingTheLineLeavesNoTemporaryFile) {
    const std::string started = marker + ".started";
    const std::string digest =
        serve("install.sh",
              "touch \"$TOVIK_TEST_MARKER.started\"; sleep 30; touch \"$TOVIK_TEST_MARKER\"\n");
    // curl itself runs, not only the shell about to start it: a process the group starts
    // after the stop's one signal would never hear it.
    auto downloading = [this](pid_t group) {
        for (const auto& entry : std::filesystem::directory_iterator(scratch))
            if (exists(entry.path().string() + "/s"))
                return runProcess({"pgrep", "-g", std::to_string(group), "-x", "curl"}).status == 0;
        return false;
    };
    struct Case {
        const char* name;
        const char* path;
        std::function<bool(pid_t)> running;
    };
    const std::vector<Case> cases = {
        {"download", "/trickle/install.sh", downloading},
        {"script", "/install.sh", [&](pid_t) { return exists(started); }},
    };
    for (const Case& c : cases) {
        for (InstallLineFor reader : {InstallLineFor::step, InstallLineFor::terminal}) {
            SCOPED_TRACE(std::string(c.name) + " " + nameOf(reader));
            std::filesystem::remove(started);
            GroupOfItsOwn line(makeInstallLine(server.url(c.path), digest, reader));
            ASSERT_TRUE(line.started());
            ASSERT_TRUE(eventually([&] { return c.running(line.group()); },
                                   std::chrono::milliseconds(10000)));

            EXPECT_TRUE(line.terminate(std::chrono::milliseconds(10000)));
            EXPECT_TRUE(isEmptyFolder(scratch)) << "temporary file left behind";
            EXPECT_FALSE(exists(marker));
        }
    }
}

// Shell syntax in the address reaches curl untouched: any expansion would change the path
// asked for, and the server holds the script under the literal name only.
TEST_F(InstallLineTest, TheAddressIsOneWordWhateverItHolds) {
    const std::string name = "it's;$(false)`false`$HOME&a=(1)|x.sh";
    std::string digest = serve(name, markerScript(0));

    ProcessResult result = runInZsh(makeInstallLine(server.url("/" + name), digest));

    EXPECT_EQ(result.status, 0) << result.out;
    EXPECT_TRUE(exists(marker));
}

// As pasted into a new Terminal right after a failed run, in whichever shell the user has:
// the tool's home folders are not on the search path yet.
TEST_F(InstallLineTest, TheTerminalCommandInstallsAndThenStartsTheAgent) {
    std::string good = writeInstallScript(www + "/install.sh");
    ASSERT_FALSE(good.empty());
    std::string record = tmp / "record";
    ScopedVariable recording("TOVIK_STANDIN_RECORD", record);
    const EnvironmentChanges plainPath = {{"PATH", "/usr/bin:/bin"}};
    const std::string tool = home + "/.tovik/bin/tovik";
    using Calls = std::vector<std::vector<std::string>>;

    struct Case {
        const char* name;
        std::string url;
        std::string digest;
        Calls calls;
    };
    const std::vector<Case> cases = {
        {"good install",
         server.url("/install.sh"),
         good,
         {{"install.sh", tool}, {"tovik", "agent", "up"}}},
        {"tampered", server.url("/install.sh"), std::string(64, 'a'), {}},
        {"missing file", server.url("/missing.sh"), good, {}},
    };
    for (const char* terminal : {"/bin/zsh", "bash", "sh"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(terminal) + ": " + c.name);
            std::filesystem::remove(record);
            std::filesystem::remove_all(home + "/.tovik");

            ProcessResult result = runProcess(
                {terminal, "-c", makeTerminalCommand(makeInstallLine(c.url, c.digest))}, plainPath);

            EXPECT_EQ(result.status == 0, !c.calls.empty()) << result.out;
            EXPECT_EQ(readRecord(record), c.calls) << result.out;
        }
    }
    // The status is the agent's own.
    std::optional<ScopedVariable> failUp(std::in_place, "TOVIK_STANDIN_FAIL_UP", "1");
    ProcessResult failed = runProcess(
        {"bash", "-c", makeTerminalCommand(makeInstallLine(server.url("/install.sh"), good))},
        plainPath);
    failUp.reset();
    EXPECT_EQ(failed.status, 1) << failed.out;
}

// The published script's stand-in, fetched and checked like the real one.
TEST_F(InstallLineTest, TheStandInInstallScriptPutsTheToolInEitherHomeLocation) {
    std::string digest = writeInstallScript(www + "/install.sh");
    ASSERT_FALSE(digest.empty());
    struct Case {
        const char* local;
        const char* installed;
    };
    for (Case c : {Case{"0", "/.tovik/bin/tovik"}, Case{"1", "/.local/bin/tovik"}}) {
        SCOPED_TRACE(c.installed);
        ScopedVariable local("TOVIK_STANDIN_INSTALL_LOCAL", c.local);

        ProcessResult result = runInZsh(makeInstallLine(server.url("/install.sh"), digest));

        EXPECT_EQ(result.status, 0) << result.out;
        EXPECT_EQ(readFile(home + c.installed), readFile(standinTool()));
        EXPECT_EQ(runProcess({home + c.installed, "agent", "up", "--at-login"}).status, 0);
    }
    ScopedVariable failInstall("TOVIK_STANDIN_FAIL_INSTALL", "1");
    ShellResult failed = shell(makeInstallLine(server.url("/install.sh"), digest));
    EXPECT_FALSE(failed.ok);
    EXPECT_NE(lastLine(failed.out).find("TOVIK_STANDIN_FAIL_INSTALL"), std::string::npos);
}

} // namespace

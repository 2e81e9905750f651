// The install line's two time limits, run for real with zsh and curl: a server that connects
// and then sends a few bytes a second, and an address that never answers the connection, each
// given up on after a minute. Each takes that minute, so all run at once, in one test that the
// build's slower passes leave out (label "slow").
#include "fixtures/https_server.h"
#include "fixtures/standins.h"
#include "fixtures/temp_dir.h"
#include "setup/download_failure.h"
#include "setup/install_settings.h"
#include "setup/notes.h"
#include "shell/shell.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <optional>
#include <string>

using namespace fixtures;
using std::chrono::seconds;
using std::chrono::steady_clock;

namespace {

// A loopback port that listens but never accepts, with its queue of one already taken by a
// connection of its own: Linux drops every further SYN, so a client's connect is never
// answered, neither accepted nor refused.
class UnansweredPort {
  public:
    UnansweredPort() {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        auto* where = reinterpret_cast<sockaddr*>(&address);
        if (listener_ == -1 || bind(listener_, where, length) != 0 || listen(listener_, 0) != 0 ||
            getsockname(listener_, where, &length) != 0)
            return;
        filler_ = socket(AF_INET, SOCK_STREAM, 0);
        if (filler_ != -1 && connect(filler_, where, length) == 0)
            port_ = ntohs(address.sin_port);
    }
    ~UnansweredPort() {
        for (int fd : {filler_, listener_})
            if (fd != -1)
                close(fd);
    }
    UnansweredPort(const UnansweredPort&) = delete;
    UnansweredPort& operator=(const UnansweredPort&) = delete;

    int port() const { return port_; }

  private:
    int listener_ = -1;
    int filler_ = -1;
    int port_ = 0;
};

struct Attempt {
    ShellResult result;
    steady_clock::duration took;
};

Attempt download(const std::string& url, const std::string& digest, InstallLineFor reader) {
    const auto started = steady_clock::now();
    ShellResult result = shell(makeInstallLine(url, digest, reader));
    return {result, steady_clock::now() - started};
}

// The README: the download gives up on a server that takes 60 seconds to connect to, or then
// sends under 1 KiB a second for 60 seconds. Not much sooner (a limit of a few seconds would
// fail a slow network), not much later.
void expectGaveUpAfterAMinute(const Attempt& attempt) {
    EXPECT_GE(attempt.took, seconds(55)) << attempt.result.out;
    EXPECT_LT(attempt.took, seconds(90)) << attempt.result.out;
    EXPECT_FALSE(attempt.result.ok) << attempt.result.out;
}

TEST(DownloadLimits, GivesUpAfterAMinuteTooSlowConnectedOrNot) {
    TempDir tmp;
    const std::string www = tmp / "www";
    const std::string scratch = tmp / "scratch";
    makeFolder(www);
    makeFolder(scratch);
    makeFolder(tmp / "home");
    HttpsServer server{www};
    ASSERT_TRUE(server.running()) << server.problem();
    ASSERT_TRUE(writeFile(www + "/install.sh", "echo script ran\n"));
    const std::string digest = sha256Of(www + "/install.sh");
    const UnansweredPort unanswered;
    ASSERT_NE(unanswered.port(), 0);
    setenv("HOME", (tmp / "home").c_str(), 1);
    setenv("TMPDIR", scratch.c_str(), 1);
    setenv("CURL_CA_BUNDLE", server.caPath().c_str(), 1);
    unsetenv("CURL_HOME");

    // Two bytes a second after the headers: alive, yet never done.
    const std::string trickle = server.url("/trickle/install.sh");
    auto slow = std::async(std::launch::async, download, trickle, digest, InstallLineFor::step);
    auto slowByHand =
        std::async(std::launch::async, download, trickle, digest, InstallLineFor::terminal);
    auto unansweredConnect =
        std::async(std::launch::async, download,
                   "https://127.0.0.1:" + std::to_string(unanswered.port()) + "/install.sh", digest,
                   InstallLineFor::step);

    const Attempt tooSlow = slow.get();
    expectGaveUpAfterAMinute(tooSlow);
    std::optional<DownloadStop> stop = downloadStopIn(tooSlow.result.out);
    ASSERT_EQ(stop, DownloadStop::tooSlow) << tooSlow.result.out;
    EXPECT_NE(downloadStopNote(*stop, hostOf(trickle)).find("127.0.0.1"), std::string::npos);
    expectGaveUpAfterAMinute(slowByHand.get());
    // An address that never answers is not a slow server, and is not tried again.
    const Attempt notConnected = unansweredConnect.get();
    expectGaveUpAfterAMinute(notConnected);
    std::optional<DownloadFailure> failure =
        downloadFailureIn(notConnected.result.out, "127.0.0.1");
    ASSERT_TRUE(failure) << notConnected.result.out;
    EXPECT_EQ(troubleOf(*failure), DownloadTrouble::noAnswer) << notConnected.result.out;
    EXPECT_EQ(failure->attempts, 1);
    EXPECT_FALSE(downloadStopIn(notConnected.result.out));
    EXPECT_TRUE(isEmptyFolder(scratch)) << "temporary file left behind";
}

} // namespace

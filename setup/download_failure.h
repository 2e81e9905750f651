// What the first step's install line reports when its download fails, told apart by what curl
// reports (its exit status, the HTTP status of the answer and of a proxy's answer to CONNECT,
// the TLS library's verify result) rather than by curl's English, which stays in the output
// for whoever helps the user.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace download_report {

// The report is one line: this opening, then `key=value` fields, each after the separator.
// Output comes back as a terminal shows it, so the separator is printable.
inline constexpr std::string_view opening = "Download failed";
inline constexpr std::string_view separator = "; ";
inline constexpr std::string_view exitStatus = "exit";
inline constexpr std::string_view httpStatus = "http";
inline constexpr std::string_view connectStatus = "connect";
inline constexpr std::string_view verifyResult = "verify";
// Seconds until the secure connection was set up; 0 when it never was.
inline constexpr std::string_view secureAfter = "tls";
inline constexpr std::string_view attempts = "tries";
// The .curlrc that curl read, when it names a proxy.
inline constexpr std::string_view curlrc = "curlrc";

// The variables that give curl a proxy for an https:// address, in the order curl takes them,
// and those that exempt hosts from it. Each is reported with its value, less any user name
// and password.
inline constexpr std::string_view proxyVariables[] = {"https_proxy", "HTTPS_PROXY", "all_proxy",
                                                      "ALL_PROXY"};
inline constexpr std::string_view noProxyVariables[] = {"no_proxy", "NO_PROXY"};

// A download is tried this many times in all when what went wrong may pass (see isTransient).
inline constexpr int maxAttempts = 3;

} // namespace download_report

struct DownloadFailure {
    int exitStatus = -1;
    // 0 when no answer came.
    int httpStatus = 0;
    // A proxy's answer to CONNECT; 0 when there was none.
    int connectStatus = 0;
    long verifyResult = 0;
    bool secureConnectionMade = false;
    int attempts = 1;
    // Where the proxy came from (a variable's name, or the .curlrc's path) and the proxy's
    // host and port; both empty when no proxy was in play, as far as the line could tell.
    std::string proxySource;
    std::string proxy;
};

// The report in the output's last line, with the proxy that applied to `host`.
std::optional<DownloadFailure> downloadFailureIn(std::string_view output, std::string_view host);

// What the user meets, each with its own note and way on.
enum class DownloadTrouble {
    // The host's name does not resolve: offline, or no name service.
    hostNotFound,
    // Nothing answered, or the connection was refused.
    noAnswer,
    // The connection was reset, or ended before the script had all come.
    connectionBroken,
    proxyNotFound,
    proxyRefused,
    proxyWantsSignIn,
    // The certificate is not one this computer trusts (a network that inspects secure
    // connections, a missing root).
    certificateUntrusted,
    // Expired, or not valid yet: most often the computer's clock.
    certificateOutOfDate,
    certificateForAnotherName,
    // The secure connection failed before any certificate could be checked.
    secureConnectionFailed,
    // 404, 410: the installer is out of date.
    noScriptThere,
    // 401, 403 and other refusals.
    accessRefused,
    // 5xx, 429.
    serverTrouble,
    // The server sent the download on to an address that is not https://.
    notHttps,
    // Under 1 KiB a second for 60 seconds.
    tooSlow,
    other,
};

DownloadTrouble troubleOf(const DownloadFailure& failure);

// The attempts that may pass if tried again a moment later, as a shell `case` pattern over
// "$exit:$http:$connect" (curl's exit status, the answer's HTTP status and the proxy's answer
// to CONNECT, as curl writes them): a 5xx or 429, a connection reset or a body cut short.
// Never a 404, a certificate or a proxy's refusal.
std::string transientPattern();

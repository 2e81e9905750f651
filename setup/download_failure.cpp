/*
 * Turns the one-line report of a failed download into a DownloadFailure, and that into the trouble
 * the user is told of. downloadFailureIn splits the report's last line into fields, reads the
 * numbers and works out which proxy applied; troubleOf then blames the proxy first and curl's exit
 * status second. transientPattern serves the other end: it gives the shell line the same exit
 * statuses as a pattern for what to try again. Nothing here keeps state between calls.
 */
#include "setup/download_failure.h"

#include "shell/shell.h"

#include <cctype>
#include <charconv>
#include <map>

namespace {

// curl's exit statuses (its manual, "EXIT CODES").
enum CurlExit {
    // The enum is unscoped so that these names compare directly with the int exitStatus and go
    // through std::to_string in transientPattern.
    unsupportedProtocol = 1,
    proxyNotResolved = 5,
    hostNotResolved = 6,
    couldNotConnect = 7,
    partialFile = 18,
    httpError = 22,
    timedOut = 28,
    secureConnectError = 35,
    nothingReceived = 52,
    sendError = 55,
    receiveError = 56,
    peerNotVerified = 60,
    http2Error = 16,
    http2StreamError = 92,
};

// The TLS library's verify results that curl reports (OpenSSL's and LibreSSL's X509_V_ERR_*).
constexpr long kNotYetValid = 9, kExpired = 10, kBadNotBefore = 13, kBadNotAfter = 14;
constexpr long kHostnameMismatch = 62, kAddressMismatch = 64;
// A chain that verified, or no verdict: what curl reports when its own host-name check fails.
constexpr long kChainVerified = 0, kUnspecified = 1;

using Fields = std::map<std::string, std::string, std::less<>>;

// Splits "; exit=22; http=404" into exit → 22 and http → 404. The empty piece before the first
// separator has no "=" and is skipped. A value may itself hold "=", as the split is at the first
// one, and emplace keeps the first of two fields with the same key.
Fields fieldsOf(std::string_view line) {
    Fields fields;
    constexpr std::string_view separator = download_report::separator;
    while (!line.empty()) {
        const std::size_t end = line.find(separator);
        const std::string_view field = line.substr(0, end);
        const std::size_t equals = field.find('=');
        if (equals != std::string_view::npos)
            fields.emplace(field.substr(0, equals), field.substr(equals + 1));
        // After the last field end is npos, and npos + 2 would wrap round to 1: "exit=22" would be
        // read again as "xit=22".
        line = end == std::string_view::npos ? std::string_view()
                                             : line.substr(end + separator.size());
    }
    return fields;
}

// A missing field, a value that does not start with a number and one too large for a long all give
// `otherwise`. Characters after the digits are ignored.
long numberIn(const Fields& fields, std::string_view key, long otherwise = 0) {
    const auto found = fields.find(key);
    if (found == fields.end())
        return otherwise;
    long number = otherwise;
    const std::string& text = found->second;
    if (std::from_chars(text.data(), text.data() + text.size(), number).ec != std::errc())
        return otherwise;
    return number;
}

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    // tolower is undefined for a negative char, hence the cast to unsigned char first.
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// The host and port of a proxy's address, as a user knows it by.
std::string proxyHostOf(std::string_view address) {
    const std::size_t scheme = address.find("://");
    if (scheme != std::string_view::npos)
        address.remove_prefix(scheme + 3);
    address = address.substr(0, address.find('/'));
    return std::string(address.substr(address.rfind('@') + 1));
}

// curl's reading of no_proxy: comma-separated names, each matching itself and the names under
// it; a leading dot and surrounding blanks do not count; "*" alone matches every host.
bool exempted(std::string_view host, std::string_view noProxy) {
    const std::string lowerHost = lowerCase(host);
    while (!noProxy.empty()) {
        const std::size_t comma = noProxy.find(',');
        std::string entry = lowerCase(trimSpaceAndLineBreaks(noProxy.substr(0, comma)));
        noProxy = comma == std::string_view::npos ? std::string_view() : noProxy.substr(comma + 1);
        if (entry == "*")
            return true;
        if (entry.starts_with('.'))
            entry.erase(0, 1);
        // The added dot keeps to whole labels: "example.org" exempts "get.example.org" but not
        // "myexample.org". An empty entry, as between two commas, matches nothing.
        if (!entry.empty() && (lowerHost == entry || lowerHost.ends_with("." + entry)))
            return true;
    }
    return false;
}

// Which proxy curl took for `host`: a .curlrc's before the variables, which no_proxy can
// exempt the host from.
void findProxy(const Fields& fields, std::string_view host, DownloadFailure& failure) {
    if (const auto rc = fields.find(download_report::curlrc); rc != fields.end()) {
        // Only the file's path is known here, so proxy stays empty, and no_proxy is not consulted.
        failure.proxySource = rc->second;
        return;
    }
    for (std::string_view name : download_report::noProxyVariables)
        if (const auto found = fields.find(name); found != fields.end()) {
            if (exempted(host, found->second))
                return;
            // The first of the two variables that was reported decides alone, even when it does
            // not exempt the host.
            break;
        }
    for (std::string_view name : download_report::proxyVariables)
        if (const auto found = fields.find(name); found != fields.end()) {
            failure.proxySource = name;
            failure.proxy = proxyHostOf(found->second);
            return;
        }
}

// An answer to CONNECT proves a proxy even when the report names no source for one.
bool proxyInPlay(const DownloadFailure& failure) {
    return !failure.proxySource.empty() || failure.connectStatus != 0;
}

DownloadTrouble certificateTrouble(long verifyResult) {
    switch (verifyResult) {
    case kNotYetValid:
    case kExpired:
    case kBadNotBefore:
    case kBadNotAfter:
        return DownloadTrouble::certificateOutOfDate;
    case kHostnameMismatch:
    case kAddressMismatch:
    // With exit status 60 and a verify result of 0, the chain was accepted, so the name is what
    // did not match.
    case kChainVerified:
    case kUnspecified:
        return DownloadTrouble::certificateForAnotherName;
    default:
        return DownloadTrouble::certificateUntrusted;
    }
}

// Called for curl's exit status 22 only. 403 ends as accessRefused, as does whatever else the two
// tests let through.
DownloadTrouble httpTrouble(int status) {
    if (status == 404 || status == 410)
        return DownloadTrouble::noScriptThere;
    if (status == 429 || status >= 500)
        return DownloadTrouble::serverTrouble;
    return DownloadTrouble::accessRefused;
}

// What only a proxy could have caused; nothing when the proxy is not to blame.
std::optional<DownloadTrouble> proxyTrouble(const DownloadFailure& failure) {
    if (failure.exitStatus == proxyNotResolved)
        return DownloadTrouble::proxyNotFound;
    // Tested before the wider range below, which would otherwise take 407 as a plain refusal.
    if (failure.connectStatus == 407)
        return DownloadTrouble::proxyWantsSignIn;
    if (failure.connectStatus >= 300)
        return DownloadTrouble::proxyRefused;
    // A 200 to CONNECT means the tunnel was opened, so what failed later is left to troubleOf's
    // own cases.
    if (!proxyInPlay(failure) || failure.connectStatus != 0)
        return std::nullopt;
    // Without an answer to CONNECT, the proxy itself was not reached.
    if (failure.exitStatus == couldNotConnect ||
        (failure.exitStatus == timedOut && !failure.secureConnectionMade))
        return DownloadTrouble::proxyRefused;
    return std::nullopt;
}

} // namespace

// Gives nothing unless the last line is a report with a positive exit status. A missing or
// unreadable status reads as -1 and is turned away along with 0, curl's success.
std::optional<DownloadFailure> downloadFailureIn(std::string_view output, std::string_view host) {
    const std::vector<std::string_view> lines = lastLines(output, 1);
    if (lines.empty() || !lines.front().starts_with(download_report::opening))
        return std::nullopt;
    const Fields fields = fieldsOf(lines.front().substr(download_report::opening.size()));
    DownloadFailure failure;
    failure.exitStatus = static_cast<int>(numberIn(fields, download_report::exitStatus, -1));
    if (failure.exitStatus <= 0)
        return std::nullopt;
    failure.httpStatus = static_cast<int>(numberIn(fields, download_report::httpStatus));
    failure.connectStatus = static_cast<int>(numberIn(fields, download_report::connectStatus));
    failure.verifyResult = numberIn(fields, download_report::verifyResult);
    failure.attempts = static_cast<int>(numberIn(fields, download_report::attempts, 1));
    // "0.000000" gives false, "0,084512" true. proxyTrouble and troubleOf use this to tell a
    // timeout before the connection from one during the transfer.
    const auto secure = fields.find(download_report::secureAfter);
    // Seconds with a decimal point or comma, as the locale writes them: any digit but 0 says
    // the connection was made.
    failure.secureConnectionMade =
        secure != fields.end() && secure->second.find_first_of("123456789") != std::string::npos;
    // Runs last but depends only on the fields and the host; with an empty host only a "*" entry
    // can exempt it.
    findProxy(fields, host, failure);
    return failure;
}

DownloadTrouble troubleOf(const DownloadFailure& failure) {
    // The proxy has to come first, as curl's exit status alone would mislead: status 56 with a 407
    // to CONNECT is a sign-in the proxy wants, not a broken connection.
    if (auto proxy = proxyTrouble(failure))
        return *proxy;
    switch (failure.exitStatus) {
    case unsupportedProtocol:
        return DownloadTrouble::notHttps;
    case hostNotResolved:
        return DownloadTrouble::hostNotFound;
    case couldNotConnect:
        return DownloadTrouble::noAnswer;
    case timedOut:
        // A timeout after the secure connection was made means that the server answered but sent
        // too slowly.
        return failure.secureConnectionMade ? DownloadTrouble::tooSlow : DownloadTrouble::noAnswer;
    case httpError:
        return httpTrouble(failure.httpStatus);
    case partialFile:
    case nothingReceived:
    case sendError:
    case receiveError:
    case http2Error:
    case http2StreamError:
        return DownloadTrouble::connectionBroken;
    case peerNotVerified:
        return certificateTrouble(failure.verifyResult);
    case secureConnectError:
        return DownloadTrouble::secureConnectionFailed;
    default:
        return DownloadTrouble::other;
    }
}

// Builds "18:*:000|18:*:200|…|22:429:200", 16 alternatives in all. The tunnel part is "000"
// without a CONNECT answer and "200" for an opened tunnel, so a proxy's 502, as in "56:000:502",
// matches none. Timeouts (28) and refused connections (7) are not listed and so are not tried
// again.
std::string transientPattern() {
    std::string pattern;
    const auto add = [&pattern](std::string_view alternative) {
        pattern += (pattern.empty() ? "" : "|") + std::string(alternative);
    };
    // A connection that broke, directly or through a tunnel the proxy had opened.
    for (int status :
         {partialFile, nothingReceived, sendError, receiveError, http2Error, http2StreamError})
        for (std::string_view tunnel : {"000", "200"})
            add(std::to_string(status) + ":*:" + std::string(tunnel));
    for (std::string_view answer : {"5??", "429"})
        for (std::string_view tunnel : {"000", "200"})
            add(std::to_string(httpError) + ":" + std::string(answer) + ":" + std::string(tunnel));
    return pattern;
}

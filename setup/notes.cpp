/*
 * Turns the outcome of a command or a download into the plain sentences a user reads. Ordinary
 * output goes through noteFrom, a script of another digest through notTheScriptNote, a stopped
 * line through downloadStopNote. A failed download goes through downloadFailureNote, which has
 * troubleSaid word the class that troubleOf gives it, then may add a sentence about automatic
 * proxies. Nothing here keeps state between calls, so the notes can be built in any order.
 */
#include "setup/notes.h"

#include "shell/shell.h"
#include "text/shown_text.h"

std::string noteFrom(const ShellResult& result) {
    std::string shown = lastLine(result.out);
    // Both conditions count: a command that succeeded in silence keeps its empty note, so a caller
    // must be ready for one.
    if (shown.empty() && !result.ok)
        return howItEnded(result);
    return shown;
}

// Said plainly: a digest that differs reads like an attack, yet it is most often an update
// of the script or a network that wants a sign-in first.
std::string notTheScriptNote(const std::string& host, bool webPage) {
    if (webPage)
        return "The network answered with a web page, such as a sign-in page, instead of the "
               "install script from " +
               host + ".";
    return "The install script from " + host +
           " is not the one this installer was made for: either it has been updated since, "
           "and a new installer is needed, or something on the way changed it.";
}

std::string downloadStopNote(DownloadStop stop, const std::string& host) {
    // Without a default, a compiler can warn when a DownloadStop value is added but given no
    // sentence; the empty return after the switch serves only a value outside the enumerators.
    switch (stop) {
    case DownloadStop::noTemporaryFolder:
        return "Could not make a temporary folder for the install script.";
    case DownloadStop::tooLarge:
        // Whole MiB by integer division: 8 * 1024 * 1024 bytes reads as "8 MiB", while a limit
        // that is no multiple of 1 MiB would be shown rounded down.
        return "What came from " + host + " passed " +
               std::to_string(kMaxInstallScriptBytes / (1024 * 1024)) +
               " MiB, more than any install script, so the download was stopped.";
    case DownloadStop::tooSlow:
        return "The install script came from " + host +
               " at under 1 KiB a second for a minute, so the download was given up.";
    case DownloadStop::notHttps:
        return "The server at " + host +
               " sent the download on to an address that is not https://, so it was refused.";
    }
    return {};
}

namespace {

// Opens with a comma because it follows the status inside the parentheses: three attempts that met
// a 503 give "(HTTP 503, 3 tries)", a single one "(HTTP 503)".
std::string attemptsSaid(const DownloadFailure& failure) {
    return failure.attempts > 1 ? ", " + std::to_string(failure.attempts) + " tries" : "";
}

std::string httpSaid(int status) {
    return "HTTP " + std::to_string(status);
}

// "The proxy proxy.corp:8080 (from https_proxy)", as far as the line could tell.
std::string proxySaid(const DownloadFailure& failure, const SystemProxyUse& systemProxy) {
    // The source is tested first, so a proxy address that came without one is left out and the
    // general words are used.
    if (failure.proxySource.empty())
        return "The proxy on the way";
    if (failure.proxy.empty())
        return "The proxy that " + shownText(failure.proxySource) + " names";
    // The system's proxy arrives through a variable as well, and naming that variable would send
    // the user after a setting they never made. handedOver alone is not enough, since another
    // variable may have supplied the proxy that failed.
    const bool fromSystem =
        systemProxy.handedOver && failure.proxySource == download_report::proxyVariables[0];
    return "The proxy " + shownText(failure.proxy) + " (from " +
           (fromSystem ? std::string("the system's network settings")
                       : shownText(failure.proxySource)) +
           ")";
}

// `why` completes the sentence after the colon and brings its own full stop.
std::string notVerified(const std::string& host, std::string_view why) {
    return "The secure connection to " + host + " could not be verified: " + std::string(why);
}

std::string troubleSaid(const DownloadFailure& failure, const std::string& host,
                        const SystemProxyUse& systemProxy) {
    const std::string proxy = proxySaid(failure, systemProxy);
    switch (troubleOf(failure)) {
    case DownloadTrouble::hostNotFound:
        return "This computer could not find " + host +
               ": it may be offline, or its network cannot look up names.";
    case DownloadTrouble::noAnswer:
        return "Nothing answered at " + host +
               ": the server may be down, or this network may block it.";
    case DownloadTrouble::connectionBroken:
        return "The connection to " + host + " broke off before the install script had come (" +
               std::to_string(failure.attempts) + (failure.attempts == 1 ? " try" : " tries") +
               ").";
    case DownloadTrouble::proxyNotFound:
        return proxy + " could not be found: its name does not resolve.";
    case DownloadTrouble::proxyRefused:
        // A status of 300 or more is quoted as the proxy's own reply, so 403 ends in "(HTTP 403)";
        // a lower one, such as 0, tells of no refusal and gets the general sentence.
        if (failure.connectStatus >= 300)
            return proxy + " refused the connection to " + host + " (" +
                   httpSaid(failure.connectStatus) + ").";
        return proxy + " refused the connection or did not answer.";
    case DownloadTrouble::proxyWantsSignIn:
        return proxy + " asks for a sign-in (" + httpSaid(failure.connectStatus) +
               "), which this installer cannot give.";
    case DownloadTrouble::certificateUntrusted:
        return notVerified(host, "its certificate is not one this computer trusts, as on a "
                                 "network that inspects secure connections.");
    case DownloadTrouble::certificateOutOfDate:
        return notVerified(host, "its certificate has expired or is not valid yet, going by this "
                                 "computer's date and time.");
    case DownloadTrouble::certificateForAnotherName:
        return notVerified(host, "the certificate that came is for another name, as on a network "
                                 "that redirects connections.");
    case DownloadTrouble::secureConnectionFailed:
        return "A secure connection to " + host + " could not be made.";
    case DownloadTrouble::noScriptThere:
        return "The install script is no longer at " + host + " (" + httpSaid(failure.httpStatus) +
               "): this installer is out of date.";
    case DownloadTrouble::accessRefused:
        return host + " refused this download (" + httpSaid(failure.httpStatus) +
               "): the server, or a filter on this network, does not let it through.";
    case DownloadTrouble::serverTrouble:
        return "The server at " + host + " is having trouble (" + httpSaid(failure.httpStatus) +
               attemptsSaid(failure) + ").";
    // Worded by downloadStopNote, so the user reads the same sentence whether the line stopped
    // itself or curl failed for that reason.
    case DownloadTrouble::notHttps:
        return downloadStopNote(DownloadStop::notHttps, host);
    case DownloadTrouble::tooSlow:
        return downloadStopNote(DownloadStop::tooSlow, host);
    case DownloadTrouble::other:
        break;
    }
    return "The install script could not be downloaded from " + host + " (curl's exit status " +
           std::to_string(failure.exitStatus) + ").";
}

// Picks the troubles that another route could change. An expired certificate or a missing script
// would stay as it is through any proxy. The default also takes in enumerators added later: they
// get no proxy sentence until listed here.
bool aProxyMayHelp(DownloadTrouble trouble) {
    switch (trouble) {
    case DownloadTrouble::hostNotFound:
    case DownloadTrouble::noAnswer:
    case DownloadTrouble::connectionBroken:
    case DownloadTrouble::proxyNotFound:
    case DownloadTrouble::proxyRefused:
    case DownloadTrouble::proxyWantsSignIn:
    case DownloadTrouble::certificateUntrusted:
    case DownloadTrouble::certificateForAnotherName:
    case DownloadTrouble::secureConnectionFailed:
    case DownloadTrouble::accessRefused:
        return true;
    default:
        return false;
    }
}

} // namespace

std::string downloadFailureNote(const DownloadFailure& failure, const std::string& host,
                                const SystemProxyUse& systemProxy) {
    std::string note = troubleSaid(failure, host, systemProxy);
    // The addition starts with a space because troubleSaid's sentences end in a full stop with
    // nothing after it.
    if (systemProxy.automaticLeftOut && aProxyMayHelp(troubleOf(failure)))
        note += " The system's network settings choose a proxy automatically, which this "
                "installer cannot follow.";
    return note;
}

// What mends a failed step, as the step tells the runner and the runner tells its views. Most
// failures are finished by hand with the command for Terminal; some are not, as that command
// would meet the same.
#pragma once

enum class Remedy {
    terminalCommand,
    // The install script is not the one this installer was made for (updated since, or changed
    // on the way), or is gone from its address: a new installer is needed.
    newInstaller,
    // The network answered with a web page of its own (a sign-in page, say), or refused the
    // download: try again once it lets the script through.
    tryAgainOnceNetworkAllows,
    // The server is in trouble: try again later.
    tryAgainLater,
    // Check what the download went through, then try again. The command may still do from a
    // Terminal that knows a proxy the steps' login shell does not (one set in ~/.zshrc).
    checkConnection,
    checkProxy,
    checkCertificate,
    // The computer's date and time, which the command would meet the same.
    checkClock,
};

// Whether the command for Terminal may mend what the remedy says: where a Terminal may fare
// better than the steps did.
constexpr bool commandMayMend(Remedy remedy) {
    return remedy == Remedy::terminalCommand || remedy == Remedy::checkConnection ||
           remedy == Remedy::checkProxy || remedy == Remedy::checkCertificate;
}

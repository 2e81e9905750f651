// The short note a step shows for what a command printed (ShellResult::out, shown text as a
// terminal shows it): one line, or, when a failed command printed nothing, how it ended; and
// the plain words for an install script that is not the one this installer was made for, or a
// download that was stopped.
#pragma once

#include "setup/download_failure.h"
#include "setup/install_settings.h"
#include "shell/shell.h"

#include <string>

// The shown last line of the command's output; for a failed command that showed nothing, how
// it ended ("exited with status 3", "ended by signal 9 (Killed)"); empty for a command that
// succeeded silently.
std::string noteFrom(const ShellResult& result);

// For a downloaded install script whose digest differs from the one built in: that the
// script from the host is not the one this installer was made for, or, when what came is a
// web page, that the network answered with one instead of the script.
std::string notTheScriptNote(const std::string& host, bool webPage);

// For an install line that stopped before it ran anything: why, in a sentence, naming the host
// where the server is to blame.
std::string downloadStopNote(DownloadStop stop, const std::string& host);

// For a download that failed: what went wrong, in a sentence or two, naming the host and the
// proxy when one was in play, and where that proxy came from.
std::string downloadFailureNote(const DownloadFailure& failure, const std::string& host,
                                const SystemProxyUse& systemProxy = {});

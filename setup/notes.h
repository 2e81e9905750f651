// The short note a step shows for what a command printed (ShellResult::out, shown text as a
// terminal shows it): one line, or, when a failed command printed nothing, how it ended; and
// the plain word for an install script that is not the one this installer was made for.
#pragma once

#include "shell/shell.h"

#include <string>
#include <string_view>

// The last line of shown text with something other than blanks on it; empty when there is
// none.
std::string shownLastLine(std::string_view output);

// The shown last line of the command's output; for a failed command that showed nothing, how
// it ended ("exited with status 3", "ended by signal 9 (Killed)"); empty for a command that
// succeeded silently.
std::string noteFrom(const ShellResult& result);

// For a downloaded install script whose digest differs from the one built in: that the
// script from the host is not the one this installer was made for, or, when what came is a
// web page, that the network answered with one instead of the script.
std::string notTheScriptNote(std::string_view host, bool webPage);

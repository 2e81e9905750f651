#include "setup/install_settings.h"

// Placeholder until the digest-checked download lands.
std::string makeInstallLine(std::string_view, std::string_view) { return "false"; }

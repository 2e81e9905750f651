// The system's own proxy settings, which curl does not read: on a Mac those of System
// Settings, as SystemConfiguration gives them; elsewhere none, as desktops there hand their
// proxy to programs in the environment.
#pragma once

#include <map>
#include <string>
#include <variant>
#include <vector>

namespace platform {

// A setting's value: a number (a flag or a port), a text, or a list of texts.
using ProxySettingValue = std::variant<long, std::string, std::vector<std::string>>;
// By the keys of SystemConfiguration's proxy dictionary ("HTTPSEnable", "HTTPSProxy", ...).
// Empty when there are none or they cannot be read.
using ProxySettings = std::map<std::string, ProxySettingValue>;

ProxySettings systemProxySettings();

} // namespace platform

/*
 * Turns the system's settings map into the strings curl takes from its environment. Three lookups
 * read the map by key and type, and answer zero or empty where a key is missing or holds another
 * type, so the conversion needs no error path. The proxy address is built first; the exceptions
 * are then filtered one by one and joined, and are skipped when no HTTPS proxy is in force.
 */
#include "setup/proxy_variables.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

long numberAt(const platform::ProxySettings& settings, const std::string& key) {
    const auto found = settings.find(key);
    if (found == settings.end())
        return 0;
    const long* number = std::get_if<long>(&found->second);
    return number ? *number : 0;
}

std::string textAt(const platform::ProxySettings& settings, const std::string& key) {
    const auto found = settings.find(key);
    if (found == settings.end())
        return {};
    const std::string* text = std::get_if<std::string>(&found->second);
    return text ? *text : std::string();
}

std::vector<std::string> listAt(const platform::ProxySettings& settings, const std::string& key) {
    const auto found = settings.find(key);
    if (found == settings.end())
        return {};
    const auto* list = std::get_if<std::vector<std::string>>(&found->second);
    return list ? *list : std::vector<std::string>();
}

// "169.254/16" as curl reads a range (curl 7.86 and later; older ones match no host by it):
// "169.254.0.0/16".
std::string fullRange(const std::string& range) {
    // The range must hold a slash: without one, the substr(slash) at the end would throw.
    // "169.254" has one dot, so ".0" is added twice.
    const std::size_t slash = range.find('/');
    std::string address = range.substr(0, slash);
    for (std::size_t dots = std::count(address.begin(), address.end(), '.'); dots < 3; ++dots)
        address += ".0";
    return address + range.substr(slash);
}

// An exception as no_proxy writes it, or nothing when curl cannot express it.
std::optional<std::string> exceptionForCurl(const std::string& exception) {
    if (exception.empty())
        return std::nullopt;
    std::string entry = exception;
    // "*.local" and ".local" alike match the hosts under local in no_proxy.
    if (entry.starts_with("*."))
        entry.erase(0, 1);
    // A wildcard still left here, as in "10.*", has no counterpart in no_proxy, and a space or
    // comma would split the entry in two.
    if (entry.find_first_of("*? ,") != std::string::npos)
        return std::nullopt;
    if (entry.find('/') != std::string::npos)
        return fullRange(entry);
    return entry;
}

std::string proxyAddress(const std::string& host, long port) {
    // An IPv6 address stands in brackets in an address.
    const std::string named =
        host.find(':') != std::string::npos && !host.starts_with('[') ? "[" + host + "]" : host;
    return "http://" + named + (port > 0 ? ":" + std::to_string(port) : std::string());
}

} // namespace

ProxyVariables proxyVariablesFrom(const platform::ProxySettings& settings) {
    ProxyVariables variables;
    variables.automatic = numberAt(settings, "ProxyAutoConfigEnable") != 0 ||
                          numberAt(settings, "ProxyAutoDiscoveryEnable") != 0;
    const std::string host = textAt(settings, "HTTPSProxy");
    // The automatic flag is set before this return, so it reaches the caller even without a fixed
    // proxy.
    if (numberAt(settings, "HTTPSEnable") == 0 || host.empty())
        return variables;
    variables.httpsProxy = proxyAddress(host, numberAt(settings, "HTTPSPort"));
    for (const std::string& exception : listAt(settings, "ExceptionsList"))
        if (auto entry = exceptionForCurl(exception))
            variables.noProxy += (variables.noProxy.empty() ? "" : ",") + *entry;
    return variables;
}

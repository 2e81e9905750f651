// The system's proxy settings (platform/system_proxy.h) as the variables curl reads, for the
// commands the steps run: a Mac app started from Finder gets no proxy variables, and curl does
// not read System Settings, so without them a download fails behind a proxy that Safari uses.
#pragma once

#include "platform/system_proxy.h"

#include <string>

struct ProxyVariables {
    // For https_proxy: "http://host:port"; empty when the settings name no HTTPS proxy.
    std::string httpsProxy;
    // For no_proxy: the exceptions curl can express, comma-separated.
    std::string noProxy;
    // The settings choose a proxy automatically (a PAC file or WPAD), which curl cannot follow.
    bool automatic = false;
};

// From SystemConfiguration's keys: HTTPSEnable, HTTPSProxy and HTTPSPort for the proxy;
// ExceptionsList for the hosts that bypass it ("*.local" becomes ".local", an abbreviated
// range such as "169.254/16" is written out in full; other wildcards are left out, as is
// ExcludeSimpleHostnames, which curl has no way to say); ProxyAutoConfigEnable and
// ProxyAutoDiscoveryEnable for an automatic choice.
ProxyVariables proxyVariablesFrom(const platform::ProxySettings& settings);

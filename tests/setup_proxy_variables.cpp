// The system's proxy settings, as SystemConfiguration's dictionary holds them, made into the
// variables curl reads; and what a failed download's note says of a proxy they gave.
#include "setup/notes.h"
#include "setup/proxy_variables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::ProxySettings;
using List = std::vector<std::string>;

TEST(ProxyVariables, FromTheSystemsSettingsWhatCurlCanFollow) {
    const ProxySettings manual = {
        {"HTTPSEnable", 1L}, {"HTTPSProxy", std::string("proxy.corp")}, {"HTTPSPort", 8080L}};
    // Works on a copy, so no case alters the next. A key given here replaces the manual one or is
    // added: HTTPSEnable 0 switches the proxy off while its host and port stay set.
    auto with = [&manual](const ProxySettings& more) {
        ProxySettings settings = manual;
        for (const auto& [key, value] : more)
            settings[key] = value;
        return settings;
    };
    struct Case {
        const char* name;
        ProxySettings settings;
        ProxyVariables expected;
    };
    const std::vector<Case> cases = {
        {"none, as on Linux", {}, {"", "", false}},
        {"HTTPS proxy on", manual, {"http://proxy.corp:8080", "", false}},
        {"HTTPS proxy off", with({{"HTTPSEnable", 0L}}), {"", "", false}},
        {"only an HTTP proxy",
         {{"HTTPEnable", 1L}, {"HTTPProxy", std::string("proxy.corp")}, {"HTTPPort", 80L}},
         {"", "", false}},
        {"no port", with({{"HTTPSPort", std::string("none")}}), {"http://proxy.corp", "", false}},
        {"an IPv6 address",
         with({{"HTTPSProxy", std::string("fd00::1")}}),
         {"http://[fd00::1]:8080", "", false}},
        {"exceptions, macOS's own first",
         with({{"ExceptionsList", List{"*.local", "169.254/16", "intranet.corp", ".corp.example",
                                       "10.0.0.0/8", "www.*.com", "*internal", ""}}}),
         {"http://proxy.corp:8080", ".local,169.254.0.0/16,intranet.corp,.corp.example,10.0.0.0/8",
          false}},
        {"simple host names excluded, which curl cannot say",
         with({{"ExcludeSimpleHostnames", 1L}}),
         {"http://proxy.corp:8080", "", false}},
        {"a PAC file",
         {{"ProxyAutoConfigEnable", 1L},
          {"ProxyAutoConfigURLString", std::string("http://wpad.corp/proxy.pac")}},
         {"", "", true}},
        {"discovered automatically, beside a manual proxy",
         with({{"ProxyAutoDiscoveryEnable", 1L}}),
         {"http://proxy.corp:8080", "", true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProxyVariables variables = proxyVariablesFrom(c.settings);
        // Compared field by field, so that a failure shows which of the three differs.
        EXPECT_EQ(variables.httpsProxy, c.expected.httpsProxy);
        EXPECT_EQ(variables.noProxy, c.expected.noProxy);
        EXPECT_EQ(variables.automatic, c.expected.automatic);
    }
}

// The note says where the proxy came from: the system's settings rather than the variable
// the installer set for them; and that an automatic choice could not be followed.
TEST(ProxyVariables, AFailedDownloadsNoteNamesTheSystemsSettings) {
    DownloadFailure refused;
    // Status 7 is curl's for a connection that could not be made. Both failures here have it, so
    // the difference in the notes comes from the proxy fields and the flags.
    refused.exitStatus = 7;
    refused.proxySource = "https_proxy";
    refused.proxy = "proxy.corp:8080";

    // The failure itself names https_proxy as the source; handedOver makes the note name the
    // system's settings in its place.
    EXPECT_EQ(downloadFailureNote(refused, "get.tovik.dev", {.handedOver = true}),
              "The proxy proxy.corp:8080 (from the system's network settings) refused the "
              "connection or did not answer.");

    DownloadFailure unreachable;
    unreachable.exitStatus = 7;
    // No proxy is set in this failure, so the note speaks of the server, and automaticLeftOut adds
    // the sentence about the automatic choice after it.
    EXPECT_EQ(downloadFailureNote(unreachable, "get.tovik.dev", {.automaticLeftOut = true}),
              "Nothing answered at get.tovik.dev: the server may be down, or this network may "
              "block it. The system's network settings choose a proxy automatically, which this "
              "installer cannot follow.");
}

} // namespace

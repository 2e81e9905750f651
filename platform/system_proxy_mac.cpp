#include "platform/system_proxy.h"

#include <CoreFoundation/CoreFoundation.h>
#include <SystemConfiguration/SystemConfiguration.h>

#include <optional>

namespace platform {

namespace {

std::optional<std::string> textOf(CFTypeRef value) {
    if (value == nullptr || CFGetTypeID(value) != CFStringGetTypeID())
        return std::nullopt;
    const auto string = static_cast<CFStringRef>(value);
    const CFIndex size =
        CFStringGetMaximumSizeForEncoding(CFStringGetLength(string), kCFStringEncodingUTF8) + 1;
    std::string text(static_cast<std::size_t>(size), '\0');
    if (!CFStringGetCString(string, text.data(), size, kCFStringEncodingUTF8))
        return std::nullopt;
    text.resize(text.find('\0'));
    return text;
}

std::optional<ProxySettingValue> valueOf(CFTypeRef value) {
    if (auto text = textOf(value))
        return *text;
    if (CFGetTypeID(value) == CFNumberGetTypeID()) {
        long number = 0;
        if (CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberLongType, &number))
            return number;
        return std::nullopt;
    }
    if (CFGetTypeID(value) == CFArrayGetTypeID()) {
        const auto array = static_cast<CFArrayRef>(value);
        std::vector<std::string> texts;
        for (CFIndex index = 0; index < CFArrayGetCount(array); ++index)
            if (auto text = textOf(CFArrayGetValueAtIndex(array, index)))
                texts.push_back(*text);
        return texts;
    }
    return std::nullopt;
}

} // namespace

ProxySettings systemProxySettings() {
    CFDictionaryRef proxies = SCDynamicStoreCopyProxies(nullptr);
    if (proxies == nullptr)
        return {};
    const CFIndex count = CFDictionaryGetCount(proxies);
    std::vector<const void*> keys(static_cast<std::size_t>(count));
    std::vector<const void*> values(static_cast<std::size_t>(count));
    CFDictionaryGetKeysAndValues(proxies, keys.data(), values.data());
    ProxySettings settings;
    for (std::size_t index = 0; index < keys.size(); ++index) {
        auto key = textOf(keys[index]);
        auto value = valueOf(values[index]);
        if (key && value)
            settings.emplace(std::move(*key), std::move(*value));
    }
    CFRelease(proxies);
    return settings;
}

} // namespace platform

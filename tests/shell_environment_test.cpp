#include "platform/process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

constexpr const char* kFlag = "TOVIK_INSTALL_TEST_FLAG";

void setFlag(const std::optional<std::string>& value) {
    if (value)
        setenv(kFlag, value->c_str(), 1);
    else
        unsetenv(kFlag);
}

TEST(EnvironmentFlag, OnOnlyForTheTextOne) {
    const std::pair<std::optional<std::string>, bool> cases[] = {
        {"1", true},     {std::nullopt, false}, {"", false},   {"0", false},
        {"true", false}, {"yes", false},        {"11", false}, {"01", false},
        {" 1", false},   {"1 ", false},         {"1\n", false}};
    for (const auto& [value, on] : cases) {
        setFlag(value);
        EXPECT_EQ(platform::environmentFlag(kFlag), on) << value.value_or("(absent)");
    }
    unsetenv(kFlag);
}

TEST(EnvironmentFlag, ReadAtEachCall) {
    setFlag("1");
    EXPECT_TRUE(platform::environmentFlag(kFlag));
    setFlag("0");
    EXPECT_FALSE(platform::environmentFlag(kFlag));
    setFlag("1");
    EXPECT_TRUE(platform::environmentFlag(kFlag));
    unsetenv(kFlag);
}

} // namespace

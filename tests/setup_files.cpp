// The POSIX file layer: home directory, XDG base folders, executable test, folder listing,
// modification times.
#include "platform/files.h"
#include "setup_home.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <tuple>

using namespace testhome;
using platform::Moment;

namespace {

// The home the user database records for the real user id, independent of HOME. The string copies
// pw_dir, which points into storage that a later getpwuid call may overwrite.
std::string homeFromUserDatabase() {
    return getpwuid(getuid())->pw_dir;
}

} // namespace

// An absolute HOME wins, less its trailing slash; a relative, empty or unset one gives way to the
// user database. "~" counts as relative, because only a shell expands it.
TEST(HomeDirectory, TakesHomeOnlyWhenItIsAnAbsolutePath) {
    const std::string database = homeFromUserDatabase();
    struct Case {
        std::optional<std::string> home;
        std::string expected;
    };
    const Case cases[] = {
        {"/tmp/somewhere", "/tmp/somewhere"},
        {"/tmp/elsewhere/", "/tmp/elsewhere"},
        {"relative/home", database},
        {"~", database},
        {"", database},
        {std::nullopt, database},
    };
    for (const Case& c : cases) {
        // Scoped to one pass of the loop, so a case never sees the HOME of the one before. An
        // empty optional unsets the variable, which differs from setting it to "".
        ScopedVariable home("HOME", c.home);
        EXPECT_EQ(platform::homeDirectory(), c.expected) << c.home.value_or("(unset)");
    }
}

// An empty result means the path was refused. The root is the edge case: "//" must shrink to "/"
// and not to the empty string, which would read as a refusal.
TEST(HomeDirectory, DropsTrailingSlashesAndRefusesARelativePath) {
    const std::pair<std::string, std::string> cases[] = {
        {"/h", "/h"}, {"/h/", "/h"}, {"/h//", "/h"}, {"/a b/h/", "/a b/h"}, {"/", "/"},
        {"//", "/"},  {"h/", ""},    {"./h", ""},    {"~/h", ""},           {"", ""},
    };
    for (const auto& [path, usable] : cases)
        EXPECT_EQ(platform::absolutePathTidied(path), usable) << path;
}

// The argument brings its own leading slash, so a home of "/" must add nothing: plain joining
// would give "//Desktop" where "/Desktop" is expected.
TEST(HomeDirectory, PathsInsideItHaveOneSlashAtTheJoin) {
    const std::tuple<std::optional<std::string>, std::string> cases[] = {
        {"/h/", "/h/Desktop"}, {"/h", "/h/Desktop"}, {"/", "/Desktop"}, {"///", "/Desktop"}};
    for (const auto& [home, expected] : cases) {
        ScopedVariable variable("HOME", home);
        EXPECT_EQ(platform::inHomeDirectory("/Desktop"), expected) << *home;
    }
}

// freedesktop.org's base directories: a variable that holds a relative path is invalid and
// is ignored for the default in the home, as an unset or empty one is.
TEST(XdgFolder, TheVariablesAbsolutePathWithoutTrailingSlashesElseTheDefaultInTheHome) {
    // A fixed home makes the default predictable: "/h" and "/.cache" give "/h/.cache" for the
    // invalid, empty and unset values.
    ScopedVariable home("HOME", "/h");
    const std::pair<std::optional<std::string>, std::string> cases[] = {
        {"/c", "/c"},
        {"/c/", "/c"},
        {"/a b/c//", "/a b/c"},
        {"/", "/"},
        {"//", "/"},
        {"c", "/h/.cache"},
        {"./c/", "/h/.cache"},
        {"~/c", "/h/.cache"},
        {"", "/h/.cache"},
        {std::nullopt, "/h/.cache"},
    };
    for (const auto& [value, folder] : cases) {
        ScopedVariable variable("XDG_CACHE_HOME", value);
        EXPECT_EQ(platform::xdgFolder("XDG_CACHE_HOME", "/.cache"), folder)
            << value.value_or("(unset)");
    }
}

// Links are judged by what they lead to, and a folder is refused although its mode normally has
// execute bits, which there mean permission to enter.
TEST(IsExecutableFile, OnlyFilesTheUserMayRun) {
    TempDir folder;
    const std::string dir = folder.path();
    writeFile(dir + "/runnable", "#!/bin/sh\n", 0755);
    // The test creates this file and so owns it; the owner's execute bit is enough.
    writeFile(dir + "/owner-only", "#!/bin/sh\n", 0700);
    writeFile(dir + "/plain", "text", 0644);
    makeFolder(dir + "/folder");
    std::filesystem::create_symlink(dir + "/runnable", dir + "/link-to-runnable");
    std::filesystem::create_symlink(dir + "/plain", dir + "/link-to-plain");
    std::filesystem::create_symlink(dir + "/folder", dir + "/link-to-folder");
    std::filesystem::create_symlink(dir + "/gone", dir + "/dangling");

    const std::pair<const char*, bool> cases[] = {
        {"runnable", true},        {"owner-only", true},       {"plain", false},
        {"folder", false},         {"link-to-runnable", true}, {"link-to-plain", false},
        {"link-to-folder", false}, {"dangling", false},        {"missing", false},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(platform::isExecutableFile(dir + "/" + name), expected) << name;
    EXPECT_FALSE(platform::isExecutableFile(""));
}

TEST(ListFolder, NamesEveryEntryButTheFolderAndItsParent) {
    TempDir folder;
    const std::string dir = folder.path();
    // The listing covers one level and does not follow links: "sub" appears but "inner" does not,
    // and the dangling link is named although its target does not exist.
    writeFile(dir + "/plain", "");
    writeFile(dir + "/.hidden", "");
    writeFile(dir + "/sub/inner", "");
    std::filesystem::create_symlink(dir + "/gone", dir + "/dangling");

    auto names = platform::listFolder(dir);
    ASSERT_TRUE(names);
    // A folder's entries come in no particular order, so they are sorted before the comparison.
    std::sort(names->begin(), names->end());
    EXPECT_EQ(*names, (std::vector<std::string>{".hidden", "dangling", "plain", "sub"}));

    // An empty folder is a success with an empty list, unlike the failures in the next test, which
    // hold no list at all.
    makeFolder(dir + "/empty");
    EXPECT_EQ(platform::listFolder(dir + "/empty"), std::vector<std::string>{});
}

TEST(ListFolder, FailsForWhatIsNoReadableFolder) {
    TempDir folder;
    writeFile(folder.path() + "/file", "");
    EXPECT_FALSE(platform::listFolder(folder.path() + "/missing"));
    EXPECT_FALSE(platform::listFolder(folder.path() + "/file"));
    EXPECT_FALSE(platform::listFolder(""));
}

TEST(ModificationTime, KeepsNanosecondsAndDoesNotFollowLinks) {
    TempDir folder;
    const std::string target = folder.path() + "/target";
    const std::string link = folder.path() + "/link";
    writeFile(target, "");
    std::filesystem::create_symlink(target, link);
    // Target and link get different times, so a read or write that followed the link would show.
    // The odd single nanosecond must survive as the last digit of 1'600'000'000'000'000'001; a
    // detour through floating-point seconds would lose it.
    setModificationTime(target, timespec{1'600'000'000, 1});
    setModificationTime(link, timespec{1'700'000'000, 123'456'789});

    using std::chrono::nanoseconds;
    EXPECT_EQ(platform::modificationTime(target), Moment(nanoseconds(1'600'000'000'000'000'001)));
    EXPECT_EQ(platform::modificationTime(link), Moment(nanoseconds(1'700'000'000'123'456'789)));
    EXPECT_FALSE(platform::modificationTime(folder.path() + "/missing"));
}

TEST(ModificationTime, PinsTimesBeyondRangeToTheLatestMoment) {
    TempDir folder;
    const std::string file = folder.path() + "/far-future";
    writeFile(file, "");
    // The year 2400: later than nanoseconds since 1970 fit in 64 bits.
    setModificationTime(file, timespec{13'569'465'600, 0});
    // 13'569'465'600 seconds are about 1.36e19 nanoseconds, above the signed 64-bit limit of about
    // 9.22e18. The result must stop at the maximum, since a wrapped value would pass for some
    // unrelated time.
    EXPECT_EQ(platform::modificationTime(file), Moment::max());
}

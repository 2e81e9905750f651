// Finding the pair file on the Desktop of a temporary home.
#include "setup/pair_file.h"
#include "setup_home.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

using namespace testhome;
using platform::Moment;
using namespace std::chrono_literals;

namespace {

// The half second matters: an entry one nanosecond earlier lies in the same whole second, so a
// search that compared whole seconds would wrongly accept it.
const Moment since{1'700'000'000'500'000'000ns};
const Moment until = since + 1min;

// Where the pair step looks: the desktop folders as they stand at the call.
std::optional<std::string> newestPairFile(Moment from, Moment to = until) {
    // The folders are worked out anew at each call, so a test can change HOME or the settings file
    // between two calls and see the effect.
    Effects real;
    return newestPairFileIn(real, desktopFolders(real), from, to);
}

// A link's own time is set; what it leads to is made anew.
enum class Kind { File, Folder, Link, Fifo, Socket, LinkToFifo, LinkToDevice };

struct Entry {
    std::string name; // may hold one "/" for an entry inside a subfolder
    Kind kind;
    // Signed offset from since: 0s and 1min are the two ends of the default window, both inside
    // it, while -1ns and 1min + 1ns fall just outside.
    std::chrono::nanoseconds fromSince;
};

// Returns void because the ASSERT macros need it; a caller has to wrap it in
// ASSERT_NO_FATAL_FAILURE to stop when it fails.
void makeSocket(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Strictly less, so that at least one zero of the cleared address remains after the path to
    // end it.
    ASSERT_LT(path.size(), sizeof address.sun_path) << path;
    path.copy(address.sun_path, path.size());
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << path;
    // Closing the descriptor does not remove the name that bind created, so the socket entry stays
    // in the folder for the search to meet.
    close(fd);
}

class PairFile : public ::testing::Test {
  protected:
    std::string desktop() const { return home.path() + "/Desktop"; }

    void place(const Entry& entry) {
        const std::string path = desktop() + "/" + entry.name;
        switch (entry.kind) {
        case Kind::File:
            writeFile(path, "pair");
            break;
        case Kind::Folder:
            makeFolder(path);
            break;
        case Kind::Link: {
            // The target is new; only the link's own time may decide.
            const std::string target = home.path() + "/target";
            writeFile(target, "pair");
            // An hour after since is past until, so the link dated 1s is found only if its own
            // time is read; the target's time would rule it out.
            setModificationTime(target, since + 1h);
            std::filesystem::create_symlink(target, path);
            break;
        }
        case Kind::Fifo:
            ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
            break;
        case Kind::Socket:
            ASSERT_NO_FATAL_FAILURE(makeSocket(path));
            break;
        case Kind::LinkToFifo: {
            const std::string fifo = home.path() + "/fifo";
            // The FIFO lies outside the Desktop, which is all that the case loop clears, and
            // mkfifo fails on a name that exists. Removing a missing one is no error.
            std::filesystem::remove(fifo);
            ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
            std::filesystem::create_symlink(fifo, path);
            break;
        }
        case Kind::LinkToDevice:
            std::filesystem::create_symlink("/dev/null", path);
            break;
        }
        // Has to come last, since creating or writing an entry stamps it with the current time.
        // For the links it must not follow: the device behind one of them belongs to the whole
        // system.
        setModificationTime(path, since + entry.fromSince);
    }

    TempHome home;
};

} // namespace

TEST_F(PairFile, KeepsFilesAndFoldersWithTheEndingModifiedFromSinceToUntil) {
    struct Case {
        const char* name;
        std::vector<Entry> entries;
        // A name relative to the Desktop, or nullopt when no entry may be taken.
        std::optional<std::string> expected;
    };
    // Most cases hold one entry on or beside a limit; those with two check that an unfit entry
    // does not hide a fit one. The 77 years are about 2.43 billion seconds, which added to since's
    // 1.7 billion give about 4.13 billion, a date around 2100 that still fits in 64-bit
    // nanoseconds.
    const Case cases[] = {
        {"exactly at since", {{"a.tovikpair", Kind::File, 0s}}, "a.tovikpair"},
        {"one second before", {{"a.tovikpair", Kind::File, -1s}}, std::nullopt},
        {"one nanosecond before", {{"a.tovikpair", Kind::File, -1ns}}, std::nullopt},
        {"other letter case",
         {{"a.TOVIKPAIR", Kind::File, 1s}, {"b.Tovikpair", Kind::File, 1s}},
         std::nullopt},
        {"something after the ending",
         {{"a.tovikpair.txt", Kind::File, 1s}, {"b.tovikpair ", Kind::File, 1s}},
         std::nullopt},
        {"part of the ending",
         {{"a.tovikpai", Kind::File, 1s}, {"btovikpair", Kind::File, 1s}},
         std::nullopt},
        {"the ending alone", {{".tovikpair", Kind::File, 1s}}, ".tovikpair"},
        {"hidden entry", {{".a.tovikpair", Kind::File, 1s}}, ".a.tovikpair"},
        {"folder", {{"a.tovikpair", Kind::Folder, 1s}}, "a.tovikpair"},
        {"link with a new time", {{"a.tovikpair", Kind::Link, 1s}}, "a.tovikpair"},
        {"link with an old time to a new file", {{"a.tovikpair", Kind::Link, -1s}}, std::nullopt},
        {"inside a subfolder", {{"sub/a.tovikpair", Kind::File, 1s}}, std::nullopt},
        {"old pair beside a new one",
         {{"old.tovikpair", Kind::File, -1min}, {"new.tovikpair", Kind::File, 1s}},
         "new.tovikpair"},
        {"since later than every entry",
         {{"a.tovikpair", Kind::File, -1s}, {"b.tovikpair", Kind::Folder, -2s}},
         std::nullopt},
        {"empty Desktop", {}, std::nullopt},
        {"exactly at until", {{"a.tovikpair", Kind::File, 1min}}, "a.tovikpair"},
        {"one nanosecond after until", {{"a.tovikpair", Kind::File, 1min + 1ns}}, std::nullopt},
        {"dated 2100 beside a new one",
         {{"future.tovikpair", Kind::File, std::chrono::years(77)},
          {"new.tovikpair", Kind::File, 1s}},
         "new.tovikpair"},
        {"newer FIFO beside a file",
         {{"fifo.tovikpair", Kind::Fifo, 2s}, {"file.tovikpair", Kind::File, 1s}},
         "file.tovikpair"},
        {"socket", {{"a.tovikpair", Kind::Socket, 1s}}, std::nullopt},
        {"link to a FIFO", {{"a.tovikpair", Kind::LinkToFifo, 1s}}, std::nullopt},
        {"link to a device", {{"a.tovikpair", Kind::LinkToDevice, 1s}}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Many cases reuse the name a.tovikpair, so a file left from the case before could be
        // found in place of the entry under test.
        std::filesystem::remove_all(desktop());
        makeFolder(desktop());
        for (const Entry& entry : c.entries)
            place(entry);

        const auto expected =
            c.expected ? std::optional(desktop() + "/" + *c.expected) : std::nullopt;
        EXPECT_EQ(newestPairFile(since), expected);
    }
}

TEST_F(PairFile, TheNewestWinsWhateverTheListingOrder) {
    makeFolder(desktop());
    for (const char* name : {"a", "b", "c", "d", "e"})
        place({std::string(name) + ".tovikpair", Kind::File, 0s});
    const auto listed = platform::listFolder(desktop());
    ASSERT_TRUE(listed);
    // The listing's first entry newest, then its last: an older file never wins by standing
    // first in the folder.
    for (bool firstNewest : {true, false}) {
        for (std::size_t i = 0; i < listed->size(); ++i) {
            // Age 0 is the newest. With five entries, the first pass dates them from since + 10s
            // down to since + 6s in listing order, and the second pass reverses that, so both ends
            // of the listing get to win once.
            const std::size_t age = firstNewest ? i : listed->size() - 1 - i;
            setModificationTime(desktop() + "/" + (*listed)[i],
                                since + std::chrono::seconds(10 - age));
        }
        const std::string& newest = firstNewest ? listed->front() : listed->back();
        EXPECT_EQ(newestPairFile(since), desktop() + "/" + newest) << firstNewest;
    }
}

// The files are made in the order c, a, b, so the winner is neither the first nor the last
// created: the name that sorts first is taken.
TEST_F(PairFile, OnEqualTimesTheNameDecides) {
    makeFolder(desktop());
    for (const char* name : {"c", "a", "b"})
        place({std::string(name) + ".tovikpair", Kind::File, 1s});
    EXPECT_EQ(newestPairFile(since), desktop() + "/a.tovikpair");
}

TEST_F(PairFile, NoDesktopFolderGivesNothing) {
    EXPECT_EQ(newestPairFile(since), std::nullopt);
    // A plain file in the folder's place cannot be listed, and that too must give nothing rather
    // than an error.
    writeFile(desktop(), "a file where the folder should be");
    EXPECT_EQ(newestPairFile(since), std::nullopt);
}

TEST_F(PairFile, AHomeEndingInASlashGivesAPathWithOneSlash) {
    makeFolder(desktop());
    place({"a.tovikpair", Kind::File, 1s});
    // Two slashes are added to HOME, yet the expected path is built from the home without them, so
    // the search has to trim them all before it appends the folder.
    ScopedVariable slashed("HOME", home.path() + "//");
    EXPECT_EQ(newestPairFile(since), desktop() + "/a.tovikpair");
}

TEST_F(PairFile, ReadsTheHomeAtEveryCall) {
    makeFolder(desktop());
    place({"a.tovikpair", Kind::File, 1s});
    EXPECT_EQ(newestPairFile(since), desktop() + "/a.tovikpair");
    // From here on HOME leads to another home with no pair file. A folder remembered from the
    // first call would still give the old one.
    TempHome other;
    EXPECT_EQ(newestPairFile(since), std::nullopt);
}

// An entry's path longer than the system accepts: listed, but its time cannot be read. It
// counts as modified in the distant past, however new it is.
TEST_F(PairFile, EntryWhoseTimeCannotBeReadCountsAsTheDistantPast) {
    // A home of 3900 characters: its Desktop can still be opened, its entries cannot.
    std::string deep = home.path();
    // Each round adds 201 characters until at most 250 are left to fill. From a home of 20
    // characters, 19 rounds reach 3839, and the last part is a slash and 60 letters. No part
    // exceeds the usual limit of 255 for a name.
    while (3900 - deep.size() > 250)
        deep += "/" + std::string(200, 'd');
    deep += "/" + std::string(3900 - deep.size() - 1, 'e');
    ASSERT_EQ(deep.size(), 3900u);
    ASSERT_NO_FATAL_FAILURE(makeFolder(deep + "/Desktop"));
    ScopedVariable deepHome("HOME", deep);

    const int desktop = open((deep + "/Desktop").c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(desktop, 0);
    // The name is 250 characters, which a folder accepts, but with the 3908 of the Desktop's path
    // and a slash it makes 4159, over Linux's limit of 4096 for a path.
    const std::string name = std::string(240, 'p') + ".tovikpair";
    // Created relative to the open folder, so that only the short name is passed; the full path
    // would be refused.
    const int file = openat(desktop, name.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(file, 0);
    close(file);
    // Makes sure that the premise holds: were the time readable here, the checks below would prove
    // nothing about unreadable ones.
    ASSERT_FALSE(platform::modificationTime(deep + "/Desktop/" + name));

    EXPECT_EQ(newestPairFile(since), std::nullopt);
    EXPECT_EQ(newestPairFile(Moment::min()), std::nullopt) << "not even before all time";

    // Removed through the descriptor for the same reason as it was created that way, and before
    // the descriptor is closed.
    unlinkat(desktop, name.c_str(), 0);
    close(desktop);
}

// As xdg-user-dir reads the file: by sourcing it in a shell, in the documented form
// XDG_DESKTOP_DIR="$HOME/Path" or XDG_DESKTOP_DIR="/Path".
TEST(UserDirs, TheDesktopFolderAsTheShellReadsIt) {
    const std::string home = "/home/u";
    struct Case {
        const char* name;
        std::string text;
        std::optional<std::string> expected;
    };
    // A value counts only if it comes out as an absolute path, and slashes at its end are dropped:
    // "/data/desk/" gives /data/desk. The name after the dollar sign is read to its end, so
    // $HOMEWORK/x must not turn into /home/u followed by WORK/x.
    const Case cases[] = {
        {"translated, with a space", "XDG_DESKTOP_DIR=\"$HOME/Mein Schreibtisch\"\n",
         "/home/u/Mein Schreibtisch"},
        {"absolute", "XDG_DESKTOP_DIR=\"/data/desk/\"\n", "/data/desk"},
        {"the home itself", "XDG_DESKTOP_DIR=\"$HOME/\"\n", "/home/u"},
        {"among the others, last one wins",
         "# written by xdg-user-dirs-update\nXDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n"
         "XDG_DESKTOP_DIR=\"$HOME/a\"\n  XDG_DESKTOP_DIR=\"$HOME/b\"\nXDG_MUSIC_DIR=\"$HOME/M\"",
         "/home/u/b"},
        {"escaped characters", "XDG_DESKTOP_DIR=\"$HOME/a \\\"b\\\" \\$c \\\\d\"",
         "/home/u/a \"b\" $c \\d"},
        {"commented out", "#XDG_DESKTOP_DIR=\"$HOME/a\"\n", std::nullopt},
        {"relative", "XDG_DESKTOP_DIR=\"Desktop\"\n", std::nullopt},
        {"another variable in it", "XDG_DESKTOP_DIR=\"$HOME/$LANG\"\n", std::nullopt},
        {"a longer variable name", "XDG_DESKTOP_DIR=\"$HOMEWORK/x\"\n", std::nullopt},
        {"quote not closed", "XDG_DESKTOP_DIR=\"$HOME/x\n", std::nullopt},
        {"other names only", "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(desktopFromUserDirs(c.text, home), c.expected);
    }
}

TEST_F(PairFile, LooksInTheXdgDesktopFolderAndTakesTheNewer) {
    Effects real;
    const std::string named = home.path() + "/Mein Schreibtisch";
    EXPECT_EQ(desktopFolders(real), std::vector<std::string>{desktop()}) << "no settings";
    writeFile(home.path() + "/.config/user-dirs.dirs",
              "XDG_DESKTOP_DIR=\"$HOME/Mein Schreibtisch\"\n");
    // The named folder comes first and is listed although it has not been made yet; the usual
    // Desktop stays as the second place to look.
    EXPECT_EQ(desktopFolders(real), (std::vector<std::string>{named, desktop()}));

    makeFolder(named);
    writeFile(named + "/a.tovikpair", "pair");
    setModificationTime(named + "/a.tovikpair", since + 1s);
    EXPECT_EQ(newestPairFile(since), named + "/a.tovikpair") << "only the named folder holds one";

    makeFolder(desktop());
    place({"b.tovikpair", Kind::File, 2s});
    // The file dated 2s in the second folder beats the one dated 1s in the first; once that one is
    // moved to 3s it wins. Times are compared across the folders, whatever their order.
    EXPECT_EQ(newestPairFile(since), desktop() + "/b.tovikpair");
    setModificationTime(named + "/a.tovikpair", since + 3s);
    EXPECT_EQ(newestPairFile(since), named + "/a.tovikpair");
}

TEST_F(PairFile, SettingsFromXdgConfigHomeAndTheUsualFolderOnce) {
    Effects real;
    TempDir config;
    ScopedVariable configHome("XDG_CONFIG_HOME", config.path());
    writeFile(config.path() + "/user-dirs.dirs", "XDG_DESKTOP_DIR=\"/elsewhere\"\n");
    EXPECT_EQ(desktopFolders(real), (std::vector<std::string>{"/elsewhere", desktop()}));
    writeFile(config.path() + "/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n");
    // The setting now names the usual folder itself, which must appear once, not twice.
    EXPECT_EQ(desktopFolders(real), std::vector<std::string>{desktop()});
}

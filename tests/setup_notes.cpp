// The notes that steps make of a command's output, from real commands: what a terminal would
// show last, and for a silent failure how the command ended.
#include "setup/notes.h"
#include "setup_home.h"

#include <gtest/gtest.h>

namespace {

// The name becomes the end of the gtest name, so it must be unique and free of spaces and
// punctuation. The note is compared whole, and an empty one means that nothing is to be said.
struct NoteCase {
    const char* name;
    const char* commandLine;
    const char* note;
};

void PrintTo(const NoteCase& value, std::ostream* out) {
    *out << value.name;
}

class NoteOfACommand : public testing::TestWithParam<NoteCase> {};

TEST_P(NoteOfACommand, IsWhatATerminalShowsLastOrHowItEnded) {
    testhome::TempHome home;
    EXPECT_EQ(noteFrom(shell(GetParam().commandLine)), GetParam().note);
}

// The doubled backslashes reach zsh as escapes, which its print expands. In ErasedLastLine a
// carriage return and an erase to the end of the line blank out "progress 50%", so the note falls
// back to the line before, "fetched 3 of 3".
INSTANTIATE_TEST_SUITE_P(
    Commands, NoteOfACommand,
    testing::Values(
        NoteCase{"SilentFailure", "exit 3", "exited with status 3"},
        NoteCase{"Killed", "kill -KILL $$", "ended by signal 9 (Killed)"},
        NoteCase{"Terminated", "kill -TERM $$", "ended by signal 15 (Terminated)"},
        NoteCase{"BlankOutputCountsAsSilent", "print '  '; exit 1", "exited with status 1"},
        NoteCase{"SilentSuccessHasNoNote", "true", ""},
        NoteCase{"SaidSomething", "print 'first\\nlast'; exit 3", "last"},
        NoteCase{"ProgressRedrawnInPlace", "print -n '10%\\r50%\\r100% done\\n'; exit 1",
                 "100% done"},
        NoteCase{"CarriageReturnLineEnds", "print -n 'one\\r\\ntwo\\r\\n'; exit 1", "two"},
        NoteCase{"RedrawnToBlank", "print -n 'error\\nworking\\r       \\r\\n'; exit 1", "error"},
        NoteCase{"ErasedLastLine", "print -n 'fetched 3 of 3\\nprogress 50%\\r\\e[K'; exit 1",
                 "fetched 3 of 3"}),
    [](const testing::TestParamInfo<NoteCase>& info) { return std::string(info.param.name); });

TEST(NoteOfACommand, AShellThatCannotStartSaysSo) {
    // With a shell that starts, this command would succeed silently and give an empty note, so the
    // text can only come from the failed start.
    EXPECT_EQ(noteFrom(shell("true", nullptr, {.program = "/nonexistent/zsh"})),
              "could not start a shell");
}

} // namespace

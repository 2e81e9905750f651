// The view of a run without a window, made for a terminal and for scripts alike: one line per
// step once it has ended (its mark, title and note). On a terminal the running step's line is
// shown in place until then, with the step's latest output after its title, cut to the
// terminal's width, and the tick green and the cross red unless NO_COLOR is set; through
// a pipe or into a file no escape sequence is written at all. Then the final lines, the
// command for a failed run alone on its own line (or the sentence that takes its place when
// the command would not help) or, after Done, what makes a new Terminal window find the tool
// when it would not, and the log's path. Every text it is given goes out as shown
// text (text/shown_text.h): only the view's own sequences act on the terminal. A line that
// cannot be written (the reader has gone: `| head -1`) stops the run as if it had been stopped
// by hand.
#pragma once

#include "app/run_view.h"

#include <optional>
#include <string>

class StandardOutputView final : public RunView {
  public:
    // Writes to standard output. A terminal that understands escape sequences gets the running
    // line in place and, unless NO_COLOR holds something, colour; anything else gets plain
    // lines.
    StandardOutputView();

    void stepStarted(std::size_t index, const std::string& title) override;
    void stepProgress(std::size_t index, const std::string& text) override;
    void stepEnded(std::size_t index, bool ok, const std::string& note) override;
    void runEnded(const RunEnd& end) override;
    // A run without a window is never tried again.
    void retryingFrom(std::size_t) override {}

  private:
    // Under Done: where the tool is and what makes a new Terminal window find it.
    void writePathAdvice(const PathAdvice& advice);
    // Stops the run when the text cannot be written.
    void write(const std::string& text);

    // The running step's line shown and redrawn in place.
    const bool inPlace_;
    const bool colour_;
    // The running step's title, as shown text: its line waits for the step's end.
    std::optional<std::string> running_;
};

// The final line after a run that did not finish: a sentence, and under it the command for
// Terminal in a monospace font, wrapped only at its spaces (inside a word only when the word
// is longer than a line). One read-only, selectable text view, so that assistive
// technologies meet it as one line; whatever is copied out of it is the text exactly.
#pragma once

#include "window/status_line.h"

namespace ui {

// Made for the window's final line; its widget belongs to whoever it is given to. text() is
// the sentence, a line break, and the command.
StatusLine* makeTerminalLine(const QString& sentence, const QString& command, const QFont& font,
                             int wrapWidth);

} // namespace ui

// Command output made into the text a terminal would show for it, for output written line by
// line as into a pipe: well-formed UTF-8 without a control character but the line feed. The
// one place that says what the controls do to the text around them; the log keeps the bytes
// as they came and never passes through here.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Raw output as shown text. It is read as UTF-8, each maximal ill-formed subpart one U+FFFD
// (the Unicode Standard's substitution of maximal subparts), so a stray byte 0x80–0x9F is a
// replacement character, never a control, exactly as a UTF-8 terminal reads it. The text is
// drawn as on a terminal that turns each line feed into carriage return and line feed, one
// wide enough that nothing wraps:
// - A carriage return goes back to the start of the line and what follows overwrites, so a
//   line redrawn in place shows its last state. Backspace, tab (stops every 8 columns) and
//   the cursor moves within a line (CSI C, D, G, `, a) pass over text without erasing it;
//   erasing (CSI K, X), deleting (CSI P), inserting blanks (CSI @) and repeating the last
//   character (CSI b) act as on a terminal.
// - The cursor can go back up (CSI A, F, H, d, reverse index) into the last kShownRows lines,
//   so that multi-line progress shows its final state once; erasing in display (CSI J) and
//   inserting or deleting lines (CSI L, M) act on those lines.
// - Columns are counted by character width (text/char_width.h): writing over half of a wide
//   character blanks its other half; a zero-width character joins the one before it, up to
//   64 bytes for a character and its marks (terminals keep only so many on one cell).
// - What is drawn on the alternate screen (CSI ? 47, 1047, 1049 h … l) is left out; DEC's
//   line drawing set (ESC ( 0, or ESC ) 0 with SO) shows the box characters it stands for.
// - Every other control goes without a trace, with its parameters and payload, as a terminal
//   reads them (DEC's parser): other control sequences such as colours; OSC up to BEL or ST;
//   DCS, SOS, PM and APC up to ST; other escape sequences; the 8-bit controls U+0080–U+009F,
//   which open the sequences their 7-bit forms do; DEL, NUL and the other C0 controls. CAN
//   and SUB cancel a sequence, ESC starts a new one, and one still open at the end takes the
//   rest with it.
// The result is the lines joined by line feeds, each without its trailing spaces, and
// without the empty lines at the end. It ends with a line feed when the cursor ended below
// the last line with text (the output's last line was ended), and holds no tabs: they are
// the spaces they moved over. Shown text is shown as itself.
std::string shownText(std::string_view bytes);

// Two pieces of one output, as shownText(first + second) without joining them first: a
// character or sequence cut between them is read whole.
std::string shownText(std::string_view first, std::string_view second);

// The screen shown text is drawn on. Its lines are taller than any screen the output is read
// on, for multi-line progress. Its columns are as far right as the cursor can be sent (CSI C,
// G, tab, restoring it); text written past them goes on, as nothing wraps, and the cursor
// stays there as it moves back along that line, but a move to another line, or erasing the
// text under it, brings it back to the last column. What inserting blanks (CSI @) pushes past
// the last column goes, as on a terminal, while the text past it stays; repeating (CSI b)
// stops there; ICH, DCH and ECH act on those columns alone, and do nothing from past them.
inline constexpr std::size_t kShownRows = 256;
inline constexpr std::size_t kShownColumns = 1000;

// Rendering costs time in proportion to the output, and its text is a bounded multiple of it:
// the lines that leave the screen are kept while they come to no more than kShownTextGrowth
// times the output's size and kShownTextSlack bytes more. Those after them are left out, with
// the line "[… N lines left out …]" in their place; the lines still on the screen at the end,
// the output's last state, always follow.
inline constexpr std::size_t kShownTextGrowth = 2;
inline constexpr std::size_t kShownTextSlack = 64 * 1024;

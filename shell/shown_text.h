// Command output made into text a person can be shown: well-formed UTF-8 with every terminal
// control taken out. The one place that says which controls go and what happens to the text
// around them; the log keeps the bytes as they came and never passes through here.
#pragma once

#include <string>

// Takes out of well-formed UTF-8, as a terminal would read them: escape sequences of every
// kind with their parameters and payload (CSI; OSC, ended by BEL or ST; DCS, SOS, PM and APC
// strings, ended by ST; two-character and other escapes), the 8-bit controls U+0080–U+009F
// (those that open a sequence with it), DEL, and the C0 controls but tab, line feed and
// carriage return. A backspace takes the character before it along, unless it stands at the
// start of a line, where a terminal's cursor cannot go back. A sequence still open at the end
// takes the rest with it, as on a terminal. Characters between the controls stay as they are.
std::string withoutControls(std::string text);

// Raw output as shown text: ill-formed UTF-8 repaired (shell/utf8.h), then the controls taken
// out. Repairing first means a stray byte 0x80–0x9F is a replacement character, never a
// control, exactly as a UTF-8 terminal reads it.
std::string shownText(std::string bytes);

// What the installer's window draws each system's own way. One file per system beside this
// header. Plain C++ header.
#pragma once

namespace ui::system {

// The size of the platform's usual default font, which the window's text sizes were drawn
// for, in pixels at the platform's usual resolution: the Mac's 13-point system font at 72 dots
// per inch, where the text sizes are its points; elsewhere the toolkit's usual 9 points at 96
// dots per inch, where they are pixel sizes and the notes are in the desktop's own size. A
// desktop with larger or smaller text gets every size, and the window's width, in proportion.
extern const double usualDefaultSize;

// The window's heading, above the status lines.
extern const char* const heading;

} // namespace ui::system

// What the window's tests expect that differs from system to system: the heading and the
// README's text sizes as the fonts carry them. One file per system beside this header.
#pragma once

#include <ostream>
#include <vector>

namespace app_test::system {

// The heading the window opens with.
extern const char* const heading;

// The README's text sizes, heading 17, step lines 14, notes 12: on a Mac in points against
// the 13-point system font; elsewhere in pixels at the toolkit's usual 9-point font on a
// 96-dot-per-inch screen (the offscreen platform's). Fonts carry points: a size of the
// README's as the points of the font it is drawn in, at the application's font as it is now.
double points(double size);
// The same at the usual font, points per unit of the README's sizes.
extern const double pointsPerSizeUnit;

// The desktop's font in points, the heading's and the notes' sizes the README makes of it, and
// the window's width (0 for the screen's).
struct FontCase {
    const char* name;
    double points;
    double headingSize;
    double noteSize;
    int width;
};

inline void PrintTo(const FontCase& value, std::ostream* out) {
    *out << value.name;
}

std::vector<FontCase> fontCases();

// Whether the window's width is checked against the screen's here.
extern const bool checksWidth;

} // namespace app_test::system

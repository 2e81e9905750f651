#include "app_runner_system.h"

#include <QApplication>
#include <QFont>

namespace app_test::system {

const char* const heading = "Setting up tovik on this Mac";

const double pointsPerSizeUnit = 1;

double points(double size) {
    return size * QApplication::font().pointSizeF() / 13;
}

// Points against the 13-point system font.
std::vector<FontCase> fontCases() {
    return {FontCase{"Usual", 13, 17, 12, 0}, FontCase{"Double", 26, 34, 24, 0}};
}

// The width is left to the Mac's own tests.
const bool checksWidth = false;

} // namespace app_test::system

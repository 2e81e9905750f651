/*
 * Sizes convert at a fixed 96 dots per inch here, whatever the application's font.
 */
#include "app_runner_system.h"

namespace app_test::system {

const char* const heading = "Setting up tovik on this computer";

const double pointsPerSizeUnit = 72.0 / 96;

double points(double pixels) {
    return pixels * pointsPerSizeUnit;
}

std::vector<FontCase> fontCases() {
    // Headings take 17/9 pixels per point and notes 12/9: 12 points give 68/3 and 16.
    return {FontCase{"Small", 6, 17 * 6 / 9.0, 8, 460}, FontCase{"Usual", 9, 17, 12, 460},
            FontCase{"Larger", 13.5, 25.5, 18, 690},    FontCase{"Twelve", 12, 68 / 3.0, 16, 613},
            FontCase{"Double", 18, 34, 24, 0},          FontCase{"Huge", 90, 170, 120, 0}};
}

const bool checksWidth = true;

} // namespace app_test::system

// Starting the toolkit on the platform the display check chose (window/display_check.h).
#include "window/display_check.h"

#include "platform/program.h"
#include "window/display_check_system.h"

#include <QApplication>
#include <QtGlobal>

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace ui {

namespace {

// Held back while the toolkit starts.
std::mutex heldLock;
std::vector<std::string> held;
QtMessageHandler previousHandler = nullptr;
std::string startingPlatform;
CannotStart startFailed = nullptr;

void startHandler(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtFatalMsg)
        startFailed("the window system did not start" + (startingPlatform.empty()
                                                             ? std::string()
                                                             : " on \"" + startingPlatform + "\""));
    std::lock_guard<std::mutex> hold(heldLock);
    held.push_back(text.toStdString());
}

} // namespace

QApplication* startToolkit(const std::string& qtPlatform, CannotStart cannotStart) {
    // The toolkit keeps pointers to these for its whole life, so they must never move. The
    // platform goes on its command line rather than into QT_QPA_PLATFORM, which every
    // command the installer starts would inherit.
    static int argc = 1;
    static std::string name = platform::programName;
    static char platformOption[] = "-platform";
    static std::string platformName;
    static char* argv[] = {name.data(), nullptr, nullptr, nullptr};
    if (!qtPlatform.empty()) {
        platformName = qtPlatform;
        argv[1] = platformOption;
        argv[2] = platformName.data();
        argc = 3;
    }
    startingPlatform = qtPlatform;
    startFailed = cannotStart;
    previousHandler = qInstallMessageHandler(startHandler);
    auto* app = new QApplication(argc, argv);
    // Connected itself by now, the toolkit keeps the display from starting afresh.
    system::toolkitConnected();
    qInstallMessageHandler(previousHandler);
    std::lock_guard<std::mutex> hold(heldLock);
    for (const std::string& text : held)
        std::fprintf(stderr, "%s\n", text.c_str());
    held.clear();
    return app;
}

} // namespace ui

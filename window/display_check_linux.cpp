// The display check where the toolkit talks to X11 or Wayland: the displays the environment
// names are asked whether they answer, and the toolkit's plugin folders whether it can use them.
#include "window/display_check.h"

#include "platform/display_probe_linux.h"
#include "platform/process.h"
#include "window/display_check_system.h"
#include "window/display_choice_linux.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QPluginLoader>
#include <QStringList>

#include <algorithm>

namespace ui {

namespace {

// Where the toolkit looks for platform plugins.
QStringList pluginFolders() {
    QStringList folders;
    if (const QString named = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH"); !named.isEmpty())
        folders << named;
    for (const QString& path :
         qEnvironmentVariable("QT_PLUGIN_PATH").split(':', Qt::SkipEmptyParts))
        folders << path + "/platforms";
    folders << QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms";
    return folders;
}

// A plugin is nearly always named after its platform ("libqxcb.so"): such a file settles it
// without being read. Otherwise the plugins' own descriptions are read, as the toolkit chooses
// by them, nothing loaded; files whose names hold the platform's ("libqwayland-egl.so") first.
bool hasPlatformPlugin(const std::string& name) {
    const QString wanted = QString::fromStdString(name).toLower();
    const QString likelyName = QLatin1Char('q') + wanted;
    const QStringList folders = pluginFolders();
    for (const QString& folder : folders)
        if (QFileInfo::exists(folder + "/lib" + likelyName + ".so"))
            return true;
    for (const QString& folder : folders) {
        const QDir dir(folder);
        QStringList files = dir.entryList(QDir::Files);
        std::stable_partition(files.begin(), files.end(), [&likelyName](const QString& file) {
            return file.contains(likelyName, Qt::CaseInsensitive);
        });
        for (const QString& file : files) {
            const QJsonObject meta = QPluginLoader(dir.filePath(file)).metaData();
            for (const auto key : meta.value("MetaData").toObject().value("Keys").toArray())
                if (key.toString().toLower() == wanted)
                    return true;
        }
    }
    return false;
}

} // namespace

DisplayCheck checkDisplay() {
    DisplayCheck check = checkDisplay(DisplayWorld{
        [](const char* name) { return platform::environmentValue(name); },
        hasPlatformPlugin,
        platform::x11DisplayAnswers,
        platform::waylandDisplayAnswers,
    });
    // The toolkit will not start: nobody will take over the probe's connection.
    if (check.outcome != DisplayCheck::Outcome::usable)
        platform::releaseDisplayProbes();
    return check;
}

void system::toolkitConnected() {
    platform::releaseDisplayProbes();
}

} // namespace ui

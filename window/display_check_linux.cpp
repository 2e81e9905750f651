// The display check where the toolkit talks to X11 or Wayland: the displays the environment
// names are asked whether they answer, and the toolkit's plugin folders whether it can use them.
#include "window/display_check.h"

#include "platform/display_probe.h"
#include "platform/environment.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QPluginLoader>
#include <QStringList>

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

// Read from the plugins' own descriptions, as the toolkit chooses by them; nothing is loaded.
bool hasPlatformPlugin(const std::string& name) {
    const QString wanted = QString::fromStdString(name).toLower();
    for (const QString& folder : pluginFolders()) {
        const QDir dir(folder);
        for (const QString& file : dir.entryList(QDir::Files)) {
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

} // namespace ui

#include "window/bring_to_front.h"

#include "platform/instance_lock.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>

namespace ui {

namespace {

void bringToFront(QWidget* window) {
    window->showNormal();
    window->raise();
    window->activateWindow();
}

} // namespace

void answerLaterCopies(QWidget* window, const std::string& socketPath) {
    if (socketPath.empty())
        return;
    auto* server = new QLocalServer(window);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    // Only the holder of the instance lock gets here, so a socket left there is a dead copy's.
    QLocalServer::removeServer(QString::fromStdString(socketPath));
    if (!server->listen(QString::fromStdString(socketPath)))
        return;
    QObject::connect(server, &QLocalServer::newConnection, server, [server, window] {
        while (QLocalSocket* later = server->nextPendingConnection()) {
            QObject::connect(later, &QLocalSocket::disconnected, later, &QObject::deleteLater);
            QObject::connect(later, &QLocalSocket::readyRead, later, [later, window] {
                later->readAll();
                bringToFront(window);
                later->write(&platform::frontAnswer, 1);
                later->flush();
                later->disconnectFromServer();
            });
        }
    });
}

} // namespace ui

// The least a Qt program can do that still shows the installer's window: an empty 460 by 300
// window, shown, and quit as soon as the event loop has run once. With --label it also shows
// the heading as one plain label, which separates the toolkit's cost of setting up text from
// the installer's own.
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstring>

int main(int argc, char** argv) {
    const bool withLabel = argc > 1 && std::strcmp(argv[1], "--label") == 0;
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("Install tovik");
    window.setFixedSize(460, 300);
    if (withLabel)
        (new QVBoxLayout(&window))->addWidget(new QLabel("Setting up tovik on this Mac"));
    window.show();
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}

// The installer window and its step runner, in-process on Qt's offscreen platform: what the
// window shows right after launch, the lines a run of given steps leaves, the Close button
// and the ways the event loop ends.
#include "app/installer.h"
#include "platform/ui_qt.h"
#include "setup/install_settings.h"

#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <mutex>
#include <thread>

namespace {

using platform::LabelWidget;
using platform::widgetOf;

constexpr const char* kDone = "Done. You can close this window and put the installer in the Trash.";

std::mutex messagesLock;
std::vector<std::string> messages;

void keepMessage(QtMsgType, const QMessageLogContext&, const QString& text) {
    std::lock_guard<std::mutex> hold(messagesLock);
    messages.push_back(text.toStdString());
}

struct Seen {
    std::string text;
    QColor color;
    int pixelSize = 0;
};

class InstallerWindow : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        unsetenv("TOVIK_INSTALL_QUIT");
        platform::Application::shared();
        qInstallMessageHandler(keepMessage);
    }

    void TearDown() override {
        waitForWorker();
        installer.reset();
        std::lock_guard<std::mutex> hold(messagesLock);
        // Qt complains when a widget or timer is used from the worker thread.
        for (const std::string& message : messages)
            for (const char* sign : {"thread", "QObject", "QWidget", "QBasicTimer"})
                EXPECT_EQ(message.find(sign), std::string::npos) << message;
        messages.clear();
    }

    static platform::Application& app() { return platform::Application::shared(); }

    // Makes an Installer for the list and runs the loop (launch included) until `done`.
    void launch(std::vector<Step> list, const std::function<bool()>& done) {
        installer = std::make_shared<Installer>([list] { return list; });
        app().setDelegate(installer);
        ASSERT_TRUE(runUntil(done));
    }

    void launchToTheEnd(std::vector<Step> list) {
        launch(std::move(list), [this] { return buttonShown(); });
    }

    // Runs the event loop until `done` holds (true), the loop is ended otherwise, or time is
    // up (timedOut is then set).
    bool runUntil(const std::function<bool()>& done, int limitMs = 20000) {
        bool met = false;
        timedOut = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (done && done()) {
                met = true;
                app().terminate();
            }
        });
        poll.start(2);
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, [&] {
            timedOut = true;
            app().terminate();
        });
        limit.start(limitMs);
        app().run();
        // Launch has been told once; later loops in the same test run without a delegate.
        app().setDelegate({});
        return met;
    }

    // The worker holds its own reference until work() has returned.
    void waitForWorker() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (installer && installer.use_count() > 1 &&
               std::chrono::steady_clock::now() < deadline) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_FALSE(installer && installer.use_count() > 1) << "the worker never finished";
    }

    QWidget* window() const { return widgetOf(*installer->window()); }
    QWidget* button() const { return widgetOf(*installer->button()); }
    bool buttonShown() const { return button() != nullptr && button()->isVisible(); }

    std::vector<QWidget*> arranged() const {
        std::vector<QWidget*> widgets;
        for (const auto& view : installer->stack()->arrangedSubviews())
            widgets.push_back(widgetOf(*view));
        return widgets;
    }

    // The status lines below the heading, the button left out.
    std::vector<Seen> lines() const {
        std::vector<Seen> seen;
        for (QWidget* widget : arranged())
            if (auto* label = dynamic_cast<LabelWidget*>(widget))
                seen.push_back({label->text().toStdString(),
                                label->palette().color(QPalette::WindowText),
                                label->font().pixelSize()});
        if (!seen.empty())
            seen.erase(seen.begin());
        return seen;
    }

    std::shared_ptr<Installer> installer;
    bool timedOut = false;
};

QColor labelColor() {
    return QGuiApplication::palette().color(QPalette::WindowText);
}
QColor secondaryColor() {
    return platform::resolvedColor(platform::Color::secondaryLabel);
}
QColor redColor() {
    return platform::resolvedColor(platform::Color::systemRed);
}

Step okStep(const std::string& title, const std::string& note, std::atomic<int>* runs = nullptr) {
    return makeStep(title, [note, runs] {
        if (runs)
            ++*runs;
        return StepOutcome{true, note};
    });
}

Step failStep(const std::string& title, const std::string& note, std::atomic<int>* runs = nullptr) {
    return makeStep(title, [note, runs] {
        if (runs)
            ++*runs;
        return StepOutcome{false, note};
    });
}

void expectLine(const Seen& seen, const std::string& text, const QColor& color, int size) {
    EXPECT_EQ(seen.text, text);
    EXPECT_EQ(seen.color, color) << seen.text;
    EXPECT_EQ(seen.pixelSize, size) << seen.text;
}

TEST_F(InstallerWindow, AfterLaunchShowsTheTitledFixedWindowWithTheHeadingAlone) {
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    installer = std::make_shared<Installer>([opened] {
        opened.wait();
        return std::vector<Step>{};
    });
    app().setDelegate(installer);
    ASSERT_TRUE(runUntil([this] { return window()->isVisible(); }));

    QWidget* shown = window();
    EXPECT_EQ(shown->windowTitle(), "Install tovik");
    EXPECT_EQ(shown->size(), QSize(460, 300));
    EXPECT_EQ(shown->minimumSize(), shown->maximumSize()) << "the user could resize it";
    const Qt::WindowFlags flags = shown->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(QTest::qWaitForWindowActive(shown));
    EXPECT_EQ(QApplication::activeWindow(), shown);

    auto* stack = static_cast<QBoxLayout*>(widgetOf(*installer->stack())->layout());
    EXPECT_EQ(stack->direction(), QBoxLayout::TopToBottom);
    EXPECT_EQ(stack->spacing(), 10);
    EXPECT_EQ(stack->contentsMargins(), QMargins(24, 22, 24, 22));

    ASSERT_EQ(arranged().size(), 1u);
    auto* heading = dynamic_cast<LabelWidget*>(arranged()[0]);
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->text(), "Setting up tovik on this Mac");
    EXPECT_EQ(heading->font().pixelSize(), 17);
    EXPECT_EQ(heading->font().weight(), QFont::DemiBold);
    EXPECT_EQ(heading->palette().color(QPalette::WindowText), labelColor());
    EXPECT_FALSE(heading->wraps());
    EXPECT_FALSE(heading->selectable());
    EXPECT_EQ(heading->geometry().topLeft(), QPoint(24, 22));
    EXPECT_FALSE(button()->isVisible());
    EXPECT_EQ(button()->parent(), nullptr) << "the button is in the window before the end";

    gate.set_value();
    EXPECT_TRUE(runUntil([this] { return buttonShown(); }));
}

TEST_F(InstallerWindow, FourSuccessesGiveNineLinesThenTheCloseButton) {
    std::atomic<int> runs = 0;
    launchToTheEnd({okStep("Get the tool", "already here: /x/tovik", &runs),
                    okStep("Start it", "running", &runs), okStep("Hooks", "hooks are in", &runs),
                    okStep("Pair", "confirm it", &runs)});

    EXPECT_EQ(runs, 4);
    const std::vector<Seen> seen = lines();
    ASSERT_EQ(seen.size(), 9u);
    const char* titles[] = {"Get the tool", "Start it", "Hooks", "Pair"};
    const char* notes[] = {"already here: /x/tovik", "running", "hooks are in", "confirm it"};
    for (int i = 0; i < 4; ++i) {
        expectLine(seen[2 * i], std::string("\u2713  ") + titles[i], labelColor(), 14);
        expectLine(seen[2 * i + 1], notes[i], secondaryColor(), 12);
    }
    expectLine(seen[8], kDone, labelColor(), 12);

    ASSERT_EQ(arranged().size(), 11u);
    EXPECT_EQ(arranged().back(), button());
    EXPECT_EQ(static_cast<QPushButton*>(button())->text(), "Close");
    EXPECT_EQ(button()->window(), window());
    for (QWidget* widget : arranged()) {
        EXPECT_EQ(widget->x(), 24) << "not aligned to the leading edge";
        if (auto* label = dynamic_cast<LabelWidget*>(widget); label && label != arranged()[0]) {
            EXPECT_TRUE(label->wraps());
            EXPECT_TRUE(label->selectable());
            EXPECT_EQ(label->maxLayoutWidth(), 410);
        }
    }
    for (std::size_t i = 1; i < arranged().size(); ++i)
        EXPECT_EQ(arranged()[i]->y(), arranged()[i - 1]->geometry().bottom() + 1 + 10);
}

TEST_F(InstallerWindow, AFailureInStepTwoStopsTheRunAndNamesTheInstallCommand) {
    std::atomic<int> later = 0;
    launchToTheEnd({okStep("one", "fine"), failStep("two", "agent did not start"),
                    okStep("three", "x", &later), okStep("four", "y", &later)});

    EXPECT_EQ(later, 0) << "a step after the failure ran";
    const std::vector<Seen> seen = lines();
    ASSERT_EQ(seen.size(), 5u);
    expectLine(seen[0], "\u2713  one", labelColor(), 14);
    expectLine(seen[1], "fine", secondaryColor(), 12);
    expectLine(seen[2], "\u2717  two", labelColor(), 14);
    expectLine(seen[3], "agent did not start", redColor(), 12);
    expectLine(seen[4], "Not finished. In Terminal: " + installLine + " && tovik agent up",
               labelColor(), 12);
    EXPECT_EQ(arranged().back(), button());
}

TEST_F(InstallerWindow, AStepShowsItsProgressMarkWhileItRuns) {
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    auto step = makeStep("slow", [&entered, released] {
        entered.set_value();
        released.wait();
        return StepOutcome{true, ""};
    });
    std::future<void> running = entered.get_future();
    launch({step},
           [&] { return running.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    ASSERT_EQ(lines().size(), 1u);
    expectLine(lines()[0], "\u2026  slow", labelColor(), 14);

    release.set_value();
    ASSERT_TRUE(runUntil([this] { return buttonShown(); }));
    const std::vector<Seen> seen = lines();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].text, "\u2713  slow");
    // An empty note still adds its line, and the line keeps its height.
    expectLine(seen[1], "", secondaryColor(), 12);
    EXPECT_GT(arranged()[2]->height(), 0);
    EXPECT_EQ(seen[2].text, kDone);
}

TEST_F(InstallerWindow, AnEmptyListShowsTheDoneLineAtOnce) {
    launchToTheEnd({});
    const std::vector<Seen> seen = lines();
    ASSERT_EQ(seen.size(), 1u);
    expectLine(seen[0], kDone, labelColor(), 12);
    EXPECT_EQ(arranged().size(), 3u);
}

TEST_F(InstallerWindow, LongNotesWrapWithin410PointsEvenInsideALongWord) {
    std::string words;
    for (int i = 0; i < 40; ++i)
        words += "word" + std::to_string(i) + " ";
    // A digest or path longer than a line must break inside, not be cut off.
    const std::string digest = "sha256 " + std::string(128, 'f') + " end";
    launchToTheEnd({okStep("Get", words), failStep("Start", digest)});

    for (int index : {2, 4, 5}) {
        auto* note = dynamic_cast<LabelWidget*>(arranged()[index]);
        ASSERT_NE(note, nullptr);
        SCOPED_TRACE(note->text().toStdString());
        EXPECT_LE(note->width(), 410);
        EXPECT_LE(note->widestLine(), note->width()) << "text runs past the label's edge";
    }
    for (int index : {2, 4}) {
        const int oneLine = QFontMetrics(arranged()[index]->font()).height();
        EXPECT_GE(arranged()[index]->height(), 2 * oneLine) << "did not wrap";
    }
    EXPECT_EQ(window()->width(), 460);

    auto* progress = arranged()[1];
    EXPECT_LT(progress->height(), 2 * QFontMetrics(progress->font()).height());
}

TEST_F(InstallerWindow, ManyLinesGrowTheWindowRatherThanClipThem) {
    std::vector<Step> many;
    for (int i = 0; i < 9; ++i)
        many.push_back(okStep("step " + std::to_string(i), "note " + std::to_string(i)));
    launchToTheEnd(many);

    EXPECT_EQ(window()->width(), 460);
    EXPECT_GT(window()->height(), 300);
    EXPECT_LE(button()->geometry().bottom() + 1 + 22, window()->height()) << "button clipped";
    EXPECT_EQ(window()->minimumSize(), window()->maximumSize());
}

TEST_F(InstallerWindow, TheInstallCommandCanBeSelectedAndCopiedUnchanged) {
    launchToTheEnd({failStep("Get", "<b>curl:</b> &amp; (22)\nsecond line")});
    auto* note = dynamic_cast<LabelWidget*>(arranged()[2]);
    auto* final = dynamic_cast<LabelWidget*>(arranged()[3]);
    ASSERT_TRUE(note && final);
    EXPECT_EQ(note->text(), "<b>curl:</b> &amp; (22)\nsecond line") << "read as markup";

    QTest::mouseClick(final, Qt::LeftButton);
    QTest::keyClick(final, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(final, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(),
              "Not finished. In Terminal: " + installLine + " && tovik agent up");

    // Dragging across the first word of the note selects just that.
    const QPoint start(1, note->height() / 4);
    QTest::mousePress(note, Qt::LeftButton, {}, start);
    QTest::mouseMove(note, start + QPoint(QFontMetrics(note->font()).horizontalAdvance("<b>"), 0));
    QTest::mouseRelease(note, Qt::LeftButton, {},
                        start + QPoint(QFontMetrics(note->font()).horizontalAdvance("<b>"), 0));
    EXPECT_EQ(note->selectedText(), "<b>");
}

TEST_F(InstallerWindow, ColoursFollowTheApplicationsPalette) {
    launchToTheEnd({okStep("a", "grey"), failStep("b", "red")});
    EXPECT_EQ(lines()[3].color, QColor(0xFF, 0x3B, 0x30));

    const QPalette light = QApplication::palette();
    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(0x1E, 0x1E, 0x1E));
    dark.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));
    QApplication::setPalette(dark);
    QCoreApplication::processEvents();
    const std::vector<Seen> seen = lines();
    QApplication::setPalette(light);

    EXPECT_EQ(seen[0].color, QColor(0xEE, 0xEE, 0xEE));
    QColor grey(0xEE, 0xEE, 0xEE);
    grey.setAlphaF(0.55f);
    EXPECT_EQ(seen[1].color, grey);
    EXPECT_EQ(seen[3].color, QColor(0xFF, 0x45, 0x3A));
}

TEST_F(InstallerWindow, ReturnPressesClose) {
    launchToTheEnd({okStep("a", "fine")});
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));

    bool clicked = false;
    QObject::connect(static_cast<QPushButton*>(button()), &QPushButton::clicked,
                     [&] { clicked = true; });
    QTimer::singleShot(0, [this] { QTest::keyClick(window(), Qt::Key_Return); });
    runUntil(nullptr, 5000);
    EXPECT_FALSE(timedOut) << "Return did not end the application";
    EXPECT_TRUE(clicked);
}

TEST_F(InstallerWindow, ClickingCloseEndsTheLoop) {
    launchToTheEnd({});
    QTimer::singleShot(0, [this] { static_cast<QPushButton*>(button())->click(); });
    runUntil(nullptr, 5000);
    EXPECT_FALSE(timedOut) << "Close did not end the application";
}

TEST_F(InstallerWindow, ClosingTheWindowEndsTheLoop) {
    installer = std::make_shared<Installer>([] { return std::vector<Step>{}; });
    app().setDelegate(installer);
    EXPECT_TRUE(installer->applicationShouldTerminateAfterLastWindowClosed());
    bool closed = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!closed && buttonShown()) {
            closed = true;
            window()->close();
        }
    });
    poll.start(2);
    // The loop must end through the delegate's answer, well before the limit.
    runUntil(nullptr, 5000);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(timedOut) << "closing the window did not end the application";
}

} // namespace

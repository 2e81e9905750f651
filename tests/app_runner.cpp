// The step runner in the installer window, in-process on Qt's offscreen platform: what the
// window shows right after launch, the lines a run of given steps leaves, and what the user
// can do with them: read, select and copy them, scroll them, press Close and copy the
// command for Terminal.
#include "app_runner_system.h"
#include "app_window_run.h"
#include "entry/built_in_settings.h"
#include "fixtures/temp_dir.h"
#include "platform/instance_lock.h"
#include "setup/install_settings.h"
#include "shell/shell.h"
#include "window/window_front_end.h"

#include <QAccessible>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <fstream>
#include <future>
#include <mutex>

namespace {

using app_test::SeenLine;
using app_test::WindowRun;
using ui::InstallerWindow;
using ui::StatusLine;
using namespace app_test::parts;

// The tests run on Linux, where nothing is put in the Trash.
constexpr const char* kDone = "Done. You can close this window.";
const std::string kCommand = builtInSettings().terminalCommand();
// The sentence, and the command on a line of its own.
const std::string kNotFinished = "Not finished. In Terminal:\n" + kCommand;

std::mutex messagesLock;
std::vector<std::string> messages;

void keepMessage(QtMsgType, const QMessageLogContext&, const QString& text) {
    std::lock_guard<std::mutex> hold(messagesLock);
    messages.push_back(text.toStdString());
}

class InstallerWindowTest : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        unsetenv("TOVIK_INSTALL_QUIT");
        // The runner's log goes to the test's own home.
        setenv("HOME", fixtures::programFolder().path().c_str(), 1);
        unsetenv("XDG_STATE_HOME");
        app_test::offscreenApplication();
        qInstallMessageHandler(keepMessage);
    }

    void TearDown() override {
        std::lock_guard<std::mutex> hold(messagesLock);
        // Qt complains when a widget or timer is used from the worker thread.
        for (const std::string& message : messages)
            for (const char* sign : {"thread", "QObject", "QWidget", "QBasicTimer", "QLayout"})
                EXPECT_EQ(message.find(sign), std::string::npos) << message;
        messages.clear();
    }
};

// The line colours: AppKit's label, secondary label and system red colours, against the
// light palette the tests run with (black text): the label black, the secondary label black at
// half opacity, the red #FF3B30. Compared as 8-bit RGBA.
constexpr QRgb kLabel = 0xFF000000;
constexpr QRgb kSecondary = 0x80000000;
constexpr QRgb kRed = 0xFFFF3B30;

Step okStep(const std::string& title, const std::string& note, std::atomic<int>* runs = nullptr) {
    return Step{title, [note, runs](Effects&) {
                    if (runs)
                        ++*runs;
                    return StepOutcome{true, note};
                }};
}

Step failStep(const std::string& title, const std::string& note, std::atomic<int>* runs = nullptr) {
    return Step{title, [note, runs](Effects&) {
                    if (runs)
                        ++*runs;
                    return StepOutcome{false, note};
                }};
}

using app_test::system::points;

void expectLine(const SeenLine& seen, const std::string& text, QRgb color, int pixels) {
    EXPECT_EQ(seen.text, text);
    EXPECT_EQ(seen.color.rgba(), color) << seen.text;
    EXPECT_DOUBLE_EQ(seen.pointSize, points(pixels)) << seen.text;
}

// Where a widget lies in the window's coordinates.
QRect inWindow(const QWidget* widget) {
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

TEST_F(InstallerWindowTest, AfterLaunchShowsTheTitledFixedWindowWithTheHeadingAlone) {
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    WindowRun run([opened] {
        opened.wait();
        return std::vector<Step>{};
    });
    InstallerWindow& shown = *run.window;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&shown));

    EXPECT_EQ(shown.windowTitle(), "Install tovik");
    EXPECT_EQ(shown.size(), QSize(460, 300));
    EXPECT_EQ(shown.minimumSize(), shown.maximumSize()) << "the user could resize it";
    const Qt::WindowFlags flags = shown.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(QApplication::activeWindow(), &shown);

    const QLabel* heading = headingLabel(shown);
    EXPECT_EQ(heading->text(), app_test::system::heading);
    EXPECT_EQ(heading->textFormat(), Qt::PlainText);
    EXPECT_DOUBLE_EQ(heading->font().pointSizeF(), points(17));
    EXPECT_EQ(heading->font().weight(), QFont::DemiBold);
    EXPECT_FALSE(heading->wordWrap());
    EXPECT_FALSE(heading->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_EQ(inWindow(heading).topLeft(), QPoint(24, 22));
    EXPECT_EQ(lineCount(shown), 0u);
    EXPECT_EQ(closeButton(shown), nullptr) << "Close offered before the end";
    EXPECT_EQ(copyButton(shown), nullptr);

    gate.set_value();
    EXPECT_TRUE(run.toTheEnd());
}

TEST_F(InstallerWindowTest, FourSuccessesGiveNineLinesThenTheCloseButton) {
    std::atomic<int> runs = 0;
    WindowRun run({okStep("Get the tool", "already here: /x/tovik", &runs),
                   okStep("Start it", "running", &runs), okStep("Hooks", "hooks are in", &runs),
                   okStep("Pair", "confirm it", &runs)});
    ASSERT_TRUE(run.toTheEnd());

    EXPECT_EQ(runs, 4);
    const std::vector<SeenLine> seen = run.lines();
    ASSERT_EQ(seen.size(), 9u);
    const char* titles[] = {"Get the tool", "Start it", "Hooks", "Pair"};
    const char* notes[] = {"already here: /x/tovik", "running", "hooks are in", "confirm it"};
    for (int i = 0; i < 4; ++i) {
        expectLine(seen[2 * i], std::string("\u2713  ") + titles[i], kLabel, 14);
        expectLine(seen[2 * i + 1], notes[i], kSecondary, 12);
    }
    expectLine(seen[8], kDone, kLabel, 12);

    const InstallerWindow& window = *run.window;
    EXPECT_EQ(closeButton(window)->text(), "Close");
    EXPECT_EQ(copyButton(window), nullptr) << "nothing to copy after a whole run";
    // Top to bottom, 10 points apart, each line at the leading edge: lines, final line,
    // Close, which stands where Cancel stood, at the trailing edge.
    std::vector<const QWidget*> column;
    for (std::size_t i = 0; i < lineCount(window); ++i)
        column.push_back(statusLine(window, i));
    column.push_back(closeButton(window));
    for (std::size_t i = 0; i < column.size(); ++i) {
        SCOPED_TRACE(i);
        if (i + 1 < column.size()) {
            EXPECT_EQ(inWindow(column[i]).x(), 24) << "not at the leading edge";
        }
        if (i > 0) {
            EXPECT_EQ(inWindow(column[i]).y(), inWindow(column[i - 1]).bottom() + 1 + 10);
        }
    }
    EXPECT_EQ(inWindow(closeButton(window)).right() + 1, 460 - 24);
    EXPECT_FALSE(cancelButton(window)->isVisible()) << "Cancel offered after the end";
    EXPECT_LE(inWindow(closeButton(window)).bottom() + 1 + 22, window.height());
}

TEST_F(InstallerWindowTest, AFailureInStepTwoStopsTheRunAndOffersTheCommandForTerminal) {
    std::atomic<int> later = 0;
    WindowRun run({okStep("one", "fine"), failStep("two", "agent did not start"),
                   okStep("three", "x", &later), okStep("four", "y", &later)});
    ASSERT_TRUE(run.toTheEnd());

    EXPECT_EQ(later, 0) << "a step after the failure ran";
    const std::vector<SeenLine> seen = run.lines();
    ASSERT_EQ(seen.size(), 5u);
    expectLine(seen[0], "\u2713  one", kLabel, 14);
    expectLine(seen[1], "fine", kSecondary, 12);
    expectLine(seen[2], "\u2717  two", kLabel, 14);
    expectLine(seen[3], "agent did not start", kRed, 12);
    expectLine(seen[4], kNotFinished, kLabel, 12);
    EXPECT_EQ(seen[4].kind, StatusLine::Kind::command);

    QPushButton* copy = copyButton(*run.window);
    QPushButton* close = closeButton(*run.window);
    ASSERT_TRUE(copy && copy->isVisible());
    EXPECT_EQ(copy->text(), "Copy Command");
    EXPECT_LT(inWindow(copy).right(), inWindow(close).left()) << "not left of Close";
    EXPECT_EQ(inWindow(copy).y(), inWindow(close).y());
    EXPECT_TRUE(copy->focusPolicy() & Qt::TabFocus) << "Tab cannot reach it";
    QGuiApplication::clipboard()->clear();
    copy->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), kCommand);
    EXPECT_FALSE(run.window->isHidden()) << "copying closed the window";
    // "Copied" for two seconds, give or take half a second, then the button's own title.
    QElapsedTimer saying;
    saying.start();
    EXPECT_EQ(copy->text(), "Copied");
    EXPECT_TRUE(app_test::runEventsUntil([copy] { return copy->text() != "Copied"; }, 5000));
    const qint64 said = saying.elapsed();
    EXPECT_GE(said, 1500);
    EXPECT_LE(said, 2500);
    EXPECT_EQ(copy->text(), "Copy Command");
    EXPECT_EQ(run.window->exitStatus(), 1);
}

// After a download that failed on the way, the final line says what to check first and
// keeps Try Again, with the command for Terminal beneath when a Terminal may fare better;
// after a script that is gone from its address, no command, which would fetch the same.
TEST_F(InstallerWindowTest, AFailedDownloadsFinalLineSaysWhatToCheckOrThatTheInstallerIsOld) {
    struct Case {
        Remedy remedy;
        std::string finalLine;
        bool command;
    };
    const std::vector<Case> cases = {
        {Remedy::checkProxy,
         "Not finished. Check the proxy settings, then try again.\nOr, in a Terminal that knows "
         "the proxy:\n" +
             kCommand,
         true},
        {Remedy::checkClock,
         "Not finished. Check that this computer's date and time are right, then try again.",
         false},
        {Remedy::newInstaller, "Not finished. Get a new installer where you got this one.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.finalLine);
        const Step get{"get", [remedy = c.remedy](Effects&) {
                           return StepOutcome{false, "it failed", remedy};
                       }};
        WindowRun run(StepRunner::StepSource([get] { return std::vector<Step>{get}; }), "");
        ASSERT_TRUE(run.toTheEnd());

        const std::vector<SeenLine> seen = run.lines();
        ASSERT_EQ(seen.size(), 3u);
        expectLine(seen[2], c.finalLine, kLabel, 12);
        EXPECT_EQ(seen[2].kind == StatusLine::Kind::command, c.command);
        EXPECT_EQ(copyButton(*run.window) != nullptr, c.command);
        QPushButton* tryAgain = tryAgainButton(*run.window);
        EXPECT_TRUE(tryAgain && tryAgain->isVisible());
    }
}

TEST_F(InstallerWindowTest, ARunningStepShowsItsMarkAndTheSecondsItTakesUntilItEnds) {
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::future<void> running = entered.get_future();
    WindowRun run({Step{"slow", [&entered, released](Effects&) {
                            entered.set_value();
                            released.wait();
                            return StepOutcome{true, ""};
                        }}});
    ASSERT_TRUE(app_test::runEventsUntil(
        [&] { return running.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    ASSERT_EQ(run.lines().size(), 1u);
    expectLine(run.lines()[0], "\u2026  slow", kLabel, 14);
    const QPushButton* cancel = cancelButton(*run.window);
    ASSERT_TRUE(cancel->isVisible()) << "no way to stop the run";
    EXPECT_EQ(cancel->text(), "Cancel");
    EXPECT_EQ(inWindow(cancel).right() + 1, 460 - 24) << "not at the trailing edge";
    const QLabel* busy = busyIndicator(*run.window);
    ASSERT_NE(busy, nullptr);
    EXPECT_TRUE(busy->isVisible());
    EXPECT_EQ(busy->text(), "0:00");
    EXPECT_LE(inWindow(busy).right(), 460 - 24);
    const QRect title = inWindow(statusLine(*run.window, 0));
    EXPECT_TRUE(title.top() <= inWindow(busy).center().y() &&
                inWindow(busy).center().y() <= title.bottom())
        << "not beside the step's line";
    // A sign of life: it moves on every second.
    EXPECT_TRUE(app_test::runEventsUntil([busy] { return busy->text() == "0:01"; }, 1500));
    EXPECT_TRUE(app_test::runEventsUntil([busy] { return busy->text() == "0:02"; }, 1500));

    release.set_value();
    ASSERT_TRUE(run.toTheEnd());
    EXPECT_EQ(busyIndicator(*run.window), nullptr);
    const std::vector<SeenLine> seen = run.lines();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].text, "\u2713  slow");
    // An empty note still adds its line, and the line keeps its height.
    expectLine(seen[1], "", kSecondary, 12);
    EXPECT_GT(statusLine(*run.window, 1)->height(), 0);
    EXPECT_EQ(seen[2].text, kDone);
}

// A line of output wider than the window, printed without a line feed as a progress line is:
// one line under the running step in the notes' grey, cut with an ellipsis at the window's
// edge, which goes when the step ends and its note takes the place.
TEST_F(InstallerWindowTest, ARunningStepsOutputShowsUnderItCutToTheWindowUntilItEnds) {
    const std::string progress = "Downloading https://get.tovik.dev/releases/1.4.2/"
                                 "tovik-linux-x86_64.tar.gz into a folder with a long name  45%";
    WindowRun run({Step{"Get", [progress](Effects& effects) {
                            const ShellResult shown =
                                effects.shell("print -n " + shellQuote(progress) + "; sleep 1");
                            return StepOutcome{shown.ok, "got"};
                        }}});
    const auto outputLine = [&run]() -> QLabel* {
        for (QLabel* label : scrollArea(*run.window)->widget()->findChildren<QLabel*>())
            if (label->text().startsWith("Downloading"))
                return label;
        return nullptr;
    };
    ASSERT_TRUE(app_test::runEventsUntil([&] { return outputLine() != nullptr; }, 5000));
    const QLabel* line = outputLine();
    const QString text = line->text();
    EXPECT_TRUE(text.endsWith(u'\u2026')) << text.toStdString();
    EXPECT_TRUE(QString::fromStdString(progress).startsWith(text.chopped(1))) << text.toStdString();
    EXPECT_LE(QFontMetrics(line->font()).horizontalAdvance(text), inWindow(line).width());
    EXPECT_LE(inWindow(line).right(), 460 - 24);
    EXPECT_GT(inWindow(line).top(), inWindow(statusLine(*run.window, 0)).bottom())
        << "not under the step's line";
    EXPECT_DOUBLE_EQ(line->font().pointSizeF(), points(12));
    EXPECT_EQ(line->palette().color(QPalette::WindowText).rgba(), kSecondary);
    EXPECT_EQ(line->focusPolicy(), Qt::NoFocus);

    ASSERT_TRUE(run.toTheEnd());
    EXPECT_EQ(outputLine(), nullptr);
    const std::vector<SeenLine> seen = run.lines();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].text, "\u2713  Get");
    EXPECT_EQ(seen[1].text, "got");
}

TEST_F(InstallerWindowTest, AnEmptyListShowsTheDoneLineAtOnce) {
    WindowRun run(std::vector<Step>{});
    ASSERT_TRUE(run.toTheEnd());
    const std::vector<SeenLine> seen = run.lines();
    ASSERT_EQ(seen.size(), 1u);
    expectLine(seen[0], kDone, kLabel, 12);
    EXPECT_EQ(run.window->size(), QSize(460, 300));
}

// What a step has to tell once all are done stands under Done, in the final line's size: for
// zsh and bash the line to add in monospace under its sentence, with Copy Line before Close;
// for another shell the sentence alone, and nothing to copy.
TEST_F(InstallerWindowTest, UnderDoneStandsWhatMakesANewTerminalWindowFindTheTool) {
    struct Case {
        const char* name;
        PathAdvice advice;
        std::string shown;
        StatusLine::Kind kind;
    };
    const Case cases[] = {
        {"zsh",
         {"~/.tovik/bin", "~/.zshrc", "export PATH=\"$HOME/.tovik/bin:$PATH\""},
         "tovik is in ~/.tovik/bin, where a new Terminal window does not look for it. Add this "
         "line to ~/.zshrc, then open a new window:\nexport PATH=\"$HOME/.tovik/bin:$PATH\"",
         StatusLine::Kind::command},
        {"another shell",
         {"~/.tovik/bin", "", ""},
         "tovik is in ~/.tovik/bin, where a new Terminal window does not look for it: add that "
         "folder to your shell's search path, then open a new window.",
         StatusLine::Kind::label},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Step step = okStep("Get the tool", "installed");
        step.onceAllDone = [advice = c.advice](Effects&) { return std::optional(advice); };
        WindowRun run({step});
        ASSERT_TRUE(run.toTheEnd());

        const std::vector<SeenLine> seen = run.lines();
        ASSERT_EQ(seen.size(), 4u);
        expectLine(seen[2], kDone, kLabel, 12);
        expectLine(seen[3], c.shown, kLabel, 12);
        EXPECT_EQ(seen[3].kind, c.kind);
        const QPushButton* copyLine = app_test::parts::copyLineButton(*run.window);
        EXPECT_EQ(copyLine != nullptr, !c.advice.lineToAdd.empty());
        if (copyLine != nullptr) {
            EXPECT_LT(inWindow(copyLine).right(), inWindow(closeButton(*run.window)).left());
        }
        EXPECT_EQ(run.window->focusWidget(), closeButton(*run.window));
    }
}

// A later copy's request waits while nobody listens (the running copy may still be opening its
// window), then brings the minimized window back; a copy that hangs up without asking changes
// nothing. The listener replaces what an ended copy left at the path with a FIFO open to its
// user alone, and once the window has gone, a request finds nobody.
TEST_F(InstallerWindowTest, ALaterCopysRequestBringsTheWindowBack) {
    const fixtures::TempDir folder("front");
    const std::string path = folder / "window";
    std::ofstream(path) << "left by an ended copy\n";
    EXPECT_FALSE(platform::askToBringWindowToFront(path, getpid(), 0));
    {
        InstallerWindow window;
        window.show();
        window.showMinimized();
        std::future<bool> asked = std::async(std::launch::async, [&path] {
            return platform::askToBringWindowToFront(path, getpid(), 5000);
        });
        const auto answered = [&asked] {
            return asked.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        };
        QTest::qWait(500);
        EXPECT_FALSE(answered()) << "gave up before anyone listened";

        ui::bringToFrontWhenAsked(&window, path);
        struct stat info {};
        ASSERT_EQ(stat(path.c_str(), &info), 0);
        EXPECT_TRUE(S_ISFIFO(info.st_mode));
        EXPECT_EQ(info.st_mode & 0777, 0600);
        EXPECT_TRUE(QTest::qWaitFor(answered));
        EXPECT_TRUE(asked.get());
        EXPECT_TRUE(QTest::qWaitFor([&window] { return !window.isMinimized(); }));

        window.showMinimized();
        close(open(path.c_str(), O_WRONLY | O_NONBLOCK));
        // Long past the moment a request brings the window back (a few milliseconds); a
        // listener that saw the FIFO's end would be woken without pause all the while.
        const std::clock_t before = std::clock();
        QTest::qWait(1000);
        EXPECT_TRUE(window.isMinimized());
        EXPECT_LT(std::clock() - before, CLOCKS_PER_SEC / 4) << "busy after a hang-up";
    }
    EXPECT_FALSE(platform::askToBringWindowToFront(path, getpid(), 0));
}

TEST_F(InstallerWindowTest, LongNotesWrapWithin410PointsBreakingInsideAWordOnlyWhenItMust) {
    std::string words;
    for (int i = 0; i < 40; ++i)
        words += "word" + std::to_string(i) + " ";
    // A digest or path longer than a line must break inside, not be cut off.
    const std::string digest = "sha256 " + std::string(128, 'f') + " end";
    WindowRun run({okStep("Get", words), failStep("Start", digest)});
    ASSERT_TRUE(run.toTheEnd());

    const std::vector<SeenLine> seen = run.lines();
    EXPECT_EQ(seen[4].kind, StatusLine::Kind::command);
    for (std::size_t index : {1, 3, 4}) {
        const StatusLine* note = statusLine(*run.window, index);
        SCOPED_TRACE(seen[index].text);
        EXPECT_LE(note->width(), 410);
        EXPECT_GE(note->height(), 2 * QFontMetrics(note->font()).height()) << "did not wrap";
        EXPECT_LE(note->document()->idealWidth(), note->width()) << "text runs past the edge";
    }
    // The words stay whole, each line ending at a space: a line can hold many of them.
    const QTextLayout* wrapped = statusLine(*run.window, 1)->document()->begin().layout();
    for (int i = 0; i + 1 < wrapped->lineCount(); ++i) {
        const QTextLine line = wrapped->lineAt(i);
        EXPECT_EQ(seen[1].text.at(std::size_t(line.textStart() + line.textLength() - 1)), ' ')
            << "broken inside a word on line " << i;
    }
    // The word before the digest stays whole on a line of its own: the digest is broken
    // inside only because it must.
    const QTextLayout* layout = statusLine(*run.window, 3)->document()->begin().layout();
    ASSERT_GT(layout->lineCount(), 2);
    EXPECT_EQ(layout->lineAt(0).textLength(), int(std::string("sha256 ").size()));
    EXPECT_EQ(run.window->width(), 460);
    const QWidget* progress = statusLine(*run.window, 0);
    EXPECT_LT(progress->height(), 2 * QFontMetrics(progress->font()).height());
}

TEST_F(InstallerWindowTest, ManyLinesGrowTheWindowRatherThanClipThem) {
    std::vector<Step> many;
    for (int i = 0; i < 9; ++i)
        many.push_back(okStep("step " + std::to_string(i), "note " + std::to_string(i)));
    WindowRun run(many);
    ASSERT_TRUE(run.toTheEnd());

    const InstallerWindow& window = *run.window;
    EXPECT_EQ(window.width(), 460);
    EXPECT_GT(window.height(), 300);
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    const QScrollArea* scroll = scrollArea(window);
    EXPECT_TRUE(scroll == nullptr || !scroll->verticalScrollBar()->isVisible()) << "lines fit";
    EXPECT_LE(inWindow(closeButton(window)).bottom() + 1 + 22, window.height()) << "clipped";
}

TEST_F(InstallerWindowTest, LinesTallerThanTheScreenScrollWhileTheFinalLineAndButtonsStay) {
    std::string longNote;
    for (int i = 0; i < 600; ++i)
        longNote += "word" + std::to_string(i) + " ";
    WindowRun run({okStep("Get", "fine"), failStep("Start", longNote)});
    ASSERT_TRUE(run.toTheEnd());

    const InstallerWindow& window = *run.window;
    const QRect screen = window.screen()->availableGeometry();
    EXPECT_EQ(window.width(), 460);
    EXPECT_LE(window.frameGeometry().height(), screen.height());
    EXPECT_TRUE(screen.contains(window.frameGeometry())) << "off the screen";
    ASSERT_NE(scrollArea(window), nullptr) << "the lines do not scroll";
    const QScrollBar* bar = scrollArea(window)->verticalScrollBar();

    EXPECT_TRUE(bar->isVisible()) << "the lines do not scroll";
    EXPECT_EQ(bar->value(), bar->maximum()) << "the newest line is not in sight";
    // Each line as tall as its text at the width it is shown at, beside the scroll bar: a
    // line held shorter shows only the middle of its text.
    for (std::size_t i = 0; i + 1 < lineCount(window); ++i) {
        const QWidget* line = statusLine(window, i);
        EXPECT_GE(line->height(), line->heightForWidth(line->width())) << i;
    }
    const StatusLine* final = statusLine(window, 4);
    EXPECT_EQ(final->text().toStdString(), kNotFinished);
    const std::vector<const QWidget*> staying = {final, copyButton(window), closeButton(window)};
    for (const QWidget* widget : staying) {
        EXPECT_TRUE(widget->isVisible());
        EXPECT_TRUE(window.rect().contains(inWindow(widget))) << "cut off";
        EXPECT_FALSE(scrollArea(window)->isAncestorOf(widget)) << "scrolls away";
    }
}

// Opens the line's own context menu where the mouse is and chooses Copy in it.
void copyWithContextMenu(QWidget* target, const QPoint& at) {
    QContextMenuEvent open(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &open);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << "no context menu";
    QAction* copy = menu->findChild<QAction*>("edit-copy");
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isEnabled());
    copy->trigger();
    menu->close();
}

struct CopyCase {
    const char* name;
    std::string note;
};

void PrintTo(const CopyCase& value, std::ostream* out) {
    *out << value.name;
}

class LinesCopy : public InstallerWindowTest, public testing::WithParamInterface<CopyCase> {};

TEST_P(LinesCopy, AsPlainTextSelectedWithTheMouseOrTheKeyboardAndCopiedExactly) {
    const std::string& note = GetParam().note;
    WindowRun run({failStep("Get", note)});
    ASSERT_TRUE(run.toTheEnd());
    ASSERT_TRUE(QTest::qWaitForWindowActive(run.window.get()));
    StatusLine* shown = statusLine(*run.window, 1);
    EXPECT_EQ(shown->text().toStdString(), note) << "read as markup";

    // Keyboard: focus on the final line, select all, copy.
    QWidget* final = statusLine(*run.window, 2);
    final->setFocus();
    QTest::keyClick(final, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(final, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), kNotFinished);

    // Mouse: dragging across the first word selects just that; the context menu copies it.
    const QFontMetrics metrics(shown->font());
    const QPoint start(0, metrics.height() / 2);
    const QPoint end = start + QPoint(metrics.horizontalAdvance("<b>"), 0);
    // The mouse meets a line on its viewport.
    QWidget* surface = shown->viewport();
    QTest::mousePress(surface, Qt::LeftButton, {}, start);
    QTest::mouseMove(surface, end);
    QTest::mouseRelease(surface, Qt::LeftButton, {}, end);
    EXPECT_EQ(shown->textCursor().selectedText(), "<b>");
    copyWithContextMenu(surface, end);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "<b>");

    // All of a two-line note copies with its line break.
    shown->setFocus();
    QTest::keyClick(shown, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(shown, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), note);
}

INSTANTIATE_TEST_SUITE_P(
    Notes, LinesCopy,
    testing::Values(CopyCase{"Markup", "<b>curl:</b> &amp; (22)\nsecond line"},
                    // Broken inside its long word where it is shown, and whole where copied.
                    CopyCase{"LongWord",
                             "<b>curl:</b> /" + std::string(90, 'x') + "\nsecond line"}),
    [](const testing::TestParamInfo<CopyCase>& info) { return std::string(info.param.name); });

TEST_F(InstallerWindowTest, ColoursFollowTheApplicationsPalette) {
    WindowRun run({okStep("a", "grey"), failStep("b", "red")});
    ASSERT_TRUE(run.toTheEnd());
    EXPECT_EQ(run.lines()[0].color.rgba(), kLabel);
    EXPECT_EQ(run.lines()[1].color.rgba(), kSecondary);
    EXPECT_EQ(run.lines()[3].color.rgba(), kRed);

    const QPalette light = QApplication::palette();
    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(0x1E, 0x1E, 0x1E));
    dark.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));
    QApplication::setPalette(dark);
    QCoreApplication::processEvents();
    const std::vector<SeenLine> seen = run.lines();
    QApplication::setPalette(light);

    // Dark: the palette's text, the secondary label at 55 % opacity, the red #FF453A.
    EXPECT_EQ(seen[0].color.rgba(), 0xFFEEEEEEu);
    EXPECT_EQ(seen[1].color.rgba(), 0x8CEEEEEEu);
    EXPECT_EQ(seen[3].color.rgba(), 0xFFFF453Au);
}

// What assistive technologies meet: each status line as a label named by its text, a word too
// long for a line or not, its name following the line's text; the command for Terminal under
// its sentence as a read-only text view.
TEST_F(InstallerWindowTest, LinesAreReadAsLabelsAndTheCommandForTerminalAsText) {
    const std::string digest = "SHA-256 is " + std::string(64, 'f');
    WindowRun run({okStep("Get", "fine"), failStep("Start", digest)});
    ASSERT_TRUE(run.toTheEnd());
    const std::vector<SeenLine> seen = run.lines();
    ASSERT_EQ(seen.size(), 5u);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(seen[i].text);
        QAccessibleInterface* read =
            QAccessible::queryAccessibleInterface(statusLine(*run.window, i));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->role(), QAccessible::StaticText);
        // A title is set anew when its step ends; the name follows it.
        EXPECT_EQ(read->text(QAccessible::Name).toStdString(), seen[i].text);
    }
    QAccessibleInterface* command =
        QAccessible::queryAccessibleInterface(statusLine(*run.window, 4));
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->role(), QAccessible::EditableText);
    EXPECT_TRUE(command->state().readOnly);
    ASSERT_NE(command->textInterface(), nullptr);
    EXPECT_TRUE(command->textInterface()
                    ->text(0, command->textInterface()->characterCount())
                    .startsWith("Not finished. In Terminal:\n"));
}

TEST_F(InstallerWindowTest, TheWindowIconInTheResourcesIsTheSvgDrawnAt128Pixels) {
    const QImage drawn =
        QImage(":/icons/dev.tovik.Installer.png").convertToFormat(QImage::Format_ARGB32);
    QImageReader svg(TOVIK_SOURCE_DIR "/data/dev.tovik.Installer.svg");
    svg.setScaledSize(QSize(128, 128));
    const QImage fresh = svg.read().convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(fresh.isNull()) << svg.errorString().toStdString();
    ASSERT_EQ(drawn.size(), QSize(128, 128));
    int differing = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const QRgb a = drawn.pixel(x, y);
            const QRgb b = fresh.pixel(x, y);
            differing += std::abs(qRed(a) - qRed(b)) > 2 || std::abs(qGreen(a) - qGreen(b)) > 2 ||
                         std::abs(qBlue(a) - qBlue(b)) > 2 || std::abs(qAlpha(a) - qAlpha(b)) > 2;
        }
    EXPECT_EQ(differing, 0) << "draw window/icons/dev.tovik.Installer.png from the SVG again";
}

struct KeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // Where the focus is: 0 Close, 1 Copy Command, 2 the final line, 3 Details.
    int focus;
};

void PrintTo(const KeyCase& value, std::ostream* out) {
    *out << value.name;
}

class KeysPressClose : public InstallerWindowTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(KeysPressClose, AfterAFailure) {
    WindowRun run({failStep("a", "broke")});
    ASSERT_TRUE(run.toTheEnd());
    ASSERT_TRUE(QTest::qWaitForWindowActive(run.window.get()));
    QWidget* focus[] = {closeButton(*run.window), copyButton(*run.window),
                        statusLine(*run.window, 2), detailsButton(*run.window)};
    focus[GetParam().focus]->setFocus();
    ASSERT_TRUE(focus[GetParam().focus]->hasFocus());

    QSignalSpy copied(copyButton(*run.window), &QPushButton::clicked);
    QSignalSpy closed(closeButton(*run.window), &QPushButton::clicked);
    QSignalSpy finished(run.window.get(), &QDialog::finished);
    QTest::keyClick(QApplication::focusWidget(), GetParam().key, GetParam().modifiers);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(copied.count(), 0);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_TRUE(run.window->isHidden());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeysPressClose,
    testing::Values(KeyCase{"Return", Qt::Key_Return, Qt::NoModifier, 0},
                    KeyCase{"KeypadEnter", Qt::Key_Enter, Qt::KeypadModifier, 0},
                    KeyCase{"ReturnOnCopyCommand", Qt::Key_Return, Qt::NoModifier, 1},
                    KeyCase{"KeypadEnterOnCopyCommand", Qt::Key_Enter, Qt::KeypadModifier, 1},
                    KeyCase{"ReturnOnTheFinalLine", Qt::Key_Return, Qt::NoModifier, 2},
                    KeyCase{"ReturnOnDetails", Qt::Key_Return, Qt::NoModifier, 3}),
    [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// A window whose run failed, ended as the runner ends it, with every action after a run.
class FailedWindow {
  public:
    FailedWindow() {
        window.show();
        window.stepStarted(0, "Start");
        window.stepEnded(0, false, "agent did not start");
        RunEnd end;
        end.remedy = Remedy::terminalCommand;
        end.terminalCommand = kCommand;
        end.details = details;
        end.logPath = "/tmp/state/tovik-installer/install.log";
        end.tryAgain = [this] { ++triedAgain; };
        window.runEnded(end);
    }

    const std::string details = [] {
        std::string output = "$ tovik agent up --at-login\n";
        for (int i = 1; i <= 40; ++i)
            output += "output line " + std::to_string(i) + "\n";
        return output + "exited with status 3";
    }();
    InstallerWindow window;
    int triedAgain = 0;
};

TEST_F(InstallerWindowTest, AfterAFailureTheActionsStandInARowWithCloseLastAndTabReachesEach) {
    FailedWindow failed;
    InstallerWindow& window = failed.window;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const std::vector<QPushButton*> row = {copyButton(window), detailsButton(window),
                                           tryAgainButton(window), closeButton(window)};
    const std::vector<QString> titles = {"Copy Command", "Details", "Try Again", "Close"};
    for (std::size_t i = 0; i < row.size(); ++i) {
        ASSERT_NE(row[i], nullptr) << titles[i].toStdString();
        EXPECT_EQ(row[i]->text(), titles[i]);
        EXPECT_TRUE(row[i]->isVisible());
        EXPECT_EQ(row[i]->isDefault(), row[i] == closeButton(window));
        if (i > 0) {
            EXPECT_EQ(inWindow(row[i]).y(), inWindow(row[0]).y());
            EXPECT_GT(inWindow(row[i]).left(), inWindow(row[i - 1]).right());
        }
    }
    EXPECT_EQ(inWindow(closeButton(window)).right() + 1, window.width() - 24);
    EXPECT_FALSE(cancelButton(window)->isVisible());

    statusLine(window, 0)->setFocus();
    std::vector<QWidget*> reached;
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached.push_back(QApplication::focusWidget());
    }
    const std::vector<QWidget*> expected = {
        statusLine(window, 1), statusLine(window, 2), row[0], row[1], row[2], row[3]};
    EXPECT_EQ(reached, expected);
}

TEST_F(InstallerWindowTest, DetailsShowTheWholeOutputInMonospaceWithTheLogsPathUnderIt) {
    FailedWindow failed;
    InstallerWindow& window = failed.window;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const int closedHeight = window.height();
    QPlainTextEdit* details = detailsView(window);
    ASSERT_NE(details, nullptr);
    EXPECT_FALSE(details->isVisible()) << "open before Details was pressed";

    detailsButton(window)->click();
    QCoreApplication::processEvents();
    ASSERT_TRUE(details->isVisible());
    EXPECT_EQ(details->toPlainText().toStdString(), failed.details);
    EXPECT_TRUE(details->isReadOnly());
    EXPECT_TRUE(details->textInteractionFlags() & Qt::TextSelectableByKeyboard);
    EXPECT_TRUE(QFontInfo(details->font()).fixedPitch()) << "not monospace";
    EXPECT_EQ(details->accessibleName(), "Details");
    EXPECT_GT(details->verticalScrollBar()->maximum(), 0) << "forty lines do not scroll";
    const QWidget* log = logPathLine(window);
    EXPECT_EQ(logPathLine(window)->text(), "Log: /tmp/state/tovik-installer/install.log");
    EXPECT_TRUE(log->isVisible());
    // Final line, output, log path and buttons, top to bottom, all within the window.
    EXPECT_LT(inWindow(statusLine(window, 2)).bottom(), inWindow(details).top());
    EXPECT_LT(inWindow(details).bottom(), inWindow(log).top());
    EXPECT_LT(inWindow(log).bottom(), inWindow(closeButton(window)).top());
    EXPECT_LE(inWindow(closeButton(window)).bottom() + 1 + 22, window.height());

    detailsButton(window)->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(details->isVisible());
    EXPECT_EQ(window.height(), closedHeight);
}

TEST_F(InstallerWindowTest, TryAgainHandsTheRunBackAndTheWindowReturnsToItsRunningState) {
    FailedWindow failed;
    InstallerWindow& window = failed.window;
    detailsButton(window)->click();
    tryAgainButton(window)->setFocus();
    tryAgainButton(window)->click();
    tryAgainButton(window)->click();
    EXPECT_EQ(failed.triedAgain, 1) << "a second press ran it again";

    // What the runner then does: takes away the failed step's lines, and runs it again.
    window.retryingFrom(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(lineCount(window), 0u);
    EXPECT_EQ(closeButton(window), nullptr);
    EXPECT_EQ(copyButton(window), nullptr);
    EXPECT_EQ(detailsButton(window), nullptr);
    EXPECT_EQ(tryAgainButton(window), nullptr);
    EXPECT_EQ(detailsView(window), nullptr);
    EXPECT_EQ(window.findChildren<QPushButton*>().size(), 1)
        << "an action after the run was left behind";
    EXPECT_TRUE(cancelButton(window)->isVisible());
    EXPECT_EQ(window.focusWidget(), cancelButton(window)) << "the keyboard left the buttons";
    EXPECT_EQ(window.height(), 300);
    QSignalSpy finished(&window, &QDialog::finished);
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_EQ(finished.count(), 0) << "Escape ended a run in progress";

    window.stepStarted(0, "Start");
    window.stepEnded(0, true, "running");
    window.runEnded(RunEnd{});
    EXPECT_EQ(statusLine(window, 2)->text().toStdString(), kDone);
    EXPECT_EQ(copyButton(window), nullptr);
    ASSERT_NE(closeButton(window), nullptr);
    EXPECT_EQ(window.exitStatus(), 0);
}

TEST_F(InstallerWindowTest, WhileTheRunGoesOnCancelAndTheCloseBoxStopItAndEscapeDoesNothing) {
    InstallerWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.stepStarted(0, "Start");
    QSignalSpy stopped(&window, &InstallerWindow::stopRequested);
    QSignalSpy finished(&window, &QDialog::finished);

    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_EQ(stopped.count(), 0);
    cancelButton(window)->click();
    EXPECT_EQ(stopped.count(), 1);
    window.close();
    EXPECT_EQ(stopped.count(), 2);
    EXPECT_EQ(finished.count(), 0);
    EXPECT_TRUE(window.isVisible()) << "the window went while the run goes on";
    EXPECT_EQ(window.exitStatus(), 1);

    // Once the run is over the close box ends it, with the run's own status.
    RunEnd failedEnd;
    failedEnd.remedy = Remedy::terminalCommand;
    failedEnd.terminalCommand = kCommand;
    window.runEnded(failedEnd);
    window.close();
    EXPECT_EQ(stopped.count(), 2);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(window.exitStatus(), 1);
}

TEST_F(InstallerWindowTest, NoLineTakesTheFocusUntilTheUserMovesIntoIt) {
    InstallerWindow window;
    window.stepStarted(0, "Start");
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.stepEnded(0, true, "note");
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), &window);
    QTest::keyClick(&window, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), statusLine(window, 0));
}

// The desktop's font in points, and what the README makes of it: the heading's and the
// notes' sizes (in pixels at 96 dots per inch, 17 and 12 at the usual 9 points; on a Mac in
// points, 17 and 12 at 13; in proportion otherwise) and the window's width (460 at the usual font,
// wider in proportion, never narrower, never past the screen, which is 800 wide on the offscreen
// platform; 0 stands for the screen's width).
using app_test::system::FontCase;

class TextSize : public InstallerWindowTest, public testing::WithParamInterface<FontCase> {};

TEST_P(TextSize, SetsTheSizesAndTheWidthWhichNeverPassesTheScreen) {
    const QFont usual = QApplication::font();
    QFont desktop = usual;
    desktop.setPointSizeF(GetParam().points);
    QApplication::setFont(desktop);
    InstallerWindow window;
    window.stepStarted(0, "Get");
    window.stepEnded(0, true, std::string(5, 'x') + " " + std::string(30, 'y'));
    QApplication::setFont(usual);

    EXPECT_DOUBLE_EQ(headingLabel(window)->font().pointSizeF(),
                     GetParam().headingSize * app_test::system::pointsPerSizeUnit);
    EXPECT_DOUBLE_EQ(statusLine(window, 1)->font().pointSizeF(),
                     GetParam().noteSize * app_test::system::pointsPerSizeUnit);
    if (app_test::system::checksWidth) {
        ASSERT_EQ(window.screen()->logicalDotsPerInchY(), 96);
        const int screen = window.screen()->availableGeometry().width();
        EXPECT_EQ(window.width(), GetParam().width == 0 ? screen : GetParam().width);
    }
    EXPECT_LE(statusLine(window, 1)->maximumWidth(), window.width() - 48);
}

INSTANTIATE_TEST_SUITE_P(Fonts, TextSize, testing::ValuesIn(app_test::system::fontCases()),
                         [](const testing::TestParamInfo<FontCase>& info) {
                             return std::string(info.param.name);
                         });

struct CommandCase {
    const char* name;
    std::string command;
    int wrapWidth;
};

void PrintTo(const CommandCase& value, std::ostream* out) {
    *out << value.name;
}

class CommandLine : public InstallerWindowTest, public testing::WithParamInterface<CommandCase> {};

// The command under the sentence breaks only at spaces, or inside a word longer than a line;
// it is read and copied exactly as it is.
TEST_P(CommandLine, BreaksOnlyAtSpacesAndCopiesExactly) {
    const QString command = QString::fromStdString(GetParam().command);
    const int wrapWidth = GetParam().wrapWidth;
    std::unique_ptr<StatusLine> line(ui::makeTerminalLine("Not finished. In Terminal:", command,
                                                          QApplication::font(), wrapWidth));
    StatusLine* view = line.get();
    view->resize(wrapWidth, view->heightForWidth(wrapWidth));
    view->show();
    EXPECT_EQ(line->text(), "Not finished. In Terminal:\n" + command);

    const QTextBlock commandBlock = view->document()->lastBlock();
    const QFont fixed = commandBlock.begin().fragment().charFormat().font();
    EXPECT_TRUE(QFontInfo(fixed).fixedPitch()) << "the command is not in monospace";
    const QString shown = commandBlock.text();
    const QTextLayout* layout = commandBlock.layout();
    ASSERT_GT(layout->lineCount(), 1) << "the case does not wrap";
    const QFontMetricsF metrics(fixed);
    for (int i = 1; i < layout->lineCount(); ++i) {
        const int start = layout->lineAt(i).textStart();
        if (shown.at(start - 1) == ' ')
            continue;
        // Inside a word: only when the word is wider than a line.
        const qsizetype wordStart = shown.lastIndexOf(' ', start - 1) + 1;
        qsizetype wordEnd = shown.indexOf(' ', start);
        if (wordEnd < 0)
            wordEnd = shown.size();
        const QString word = shown.mid(wordStart, wordEnd - wordStart);
        EXPECT_GT(metrics.horizontalAdvance(word), wrapWidth)
            << "broken inside " << word.toStdString() << " at " << start - wordStart;
    }

    QGuiApplication::clipboard()->clear();
    view->setFocus();
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Not finished. In Terminal:\n" + command);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CommandLine,
    testing::Values(CommandCase{"TheInstallCommand", kCommand, 410},
                    CommandCase{"TheInstallCommandNarrow", kCommand, 200},
                    CommandCase{
                        "HyphensAndSlashes",
                        "curl -fsLo x -w '%{errormsg}' https://get.example.dev/a-b/c-d/e.sh "
                        "--retry-all-errors set -- a-b-c-d-e-f-g-h-i-j-k-l-m-n-o-p-q-r-s-t-u-v-w-x",
                        160}),
    [](const testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.name); });

TEST_F(InstallerWindowTest, ClosingTheWindowDuringAStepAsksToStopTheRun) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    WindowRun run({Step{"slow", [released](Effects&) {
                            released.wait();
                            return StepOutcome{true, ""};
                        }}});
    ASSERT_TRUE(app_test::runEventsUntil([&] { return lineCount(*run.window) == 1; }));
    QSignalSpy stopped(run.window.get(), &InstallerWindow::stopRequested);
    QSignalSpy finished(run.window.get(), &QDialog::finished);
    run.window->close();
    EXPECT_EQ(stopped.count(), 1);
    EXPECT_EQ(finished.count(), 0) << "the window went while the step runs";
    release.set_value();
    ASSERT_TRUE(run.toTheEnd());
    EXPECT_EQ(run.window->exitStatus(), 0);
}

// How a quit request reaches the application: through the platform, the way the application
// menu's Quit, the Dock's and a logout reach it on a Mac, or as a quit event posted to it.
enum class QuitBy { request, postedEvent };

struct QuitCase {
    const char* name;
    // "ok", "fail", or "waits": runs until the run is stopped, then succeeds.
    std::string step;
    QuitBy by;
    int status;
};

void PrintTo(const QuitCase& value, std::ostream* out) {
    *out << value.name;
}

void askToQuit(QuitBy by) {
    if (by == QuitBy::request)
        QCoreApplication::quit();
    else
        QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::Quit));
}

class QuitRequest : public InstallerWindowTest, public testing::WithParamInterface<QuitCase> {};

// After the run the quit ends the window's loop with the window's status; during a step it
// stops the run as the close box does, and the loop goes on until the window is closed.
TEST_P(QuitRequest, EndsTheWindowsLoopWithTheRunsStatus) {
    const QuitCase& test = GetParam();
    const bool duringRun = test.step == "waits";
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    const Step step = Step{"a", [released, ok = test.step != "fail", duringRun](Effects&) {
                               if (duringRun)
                                   released.wait();
                               return StepOutcome{ok, ok ? "fine" : "broke"};
                           }};
    InstallerWindow window;
    auto installer = std::make_unique<StepRunner>(
        window, StepRunner::StepSource([step] { return std::vector<Step>{step}; }),
        builtInSettings());
    int stops = 0;
    bool asked = false;
    bool timedOut = false;

    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const bool ended = closeButton(window) != nullptr && closeButton(window)->isVisible();
        if (!asked && (ended || (duringRun && lineCount(window) == 1))) {
            asked = true;
            askToQuit(test.by);
        } else if (asked && ended && duringRun) {
            watch.stop();
            window.close();
        }
    });
    watch.start(5);
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [&] {
        timedOut = true;
        QCoreApplication::exit(99);
    });
    limit.start(30000);

    installer->start();
    const int status = ui::runWindowLoop(window, [&] {
        if (++stops == 1)
            release.set_value();
    });
    if (stops == 0 && duringRun)
        release.set_value();
    // Waits for the worker, done with the run once the window has shown its end.
    installer.reset();

    EXPECT_FALSE(timedOut);
    EXPECT_TRUE(asked);
    EXPECT_EQ(status, test.status);
    EXPECT_EQ(stops, duringRun ? 1 : 0);
    EXPECT_TRUE(window.isHidden());
}

INSTANTIATE_TEST_SUITE_P(
    Moments, QuitRequest,
    testing::Values(QuitCase{"RequestAfterAFailure", "fail", QuitBy::request, 1},
                    QuitCase{"PostedAfterAFailure", "fail", QuitBy::postedEvent, 1},
                    QuitCase{"RequestAfterSuccess", "ok", QuitBy::request, 0},
                    QuitCase{"PostedAfterSuccess", "ok", QuitBy::postedEvent, 0},
                    // The stop here lets the step succeed; the program's own stop would end
                    // the process with 1 at once.
                    QuitCase{"RequestDuringAStep", "waits", QuitBy::request, 0},
                    QuitCase{"PostedDuringAStep", "waits", QuitBy::postedEvent, 0}),
    [](const testing::TestParamInfo<QuitCase>& info) { return std::string(info.param.name); });

} // namespace

namespace {

// Hands everything on to the window and keeps each run's end, so that the test can try again
// the way the window's button does.
class KeepingRunEnds final : public RunView {
  public:
    explicit KeepingRunEnds(RunView& window) : window_(window) {}

    void stepStarted(std::size_t index, const std::string& title) override {
        window_.stepStarted(index, title);
    }
    void stepProgress(std::size_t index, const std::string& text) override {
        window_.stepProgress(index, text);
    }
    void stepEnded(std::size_t index, bool ok, const std::string& note) override {
        window_.stepEnded(index, ok, note);
    }
    void runEnded(const RunEnd& end) override {
        window_.runEnded(end);
        std::lock_guard<std::mutex> hold(lock_);
        ends_.push_back(end);
    }
    void retryingFrom(std::size_t index) override { window_.retryingFrom(index); }

    std::vector<RunEnd> ends() const {
        std::lock_guard<std::mutex> hold(lock_);
        return ends_;
    }

  private:
    RunView& window_;
    mutable std::mutex lock_;
    std::vector<RunEnd> ends_;
};

TEST_F(InstallerWindowTest, TryingAFailedStepAgainEndsWithTheLinesOfARunThatSucceededAtOnce) {
    struct Shown {
        std::string text;
        QColor color;
        QFont font;
    };
    std::vector<Shown> atOnce;
    {
        WindowRun run({okStep("Get", "here"), okStep("Start", "running"), okStep("Hooks", "in")});
        ASSERT_TRUE(run.toTheEnd());
        for (std::size_t i = 0; i < lineCount(*run.window); ++i) {
            const StatusLine* line = statusLine(*run.window, i);
            atOnce.push_back(
                {line->text().toStdString(), line->palette().color(QPalette::Text), line->font()});
        }
    }

    // The first step leaves what the second needs, as the tool's path is shared.
    auto shared = std::make_shared<std::string>();
    std::atomic<int> gets = 0;
    std::atomic<int> starts = 0;
    std::atomic<int> hooks = 0;
    const std::vector<Step> list = {
        Step{"Get",
             [shared, &gets](Effects&) {
                 ++gets;
                 *shared = "/x/tovik";
                 return StepOutcome{true, "here"};
             }},
        Step{"Start",
             [shared, &starts](Effects&) {
                 const bool ok = ++starts > 1 && *shared == "/x/tovik";
                 return StepOutcome{ok, ok ? "running" : "the agent did not start"};
             }},
        okStep("Hooks", "in", &hooks)};
    ui::InstallerWindow window;
    window.show();
    KeepingRunEnds view(window);
    StepRunner runner(
        view, [list] { return list; }, builtInSettings());
    runner.start();
    ASSERT_TRUE(app_test::runEventsUntil([&] { return view.ends().size() == 1; }));
    const RunEnd failed = view.ends()[0];
    ASSERT_FALSE(failed.allDone());
    ASSERT_TRUE(failed.tryAgain);

    failed.tryAgain();
    ASSERT_TRUE(app_test::runEventsUntil([&] { return view.ends().size() == 2; }));
    QCoreApplication::processEvents();

    EXPECT_TRUE(view.ends()[1].allDone());
    EXPECT_FALSE(view.ends()[1].tryAgain);
    ASSERT_EQ(lineCount(window), atOnce.size());
    for (std::size_t i = 0; i < atOnce.size(); ++i) {
        const StatusLine* line = statusLine(window, i);
        EXPECT_EQ(line->text().toStdString(), atOnce[i].text);
        EXPECT_EQ(line->palette().color(QPalette::Text), atOnce[i].color) << atOnce[i].text;
        EXPECT_EQ(line->font(), atOnce[i].font) << atOnce[i].text;
    }
    EXPECT_EQ(gets, 1);
    EXPECT_EQ(starts, 2);
    EXPECT_EQ(hooks, 1);
}

} // namespace

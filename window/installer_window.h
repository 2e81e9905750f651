// The installer's window on Qt Widgets: the heading, the status lines (which scroll once
// they are taller than the screen has room for), and below them the final line, the details
// of a failure and the buttons, which stay in sight however long the lines get. While the run
// goes on it offers Cancel; once it has ended, Close, and after a failure what the user can do
// next (copy the command, see the details, try again). As the run's view it draws each step as
// a line with its mark (a clock beside it while it runs, and under it its latest output) and
// its note under it, on the main thread whichever thread tells it; each step's end and the
// run's end are also told to assistive technologies as they come.
#pragma once

#include "app/exit_status.h"
#include "app/run_view.h"
#include "window/status_line.h"
#include "window/stay_awake.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

#include <vector>

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace ui {

class InstallerWindow final : public QDialog, public RunView {
    Q_OBJECT

  public:
    explicit InstallerWindow(QWidget* parent = nullptr);

    void stepStarted(std::size_t index, const std::string& title) override;
    // One line in the notes' grey under the running step, cut at the end to the window's
    // width; replaced, not announced.
    void stepProgress(std::size_t index, const std::string& text) override;
    void stepEnded(std::size_t index, bool ok, const std::string& note) override;
    // Shows the final line, then offers Close and, after a failure, the actions after a run;
    // or, when the window closes as the run ends, closes it.
    void runEnded(const RunEnd& end) override;
    void retryingFrom(std::size_t index) override;

    // Main thread only. Closed as soon as a run ends, with no buttons offered (the program
    // ends with the run, TOVIK_INSTALL_QUIT).
    void setClosesWhenRunEnds(bool closes) { closesWhenRunEnds_ = closes; }

    // The process's exit status should it end now: all done only after a whole run.
    int exitStatus() const { return exit_status::ofRun(allDone_); }

  signals:
    // The user stops the run before its end: Cancel, or the close box while it goes on.
    void stopRequested();

  public slots:
    void reject() override;

  protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    // A step as shown: its title, with the clock beside it and its latest output under it
    // while it runs, and once it has ended the note under it.
    struct ShownStep {
        std::size_t index;
        std::string title;
        QHBoxLayout* row;
        StatusLine* line;
        StatusLine* note = nullptr;
        QLabel* progress = nullptr;
    };

    QFont fontOfSize(double designSize, QFont::Weight weight = QFont::Normal) const;
    StatusLine* newLine(const std::string& text, double size, LineColor color) const;
    // Into the layout at `at`, shown at once and passed by Tab before the buttons.
    StatusLine* addLine(QBoxLayout* layout, int at, StatusLine* line, int stretch = 0);
    // The line of the running step's latest output, under its row.
    QLabel* addProgressLine();
    // The seconds the running step (one at a time) has taken, beside its title.
    void startClock(QHBoxLayout* row);
    void stopClock();
    void tick();
    // The final line, then Close and the actions after a failure (or closing, when the window
    // closes as the run ends).
    void showRunEnd(const RunEnd& end);
    // The final line, what a new Terminal window needs when there is advice, and the buttons
    // that follow, as one sentence for assistive technologies.
    void announceRunEnd(const StatusLine& finalLine, const StatusLine* advice);
    // In Cancel's place: Close, after Done with a line for a start-up file Copy Line, and
    // after a failure Copy Command (or, when the command would
    // not help, the download page's button, if there is a page), Details, and Try Again when
    // the failed step can be run again.
    void offerActionsAfterRun(const RunEnd& end);
    // Back to the state of a run going on: the actions after the run give way to Cancel.
    void takeAwayActionsAfterRun();
    // Under the Done line: where the tool is and what makes a new Terminal window find it, the
    // line to add in monospace on its own, as the command for Terminal is shown.
    StatusLine* makePathAdviceLine(const PathAdvice& advice) const;
    // The details panel, hidden until Details shows it.
    QWidget* makeDetails(const RunEnd& end);
    // Keeps the width, grows taller for the lines up to the screen's available height (the
    // lines scroll beyond it), and centres the window again when its height changed.
    void fit();
    void centre();
    int roomOnScreen() const;

    // Grows with the text size, never past the screen's width.
    const int width_;
    // The widest a line is laid out.
    const int wrapWidth_;
    QVBoxLayout* layout_;
    QScrollArea* scroll_;
    QVBoxLayout* linesLayout_;
    QHBoxLayout* buttons_;
    QPushButton* cancel_;
    // What the run's end brought: the final line, the details and the buttons after it.
    std::vector<QWidget*> afterRun_;
    QLabel* clock_ = nullptr;
    QElapsedTimer clockSince_;
    QTimer ticker_;
    bool running_ = true;
    bool allDone_ = false;
    bool closesWhenRunEnds_ = false;
    std::vector<ShownStep> steps_;
    // Held from a run's first line to its end.
    StayAwake awake_;
};

} // namespace ui

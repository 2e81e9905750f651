// The installer's window on Qt Widgets: the heading, the status lines (which scroll once
// they are taller than the screen has room for), and below them the final line, the details
// of a failure and the buttons, which stay in sight however long the lines get. While the run
// goes on it offers Cancel; once it has ended, Close, and after a failure what the user can do
// next (copy the command, see the details, try again). As the run's view it draws each step as
// a line with its mark (a clock beside it while it runs) and its note under it, on the main
// thread whichever thread tells it.
#pragma once

#include "app/run_view.h"
#include "window/status_line.h"
#include "window/stay_awake.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

#include <vector>

class QHBoxLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace ui {

// The size of the platform's usual default font, which the window's text sizes were drawn
// for, in pixels at the platform's usual resolution: the Mac's 13-point system font at 72 dots
// per inch, where the text sizes are its points; elsewhere the toolkit's usual 9 points at 96
// dots per inch, where they are pixel sizes and the notes are in the desktop's own size. A
// desktop with larger or smaller text gets every size, and the window's width, in proportion.
#ifdef __APPLE__
inline constexpr double kUsualDefaultSize = 13;
#else
inline constexpr double kUsualDefaultSize = 12;
#endif

class InstallerWindow final : public QDialog, public RunView {
    Q_OBJECT

  public:
    using Line = std::size_t;

    explicit InstallerWindow(QWidget* parent = nullptr);

    void stepStarted(std::size_t index, const std::string& title) override;
    void stepEnded(std::size_t index, bool ok, const std::string& note) override;
    // Shows the final line, then offers Close and, after a failure, the actions after a run;
    // or, when the window closes as the run ends, closes it.
    void runEnded(const RunEnd& end) override;
    void retryingFrom(std::size_t index) override;

    // Main thread only. Closed as soon as a run ends, with no buttons offered (the program
    // ends with the run, TOVIK_INSTALL_QUIT).
    void setClosesWhenRunEnds(bool closes) { closesWhenRunEnds_ = closes; }

    // A step's title, or the note under it.
    enum class LineSize { title, note };

    // The window's own lines, which the run's steps are drawn with; main thread only.
    // Appends a status line (a title 14, a note 12, at the usual default font) and returns it.
    Line addLine(const std::string& text, LineColor color, LineSize size);
    void setLineText(Line line, const std::string& text);
    // Takes away this line and every line after it, the final line included.
    void removeLinesFrom(Line first);

    // The process's exit status should it end now: all done only after a whole run.
    int exitStatus() const;

    // What the window is made of, for tests and for whoever looks at it.
    QLabel* heading() const { return heading_; }
    // Its scroll bar shows only when the lines need more room than the screen has.
    QScrollArea* scrollArea() const { return scroll_; }
    // Offered while the run goes on, where Close stands once it has ended.
    QPushButton* cancelButton() const { return cancel_; }
    // Made when the run ends: Close always; after a failure Copy Command (or, when the
    // command would not help, the download page's button, if there is a page) and Details,
    // and Try Again when the failed step can be run again.
    QPushButton* closeButton() const { return close_; }
    QPushButton* copyButton() const { return copy_; }
    QPushButton* pageButton() const { return page_; }
    QPushButton* detailsButton() const { return detailsButton_; }
    QPushButton* tryAgainButton() const { return tryAgain_; }
    // The failed step's commands and output, shown by Details, and the log's path under them.
    QPlainTextEdit* details() const { return details_; }
    StatusLine* logPath() const { return logPath_; }
    // The status lines, the final line last once the run has ended.
    std::size_t lineCount() const { return lines_.size(); }
    StatusLine* statusLine(Line line) const { return lines_.at(line).text; }
    // The time a running step has taken so far, beside its line.
    QLabel* busyIndicator(Line line) const { return line == clockLine_ ? clock_ : nullptr; }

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
    // A step as shown: its line, and the title its mark goes before.
    struct ShownStep {
        std::size_t index;
        Line line;
        std::string title;
    };

    struct Row {
        StatusLine* text;
        // Null for the final line, which stands above the buttons, not among the lines.
        QHBoxLayout* layout;
    };

    QFont fontOfSize(double designSize, QFont::Weight weight = QFont::Normal) const;
    // The seconds the running step (one at a time) has taken, beside its line.
    void startClock(Line line);
    void stopClock();
    void tick();
    // The final line, then Close and the actions after a failure (or closing, when the window
    // closes as the run ends).
    void showRunEnd(const RunEnd& end);
    // In Cancel's place: Close, and after a failure Copy Command (or the download page's
    // button), Details and Try Again.
    void offerActionsAfterRun(const RunEnd& end);
    // Back to the state of a run going on: the actions after the run give way to Cancel.
    void takeAwayActionsAfterRun();
    // The details panel, hidden until Details shows it.
    void makeDetails(const RunEnd& end);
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
    QLabel* heading_;
    QScrollArea* scroll_;
    QWidget* linesArea_;
    QVBoxLayout* linesLayout_;
    QHBoxLayout* buttons_;
    QPushButton* cancel_;
    QPushButton* copy_ = nullptr;
    QPushButton* page_ = nullptr;
    QPushButton* detailsButton_ = nullptr;
    QPushButton* tryAgain_ = nullptr;
    QPushButton* close_ = nullptr;
    QWidget* detailsPanel_ = nullptr;
    QPlainTextEdit* details_ = nullptr;
    StatusLine* logPath_ = nullptr;
    QLabel* clock_ = nullptr;
    Line clockLine_ = 0;
    QElapsedTimer clockSince_;
    QTimer ticker_;
    bool running_ = true;
    bool allDone_ = false;
    bool closesWhenRunEnds_ = false;
    std::vector<Row> lines_;
    std::vector<ShownStep> steps_;
    // Held from a run's first line to its end.
    StayAwake awake_;
};

} // namespace ui

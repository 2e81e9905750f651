// The installer's window on Qt Widgets: the heading, the status lines (in a scroll area once
// they are taller than the screen has room for), and below them the final line and the
// buttons, which stay in sight however long the lines get.
#pragma once

#include "app/installer_view.h"
#include "window/status_line.h"

#include <QDialog>

#include <functional>
#include <vector>

class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace ui {

class InstallerWindow final : public QDialog, public InstallerView {
    Q_OBJECT

  public:
    explicit InstallerWindow(QWidget* parent = nullptr);

    Line addLine(const std::string& text, LineColor color, bool small) override;
    void setLineText(Line line, const std::string& text) override;
    void setBusy(Line line, bool busy) override;
    void removeLinesFrom(Line first) override;
    void endRun(const RunEnd& end) override;
    void runOnMain(const std::function<void()>& job) override;
    [[noreturn]] void endProcess(int status) override;

    // What the window is made of, for tests and for whoever looks at it.
    QLabel* heading() const { return heading_; }
    // Made only when the lines need more room than the screen has.
    QScrollArea* scrollArea() const { return scroll_; }
    // Made when the run ends: Close always, Copy Command after a failure.
    QPushButton* closeButton() const { return close_; }
    QPushButton* copyButton() const { return copy_; }
    std::size_t lineCount() const { return lines_.size(); }
    StatusLine* statusLine(Line line) const { return lines_.at(line).text; }
    QProgressBar* busyIndicator(Line line) const { return lines_.at(line).busy; }

  protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    struct Row {
        StatusLine* text;
        QHBoxLayout* layout;
        QProgressBar* busy;
    };

    // Keeps the width, grows taller for the lines up to the screen's available height (the
    // lines scroll beyond it), and centres the window again when its height changed.
    void fit();
    // Puts a line of the other kind in the row's place: same row, colour, size and focus.
    void remake(Row& row, const QString& text);
    void centre();
    int roomOnScreen() const;
    // Puts the lines in a scroll area, the first time they need one.
    void makeScrollArea();
    // The scroll area once there is one, else the lines' own widget.
    QWidget* linesHolder() const;

    QVBoxLayout* layout_;
    QLabel* heading_;
    QWidget* linesArea_;
    QScrollArea* scroll_ = nullptr;
    QVBoxLayout* linesLayout_;
    QHBoxLayout* buttons_;
    QPushButton* copy_ = nullptr;
    QPushButton* close_ = nullptr;
    std::vector<Row> lines_;
};

} // namespace ui

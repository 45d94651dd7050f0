#pragma once
// The program text with a margin of line numbers and breakpoints (a click in
// the margin sets or clears one), and a mark on the line where a run paused.
#include <QPlainTextEdit>

#include <set>

class CodeEditor : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit CodeEditor(QWidget *parent = nullptr);

    const std::set<int> &breakpoints() const { return m_breakpoints; } // lines from 1
    void toggleBreakpoint(int line);
    // Moves the cursor to [line] (from 1) and shows it.
    void goToLine(int line);
    // Marks [line] as where the program waits (0: none).
    void setPausedLine(int line);
    int pausedLine() const { return m_pausedLine; }
    int marginWidth() const;
    // The line (from 1) at [y] of the viewport, or 0; and back.
    int lineAtY(int y) const;
    int lineCenterY(int line) const;

signals:
    void breakpointsChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class LineMargin;
    void paintMargin(QPaintEvent *event);
    void updateMargin(const QRect &rect, int dy);
    void markLines();

    QWidget *m_margin;
    std::set<int> m_breakpoints;
    int m_pausedLine = 0;
};

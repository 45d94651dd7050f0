/*
 * Declares the main editor window, which is both a Qt main window and the run time's event sink:
 * because it derives from kanvo::ZemEvents, the kanvo::Zem it owns through m_zem calls
 * ItemRequested, ItemAssigned and Notified back into it during a run. The public slots start and
 * steer a run, and the window reports progress through the paused and runFinished signals.
 * m_running, m_utf8 and m_crlf hold the run state and the file's form, and the accessors expose
 * the child widgets and the run time for outside use.
 */
#pragma once
// zemedit's main window: the program text, run/stop/pause/step/continue, the
// errors of the last run and the variables of a paused one. It drives the
// run time through its public interface only (kanvo::Zem).
#include <kanvo/zem.h>

#include <QMainWindow>

class CodeEditor;
class QAction;
class QListWidget;
class QListWidgetItem;
class QTableWidget;
class QLabel;
class ZemHighlighter;

class EditorWindow : public QMainWindow, public kanvo::ZemEvents {
    Q_OBJECT
public:
    explicit EditorWindow(QWidget *parent = nullptr);
    ~EditorWindow() override;

    bool openFile(const QString &path);
    bool saveFile(const QString &path);
    CodeEditor *editor() const { return m_editor; }
    QListWidget *errors() const { return m_errors; }
    QTableWidget *variables() const { return m_variables; }
    ZemHighlighter *highlighter() const { return m_highlighter; }
    // Dereferences m_zem, so m_zem must be set before this is called.
    kanvo::Zem &zem() { return *m_zem; }
    QAction *action(const QString &name) const;
    bool running() const { return m_running; }
    // Follows m_utf8, which starts true, so a fresh window reports UTF-8.
    QString encodingName() const { return m_utf8 ? QStringLiteral("UTF-8") : QStringLiteral("Shift_JIS"); }

    // The host's events.
    void ItemRequested(QString &Koumoku, QString &Result) override;
    // The Set and NotFound parameters are non-const references, so the window answers the run time
    // by writing into them.
    void ItemAssigned(QString &Koumoku, QString &SetNormal, double &SetNum, QString &SetPlain,
                      bool &NotFound) override;
    void Notified(QString &Koumoku, QString &Prg, bool &NotFound) override;

public slots:
    void runProgram();
    void stopProgram();
    void pauseProgram();
    void continueProgram();
    void stepProgram();
    void refreshVariables();

signals:
    void paused(int line);
    void runFinished();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void addError(const QString &message, int line);
    void jumpToError(QListWidgetItem *item);
    void updateActions();
    void updateTitle();
    bool maybeSave();
    void sendStopLines();

    std::unique_ptr<kanvo::Zem> m_zem;
    CodeEditor *m_editor;
    ZemHighlighter *m_highlighter;
    QListWidget *m_errors;
    QTableWidget *m_variables;
    QLabel *m_state;
    QString m_path;
    bool m_utf8 = true;
    bool m_crlf = false;
    bool m_running = false;
};

/*
 * Edits a program text and runs it with kanvo::Zem, then shows the run's errors, reports,
 * variables and pause state in docks and the status bar. The run, stop, pause, step and continue
 * actions are looked up by object name, and updateActions enables them from m_running and the
 * interpreter's status. runProgram sets m_running, calls Run and clears m_running once Run
 * returns. While the program runs, the interpreter calls back into ItemRequested, ItemAssigned and
 * Notified. Breakpoints reach the interpreter as one flag per line, sent whenever they change and
 * again before each run. Opening and saving keep the file's line-ending style and the encoding
 * flag that ProgramTextFromBytes reports.
 */
#include "editorwindow.h"

#include "codeeditor.h"
#include "highlighter.h"

#include <QAction>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QSaveFile>
#include <QStatusBar>
#include <QTableWidget>
#include <QToolBar>

namespace {

// Each list item stores its program line under this role, and jumpToError reads it back.
enum { LineRole = Qt::UserRole + 1 };

} // namespace

EditorWindow::EditorWindow(QWidget *parent)
    : QMainWindow(parent), m_zem(std::make_unique<kanvo::Zem>(this)), m_editor(new CodeEditor(this)),
      m_highlighter(new ZemHighlighter(m_editor->document())), m_errors(new QListWidget(this)),
      m_variables(new QTableWidget(0, 3, this)), m_state(new QLabel(this))
{
    setCentralWidget(m_editor);
    resize(760, 560);

    auto *errorsDock = new QDockWidget(tr("エラー"), this);
    errorsDock->setObjectName(QStringLiteral("errors"));
    errorsDock->setWidget(m_errors);
    addDockWidget(Qt::BottomDockWidgetArea, errorsDock);
    connect(m_errors, &QListWidget::itemClicked, this, &EditorWindow::jumpToError);
    connect(m_errors, &QListWidget::itemActivated, this, &EditorWindow::jumpToError);

    m_variables->setHorizontalHeaderLabels({tr("変数"), tr("値"), tr("範囲")});
    m_variables->horizontalHeader()->setStretchLastSection(true);
    m_variables->verticalHeader()->hide();
    m_variables->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *variablesDock = new QDockWidget(tr("変数"), this);
    variablesDock->setObjectName(QStringLiteral("variables"));
    variablesDock->setWidget(m_variables);
    addDockWidget(Qt::RightDockWidgetArea, variablesDock);

    struct Command {
        const char *name;
        QString text;
        QKeySequence key;
        void (EditorWindow::*slot)();
        QStyle::StandardPixmap icon;
    };
    // Each name becomes the action's object name, and action() finds the action only by that name,
    // so updateActions depends on these exact strings.
    const Command commands[] = {
        {"run", tr("実行"), QKeySequence(Qt::Key_F5), &EditorWindow::runProgram, QStyle::SP_MediaPlay},
        {"stop", tr("停止"), QKeySequence(Qt::SHIFT | Qt::Key_F5), &EditorWindow::stopProgram,
         QStyle::SP_MediaStop},
        {"pause", tr("一時停止"), QKeySequence(Qt::Key_F6), &EditorWindow::pauseProgram,
         QStyle::SP_MediaPause},
        {"step", tr("ステップ"), QKeySequence(Qt::Key_F10), &EditorWindow::stepProgram,
         QStyle::SP_MediaSkipForward},
        {"continue", tr("続行"), QKeySequence(Qt::Key_F8), &EditorWindow::continueProgram,
         QStyle::SP_MediaSeekForward},
    };
    QToolBar *tools = addToolBar(tr("実行"));
    tools->setObjectName(QStringLiteral("tools"));
    tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QMenu *runMenu = new QMenu(tr("実行(&R)"), this);
    for (const Command &c : commands) {
        auto *a = new QAction(style()->standardIcon(c.icon), c.text, this);
        a->setObjectName(QString::fromLatin1(c.name));
        a->setShortcut(c.key);
        connect(a, &QAction::triggered, this, c.slot);
        tools->addAction(a);
        runMenu->addAction(a);
    }

    QMenu *fileMenu = menuBar()->addMenu(tr("ファイル(&F)"));
    fileMenu->addAction(tr("開く..."), QKeySequence::Open, this, [this] {
        // Cancelling the save question abandons the open; the dialog starts in the current file's
        // folder.
        if (!maybeSave())
            return;
        const QString path = QFileDialog::getOpenFileName(this, tr("開く"), QFileInfo(m_path).path(),
                                                          tr("Kanvoファイル (*.zem);;すべてのファイル (*)"));
        if (!path.isEmpty())
            openFile(path);
    });
    fileMenu->addAction(tr("保存"), QKeySequence::Save, this, [this] {
        QString path = m_path;
        // An untitled text asks for a path, and cancelling that dialog gives an empty path, so
        // nothing is saved.
        if (path.isEmpty())
            path = QFileDialog::getSaveFileName(this, tr("保存"), QString(), tr("Kanvoファイル (*.zem)"));
        if (!path.isEmpty())
            saveFile(path);
    });
    fileMenu->addAction(tr("名前を付けて保存..."), QKeySequence::SaveAs, this, [this] {
        const QString path =
            QFileDialog::getSaveFileName(this, tr("名前を付けて保存"), m_path, tr("Kanvoファイル (*.zem)"));
        if (!path.isEmpty())
            saveFile(path);
    });
    fileMenu->addSeparator();
    fileMenu->addAction(tr("終了"), QKeySequence::Quit, this, &QWidget::close);
    menuBar()->addMenu(runMenu);

    statusBar()->addWidget(m_state, 1);
    connect(m_editor->document(), &QTextDocument::modificationChanged, this, &EditorWindow::updateTitle);
    connect(m_editor, &CodeEditor::breakpointsChanged, this, &EditorWindow::sendStopLines);
    updateActions();
    updateTitle();
}

EditorWindow::~EditorWindow() = default;

QAction *EditorWindow::action(const QString &name) const
{
    return findChild<QAction *>(name);
}

bool EditorWindow::openFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        QMessageBox::warning(this, tr("開く"), tr("「%1」を開けません。\n%2").arg(path, f.errorString()));
        return false;
    }
    const QByteArray bytes = f.readAll();
    // A single CRLF marks the file as CRLF; the editor works with plain newlines, and saveFile
    // converts them back.
    m_crlf = bytes.contains("\r\n");
    QString text = kanvo::ProgramTextFromBytes(bytes, &m_utf8);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_editor->setPlainText(text);
    // Loading counts as unmodified, and the title is refreshed to match.
    m_editor->document()->setModified(false);
    m_path = QFileInfo(path).absoluteFilePath();
    m_errors->clear();
    updateTitle();
    return true;
}

bool EditorWindow::saveFile(const QString &path)
{
    QString text = m_editor->toPlainText();
    if (m_crlf)
        text.replace(u'\n', QStringLiteral("\r\n"));
    bool ok = true;
    QByteArray bytes = kanvo::ProgramTextToBytes(text, m_utf8, &ok);
    // When the text cannot be written in Shift-JIS, it is saved as UTF-8, and m_utf8 stays true
    // for later saves.
    if (!ok) {
        QMessageBox::warning(this, tr("保存"),
                             tr("Shift-JIS で書けない文字があります。UTF-8 で保存します。"));
        m_utf8 = true;
        bytes = text.toUtf8();
    }
    QSaveFile out(path);
    // QSaveFile replaces the target only on commit; a failed open, a short write or a failed
    // commit leaves the old file and reports an error.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        QMessageBox::warning(this, tr("保存"),
                             tr("「%1」に保存できません。\n%2").arg(path, out.errorString()));
        return false;
    }
    m_path = QFileInfo(path).absoluteFilePath();
    m_editor->document()->setModified(false);
    updateTitle();
    return true;
}

bool EditorWindow::maybeSave()
{
    if (!m_editor->document()->isModified())
        return true;
    const auto answer = QMessageBox::question(this, tr("保存"), tr("変更を保存しますか？"),
                                              QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    if (answer == QMessageBox::Cancel)
        return false;
    // With no path yet, answering Save returns false, so the open or close that asked does not go
    // ahead.
    if (answer == QMessageBox::Save)
        return !m_path.isEmpty() && saveFile(m_path);
    return true;
}

void EditorWindow::closeEvent(QCloseEvent *event)
{
    if (!maybeSave()) {
        event->ignore();
        return;
    }
    // A running program is stopped before the window closes.
    if (m_running)
        m_zem->DoStop();
    event->accept();
}

void EditorWindow::updateTitle()
{
    const QString name = m_path.isEmpty() ? tr("無題") : QFileInfo(m_path).fileName();
    setWindowTitle(name + (m_editor->document()->isModified() ? QStringLiteral(" *") : QString()) +
                   QStringLiteral(" — zemedit"));
}

void EditorWindow::updateActions()
{
    // This window treats interpreter status 2 as paused.
    const bool paused = m_running && m_zem->GetStatus() == 2;
    action(QStringLiteral("run"))->setEnabled(!m_running);
    action(QStringLiteral("stop"))->setEnabled(m_running);
    action(QStringLiteral("pause"))->setEnabled(m_running && !paused);
    action(QStringLiteral("continue"))->setEnabled(paused);
    // Step is enabled when nothing runs, where it starts a run, or when the run is paused.
    action(QStringLiteral("step"))->setEnabled(!m_running || paused);
    // The text is read-only during a run, so breakpoint and error lines keep matching what is
    // running.
    m_editor->setReadOnly(m_running);
    m_state->setText(!m_running ? tr("停止中")
                     : paused   ? tr("一時停止中 %1行目").arg(m_editor->pausedLine())
                                : tr("実行中"));
}

void EditorWindow::sendStopLines()
{
    // One flag goes out per editor line, at least one. Breakpoints past the end are dropped: for 3
    // lines with breakpoints {2, 5}, the flags are false, true, false.
    std::vector<bool> lines(size_t(std::max(1, m_editor->blockCount())), false);
    for (const int line : m_editor->breakpoints())
        if (line >= 1 && size_t(line) <= lines.size())
            lines[size_t(line - 1)] = true;
    m_zem->SetStopLine(lines);
}

void EditorWindow::runProgram()
{
    if (m_running)
        return;
    m_errors->clear();
    m_variables->setRowCount(0);
    m_running = true;
    // State, callbacks and breakpoint flags are set up before Run. The text is sent with CRLF line
    // ends, the reverse of what openFile does.
    m_editor->setPausedLine(0);
    updateActions();
    m_zem->SetObj(this);
    m_zem->SetDebugObj(this);
    m_zem->GetSetInfo(QStringLiteral("高度エラーメッセージ"), true);
    sendStopLines();
    m_zem->Run(m_editor->toPlainText().replace(u'\n', QStringLiteral("\r\n")), kanvo::Zem::GuardNumber(),
               m_path, false);
    // Once Run returns, the pause mark is cleared and the variable table shows the final values.
    m_running = false;
    m_editor->setPausedLine(0);
    refreshVariables();
    updateActions();
    emit runFinished();
}

void EditorWindow::stopProgram()
{
    if (m_running)
        m_zem->DoStop();
}

void EditorWindow::pauseProgram()
{
    if (m_running && m_zem->GetStatus() != 2)
        m_zem->DoPause();
}

void EditorWindow::continueProgram()
{
    // Continuing calls DoPause again while paused; the mark is cleared first, and the next pause
    // notification sets it again.
    if (m_running && m_zem->GetStatus() == 2) {
        m_editor->setPausedLine(0);
        m_zem->DoPause();
        updateActions();
    }
}

void EditorWindow::stepProgram()
{
    // The step request is made before a run starts, so when stepProgram starts a run, it begins
    // with that request already set.
    m_zem->StepNext();
    if (!m_running) {
        runProgram();
        return;
    }
    m_editor->setPausedLine(0);
    updateActions();
}

void EditorWindow::refreshVariables()
{
    // Each CRLF-separated line is a row of tab-separated cells; value() fills missing cells with
    // empty text.
    const QStringList lines = m_zem->GetForEditor(3).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    m_variables->setRowCount(int(lines.size()));
    for (int row = 0; row < lines.size(); ++row) {
        const QStringList cells = lines[row].split(u'\t');
        for (int column = 0; column < 3; ++column)
            m_variables->setItem(row, column, new QTableWidgetItem(cells.value(column)));
    }
    m_variables->resizeColumnToContents(0);
}

void EditorWindow::addError(const QString &message, int line)
{
    QString shown = message;
    // Line breaks in the message become spaces, so each error stays on one list line.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    auto *item = new QListWidgetItem(tr("%1行目: %2").arg(line).arg(shown), m_errors);
    item->setData(LineRole, line);
    item->setIcon(style()->standardIcon(QStyle::SP_MessageBoxWarning));
    m_errors->scrollToItem(item);
}

void EditorWindow::jumpToError(QListWidgetItem *item)
{
    if (item)
        m_editor->goToLine(item->data(LineRole).toInt());
}

void EditorWindow::ItemRequested(QString &Koumoku, QString &Result)
{
    // Errors are listed, not asked about: the program goes on.
    if (Koumoku == u"エラー")
        Result = QStringLiteral("1");
    else if (Koumoku == u"ファイル名")
        Result = m_path;
}

void EditorWindow::ItemAssigned(QString &Koumoku, QString &SetNormal, double &, QString &, bool &NotFound)
{
    // Only the status text is handled here; any other item is flagged as not found.
    if (Koumoku == u"状態表示")
        m_state->setText(SetNormal);
    else
        NotFound = true;
}

void EditorWindow::Notified(QString &Koumoku, QString &Prg, bool &NotFound)
{
    if (Koumoku == u"エラー") {
        addError(Prg, m_zem->GetErrLine());
    } else if (Koumoku == u"報告") {
        auto *item = new QListWidgetItem(tr("報告: %1").arg(Prg), m_errors);
        // A report carries the current error line too, so clicking it also jumps to that line.
        item->setData(LineRole, int(m_zem->GetErrLine()));
    } else if (Koumoku == u"中断") {
        const int line = m_zem->GetErrLine();
        // A pause marks and shows its line, refreshes the variables and enables Continue and Step
        // through updateActions.
        m_editor->setPausedLine(line);
        refreshVariables();
        updateActions();
        emit paused(line);
    } else {
        NotFound = true;
    }
}

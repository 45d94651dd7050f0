#pragma once
// The Kanvo run time as a library: an editor (or any Qt program) creates one
// Zem object, runs program texts with it, stops, pauses and steps them,
// evaluates values, reads errors and variables, and receives what a program
// sends to its caller (呼び出し元) through a ZemEvents object.
//
// Everything happens on the thread of the QApplication, which the host must
// create first. One process runs one program at a time: all Zem objects share
// the run time's state.
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

class QObject;
class QWidget;

#if defined(ZEM_BUILDING_LIBRARY)
#define ZEM_API __attribute__((visibility("default")))
#else
#define ZEM_API
#endif

namespace kanvo {

// The three events, raised synchronously on the thread that runs the
// program. Parameters are references: the host writes its answers into them.
class ZEM_API ZemEvents {
public:
    virtual ~ZemEvents();
    // The program reads the property Koumoku of 呼び出し元 (Result is the
    // value; "True" counts as empty); also "エラー" after an error the host
    // was told about in editor mode: Result "2" stops the program (Cancel),
    // anything else goes on (OK).
    virtual void ItemRequested(QString &Koumoku, QString &Result);
    // The program assigns the property Koumoku of 呼び出し元; NotFound = true
    // reports it as an unknown property.
    virtual void ItemAssigned(QString &Koumoku, QString &SetNormal, double &SetNum, QString &SetPlain,
                              bool &NotFound);
    // A command addressed to 呼び出し元 (Koumoku = its verb, Prg = its value;
    // NotFound = true looks it up as an ordinary command), "報告" in editor
    // mode, "エラー" (error messages in editor mode with 高度エラーメッセージ,
    // and errors in error mode 報告), "中断" (a pause).
    virtual void Notified(QString &Koumoku, QString &Prg, bool &NotFound);
};

// Program files as the run time reads them: UTF-8 when the bytes are valid
// UTF-8 ([utf8] set), else the Japanese ANSI code page (CP932). Writing back
// in CP932 gives [ok] false when a character has no CP932 form.
ZEM_API QString ProgramTextFromBytes(const QByteArray &bytes, bool *utf8);
ZEM_API QByteArray ProgramTextToBytes(const QString &text, bool utf8, bool *ok);

class ZEM_API Zem {
public:
    explicit Zem(ZemEvents *events = nullptr);
    ~Zem();
    Zem(const Zem &) = delete;
    Zem &operator=(const Zem &) = delete;

    // Runs a program text; FileName is its file (empty when it has none).
    // bPreserve runs it inside the current state (variables, windows and
    // procedures stay). Flag is passed on (see GuardNumber).
    void Run(const QString &Program, int Flag, const QString &FileName, bool bPreserve);
    // Reads (".zem" in UTF-8 or CP932, or a scrambled ".zmx") and runs a file.
    void RunFile(const QString &FileName, int Flag, bool bPreserve);
    // Runs one line in the current state.
    void RunComnd(const QString &ZemComnd);
    // A value text evaluated in the current state.
    QString GetFunc(const QString &Text);
    void DoStop();
    // Pauses the program before its next line, or resumes it when paused.
    void DoPause();
    // 0 running, 1 idle, 2 paused, 3 stopped after Cancel on an error.
    short GetStatus() const;
    // The line of the last error (from 1), else the line being run + 1.
    short GetErrLine() const;
    QString GetErrWord() const;
    // The program's name of a window or control of the run: its alias, else
    // its type and number.
    QString GetObjName(QObject *ObhWnd) const;
    // 1: the global variables as "◆name CR LF value CR LF"; 3: one line per
    // variable, "name TAB value TAB scope" (手順内のみ, ファイル内のみ FILE,
    // 全体); anything else: empty.
    QString GetForEditor(short Flag) const;
    // The editor's own window (brought forward on a pause).
    void SetObj(QWidget *Ob);
    // An object given here marks the run as started by an editor.
    void SetDebugObj(QObject *Ob);
    // One flag per line (from line 1 at index 0): the program pauses before
    // a line whose flag is set, as DoPause would.
    void SetStopLine(const std::vector<bool> &Stoplines);
    // Reports Msg as the run time reports errors (number, icon 16/32/48/64,
    // Prg standing for "%1").
    QVariant ErrMessage(const QString &Msg, int ErrNum, int Icon, const QString &Prg);
    // Run-time information and host settings by item name (変数, 手順, エラー,
    // 色, 命令解析, 引数, 処理状況通知, バージョン, チェック, 高度エラーメッセージ …).
    QVariant GetSetInfo(const QString &Syurui, const QVariant &Naiyou = QVariant());

    // Pauses before the next line that runs, in any procedure (a step).
    void StepNext();
    // The number the run time's own start-up passes as Flag.
    static int GuardNumber();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace kanvo

// A host program of libzem: it uses the public header alone, as an editor
// would, and checks the methods, the events and every GetSetInfo item.
#include <kanvo/zem.h>

#include <QDir>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

using kanvo::Zem;

namespace {

// Records every event as one line, and answers as a test tells it to.
struct Recorder : kanvo::ZemEvents {
    // One line per event, in the order the run time raised them; tests clear it before each run
    // they inspect.
    QStringList events;
    QHash<QString, QString> answers; // ItemRequested: item -> result
    QStringList notFound;            // Notified/ItemAssigned kinds left to the run time
    // Called after NotFound is set, while the run waits inside the event, so a test can call back
    // into the Zem object mid-run; tests reset it to nullptr afterwards because their lambdas
    // capture locals by reference.
    std::function<void(const QString &)> onNotified;

    void ItemRequested(QString &Koumoku, QString &Result) override
    {
        // An item with no answer gives an empty QString, which the run time receives as the
        // result.
        Result = answers.value(Koumoku);
        events << QStringLiteral("requested %1 -> %2").arg(Koumoku, Result);
    }
    void ItemAssigned(QString &Koumoku, QString &SetNormal, double &SetNum, QString &SetPlain,
                      bool &NotFound) override
    {
        // SetNormal is the evaluated value and SetPlain the source text: 呼び出し元の状態は、「開始」 is
        // recorded as 開始 (0, 「開始」), SetNum being 0 for text.
        events
            << QStringLiteral("assigned %1 = %2 (%3, %4)").arg(Koumoku, SetNormal).arg(SetNum).arg(SetPlain);
        NotFound = notFound.contains(Koumoku);
    }
    void Notified(QString &Koumoku, QString &Prg, bool &NotFound) override
    {
        // Only Prg's first CR LF line is kept, so a multi-line message or program is recorded by
        // its first line alone.
        events << QStringLiteral("notified %1: %2").arg(Koumoku, Prg.section(QStringLiteral("\r\n"), 0, 0));
        NotFound = notFound.contains(Koumoku);
        if (onNotified)
            onNotified(Koumoku);
    }
};

} // namespace

// All slots share one Zem object and run in declaration order, so settings a slot leaves behind
// (debug object, error mode, variables, stop lines) reach the next; slots reset what they change.
class TestHost : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void eventsInOrder();
    void notFoundFallsThrough();
    void methods();
    void editorErrorCancel();
    void errorLines();
    void variablesForEditor();
    void stopLineAndPause();
    void stopLinesInLoopsAndParts();
    void setInfo_data();
    void setInfo();
    void setInfoSettings();
    void progressNotification();

private:
    QTemporaryDir m_home;
    Recorder m_events;
    // Declared after m_events, so it is destroyed before the recorder it holds a pointer to.
    std::unique_ptr<Zem> m_zem;
};

void TestHost::initTestCase()
{
    qputenv("HOME", m_home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (m_home.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (m_home.path() + QStringLiteral("/data")).toUtf8());
    QDir::setCurrent(m_home.path());
    // Made after the environment and current folder are set, so even its construction sees the
    // temporary home.
    m_zem = std::make_unique<Zem>(&m_events);
}

void TestHost::eventsInOrder()
{
    m_events.events.clear();
    m_events.answers = {{QStringLiteral("名前"), QStringLiteral("花子")},
                        {QStringLiteral("空"), QStringLiteral("True")}};
    // A debug object is set, which the test relies on for 報告 to reach the host as an event.
    m_zem->SetDebugObj(this);
    m_zem->Run(QStringLiteral("呼び出し元の状態は、「開始」\r\n"
                              "Ａは、呼び出し元の名前\r\n"
                              "Ｂは、呼び出し元の空＆「.」\r\n"
                              "呼び出し元の保存\r\n"
                              "「途中」、Ａを報告\r\n"
                              "エラーは、報告\r\n"
                              "ないない命令する\r\n"),
               Zem::GuardNumber(), QString(), false);
    const QStringList expected{
        QStringLiteral("assigned 状態 = 開始 (0, 「開始」)"),
        QStringLiteral("requested 名前 -> 花子"),
        QStringLiteral("requested 空 -> True"),
        QStringLiteral("notified 保存: "),
        QStringLiteral("notified 報告: 途中,花子"),
        QStringLiteral("notified エラー: 「ないない命令する」という命令は見つかりません。"),
    };
    // The first five events must match exactly; the sixth only has to start with the error prefix,
    // since its full message text is not pinned here.
    QCOMPARE(m_events.events.mid(0, 5), expected.mid(0, 5));
    QCOMPARE(m_events.events.size(), 6);
    QVERIFY2(m_events.events[5].startsWith(QStringLiteral("notified エラー: ")),
             qPrintable(m_events.events[5]));
    QCOMPARE(m_zem->GetFunc(QStringLiteral("Ａ")), QStringLiteral("花子"));
    QCOMPARE(m_zem->GetFunc(QStringLiteral("Ｂ")), QStringLiteral("."));
    // Status 1 after a program has run to its end; the other slots show 0 after DoStop, 2 while
    // paused and 3 after a cancel.
    QCOMPARE(m_zem->GetStatus(), short(1));
}

void TestHost::notFoundFallsThrough()
{
    // A command the host leaves is looked up as an ordinary one (here: none,
    // so the run time reports it); an unknown property is reported.
    m_events.events.clear();
    // The host turns both items away: まぼろし is then looked up as a command and fails, and the 色
    // assignment is reported as an unknown property, giving the two error events.
    m_events.notFound = {QStringLiteral("まぼろし"), QStringLiteral("色")};
    m_zem->SetDebugObj(nullptr);
    // With no debug object, the final 「x」を報告 raises no event, so exactly four are recorded.
    m_zem->Run(QStringLiteral(
                   "エラーは、報告\r\n呼び出し元のまぼろし\r\n呼び出し元の色は、「赤」\r\n「x」を報告\r\n"),
               Zem::GuardNumber(), QString(), false);
    m_events.notFound.clear();
    QCOMPARE(m_events.events.size(), 4);
    QCOMPARE(m_events.events[0], QStringLiteral("notified まぼろし: "));
    QVERIFY(m_events.events[1].startsWith(QStringLiteral("notified エラー: ")));
    QCOMPARE(m_events.events[2], QStringLiteral("assigned 色 = 赤 (0, 「赤」)"));
    QVERIFY(m_events.events[3].startsWith(QStringLiteral("notified エラー: ")));
    // 報告 outside editor mode tells the host nothing.
}

void TestHost::methods()
{
    // Ｘ is left at 5 after the run, and the RunComnd lines below run against that state.
    m_zem->Run(QStringLiteral("Ｘは、５\r\n"), Zem::GuardNumber(), QString(), false);
    m_zem->DoStop();
    QCOMPARE(m_zem->GetStatus(), short(0));
    QCOMPARE(m_zem->GetFunc(QStringLiteral("「a」＆「b」")), QStringLiteral("ab"));
    m_zem->RunComnd(QStringLiteral("もし Ｘが ５なら、Ｙは、「五」"));
    QCOMPARE(m_zem->GetFunc(QStringLiteral("Ｙ")), QStringLiteral("五"));
    // Two statements joined by 。 on one line: Ｚ becomes 1, then 1 + 2 = 3.
    m_zem->RunComnd(QStringLiteral("Ｚは、１。Ｚに２を足す"));
    QCOMPARE(m_zem->GetFunc(QStringLiteral("Ｚ")), QStringLiteral("3"));
    // Pausing twice is running again.
    m_zem->DoPause();
    QCOMPARE(m_zem->GetStatus(), short(2));
    m_zem->DoPause();
    QCOMPARE(m_zem->GetStatus(), short(0));
    // A scrambled program file is refused with its name when it is junk.
    QFile junk(m_home.filePath(QStringLiteral("junk.zmx")));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("\x01\x02 junk");
    junk.close();
    m_events.events.clear();
    m_zem->SetDebugObj(this);
    // The setting is given once as a bool and reset with the text False; both forms are accepted.
    m_zem->GetSetInfo(QStringLiteral("高度エラーメッセージ"), true);
    m_zem->RunFile(junk.fileName(), Zem::GuardNumber(), false);
    m_zem->GetSetInfo(QStringLiteral("高度エラーメッセージ"), QStringLiteral("False"));
    QVERIFY(!m_events.events.isEmpty());
    // The first event reports the refused file, its message naming junk.zmx.
    QVERIFY2(m_events.events[0].contains(QStringLiteral("junk.zmx")), qPrintable(m_events.events[0]));
}

void TestHost::editorErrorCancel()
{
    // With advanced error messages an editor hears the error and answers
    // for the user: Cancel (2) stops the program, status 3.
    m_events.events.clear();
    // The answer 2 to the エラー request stands for Cancel.
    m_events.answers = {{QStringLiteral("エラー"), QStringLiteral("2")}};
    m_zem->SetDebugObj(this);
    m_zem->GetSetInfo(QStringLiteral("高度エラーメッセージ"), QStringLiteral("True"));
    m_zem->Run(QStringLiteral("まぼろしする\r\nＷは、1\r\n"), Zem::GuardNumber(), QString(), false);
    m_zem->GetSetInfo(QStringLiteral("高度エラーメッセージ"), QStringLiteral("False"));
    m_events.answers.clear();
    QCOMPARE(m_events.events.size(), 2);
    QVERIFY(m_events.events[0].startsWith(QStringLiteral("notified エラー: ")));
    // The error is first notified, then requested; after the Cancel answer the second line never
    // runs.
    QCOMPARE(m_events.events[1], QStringLiteral("requested エラー -> 2"));
    QCOMPARE(m_zem->GetStatus(), short(3));
    // Ｗ was never assigned, and an unknown name evaluates to itself, so the result is Ｗ.
    QCOMPARE(m_zem->GetFunc(QStringLiteral("Ｗ")), QStringLiteral("Ｗ"));
}

void TestHost::errorLines()
{
    m_zem->Run(QString(), Zem::GuardNumber(), QString(), false);
    QCOMPARE(m_zem->GetErrLine(), short(1)); // before any error: the line being run + 1
    QString program = QStringLiteral("エラーは、無視\r\n");
    for (int i = 2; i < 12; ++i)
        program += QStringLiteral("Ａは、%1\r\n").arg(i);
    program += QStringLiteral("まぼろしする\r\nＢは、１\r\n");
    m_zem->Run(program, Zem::GuardNumber(), QString(), false);
    // With errors ignored the run goes on, yet GetErrLine still gives 12, the line of the error.
    QCOMPARE(m_zem->GetErrLine(), short(12));
    QCOMPARE(m_zem->GetErrWord(), QString());
    // ErrMessage reports in the run time's form, where the host hears it.
    m_events.events.clear();
    m_zem->RunComnd(QStringLiteral("エラーは、報告"));
    // %1 in the message is filled with the last argument, so the host hears 「それ」はだめです; 777 and 48
    // are passed as given.
    m_zem->ErrMessage(QStringLiteral("「%1」はだめです"), 777, 48, QStringLiteral("それ"));
    // Exactly one event, because RunComnd switched the error mode to 報告 just before.
    QCOMPARE(m_events.events.size(), 1);
    QVERIFY2(m_events.events[0].contains(QStringLiteral("「それ」はだめです")),
             qPrintable(m_events.events[0]));
}

void TestHost::variablesForEditor()
{
    // While a procedure runs, its parameters are listed as its own.
    QString listed;
    // Fires inside 調べる, while its parameter Ｘ holds p and the global 全体値 holds g.
    m_events.onNotified = [&](const QString &kind) {
        if (kind == u"見る")
            listed = m_zem->GetForEditor(3);
    };
    m_zem->Run(QStringLiteral("全体値は、「g」\r\n"
                              "「p」を調べる\r\n"
                              "手順は　調べる（［Ｘ］を）\r\n"
                              "  Ｌは、「行1」\r\n"
                              "  呼び出し元の見る\r\n"
                              "終わり\r\n"),
               Zem::GuardNumber(), QString(), false);
    m_events.onNotified = nullptr;
    // GetForEditor(3) gives one CR LF line per variable, name, value and scope split by tabs, with
    // the procedure's own entries before the globals.
    const QStringList lines = listed.split(QStringLiteral("\r\n"));
    QVERIFY2(lines.contains(QStringLiteral("Ｘ\tp\t手順内のみ")), qPrintable(listed));
    QVERIFY2(lines.contains(QStringLiteral("全体値\tg\t全体")), qPrintable(listed));
    QVERIFY(listed.endsWith(QStringLiteral("\r\n")));
    QVERIFY(listed.indexOf(QStringLiteral("手順内のみ")) < listed.indexOf(QStringLiteral("全体")));
    const QString globals = m_zem->GetForEditor(1);
    // GetForEditor(1) lists globals as ◆name on one line and the value on the next.
    QVERIFY2(globals.contains(QStringLiteral("◆全体値\r\ng\r\n")), qPrintable(globals));
    // Kind 2 gives an empty text for this program once it has ended.
    QCOMPARE(m_zem->GetForEditor(2), QString());
}

void TestHost::stopLineAndPause()
{
    // The program pauses before line 3, where Ａ is already 1 and Ｂ not yet set;
    // the host resumes it from its pause event.
    QString atPause;
    int pausedLine = 0;
    m_events.onNotified = [&](const QString &kind) {
        if (kind != u"中断")
            return;
        // During the pause GetErrLine gives the line about to run, 3 here.
        pausedLine = m_zem->GetErrLine();
        atPause = m_zem->GetForEditor(3);
        // Status 2 while paused; DoPause toggles it back to running, which resumes the program
        // once the event returns.
        QCOMPARE(m_zem->GetStatus(), short(2));
        m_zem->DoPause();
    };
    m_zem->SetStopLine({false, false, true});
    m_zem->Run(QStringLiteral("Ａは、1\r\nＣは、3\r\nＢは、2\r\n"), Zem::GuardNumber(), QString(), false);
    // An empty list clears the stop lines, so later slots run without pausing.
    m_zem->SetStopLine({});
    m_events.onNotified = nullptr;
    QCOMPARE(pausedLine, 3);
    QVERIFY2(atPause.contains(QStringLiteral("Ａ\t1\t全体")), qPrintable(atPause));
    QVERIFY2(!atPause.contains(QStringLiteral("Ｂ\t")), qPrintable(atPause));
    QCOMPARE(m_zem->GetFunc(QStringLiteral("Ｂ")), QStringLiteral("2"));
    QCOMPARE(m_zem->GetStatus(), short(1));
}

void TestHost::stopLinesInLoopsAndParts()
{
    // A line inside a loop stops at each turn; a line of several statements
    // (。) stops once, before its first.
    QStringList seen;
    m_events.onNotified = [&](const QString &kind) {
        if (kind != u"中断")
            return;
        seen << QStringLiteral("%1:%2").arg(m_zem->GetErrLine()).arg(m_zem->GetFunc(QStringLiteral("Ｉ")));
        m_zem->DoPause();
    };
    m_zem->SetStopLine({false, false, true, false, true});
    m_zem->Run(
        QStringLiteral("Ｉは、0\r\n3回繰り返す\r\n  Ｉは、Ｉ＋1\r\n繰り返し終わり\r\nＩは、10。Ｉは、20\r\n"),
        Zem::GuardNumber(), QString(), false);
    m_zem->SetStopLine({});
    m_events.onNotified = nullptr;
    QCOMPARE(seen, QStringList({QStringLiteral("3:0"), QStringLiteral("3:1"), QStringLiteral("3:2"),
                                QStringLiteral("5:3")}));
    QCOMPARE(m_zem->GetFunc(QStringLiteral("Ｉ")), QStringLiteral("20"));
}

void TestHost::setInfo_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("expected");
    // QChar(1) is the separator the run time puts between the parts of a multi-part result.
    const QString one(QChar(1));
    QTest::newRow("変数") << "変数"
                          << "「a」＆「b」"
                          << "ab";
    // The colour name 赤 gives 255, and 色変換 turns 255 into the text &hFF0000.
    QTest::newRow("色") << "色"
                        << "赤"
                        << "255";
    QTest::newRow("色変換") << "色変換"
                            << "255"
                            << "&hFF0000";
    // Splits at の outside quotes, so the の inside 「xのy」 stays whole; parts are joined by tabs.
    QTest::newRow("分割") << "分割"
                          << "Ａの「xのy」の幅"
                          << "Ａ\t「xのy」\t幅";
    QTest::newRow("カンマ") << "カンマ"
                            << "「a」、１＋２" << QStringLiteral("a") + one + QStringLiteral("3");
    QTest::newRow("配列") << "配列"
                          << "a,b,c"
                          << QStringLiteral("a") + one + QStringLiteral("b") + one + QStringLiteral("c");
    // The content is a statement, a tab, then comma-separated particles; the result holds the word
    // before each particle, 「１０」 and 「２０」.
    QTest::newRow("引数２") << "引数２"
                            << "１０から２０まで\tから,まで"
                            << QStringLiteral("１０") + one + QStringLiteral("２０");
    QTest::newRow("チェック") << "チェック"
                              << "何でも"
                              << "true";
    QTest::newRow("処理状況 off") << "処理状況"
                                  << ""
                                  << "0";
    // An item the run time does not know gives an empty result.
    QTest::newRow("unknown") << "ないもの"
                             << "x"
                             << "";
}

void TestHost::setInfo()
{
    QFETCH(QString, item);
    QFETCH(QString, content);
    QFETCH(QString, expected);
    // An empty run first, so each row starts from a program that has just ended.
    m_zem->Run(QString(), Zem::GuardNumber(), QString(), false);
    QCOMPARE(m_zem->GetSetInfo(item, content).toString(), expected);
}

void TestHost::setInfoSettings()
{
    // The statement being run, seen from a host event.
    QStringList seen;
    m_events.onNotified = [&](const QString &kind) {
        if (kind != u"見る")
            return;
        seen << m_zem->GetSetInfo(QStringLiteral("命令解析")).toString()
             << m_zem->GetSetInfo(QStringLiteral("動詞")).toString()
             << m_zem->GetSetInfo(QStringLiteral("引数"), QStringLiteral("を\tに")).toString();
    };
    m_zem->Run(QStringLiteral("「本」を「箱」に呼び出し元の見る\r\n"), Zem::GuardNumber(), QString(), false);
    m_events.onNotified = nullptr;
    QCOMPARE(seen.size(), 3);
    // 命令解析 ends with a tab and then the same text 動詞 gives for the statement being run.
    QVERIFY2(seen[0].endsWith(u'\t' + seen[1]), qPrintable(seen.join(u'|')));

    // A program given as text is registered without running; 手順 calls it.
    m_zem->GetSetInfo(QStringLiteral("プログラム"),
                      QStringLiteral("Ｑは、1\r\n手順は　増やす\r\n  Ｑは、9\r\n終わり\r\n"));
    // The registered program has not run, so Ｑ is still unset and evaluates to its own name.
    QCOMPARE(m_zem->GetFunc(QStringLiteral("Ｑ")), QStringLiteral("Ｑ"));
    m_zem->GetSetInfo(QStringLiteral("手順"), QStringLiteral("増やす"));
    // 手順 runs the procedure 増やす from the registered program, setting Ｑ to 9.
    QCOMPARE(m_zem->GetFunc(QStringLiteral("Ｑ")), QStringLiteral("9"));

    m_zem->GetSetInfo(QStringLiteral("コマンドライン"), QStringLiteral("-a b"));
    QCOMPARE(m_zem->GetFunc(QStringLiteral("コマンドライン")), QStringLiteral("-a b"));
    m_zem->GetSetInfo(QStringLiteral("起動中"), QStringLiteral("True"));
    // The text True is stored as 1.
    QCOMPARE(m_zem->GetFunc(QStringLiteral("起動中")), QStringLiteral("1"));
    m_zem->GetSetInfo(QStringLiteral("状態"), QStringLiteral("True"));
    m_zem->RunComnd(QStringLiteral("Ｒは、１"));
    m_zem->GetSetInfo(QStringLiteral("状態"), QStringLiteral("False"));
    QVERIFY(m_zem->GetSetInfo(QStringLiteral("バージョン")).toString().startsWith(QStringLiteral("1.82.")));

    // ファイル名: set while empty, read afterwards.
    m_zem->Run(QString(), Zem::GuardNumber(), QString(), false);
    // The first set, while the file name is empty, returns no value; the second returns
    // /tmp/a.zem, the name the first set left.
    QCOMPARE(m_zem->GetSetInfo(QStringLiteral("ファイル名"), QStringLiteral("/tmp/a.zem")), QVariant());
    QCOMPARE(m_zem->GetSetInfo(QStringLiteral("ファイル名"), QStringLiteral("/tmp/b.zem")).toString(),
             QStringLiteral("/tmp/a.zem"));

    // エラー: number 699, "{ch}" a line break, told to the host in mode 報告.
    m_events.events.clear();
    m_zem->RunComnd(QStringLiteral("エラーは、報告"));
    m_zem->GetSetInfo(QStringLiteral("エラー"), QStringLiteral("上{ch}下"));
    QCOMPARE(m_events.events.size(), 1);
    // {ch} becomes a line break, so the recorder, which keeps only the first line of Prg, shows 上
    // alone.
    QCOMPARE(m_events.events[0], QStringLiteral("notified エラー: 上"));

    // オブジェクト and オブジェクトの設定 reach the program's windows.
    m_zem->Run(QStringLiteral("ウィンドウ１を作る\r\nウィンドウ１の名前は、「窓」\r\n"), Zem::GuardNumber(),
               QString(), false);
    // オブジェクトの設定 evaluates a property of the program's window, here the name 窓 just set.
    QCOMPARE(m_zem->GetSetInfo(QStringLiteral("オブジェクトの設定"), QStringLiteral("ウィンドウ１の名前"))
                 .toString(),
             QStringLiteral("窓"));
    QObject *window =
        m_zem->GetSetInfo(QStringLiteral("オブジェクト"), QStringLiteral("ウィンドウ１")).value<QObject *>();
    QVERIFY(window);
    // GetObjName maps the QObject returned by オブジェクト back to the name the program gave it.
    QCOMPARE(m_zem->GetObjName(window), QStringLiteral("ウィンドウ１"));
}

void TestHost::progressNotification()
{
    m_zem->Run(QStringLiteral("処理状況は、進む\r\n手順は　進む\r\n  呼び出し元の進んだ\r\n終わり\r\n"),
               Zem::GuardNumber(), QString(), false);
    // 処理状況 reads 1 once the program has set it to the procedure 進む.
    QCOMPARE(m_zem->GetSetInfo(QStringLiteral("処理状況")).toInt(), 1);
    m_events.events.clear();
    for (const char *pair : {"50,100", "51,100", "51,100", "1,0"})
        m_zem->GetSetInfo(QStringLiteral("処理状況通知"), QString::fromLatin1(pair));
    // Of the four pairs sent, only two reach the host, each as a 進んだ command with an empty first
    // line.
    QCOMPARE(m_events.events,
             QStringList({QStringLiteral("notified 進んだ: "), QStringLiteral("notified 進んだ: ")}));
}

// Makes the application object and runs the private slots in the order they are declared, which
// the shared Zem object depends on.
QTEST_MAIN(TestHost)
#include "tst_host.moc"

// Calls into a test library built in the tree (tests/outside/testlib.cpp):
// each argument kind, structures, the messages of bad calls, and the safety
// check that must refuse before anything is loaded.
#include "objectsession.h"

#include "core/errors.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <dlfcn.h>

using namespace zem;

namespace {
// Both paths are fixed at build time through the ZEM_TESTLIB and ZEM_PLUGIN_DIR macros, so the
// tests find the library and the plug-in built in the tree.
const QString kLib = QStringLiteral(ZEM_TESTLIB);
const QString kPlugins = QStringLiteral(ZEM_PLUGIN_DIR);

// Asks whether a shared object is already mapped into this process without mapping it: with
// RTLD_NOLOAD, dlopen returns a handle only for an object that is already loaded.
bool loaded(const QString &path)
{
    // A handle from RTLD_NOLOAD still raises the object's reference count, so it is closed again
    // at once to keep the count where it was.
    void *h = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_NOLOAD);
    if (h)
        dlclose(h);
    return h != nullptr;
}
} // namespace

// Qt's test runner calls the private slots below in the order they are declared, so
// deniedLoadsNothing runs before any test that loads the test library, and
// deniedPluginLoadsNothing runs before componentMadeOnce, which expects the plug-in's flag to be
// set; m_ui, m_home, m_host, run, value and reported come from ObjectSession.
class TestOutside : public QObject, public ObjectSession {
    Q_OBJECT
private slots:
    // initTestCase runs once before all tests; init and cleanup run around each test and each data
    // row, so reports never carry over from one row to the next.
    void initTestCase() { startSession(); }
    void init() { m_ui.reports.clear(); }
    void cleanup() { endTest(); }
    void deniedLoadsNothing();
    void deniedPluginLoadsNothing();
    void componentMadeOnce();
    void failingComponentReportsOnce_data();
    void failingComponentReportsOnce();
    void controlPluginNotInFrame();
    void arguments_data();
    void arguments();
    void structureRoundTrip();
    void nestedStructure();
    void badCalls_data();
    void badCalls();
    void windowsLibraryMapped();

private:
    void writeProtection(const QString &key);
    // Runs [text] as a program file in a folder whose "plugins" is the one
    // the sample plug-in is built into.
    void runBesidePlugins(const QString &text)
    {
        const QString folder = m_home.path() + QStringLiteral("/prog");
        QDir().mkpath(folder);
        // QFile::link makes a symbolic link and fails if one is already there, so later calls keep
        // the first link.
        QFile::link(kPlugins, folder + QStringLiteral("/plugins"));
        // The program is given to the host with CR LF line ends, as run below does.
        m_host->run(QString(text).replace(u'\n', QStringLiteral("\r\n")), 0,
                    folder + QStringLiteral("/p.zem"), false);
    }
    // Programs are written here with "\n" between lines.
    void run(const QString &text)
    {
        ObjectSession::run(QString(text).replace(u'\n', QStringLiteral("\r\n")));
    }
    // Builds the quoted 「library path の function」 form that the programs use to name an outside
    // function; a type list such as "(int*)" or ":void" can be appended to the function name.
    QString lib(const QString &function) { return QStringLiteral("「") + kLib + u'の' + function + u'」'; }
};

// Writes the protection file that the interpreter reads from the home folder; an empty key
// truncates it to nothing, so the file stays but holds no key.
void TestOutside::writeProtection(const QString &key)
{
    QDir().mkpath(m_home.path() + QStringLiteral("/Zemrun"));
    QFile f(m_home.path() + QStringLiteral("/Zemrun/protection.ini"));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    if (!key.isEmpty())
        f.write("[Secure]\nKey=" + key.toUtf8() + "\n");
}

// Runs first, while the library is not loaded in this process yet.
void TestOutside::deniedLoadsNothing()
{
    QVERIFY(QFile::exists(kLib));
    // A loaded library cannot be unloaded with certainty, so this check only holds because no
    // earlier test has called into the library.
    QVERIFY(!loaded(kLib));
    writeProtection(QStringLiteral("330")); // refuse outside code
    run(QStringLiteral("Ｘは、0\n") + lib(QStringLiteral("zt_store_five")) +
        QStringLiteral("で、Ｘを外部呼び出し\n"));
    // Report 99 must appear and Ｘ must keep its 0, so zt_store_five never ran.
    QVERIFY(reported(99));
    QCOMPARE(value(QStringLiteral("Ｘ")), QStringLiteral("0"));
    // Declaring an outside function is refused as well.
    m_ui.reports.clear();
    // A declaration is checked separately from a call, since it names the library without passing
    // any arguments.
    run(lib(QStringLiteral("zt_store_five")) + QStringLiteral("を五（*Ａ）として宣言\n"));
    QVERIFY(reported(99));
    QVERIFY(!loaded(kLib));
    writeProtection(QString());
}

// The plug-in's constructor sets the variable: it must never run.
void TestOutside::deniedPluginLoadsNothing()
{
    const QString plugin = kPlugins + QStringLiteral("/libzemsample.so");
    QVERIFY(QFile::exists(plugin));
    writeProtection(QStringLiteral("330"));
    runBesidePlugins(QStringLiteral("「ZemSample.Square」を「四角」として利用\nＡは、四角の大きさ\n"));
    // The key is cleared before the checks, because a failing QVERIFY returns at once and would
    // otherwise leave the refusal in force for every later test.
    writeProtection(QString());
    QVERIFY(reported(99));
    // The variable stays empty only if the plug-in's constructor never ran in this process;
    // componentMadeOnce later expects it to be "1".
    QVERIFY(qgetenv("ZEM_SAMPLE_PLUGIN_LOADED").isEmpty());
    QVERIFY(!loaded(plugin));
}

// Two references to the word make one object; the plug-in counts them.
void TestOutside::componentMadeOnce()
{
    // 大きさ is set to 12 and Ａ comes out as 21, so 面積（３） has to contribute 9; both words refer to
    // the same 四角 object.
    runBesidePlugins(QStringLiteral("「ZemSample.Square」を「四角」として利用\n"
                                    "四角の大きさは、12\nＡは、四角の大きさ＋四角の面積（３）\n"));
    QVERIFY2(m_ui.reports.isEmpty(), qPrintable(m_ui.reports.join(u'\n')));
    QCOMPARE(value(QStringLiteral("Ａ")), QStringLiteral("21"));
    QCOMPARE(qgetenv("ZEM_SAMPLE_PLUGIN_LOADED"), QByteArray("1"));
    void *h = dlopen(QFile::encodeName(kPlugins + QStringLiteral("/libzemsample.so")).constData(),
                     RTLD_NOW | RTLD_NOLOAD);
    QVERIFY(h);
    // zem_sample_creates is looked up in the plug-in itself; a count of 1 shows that the two
    // references shared one created object.
    auto creates = reinterpret_cast<int (*)()>(dlsym(h, "zem_sample_creates"));
    QVERIFY(creates);
    QCOMPARE(creates(), 1);
    dlclose(h);
}

// A component that cannot be made reports once; later references find the
// empty wrapper and stay quiet.
void TestOutside::failingComponentReportsOnce_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("says");
    QTest::newRow("plug-in file missing")
        << QStringLiteral("「Nowhere.Thing」を「何か」として利用\nＡは、何かの名前\n")
        << QStringLiteral("libNowhere.so");
    QTest::newRow("Windows only") << QStringLiteral("Ａは、エクセルの名前\n")
                                  << QStringLiteral("Windows専用");
    QTest::newRow("managed class") << QStringLiteral(
                                          "「Cls」を「何か」として「a.dll」から利用\nＡは、何かの名前\n")
                                   << QStringLiteral("Kanvo.Plugin.dll");
}

void TestOutside::failingComponentReportsOnce()
{
    QFETCH(QString, program);
    QFETCH(QString, says);
    // The Windows-only row names エクセル directly and has no 利用 line, so the word to reference a
    // second time is picked from the program text.
    const QString word =
        program.contains(QStringLiteral("エクセル")) ? QStringLiteral("エクセル") : QStringLiteral("何か");
    // A second property read and a command follow, so the test can show that the later read stays
    // silent and only the command fails.
    runBesidePlugins(program + QStringLiteral("Ｂは、") + word + QStringLiteral("の名前\n") + word +
                     QStringLiteral("をクリック\n"));
    // Exactly two reports: the failure to make the component, then the unknown command; the second
    // property read adds nothing.
    QCOMPARE(m_ui.reports.size(), 2); // the failure, then the unknown command
    QVERIFY(reported(606));
    QVERIFY2(m_ui.reports[0].contains(says), qPrintable(m_ui.reports[0]));
    QVERIFY(reported(1));
}

// A control plug-in is made in a picture box; a frame cannot hold one.
void TestOutside::controlPluginNotInFrame()
{
    // 四角１ is made in the window and must work; only 四角２, made after 場所 is set to the frame, has to
    // be refused.
    runBesidePlugins(QStringLiteral("「ZemSample.Square」を「四角」として利用\nウィンドウ１を作る\n"
                                    "四角１を作る\n四角１の大きさは、20\nＡは、四角１の大きさ＋四角１の幅\n"
                                    "フレーム１を作る\n場所は、フレーム１\n四角２を作る\n"));
    // The first creation produces no report, so the single report must be the refusal inside the
    // frame.
    QCOMPARE(m_ui.reports.size(), 1);
    QVERIFY2(m_ui.reports[0].contains(QStringLiteral("フレーム上に作成できません")),
             qPrintable(m_ui.reports[0]));
    QVERIFY(reported(90));
    // 大きさ is the plug-in's, 幅 its picture box's.
    QVERIFY(value(QStringLiteral("Ａ")).toInt() > 20);
}

void TestOutside::arguments_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("expected");
    // Each row becomes "setup, then 「lib の function」で、args を外部呼び出し", and after the run the
    // expression is evaluated and compared with expected.
    const auto row = [this](const char *name, const QString &setup, const QString &function,
                            const QString &args, const QString &expression, const QString &expected) {
        QTest::newRow(name) << setup + u'\n' + lib(function) + QStringLiteral("で、") + args +
                                   QStringLiteral("を外部呼び出し\n")
                            << expression << expected;
    };
    // A number by value is rounded to an integer and written back so.
    row("number rounded", QStringLiteral("Ｐは、3.7"), QStringLiteral("zt_echo"), QStringLiteral("Ｐ"),
        QStringLiteral("Ｐ＆それ"), QStringLiteral("44"));
    // "abc" comes back as "a" and the result as 1, so the callee's NUL cut the text when it was
    // read back.
    row("text cut at NUL", QStringLiteral("Ｓは、「abc」"), QStringLiteral("zt_cut_text"),
        QStringLiteral("Ｓ"), QStringLiteral("Ｓ＆それ"), QStringLiteral("a1"));
    // Ｓ is only two characters long, yet it ends up 4000 long, so the callee's longer write is
    // read back in full.
    row("callee writes past the text", QStringLiteral("Ｓは、「ab」"), QStringLiteral("zt_write_long"),
        QStringLiteral("Ｓ"), QStringLiteral("文字数（Ｓ）"), QStringLiteral("4000"));
    // With "(int*)" the 0 in Ｘ is passed by address and becomes 5.
    row("int* typed", QStringLiteral("Ｘは、0"), QStringLiteral("zt_store_five(int*)"), QStringLiteral("Ｘ"),
        QStringLiteral("Ｘ"), QStringLiteral("5"));
    // 1.5 becomes 4.5 and the void result leaves それ empty, hence "4.5/".
    row("double*", QStringLiteral("Ｄは、1.5"), QStringLiteral("zt_scale(double*):void"),
        QStringLiteral("Ｄ"), QStringLiteral("Ｄ＆「/」＆それ"), QStringLiteral("4.5/"));
    // The text comes back in upper case with its kanji unchanged, and the result is its length, 5.
    row("wide text", QStringLiteral("Ｗは、「abc日本」"), QStringLiteral("zt_wide_upper(wstr)"),
        QStringLiteral("Ｗ"), QStringLiteral("Ｗ＆それ"), QStringLiteral("ABC日本5"));
    // 21.75 is 1+2+3+4.5+5.25+6, so each of the six values arrives unchanged, and the double
    // result is kept.
    row("every number type", QStringLiteral("Ａは、1\nＢは、2\nＣは、3\nＤは、4.5\nＥは、5.25\nＦは、6"),
        QStringLiteral("zt_mix(char,short,int64,float,double,uint):double"),
        QStringLiteral("Ａ、Ｂ、Ｃ、Ｄ、Ｅ、Ｆ"), QStringLiteral("それ"), QStringLiteral("21.75"));
    // A ":utf8" result is read as UTF-8 text; ":int64" keeps 5000000000, which does not fit in 32
    // bits.
    row("utf8 result", QString(), QStringLiteral("zt_utf8_text():utf8"), QString(), QStringLiteral("それ"),
        QStringLiteral("日本語"));
    row("64-bit result", QString(), QStringLiteral("zt_big():int64"), QString(), QStringLiteral("それ"),
        QStringLiteral("5000000000"));
    // Marks come with the parameter names of a declared function.
    QTest::newRow("declared * and #")
        << lib(QStringLiteral("zt_store_five")) + QStringLiteral("を五（*Ａ）として宣言\n") +
               lib(QStringLiteral("zt_sum_bytes")) +
               QStringLiteral(
                   "を合計（#Ｂ、Ｎ）として宣言\nＸは、0\n五（Ｘ）\nＹは、「1,2,3」\n合計（Ｙ、３）\n")
        << QStringLiteral("Ｘ＆「:」＆Ｙ＆「:」＆それ") << QStringLiteral("5:255,2,3:6");
}

void TestOutside::arguments()
{
    QFETCH(QString, program);
    QFETCH(QString, expression);
    QFETCH(QString, expected);
    run(program);
    // Joining the reports into the failure message shows what went wrong when a row fails.
    QVERIFY2(m_ui.reports.isEmpty(), qPrintable(m_ui.reports.join(u'\n')));
    QCOMPARE(value(expression), expected);
}

// Members of every kind go out and come back, at the offsets a C compiler
// gives them (the double after the text is aligned on 8).
void TestOutside::structureRoundTrip()
{
    // With 8-byte longs, id takes 0–8, the 8-byte $name 8–16, ratio 16–24, !scale 24–28 and delta
    // 28–32, which gives the total of 32 checked below.
    run(lib(QStringLiteral("zt_fill_record")) +
        QStringLiteral("を記録（@Ｒ）として宣言\n"
                       "Ｒを「id=long,$name=8,ratio=double,!scale=float,delta=integer」で辞書初期化\n"
                       "Ｒのidは、41\nＲのratioは、1.25\nＲの!scaleは、2\n"
                       "記録（Ｒ）\n"));
    QVERIFY2(m_ui.reports.isEmpty(), qPrintable(m_ui.reports.join(u'\n')));
    QCOMPARE(value(QStringLiteral("それ")), QStringLiteral("32"));
    QCOMPARE(value(QStringLiteral("Ｒの__Total")), QStringLiteral("32"));
    QCOMPARE(value(QStringLiteral("Ｒのid")), QStringLiteral("42"));
    QCOMPARE(value(QStringLiteral("Ｒの$name")), QStringLiteral("zem"));
    QCOMPARE(value(QStringLiteral("Ｒのratio")), QStringLiteral("2.5"));
    QCOMPARE(value(QStringLiteral("Ｒの!scale")), QStringLiteral("2.5"));
    QCOMPARE(value(QStringLiteral("Ｒのdelta")), QStringLiteral("7"));
}

void TestOutside::nestedStructure()
{
    // The outer block is tag (a long, 8 bytes) plus @inner (an lparam, 8 bytes), 16 in all; Ｊ
    // reads the inner structure back after the call.
    run(lib(QStringLiteral("zt_fill_outer")) +
        QStringLiteral("を外側（@Ｏ）として宣言\n"
                       "Ｉを「id=long,$name=8,ratio=double,!scale=float,delta=integer」で辞書初期化\n"
                       "Ｉのdeltaは、3\n"
                       "Ｏを「tag=long,@inner=lparam」で辞書初期化\n"
                       "Ｏの@innerは、Ｉ\n"
                       "外側（Ｏ）\n"
                       "Ｊは、Ｏの@inner\n"));
    QVERIFY2(m_ui.reports.isEmpty(), qPrintable(m_ui.reports.join(u'\n')));
    QCOMPARE(value(QStringLiteral("Ｏの__Total")), QStringLiteral("16"));
    QCOMPARE(value(QStringLiteral("それ")), QStringLiteral("3"));
    QCOMPARE(value(QStringLiteral("Ｏのtag")), QStringLiteral("9"));
    QCOMPARE(value(QStringLiteral("Ｊのid")), QStringLiteral("42"));
}

void TestOutside::badCalls_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("says");
    // Most rows share this call with Ｓ as the one argument; the rows without it test calls with no
    // argument or with a name that is not a variable.
    const QString call = QStringLiteral("で、Ｓを外部呼び出し\n");
    const QString s = QStringLiteral("Ｓは、「abc」\n");
    QTest::newRow("missing library") << s + QStringLiteral("「libnothing-here.so.9のf」") + call << 601
                                     << QStringLiteral("libnothing-here.so.9");
    QTest::newRow("Windows library") << s + QStringLiteral("「user32.dllのMessageBoxA」") + call << 601
                                     << QStringLiteral("Windows専用");
    QTest::newRow("missing function")
        << s + lib(QStringLiteral("zt_none")) + call << 602 << QStringLiteral("zt_none");
    QTest::newRow("text for a number")
        << s + lib(QStringLiteral("zt_store_five(int)")) + call << 604 << QStringLiteral("int");
    // zt_big is declared with no parameters but called with one, and the report states both
    // counts.
    QTest::newRow("too many arguments")
        << s + lib(QStringLiteral("zt_big():int64")) + call << 604 << QStringLiteral("宣言0個、呼び出し1個");
    QTest::newRow("unknown type") << s + lib(QStringLiteral("zt_big(quux)")) + call << 604
                                  << QStringLiteral("quux");
    QTest::newRow("NULL text") << lib(QStringLiteral("zt_null_text():str")) +
                                      QStringLiteral("を外部呼び出し\n")
                               << 604 << QStringLiteral("NULL");
    QTest::newRow("not a variable") << lib(QStringLiteral("zt_cut_text")) +
                                           QStringLiteral("で、無いものを外部呼び出し\n")
                                    << 35 << QStringLiteral("不足");
    // Ｒ gets a plain value, not 辞書初期化, so it has no member layout to pass.
    QTest::newRow("structure not prepared")
        << lib(QStringLiteral("zt_fill_record")) +
               QStringLiteral("を記録（@Ｒ）として宣言\nＲは、「x=1」\n記録（Ｒ）\n")
        << 90 << QStringLiteral("辞書初期化");
    // A total made larger than its members would let the callee write past
    // the block: the call is refused.
    QTest::newRow("structure total tampered")
        << lib(QStringLiteral("zt_fill_record")) +
               QStringLiteral(
                   "を記録（@Ｒ）として宣言\nＲを「id=long」で辞書初期化\nＲの__Totalは、32\n記録（Ｒ）\n")
        << 90 << QStringLiteral("大きさ");
}

void TestOutside::badCalls()
{
    QFETCH(QString, program);
    QFETCH(int, number);
    QFETCH(QString, says);
    run(program);
    // Each bad call must produce exactly one report, which carries the expected number and names
    // the cause.
    QCOMPARE(m_ui.reports.size(), 1);
    QVERIFY2(reported(number), qPrintable(m_ui.reports.join(u'\n')));
    QVERIFY2(m_ui.reports[0].contains(says), qPrintable(m_ui.reports[0]));
}

// The options map a Windows library and function to a Linux one.
void TestOutside::windowsLibraryMapped()
{
    QDir().mkpath(m_home.path() + QStringLiteral("/Zemrun"));
    QFile f(m_home.path() + QStringLiteral("/Zemrun/settings.ini"));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The [Libraries] entry maps zemtest to the built test library, and the [Functions] entry
    // sends kernel32.GetCurrentProcessId to getpid in libc.
    f.write(QStringLiteral(
                "[Libraries]\nzemtest=%1\n[Functions]\nkernel32.GetCurrentProcessId=libc.so.6のgetpid\n")
                .arg(kLib)
                .toUtf8());
    // The file is closed, and so flushed, before the run, so the interpreter reads the full
    // settings.
    f.close();
    run(QStringLiteral("Ｘは、5\n「zemtest.dllのzt_echo」で、Ｘを外部呼び出し\nＹは、それ\n"
                       "「kernel32のGetCurrentProcessId」を外部呼び出し\n"));
    // The mapping is removed before the checks, so a failing check cannot leave it in place for
    // later tests.
    QFile::remove(f.fileName());
    QVERIFY2(m_ui.reports.isEmpty(), qPrintable(m_ui.reports.join(u'\n')));
    QCOMPARE(value(QStringLiteral("Ｙ")), QStringLiteral("5"));
    // getpid runs inside this test process, so its result must equal the application's own process
    // id.
    QCOMPARE(value(QStringLiteral("それ")), QString::number(QCoreApplication::applicationPid()));
}

// QTEST_MAIN provides main, which builds the application object and runs the slots.
QTEST_MAIN(TestOutside)
#include "tst_outside.moc"

/*
 * Checks the system and environment routines of the script runtime in two ways: by calling
 * systeminfo functions directly and by evaluating script text through a Host. initTestCase points
 * the shared runtime at a recording UI and object hooks, redirects the config home, and then
 * creates the one Host that all tests share. cleanup clears the runtime fields that tests change,
 * so each test starts from the same state. Each data-driven test pairs a _data table with a test
 * that fetches its columns by name.
 */
#include "recordingui.h"

#include "core/runtime.h"
#include "functions/systeminfo.h"
#include "objects/hooks.h"
#include "services/colors.h"
#include "startup/host.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <memory>

using namespace zem;

class TestSystem : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void hls_data();
    void hls();
    void rgb_data();
    void rgb();
    void environment_data();
    void environment();
    void commandLineFiles_data();
    void commandLineFiles();
    void kernelVersion_data();
    void kernelVersion();
    void otherProcess();

    void runTimeState();
    void programPlace_data();
    void programPlace();
    void keyState();
    void keysForgottenWhenInactive();
    void clipboardAndPointer();
    void windowLists();

private:
    // Evaluates script text through the shared host and returns its result as text. Every
    // script-level check below goes through here, so initTestCase must have run first.
    QString value(const QString &text) { return m_host->evaluateText(text); }

    // Lives as long as the test object, so the config home set from it stays valid through all
    // tests and is removed when the object goes.
    QTemporaryDir m_home;
    RecordingUi m_ui;
    objects::QtObjectHooks m_hooks;
    // Held by pointer so it can be created in initTestCase, after the runtime has been pointed at
    // the UI and hooks.
    std::unique_ptr<Host> m_host;
};

void TestSystem::initTestCase()
{
    // Sends anything written under the XDG config home into the temporary folder rather than the
    // user's real one. It is set before the Host exists, so it is already in effect when the Host
    // starts.
    qputenv("XDG_CONFIG_HOME", m_home.path().toUtf8());
    rt().ui = &m_ui;
    rt().objects = &m_hooks;
    // Created last, so the runtime already holds the recording UI and hooks when the Host is
    // built.
    m_host = std::make_unique<Host>();
}

void TestSystem::cleanup()
{
    // QTest calls cleanup after every test function. These are the runtime fields the tests here
    // set, so a later test never sees a leftover command line, program file or running flag.
    // startMode is not reset here; runTimeState puts it back itself.
    m_hooks.reset();
    Runtime &r = rt();
    r.commandLine.clear();
    r.programFileName.clear();
    r.runningFlag = false;
}

// --- Colours ---

void TestSystem::hls_data()
{
    QTest::addColumn<int>("hue");
    QTest::addColumn<int>("luminance");
    QTest::addColumn<int>("saturation");
    QTest::addColumn<QString>("color");
    // In these rows hue, luminance and saturation use a 0–240 scale, and the six primaries sit 40
    // hue units apart. Hue 20 falls halfway from red to yellow and gives a green component of
    // &h80, and hue 240 wraps back to red.
    QTest::newRow("red") << 0 << 120 << 240 << u"&hFF0000"_qs;
    QTest::newRow("orange: between two sixths") << 20 << 120 << 240 << u"&hFF8000"_qs;
    QTest::newRow("yellow") << 40 << 120 << 240 << u"&hFFFF00"_qs;
    QTest::newRow("green") << 80 << 120 << 240 << u"&h00FF00"_qs;
    QTest::newRow("cyan") << 120 << 120 << 240 << u"&h00FFFF"_qs;
    QTest::newRow("blue") << 160 << 120 << 240 << u"&h0000FF"_qs;
    QTest::newRow("magenta") << 200 << 120 << 240 << u"&hFF00FF"_qs;
    QTest::newRow("hue 240 is hue 0") << 240 << 120 << 240 << u"&hFF0000"_qs;
    QTest::newRow("dark, half saturated") << 0 << 60 << 120 << u"&h602020"_qs;
    QTest::newRow("light: the other luminance branch") << 0 << 180 << 240 << u"&hFF8080"_qs;
    // With saturation 0 every component equals the luminance share, here half of 255, which is
    // taken down to &h7F.
    QTest::newRow("grey rounds down") << 100 << 120 << 0 << u"&h7F7F7F"_qs;
    QTest::newRow("black") << 0 << 0 << 0 << u"&h000000"_qs;
    QTest::newRow("white") << 0 << 240 << 0 << u"&hFFFFFF"_qs;
}

void TestSystem::hls()
{
    QFETCH(int, hue);
    QFETCH(int, luminance);
    QFETCH(int, saturation);
    QFETCH(QString, color);
    // The routine is checked directly and then through script text, and both must give the same
    // &hRRGGBB text.
    QCOMPARE(colorToText(systeminfo::hlsToRgb(hue, luminance, saturation)), color);
    // The call uses full-width brackets and the ideographic comma, while arg() inserts ASCII
    // digits, so the script reader must accept ASCII digits inside a full-width call.
    QCOMPARE(value(QStringLiteral("ＨＬＳ（%1、%2、%3）").arg(hue).arg(luminance).arg(saturation)), color);
}

void TestSystem::rgb_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("color");
    // Components are given as red, green, blue and come out in that order in the text. Values
    // above 255 are capped, a negative one makes the call fail with empty text, and omitted
    // trailing components count as 0.
    QTest::newRow("components in order") << u"ＲＧＢ（１、２、３）"_qs << u"&h010203"_qs;
    QTest::newRow("above 255 counts as 255") << u"ＲＧＢ（３００、０、１０００）"_qs << u"&hFF00FF"_qs;
    QTest::newRow("negative fails") << u"ＲＧＢ（０、－１、０）"_qs << QString();
    QTest::newRow("missing components are 0") << u"ＲＧＢ（２５５）"_qs << u"&hFF0000"_qs;
}

void TestSystem::rgb()
{
    QFETCH(QString, call);
    QFETCH(QString, color);
    QCOMPARE(value(call), color);
}

// --- Environment, command line, versions, processes ---

void TestSystem::environment_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    // Names match in any letter case. Windows-style names fall back to Linux counterparts in the
    // given environment: USERPROFILE and HOMEPATH to HOME, TMP to TMPDIR, USERNAME to USER,
    // LOCALAPPDATA to XDG_DATA_HOME, and APPDATA to HOME plus /.config when no XDG_CONFIG_HOME is
    // present.
    QTest::newRow("as written") << u"HOME"_qs << u"/home/ichi"_qs;
    QTest::newRow("any letter case") << u"Path"_qs << u"/bin"_qs;
    QTest::newRow("a variable of its own wins over the alias") << u"TEMP"_qs << u"/own/temp"_qs;
    QTest::newRow("USERPROFILE") << u"userprofile"_qs << u"/home/ichi"_qs;
    QTest::newRow("HOMEPATH") << u"HOMEPATH"_qs << u"/home/ichi"_qs;
    QTest::newRow("TMP") << u"TMP"_qs << u"/var/tmp/ichi"_qs;
    QTest::newRow("USERNAME") << u"USERNAME"_qs << u"ichi"_qs;
    QTest::newRow("APPDATA without XDG_CONFIG_HOME") << u"APPDATA"_qs << u"/home/ichi/.config"_qs;
    QTest::newRow("LOCALAPPDATA") << u"LocalAppData"_qs << u"/data/ichi"_qs;
    // A name with no counterpart, an empty name and a name holding "=" all give empty text.
    QTest::newRow("unknown") << u"WINDIR"_qs << QString();
    QTest::newRow("empty name") << QString() << QString();
    QTest::newRow("name with =") << u"A=B"_qs << QString();
}

void TestSystem::environment()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    // A fresh environment is built instead of the process one. The XDG_CONFIG_HOME set in
    // initTestCase is therefore absent, and the APPDATA row takes its fallback. The lower-case
    // temp entry is what the TEMP row finds instead of the alias.
    QProcessEnvironment env;
    env.insert(u"HOME"_qs, u"/home/ichi"_qs);
    env.insert(u"PATH"_qs, u"/bin"_qs);
    env.insert(u"temp"_qs, u"/own/temp"_qs);
    env.insert(u"TMPDIR"_qs, u"/var/tmp/ichi"_qs);
    env.insert(u"USER"_qs, u"ichi"_qs);
    env.insert(u"XDG_DATA_HOME"_qs, u"/data/ichi"_qs);
    QCOMPARE(systeminfo::environmentValue(name, env), expected);
}

void TestSystem::commandLineFiles_data()
{
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QStringList>("files");
    // Blanks separate names, and a run of blanks counts as one. Double quotes keep blanks inside a
    // name, only one surrounding pair is removed, and quotes within a name stay in it.
    QTest::newRow("empty") << QString() << QStringList();
    QTest::newRow("quoted name with a blank stays whole")
        << u"a.txt \"b c.txt\" d"_qs << QStringList{u"a.txt"_qs, u"b c.txt"_qs, u"d"_qs};
    QTest::newRow("runs of blanks") << u"  a   b "_qs << QStringList{u"a"_qs, u"b"_qs};
    QTest::newRow("one pair of quotes only") << u"\"\"x\"\""_qs << QStringList{u"\"x\""_qs};
    QTest::newRow("quotes inside a name") << u"a\"b c\"d e"_qs << QStringList{u"a\"b c\"d"_qs, u"e"_qs};
}

void TestSystem::commandLineFiles()
{
    QFETCH(QString, commandLine);
    QFETCH(QStringList, files);
    QCOMPARE(systeminfo::commandLineFiles(commandLine), files);
}

void TestSystem::kernelVersion_data()
{
    QTest::addColumn<QString>("release");
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("build");
    // Only the first three dot-separated numbers are read, and text after a number ends it.
    // Missing parts are 0, so "6.1.0-18-amd64" gives 6, 1, 0 and an empty release gives all zeros.
    QTest::newRow("distribution kernel") << u"6.1.0-18-amd64"_qs << 6 << 1 << 0;
    QTest::newRow("four numbers") << u"5.15.90.1-microsoft-standard"_qs << 5 << 15 << 90;
    QTest::newRow("two numbers") << u"6.8"_qs << 6 << 8 << 0;
    QTest::newRow("nothing") << QString() << 0 << 0 << 0;
}

void TestSystem::kernelVersion()
{
    QFETCH(QString, release);
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(int, build);
    const systeminfo::KernelVersion v = systeminfo::kernelVersion(release);
    QCOMPARE(v.major, major);
    QCOMPARE(v.minor, minor);
    QCOMPARE(v.build, build);
}

void TestSystem::otherProcess()
{
    QProcess child;
    // sleep 30 keeps the child running well past the checks. It is killed and reaped before the
    // negative checks.
    child.start(u"sleep"_qs, {u"30"_qs});
    QVERIFY(child.waitForStarted());
    // The path comes from the child's /proc exe link, so the comparison uses the resolved
    // executable file rather than the name passed to start().
    const QString program =
        QFile::symLinkTarget(u"/proc/"_qs + QString::number(child.processId()) + u"/exe"_qs);
    QVERIFY(!program.isEmpty());
    QVERIFY(systeminfo::otherProcessRuns(program));
    child.kill();
    child.waitForFinished();
    // Both a path that no process runs and this test's own executable must report false.
    QVERIFY(!systeminfo::otherProcessRuns(u"/nonexistent/zemrun"_qs));
    // This process itself does not count.
    QVERIFY(!systeminfo::otherProcessRuns(systeminfo::ownExecutable()));
    // 起動中 reports the runtime's running flag as "0" or "1", and cleanup clears the flag again.
    QCOMPARE(value(u"起動中"_qs), u"0"_qs);
    rt().runningFlag = true;
    QCOMPARE(value(u"起動中"_qs), u"1"_qs);
}

// --- Run-time state ---

void TestSystem::runTimeState()
{
    // The version text must start with 1.82., and both version names give the same text. The
    // folder is the application directory with a trailing slash.
    QVERIFY(value(u"Kanvoのバージョン"_qs).startsWith(u"1.82."_qs));
    QCOMPARE(value(u"Zemのバージョン"_qs), value(u"Kanvoのバージョン"_qs));
    QCOMPARE(value(u"Kanvoのフォルダ"_qs), QCoreApplication::applicationDirPath() + u'/');
    QVERIFY(!value(u"Kanvoの最終更新日"_qs).isEmpty());
    // 選択されたファイル gives the command line split as in commandLineFiles and joined by commas, while
    // コマンドライン returns the line as given.
    rt().commandLine = u"a.txt \"my file.txt\""_qs;
    QCOMPARE(value(u"選択されたファイル"_qs), u"a.txt,my file.txt"_qs);
    QCOMPARE(value(u"コマンドライン"_qs), u"a.txt \"my file.txt\""_qs);
    rt().startMode = StartEditor;
    QCOMPARE(value(u"実行形式"_qs), u"エディタ"_qs);
    // cleanup does not reset startMode, so it is put back here for later tests.
    rt().startMode = StartFile;
}

void TestSystem::programPlace_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    // The folder keeps its trailing separator, slash or backslash, so folder plus name rebuilds
    // the path. With no program file, both come back empty.
    QTest::newRow("Linux path") << u"/home/a/prog.zem"_qs << u"/home/a/"_qs << u"prog.zem"_qs;
    QTest::newRow("Windows path") << u"C:\\work\\prog.zem"_qs << u"C:\\work\\"_qs << u"prog.zem"_qs;
    QTest::newRow("no program file") << QString() << QString() << QString();
}

void TestSystem::programPlace()
{
    QFETCH(QString, file);
    QFETCH(QString, folder);
    QFETCH(QString, name);
    rt().programFileName = file;
    QCOMPARE(value(u"今の位置"_qs), folder);
    QCOMPARE(value(u"アプリのファイル名"_qs), name);
}

// --- Keyboard, clipboard, pointer, windows ---

void TestSystem::keyState()
{
    QWidget w;
    w.show();
    // The window must be exposed before keys are sent to it.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTest::keyPress(&w, Qt::Key_A, Qt::ShiftModifier);
    // While shift+A is held, the key reads as down by character, by full-width lower-case
    // character with シフト, and by number. A combination that also asks for control reads 0 because
    // control is not held, and an unpressed key reads 0.
    QCOMPARE(value(u"キー状態（「A」）"_qs), u"1"_qs);
    QCOMPARE(value(u"キー状態（「ａ」、シフト）"_qs), u"1"_qs);
    QCOMPARE(value(u"キー状態（６５、シフト＋コントロール）"_qs), u"0"_qs);
    QCOMPARE(value(u"キー状態（１６）"_qs), u"1"_qs);
    QCOMPARE(value(u"キー状態（「B」）"_qs), u"0"_qs);
    // The release clears the state; 改行 names the Return key.
    QTest::keyRelease(&w, Qt::Key_A, Qt::ShiftModifier);
    QCOMPARE(value(u"キー状態（「A」）"_qs), u"0"_qs);
    QTest::keyPress(&w, Qt::Key_Return);
    QCOMPARE(value(u"キー状態（改行）"_qs), u"1"_qs);
    QTest::keyRelease(&w, Qt::Key_Return);
    QCOMPARE(value(u"キー状態（改行）"_qs), u"0"_qs);
}

void TestSystem::keysForgottenWhenInactive()
{
    QWidget w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The key is pressed but never released inside this application.
    QTest::keyPress(&w, Qt::Key_F5);
    QCOMPARE(value(u"キー状態（１１６）"_qs), u"1"_qs);
    // Its release went to another application.
    QEvent deactivate(QEvent::ApplicationDeactivate);
    // The deactivation event alone clears the held key, so it reads 0 with no release event.
    QCoreApplication::sendEvent(qApp, &deactivate);
    QCOMPARE(value(u"キー状態（１１６）"_qs), u"0"_qs);
}

void TestSystem::clipboardAndPointer()
{
    // 貼り付け reads the clipboard text, and the pointer position is read back in screen coordinates.
    QGuiApplication::clipboard()->setText(u"写し"_qs);
    QCOMPARE(value(u"貼り付け"_qs), u"写し"_qs);
    QCursor::setPos(123, 45);
    QCOMPARE(value(u"画面のマウスの横"_qs), u"123"_qs);
    QCOMPARE(value(u"画面のマウスの縦"_qs), u"45"_qs);
}

void TestSystem::windowLists()
{
    // Three windows are set up: one titled and shown, one untitled and shown, and one titled but
    // hidden again after being exposed.
    QWidget shown;
    shown.setWindowTitle(u"見える"_qs);
    shown.show();
    QVERIFY(QTest::qWaitForWindowExposed(&shown));
    QWidget untitled;
    untitled.show();
    QVERIFY(QTest::qWaitForWindowExposed(&untitled));
    QWidget hidden;
    hidden.setWindowTitle(u"隠れた"_qs);
    hidden.show();
    QVERIFY(QTest::qWaitForWindowExposed(&hidden));
    hidden.hide();

    // The program list gives only shown windows with a title, so the untitled and the hidden
    // windows are absent.
    QCOMPARE(value(u"起動中プログラム一覧"_qs), u"見える"_qs);
    const QString handle = QString::number(shown.windowHandle()->winId());
    // Each line joins handle, class name and title with commas. Lines are separated by CRLF with
    // none after the last, and an untitled window keeps an empty title field.
    QCOMPARE(value(u"ウィンドウハンドル一覧（表示中）"_qs),
             handle + u",QWidget,見える\r\n"_qs + QString::number(untitled.windowHandle()->winId()) +
                 u",QWidget,"_qs);
    // The list without the visible qualifier also includes hidden windows.
    QVERIFY(value(u"ウィンドウハンドル一覧"_qs).contains(u",QWidget,隠れた"_qs));

    shown.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&shown));
    // After activation, the active window's title is reported.
    QCOMPARE(value(u"アクティブウィンドウの名前"_qs), u"見える"_qs);
}

QTEST_MAIN(TestSystem)
#include "tst_system.moc"

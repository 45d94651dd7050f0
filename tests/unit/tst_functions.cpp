/*
 * Tests the function table through callFunction and the argument binders: looking up constants and
 * function names, turning particle-marked arguments into positional text, overflow and
 * out-of-memory handling, binding argument pieces into typed slots, and the question and input
 * boxes, which are answered by a scripted Ui. initTestCase registers the built-in functions and a
 * few test handlers once, then installs m_ui as the runtime's Ui. init resets the Ui record, the
 * error record and the globals before each test, so counts such as errors.size() start from zero.
 * All tests share the runtime returned by rt(), so a test that sets stopFlag or sore clears it
 * itself.
 */
#include "core/arguments.h"
#include "core/errors.h"
#include "core/model.h"
#include "core/runtime.h"
#include "core/ui.h"
#include "core/values.h"
#include "functions/functiontable.h"
#include "services/brackets.h"

#include <QTest>

#include <new>

#include <stdexcept>

using namespace zem;

namespace {

// Answers questions from a script and keeps what was asked and reported.
class ScriptedUi : public Ui {
public:
    // One recorded call; for inputBox, text holds the prompt and the initial value joined by '|',
    // and style is 0.
    struct Box {
        QString text;
        QString title;
        int style;
    };
    // Message boxes and input boxes in call order, so a test can index both kinds of call in one
    // list.
    QList<Box> messages;
    // Error boxes only; each one is answered with AnswerOk whatever nextAnswer holds.
    QList<Box> errors;
    // Returned by every messageBox call until a test changes it; init brings it back to AnswerOk.
    int nextAnswer = AnswerOk;
    // nullopt stands for a cancelled input box.
    std::optional<QString> nextInput;

    int messageBox(const QString &text, const QString &title, int style) override
    {
        messages.append({text, title, style});
        return nextAnswer;
    }
    int errorBox(const QString &text, const QString &title, int style) override
    {
        errors.append({text, title, style});
        return AnswerOk;
    }
    std::optional<QString> inputBox(const QString &prompt, const QString &title,
                                    const QString &initial) override
    {
        // Joining prompt and initial value lets one string comparison check both.
        messages.append({prompt + u'|' + initial, title, 0});
        return nextInput;
    }
    std::optional<QString> openFileName(const QString &, const QString &) override { return std::nullopt; }
};

// Test functions: the argument text as the handler receives it.
QString echo(const QString &args, const Entry &)
{
    return args;
}

// Raises overflow and still returns partial text, so the tests can see that the result is kept
// while the failure is reported.
QString overflowing(const QString &, const Entry &)
{
    signalOverflow();
    return QStringLiteral("part");
}

// Calls 溢れ through callFunction from inside a handler, so the inner overflow happens during an
// outer call.
QString callsOverflowing(const QString &, const Entry &)
{
    const QString inner = callFunction(QStringLiteral("溢れ"), QString()).value_or(QString());
    return QStringLiteral("outer:") + inner;
}

// Throws std::bad_alloc, as a handler that runs out of memory would.
QString throwing(const QString &, const Entry &)
{
    throw std::bad_alloc();
}

} // namespace

class TestFunctions : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void lookup_data();
    void lookup();
    void particles_data();
    void particles();
    void overflowReportsOnce();
    void nestedOverflowStaysWithItsCall();
    void handlerOutOfMemoryStopsTheRun();

    void typedSlots_data();
    void typedSlots();
    void extraPiecesAreNotEvaluated();
    void commandArguments();
    void splitEvaluated();

    void answerOfObject();
    void questionStyleAndTitle_data();
    void questionStyleAndTitle();
    void inputCancelled();

private:
    // Lives as long as the test object, so the pointer stored in rt().ui stays valid; init
    // replaces its contents, not its address.
    ScriptedUi m_ui;
};

void TestFunctions::initTestCase()
{
    Runtime &r = rt();
    registerFunctions(r.functions);
    // まで関数 takes one argument marked by まで, and 範囲関数 takes two marked by から and まで in that order;
    // the particles rows depend on these lists.
    addFunctionEntries(r.functions, echo, u"まで関数"_qs, 1, u"まで"_qs);
    addFunctionEntries(r.functions, echo, u"範囲関数"_qs, 2, u"から,まで"_qs);
    addFunctionEntries(r.functions, echo, u"そのまま関数"_qs, 0);
    addFunctionEntries(r.functions, overflowing, u"溢れ"_qs, 0);
    addFunctionEntries(r.functions, callsOverflowing, u"外側"_qs, 0);
    addFunctionEntries(r.functions, throwing, u"投げ"_qs, 0);
    // Handlers that show boxes reach the scripted Ui through the runtime.
    r.ui = &m_ui;
}

void TestFunctions::init()
{
    // Assigning a fresh ScriptedUi resets the recorded lists and the scripted answers while
    // rt().ui keeps pointing at m_ui.
    m_ui = ScriptedUi();
    rt().error = ErrorRecord();
    // splitEvaluated assigns Ｘ; clearing the globals keeps it from reaching later tests.
    rt().globals.clear();
}

void TestFunctions::lookup_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("value");
    QTest::newRow("constant はい") << u"はい"_qs << true << u"6"_qs;
    QTest::newRow("constant OK") << u"OK"_qs << true << u"1"_qs;
    QTest::newRow("constant オフ is 0") << u"オフ"_qs << true << u"0"_qs;
    // Constants match only in their exact width and case, so full-width ＯＫ and lower-case ok are
    // not found.
    QTest::newRow("constants match exactly: width") << u"ＯＫ"_qs << false << QString();
    QTest::newRow("constants match exactly: case") << u"ok"_qs << false << QString();
    QTest::newRow("neither") << u"ないもの"_qs << false << QString();
    // Function names are matched across widths, so a half-width katakana spelling still finds the
    // function.
    QTest::newRow("function names ignore width") << u"ｴﾗｰ番号"_qs << true << u"0"_qs;
    QTest::newRow("alias") << u"エンター"_qs << true << u"\r\n"_qs;
}

void TestFunctions::lookup()
{
    QFETCH(QString, name);
    QFETCH(bool, found);
    QFETCH(QString, value);
    // nullopt means the name is unknown, which is different from a function that returns empty
    // text.
    const std::optional<QString> result = callFunction(name, QString());
    QCOMPARE(result.has_value(), found);
    if (found)
        QCOMPARE(*result, value);
}

void TestFunctions::particles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("handed");
    // A function registered without particles gets the text untouched, full-width 、 included.
    QTest::newRow("no particles: unchanged")
        << u"そのまま関数"_qs << u"１０まで、 x"_qs << u"１０まで、 x"_qs;
    QTest::newRow("particle found") << u"まで関数"_qs << u"１０まで"_qs << u"１０"_qs;
    QTest::newRow("particle trimmed") << u"まで関数"_qs << u" １０ まで"_qs << u"１０"_qs;
    // Without a particle, 、 separators become ',' and the pieces stay positional.
    QTest::newRow("no particle: separators") << u"まで関数"_qs << u"１、６"_qs << u"１,６"_qs;
    QTest::newRow("particle in quotes ignored") << u"まで関数"_qs << u"「aまでb」"_qs << u"「aまでb」"_qs;
    // Only the last まで outside 「」 ends the argument: 「aまで」まで hands over 「aまで」.
    QTest::newRow("last occurrence outside quotes")
        << u"まで関数"_qs << u"「aまで」まで"_qs << u"「aまで」"_qs;
    QTest::newRow("particle order") << u"範囲関数"_qs << u"１から６まで"_qs << u"１,６"_qs;
    // Pieces are placed in registered order (から, then まで) whatever their order in the text.
    QTest::newRow("particles in the other order") << u"範囲関数"_qs << u"６まで１から"_qs << u"１,６"_qs;
    // The missing から piece leaves its place empty, which gives ",６".
    QTest::newRow("half the particles suffice") << u"範囲関数"_qs << u"６まで"_qs << u",６"_qs;
    QTest::newRow("positional") << u"範囲関数"_qs << u"１、６"_qs << u"１,６"_qs;
}

void TestFunctions::particles()
{
    QFETCH(QString, name);
    QFETCH(QString, argument);
    QFETCH(QString, handed);
    // value_or marks a failed lookup with text that no row expects.
    QCOMPARE(callFunction(name, argument).value_or(u"(not found)"_qs), handed);
}

void TestFunctions::overflowReportsOnce()
{
    // The handler's partial text is still the result of the call.
    QCOMPARE(callFunction(u"溢れ"_qs, QString()).value_or(QString()), u"part"_qs);
    QCOMPARE(rt().error.number, 43);
    QCOMPARE(m_ui.errors.size(), 1);
    // Masking with 0xF0 keeps only the icon bits of the box style.
    QCOMPARE(m_ui.errors[0].style & 0xF0, int(Icon::Critical));
    // The pending overflow is cleared once it has been reported.
    QVERIFY(rt().functionOverflow == nullptr);

    // The failure state is cleared: the next call reports nothing.
    callFunction(u"そのまま関数"_qs, u"x"_qs);
    QCOMPARE(m_ui.errors.size(), 1);
}

void TestFunctions::nestedOverflowStaysWithItsCall()
{
    // The inner call's partial text reaches the outer handler, and the overflow shows a single
    // error box, not one per level.
    QCOMPARE(callFunction(u"外側"_qs, QString()).value_or(QString()), u"outer:part"_qs);
    QCOMPARE(m_ui.errors.size(), 1);
    QCOMPARE(rt().error.number, 43);
}

// A handler that runs out of memory gives the empty text and ends the run
// with a message, like a text too long to hold; nothing else is swallowed.
void TestFunctions::handlerOutOfMemoryStopsTheRun()
{
    const std::optional<QString> result = callFunction(u"投げ"_qs, QString());
    // The call still yields a value, the empty text, and not the nullopt of an unknown name.
    QVERIFY(result.has_value());
    QCOMPARE(*result, QString());
    QCOMPARE(rt().error.number, int(Err::TooLarge));
    QVERIFY(rt().stopFlag);
    // init does not reset stopFlag, so the test clears it to let later tests run.
    rt().stopFlag = false;
}

void TestFunctions::typedSlots_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<bool>("evaluated");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("short16");
    QTest::addColumn<int>("long32");
    QTest::addColumn<double>("real");
    // Slots start at "init", -1, -1, -1.5 so that an untouched slot shows.
    QTest::newRow("every type") << u"abc、12、70000、2.5"_qs << false << u"abc"_qs << 12 << 70000 << 2.5;
    // Values out of range leave their slots untouched: 40000 is above 32767 for int16, 3e9 is
    // above 2147483647 for int32, and 1e400 does not fit a double.
    QTest::newRow("too large for the slot")
        << u"x、40000、3e9、1e400"_qs << false << u"x"_qs << -1 << -1 << -1.5;
    // Text, an empty piece and a ５ after a full-width blank are not numbers, so their slots keep
    // their start values.
    QTest::newRow("no numbers") << u"x、abc、、　５"_qs << false << u"x"_qs << -1 << -1 << -1.5;
    // 2.5 rounds to 2 and 3.5 to 4, while the double keeps -0.25; the empty first piece gives
    // empty text.
    QTest::newRow("rounded half to even") << u"、2.5、3.5、-0.25"_qs << false << QString() << 2 << 4 << -0.25;
    QTest::newRow("full-width digits") << u"ｘ、１２、－３"_qs << false << u"ｘ"_qs << 12 << -3 << -1.5;
    QTest::newRow("missing pieces keep their slots") << u"a"_qs << false << u"a"_qs << -1 << -1 << -1.5;
    // Blanks stay in the text piece, yet " 7 " is still read as 7.
    QTest::newRow("pieces untrimmed") << u" a 、 7 "_qs << false << u" a "_qs << 7 << -1 << -1.5;
    QTest::newRow("outer parentheses removed") << u"（abc、１）"_qs << false << u"abc"_qs << 1 << -1 << -1.5;
    // Only one enclosing pair is removed, so （abc、１） stays whole as the first piece and no second
    // piece exists.
    QTest::newRow("only one pair removed")
        << u"（（abc、１））"_qs << false << u"（abc、１）"_qs << -1 << -1 << -1.5;
    // The first and last brackets are not one pair, so nothing is removed and （b） is no number.
    QTest::newRow("two groups stay") << u"（a）、（b）"_qs << false << u"（a）"_qs << -1 << -1 << -1.5;
    QTest::newRow("quoted comma raw") << u"「a,b」、1"_qs << false << u"「a,b」"_qs << 1 << -1 << -1.5;
    // In Evaluated mode the quotes are taken off; in Raw mode they stay.
    QTest::newRow("quoted comma evaluated") << u"「a,b」、1"_qs << true << u"a,b"_qs << 1 << -1 << -1.5;
    // Each piece is evaluated before it is bound: １＋２ gives "3", ２＊３ gives 6 and （４） gives 4.
    QTest::newRow("expressions evaluated")
        << u"１＋２、２＊３、（４）"_qs << true << u"3"_qs << 6 << 4 << -1.5;
    QTest::newRow("expressions raw") << u"１＋２、２＊３"_qs << false << u"１＋２"_qs << -1 << -1 << -1.5;
}

void TestFunctions::typedSlots()
{
    QFETCH(QString, argument);
    QFETCH(bool, evaluated);
    // Start values that no row produces, so a slot that binding left alone shows.
    QString text = u"init"_qs;
    int16_t short16 = -1;
    int32_t long32 = -1;
    double real = -1.5;
    bindArguments(argument, evaluated ? Binding::Evaluated : Binding::Raw, {text, short16, long32, real});
    QTEST(text, "text");
    QTEST(int(short16), "short16");
    QTEST(int(long32), "long32");
    QTEST(real, "real");
}

void TestFunctions::extraPiecesAreNotEvaluated()
{
    QString first;
    // Only as many pieces as there are slots are evaluated; the undefined call in the second piece
    // never runs, so the error number stays 0.
    bindArguments(u"a、未定義（１）"_qs, Binding::Evaluated, {first});
    QCOMPARE(first, u"a"_qs);
    QCOMPARE(rt().error.number, 0);
}

void TestFunctions::commandArguments()
{
    int32_t x = -1, y = -1;
    // With a 、 separator the first text is split and evaluated and the second argument is not
    // used.
    bindCommandArguments(u"１＋１、２＊３"_qs, u"ignored"_qs, {x, y});
    QCOMPARE(x, 2);
    QCOMPARE(y, 6);

    // Without a separator the value text is bound as it is.
    x = y = -1;
    // The value text "5" goes to the first slot and y keeps its start value.
    bindCommandArguments(u"１＋１"_qs, u"5"_qs, {x, y});
    QCOMPARE(x, 5);
    QCOMPARE(y, -1);
}

void TestFunctions::splitEvaluated()
{
    // Gives Ｘ a value, so that Evaluated mode has a variable to resolve.
    assign(u"Ｘ"_qs, u"abc"_qs);
    const QStringList raw{u"Ｘ"_qs, u"「Ｙ」"_qs};
    QCOMPARE(splitOutsideBrackets(u"Ｘの「Ｙ」"_qs, u"の"_qs, Binding::Raw), raw);
    const QStringList evaluated{u"abc"_qs, u"Ｙ"_qs};
    // Evaluated mode replaces Ｘ by its value and takes the quotes off 「Ｙ」.
    QCOMPARE(splitOutsideBrackets(u"Ｘの「Ｙ」"_qs, u"の"_qs, Binding::Evaluated), evaluated);
}

void TestFunctions::answerOfObject()
{
    // When sore is exactly kMark, それ gives the text オブジェクト; with anything after the mark, 応答
    // returns sore unchanged.
    rt().sore = QString(kMark);
    QCOMPARE(callFunction(u"それ"_qs, QString()).value_or(QString()), u"オブジェクト"_qs);
    rt().sore = QString(kMark) + u'x';
    QCOMPARE(callFunction(u"応答"_qs, QString()).value_or(QString()), rt().sore);
    // init does not reset sore, so the test clears it.
    rt().sore.clear();
}

void TestFunctions::questionStyleAndTitle_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("style");
    // Style words joined by ＋ add up to the style number, and the third piece becomes the title.
    QTest::newRow("sum of words") << u"「よいですか」、警告＋はいといいえ、「確認」"_qs << u"確認"_qs << 52;
    // Without a title piece the box gets the program title.
    QTest::newRow("no title: program title")
        << u"「よいですか」、質問＋はいといいえとキャンセル"_qs << u"Kanvo"_qs << 35;
    QTest::newRow("number") << u"「よいですか」、1"_qs << u"Kanvo"_qs << 1;
    QTest::newRow("no style") << u"「よいですか」"_qs << u"Kanvo"_qs << 0;
}

void TestFunctions::questionStyleAndTitle()
{
    QFETCH(QString, argument);
    QFETCH(QString, title);
    QFETCH(int, style);
    // Answering with something other than the default shows that the function returns the Ui's
    // answer as decimal text.
    m_ui.nextAnswer = AnswerNo;
    QCOMPARE(callFunction(u"質問"_qs, argument).value_or(QString()), u"7"_qs);
    QCOMPARE(m_ui.messages.size(), 1);
    // The quotes are taken off the prompt before it is shown.
    QCOMPARE(m_ui.messages[0].text, u"よいですか"_qs);
    QCOMPARE(m_ui.messages[0].title, title);
    QCOMPARE(m_ui.messages[0].style, style);
}

void TestFunctions::inputCancelled()
{
    m_ui.nextInput = std::nullopt;
    // A cancelled box gives empty text, not nullopt; the value_or text would show the difference.
    QCOMPARE(callFunction(u"入力"_qs, u"「名前は」、「たろう」"_qs).value_or(u"(none)"_qs), QString());
    QCOMPARE(m_ui.messages.size(), 1);
    QCOMPARE(m_ui.messages[0].text, u"名前は|たろう"_qs);
    QCOMPARE(m_ui.messages[0].title, u"Kanvo"_qs);

    m_ui.nextInput = u"はなこ"_qs;
    // An empty second piece means no initial value, and the third piece is the title.
    QCOMPARE(callFunction(u"入力"_qs, u"「名前は」、、「題」"_qs).value_or(QString()), u"はなこ"_qs);
    // Index 1, because messages keeps both calls made in this test.
    QCOMPARE(m_ui.messages[1].title, u"題"_qs);
}

// No QApplication is created; every box goes through the scripted Ui.
QTEST_APPLESS_MAIN(TestFunctions)
#include "tst_functions.moc"

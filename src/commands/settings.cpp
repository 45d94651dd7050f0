// The command 設定 and the setting items (ITEM は、VALUE).
#include "drawing.h"
#include "handlers.h"

#include "core/errors.h"
#include "core/executor.h"
#include "core/model.h"
#include "core/runtime.h"
#include "core/ui.h"
#include "core/values.h"
#include "services/brackets.h"
#include "services/inifile.h"
#include "services/keynames.h"
#include "services/keys.h"
#include "services/numbers.h"
#include "services/paths.h"
#include "services/registry.h"

#include <QCoreApplication>
#include <QDir>

namespace zem::commands {
namespace {

// Where application settings live inside the registry store.
const QString kAppSettingsKey =
    QStringLiteral("Software\\VB and VBA Program Settings\\Zemrun\\AppSettings\\");
// Root under which writeAppSetting keeps its keys, joined with kAppSettingsKey and the setting's
// section name.
const QString kCurrentUser = QStringLiteral("HKEY_CURRENT_USER");

// An item read as a number: std::nullopt, leaving the setting as it was, when
// the rounded value does not fit in 16 bits.
std::optional<qint16> asShort(const QString &raw)
{
    // For example, 32767 and -32768 are kept, while 40000 or a text that yields no number gives
    // nullopt, and the caller then assigns nothing.
    const auto v = toInt32(evaluateNumber(raw));
    if (!v || *v < -32768 || *v > 32767)
        return std::nullopt;
    return qint16(*v);
}

// The evaluated title is kept in the runtime and also given to Qt as the application name.
void itemTitle(StatementRecord &r, RunContext &, int, int)
{
    rt().title = evaluate(r.object);
    QCoreApplication::setApplicationName(rt().title);
}

// The object text is handed over as written, without evaluation; with no object table the item
// does nothing.
void itemContainer(StatementRecord &r, RunContext &, int, int)
{
    if (rt().objects)
        rt().objects->setContainer(r.object);
}

void itemCursor(StatementRecord &r, RunContext &, int, int)
{
    if (rt().objects)
        rt().objects->setApplicationCursor(evaluate(r.object));
}

// The key an event procedure passes on instead of the one pressed.
void itemPressedKey(StatementRecord &r, RunContext &, int, int)
{
    // An unknown key name leaves the key code as it was, but the shift state is still taken from
    // the parse; keyText is then rebuilt from the resulting code and shift, so the three stay
    // consistent.
    EventRecord &e = rt().event;
    const ParsedKey key = parseKeyName(evaluate(r.object));
    if (key.known)
        e.keyCode = key.code;
    e.shift = key.shift;
    e.keyText = keyName(e.keyCode, e.shift);
}

// Only the code changes here; shift and keyText keep their earlier values.
void itemPressedKeyCode(StatementRecord &r, RunContext &, int, int)
{
    if (const auto code = asShort(r.object))
        rt().event.keyCode = *code;
}

void itemErrorMode(StatementRecord &r, RunContext &, int, int)
{
    ErrorRecord &e = rt().error;
    // The mode word is compared unevaluated; any other text, an empty one included, is taken as
    // the name of an error procedure.
    const QString &v = r.object;
    if (v == u"表示")
        e.mode = ErrorMode::Show;
    else if (v == u"無視")
        e.mode = ErrorMode::Ignore;
    else if (v == u"続ける")
        e.mode = ErrorMode::Continue;
    else if (v == u"報告")
        e.mode = ErrorMode::Report;
    else {
        e.mode = ErrorMode::Procedure;
        e.procedure = v;
    }
}

void itemProgress(StatementRecord &r, RunContext &, int, int)
{
    // The raw object names the progress procedure; an empty object turns progress reporting off.
    rt().progressProcedure = r.object;
    rt().progressOn = !r.object.isEmpty();
}

void itemWorkingFolder(StatementRecord &r, RunContext &, int, int)
{
    // The path is evaluated and converted to a native path; an empty path, or a folder change that
    // fails, reports FileNotFound with the text as given.
    const QString path = evaluate(r.object);
    if (path.isEmpty() || !QDir::setCurrent(paths::toNative(path)))
        reportError(Err::FileNotFound, Icon::Critical, path);
}

void itemInstrument(StatementRecord &r, RunContext &, int, int)
{
    if (const auto v = asShort(r.object))
        rt().instrument = *v;
}

void itemTempo(StatementRecord &r, RunContext &, int, int)
{
    if (const auto v = asShort(r.object))
        rt().tempo = *v;
}

void itemJpegProgressive(StatementRecord &r, RunContext &, int, int)
{
    // Progressive is on only for exactly 1; 0, 2 or 0.5 turn it off.
    rt().jpegProgressive = evaluateNumber(r.object) == 1;
}

void itemJpegQuality(StatementRecord &r, RunContext &, int, int)
{
    // Only 0 to 100 inclusive is accepted; anything else reports BadNumber and keeps the old
    // quality.
    const auto v = toInt32(evaluateNumber(r.object));
    if (!v || *v < 0 || *v > 100) {
        reportError(Err::BadNumber, Icon::Information, r.object);
        return;
    }
    rt().jpegQuality = *v;
}

void itemCommandLine(StatementRecord &r, RunContext &, int, int)
{
    // Outside the editor start mode the item is ignored without a report.
    if (rt().startMode == StartEditor)
        rt().commandLine = evaluate(r.object);
}

void itemSettingsFile(StatementRecord &r, RunContext &, int, int)
{
    rt().settingsFilePath = evaluate(r.object);
}

void itemLocalVariables(StatementRecord &r, RunContext &, int, int)
{
    Runtime &rtm = rt();
    KeyedTable *scope = nullptr;
    // A callerLine of -1 means the statement is outside any procedure, so the names go into the
    // current file's own table, created on first use; otherwise they go into the procedure's
    // locals, and with none nothing is declared.
    if (rtm.callerLine == -1) {
        FileRecord &f = rtm.currentFileRecord();
        if (!f.fileVariables)
            f.fileVariables = std::make_unique<KeyedTable>();
        scope = f.fileVariables.get();
    } else {
        scope = rtm.locals;
    }
    if (!scope)
        return;
    for (const QString &raw : bindArguments(r.object, false)) {
        const QString name = trimBlanks(raw);
        if (name.isEmpty())
            continue;
        Entry e;
        e.name = name;
        // A name already in the scope reports 299 and stops; names added before it stay declared.
        if (!scope->add(name, e)) {
            reportMessage(ownText(Err::NameInUse, name), 299, Icon::Critical);
            return;
        }
    }
}

// names holds comma-separated aliases that all map to the same handler when registered.
struct SettingLine {
    const char16_t *names;
    CommandHandler handler;
};

// In registration order.
const SettingLine kSettingItems[] = {
    {u"色,いろ", itemColor},
    {u"形,かたち", itemShape},
    {u"背景,はいけい", itemBackground},
    {u"タイトル", itemTitle},
    {u"位置,いち", itemPosition},
    {u"場所,ばしょ", itemContainer},
    {u"向き,むき", itemDirection},
    {u"太さ,ふとさ", itemLineWidth},
    {u"エラー", itemErrorMode},
    {u"処理状況", itemProgress},
    {u"マウスカーソル", itemCursor},
    {u"作業フォルダ", itemWorkingFolder},
    {u"音色,ねいろ,おんしょく", itemInstrument},
    {u"テンポ", itemTempo},
    {u"JPEGプログレッシブ", itemJpegProgressive},
    {u"JPEG圧縮率", itemJpegQuality},
    {u"起動時設定", itemCommandLine},
    {u"設定ファイル", itemSettingsFile},
    {u"ここだけの変数", itemLocalVariables},
    {u"文字サイズ", itemFontSize},
    {u"書体", itemFontName},
    {u"押したキー", itemPressedKey},
    {u"押したキー番号", itemPressedKeyCode},
};

// An empty or unknown type word stores plain text.
RegistryType typeOf(const QString &word)
{
    if (word == u"バイナリ")
        return RegistryType::Binary;
    if (word == u"数値")
        return RegistryType::Number;
    if (word == u"複数行文字列")
        return RegistryType::MultiText;
    if (word == u"展開可能な文字列")
        return RegistryType::ExpandableText;
    return RegistryType::Text;
}

// Splits at each の outside brackets, so there is always at least one part; "A の B の C" gives three
// parts, and adjacent の give empty parts. Unevaluated parts let callers match keywords as written.
QStringList splitAtNo(const QString &text, bool evaluated)
{
    QStringList parts;
    int start = 0;
    for (;;) {
        const int at = findOutsideBrackets(text, u"の", start);
        const QString part = text.mid(start, at < 0 ? -1 : at - start);
        parts << (evaluated ? evaluate(part) : part);
        if (at < 0)
            break;
        start = at + 1;
    }
    return parts;
}

void writeRegistry(const QString &target, const QString &typeWord, const QString &value)
{
    if (!safetyCheck(Safety::Registry))
        return;
    // Part 1 is ROOT\path\name: for HKEY_CURRENT_USER\Software\App\Size the key becomes
    // Software\App and the value name Size, so at least two backslashes are needed; parts after
    // part 1 are ignored.
    const QStringList parts = splitAtNo(target, true);
    const QString p = parts.value(1);
    const qsizetype firstSlash = p.indexOf(u'\\');
    const QString rest = firstSlash >= 0 ? p.mid(firstSlash + 1) : QString();
    const qsizetype lastSlash = rest.lastIndexOf(u'\\');
    if (firstSlash < 0 || lastSlash < 0) {
        reportError(Err::BadKey, Icon::Warning, QString());
        return;
    }
    const QString rootWord = p.left(firstSlash).toUpper();
    const QString root = registryRootName(rootWord);
    if (root.isEmpty()) {
        reportError(Err::BadKey, Icon::Critical, rootWord);
        reportError(Err::RegistryWrite, Icon::Warning, rootWord);
        return;
    }
    if (!safetyCheck(Safety::Registry))
        return;
    RegistryValue v;
    v.type = typeOf(typeWord);
    v.text = value;
    // A Number value is stored as its integer text, and one that yields no 32-bit integer is
    // stored as 0.
    if (v.type == RegistryType::Number)
        v.text = QString::number(toInt32(toNumber(value)).value_or(0));
    if (!RegistryStore::user().write(root, rest.left(lastSlash), rest.mid(lastSlash + 1), v))
        reportError(Err::RegistryWrite, Icon::Warning, rootWord);
}

void writeSettingsFile(const QString &target, const QString &value)
{
    if (!safetyCheck(Safety::Files))
        return;
    const QStringList parts = splitAtNo(target, true);
    const QString &path = rt().settingsFilePath;
    // The target must be exactly 設定ファイル の section の key, and the file must first have been named
    // with the 設定ファイル setting item.
    if (parts.size() != 3 || path.isEmpty()) {
        reportError(Err::BadTarget, Icon::Warning, QStringLiteral("設定の保存先"));
        return;
    }
    if (!iniWrite(paths::toNative(path), parts[1], parts[2], value))
        reportError(Err::SettingsFileWrite, Icon::Critical);
}

void writeAppSetting(const QString &target, const QString &value)
{
    const QStringList parts = splitAtNo(target, true);
    const QString key = kAppSettingsKey + parts.value(0);
    RegistryStore &store = RegistryStore::user();
    // A non-empty value with a name writes it; an empty value with a name removes that value; an
    // empty value with no name removes the whole section key; a non-empty value with no name
    // changes nothing.
    if (!value.isEmpty()) {
        if (parts.size() >= 2)
            store.write(kCurrentUser, key, parts[1], RegistryValue{RegistryType::Text, value});
    } else if (parts.size() >= 2) {
        store.removeValue(kCurrentUser, key, parts[1]);
    } else {
        store.removeKey(kCurrentUser, key);
    }
}

} // namespace

QString foldWidthLower(const QString &text)
{
    return foldWidth(text).toLower();
}

void settingsCommand(StatementRecord &r, RunContext &, int, int)
{
    const QString typeWord = evaluate(lookUpParticles(r, {QStringLiteral("で")}).value(0));
    const QString value = evaluate(r.object);
    // The first part is compared unevaluated to pick the store; the で type word matters only for
    // the registry.
    const QString first = splitAtNo(r.target, false).value(0);
    if (first == u"レジストリ")
        writeRegistry(r.target, typeWord, value);
    else if (first == u"設定ファイル")
        writeSettingsFile(r.target, value);
    else
        writeAppSetting(r.target, value);
}

void registerSettingItems(KeyedTable &table)
{
    // Each alias in a line's names is added to the table with that line's handler, in array order.
    for (const SettingLine &line : kSettingItems)
        addTableEntries(table, line.handler, QString::fromUtf16(line.names), 0, QString());
}

} // namespace zem::commands

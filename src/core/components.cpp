/*
 * Keeps a table from folded words to class identifiers and routes statements whose object starts
 * with such a word to the installed component command. The table is filled with the initial rows
 * on first use. addComponentRow only adds rows, and resetComponentTable restores the initial rows,
 * dropping added ones.
 */
#include "components.h"

#include "values.h"

#include "services/brackets.h"
#include "services/keys.h"

#include <QHash>

namespace zem {
namespace {

QHash<QString, QString> &table()
{
    static QHash<QString, QString> rows;
    static bool filled = false;
    if (!filled) {
        // Set before filling, because resetComponentTable calls table() again and would otherwise
        // recurse.
        filled = true;
        resetComponentTable();
    }
    return rows;
}

QString folded(const QString &word)
{
    return foldKey(word.trimmed());
}

ComponentCommand g_command = nullptr;

} // namespace

void setComponentCommand(ComponentCommand routine)
{
    g_command = routine;
}

bool offerToComponent(const QString &verb, const QString &object)
{
    if (!g_command || object.isEmpty())
        return false;
    QString head = object;
    QString value = object;
    // Text before the first の outside brackets is the word and the rest is the value. With no の,
    // or one at the very start, the whole object serves as both.
    const int no = findOutsideBrackets(object, u"の");
    if (no > 0) {
        head = object.left(no).trimmed();
        value = object.mid(no + 1).trimmed();
    }
    // A variable of the same name is what the program means.
    if (!componentClass(head) || findVariable(head))
        return false;
    return g_command(head, verb, value);
}

void resetComponentTable()
{
    static const char16_t *const kInitial[][2] = {
        {u"メール", u"ZemExtra.MailClass"},         {u"スージー", u"ZemExtra.Susie"},
        {u"エクセル", u"ZemExtra.OfficeExcel"},     {u"ワード", u"ZemExtra.OfficeWord"},
        {u"ＣＰＵ", u"ZemExtra.InfoCPU"},           {u"ＦＴＰ", u"ZemExtra.FTP"},
        {u"バイナリ操作", u"ZemExtra.Binary"},      {u"ファイル情報", u"ZemExtra.File"},
        {u"メモリ", u"ZemExtra.InfoMemory"},        {u"マウスカーソル", u"ZemExtra.Mouse"},
        {u"ダイレクト３Ｄ", u"ZemDirectX.Dx3DZem"}, {u"ダイレクトサウンド", u"ZemDirectX.DxSdZem"},
    };
    QHash<QString, QString> &rows = table();
    rows.clear();
    for (const auto &row : kInitial)
        rows.insert(folded(QString::fromUtf16(row[0])), QString::fromUtf16(row[1]));
}

bool addComponentRow(const QString &word, const QString &classId)
{
    const QString key = folded(word);
    // Empty and already present words are refused, so existing rows are never replaced.
    if (key.isEmpty() || table().contains(key))
        return false;
    table().insert(key, classId);
    return true;
}

std::optional<QString> componentClass(const QString &word)
{
    const auto it = table().constFind(folded(word));
    if (it == table().constEnd())
        return std::nullopt;
    return *it;
}

} // namespace zem

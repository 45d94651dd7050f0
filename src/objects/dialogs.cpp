/*
 * Holds the single shared state of the common-dialog object, which programs read and set through
 * dialogProperty. showCommonDialog turns that state into a DialogRequest, asks the run time's Ui
 * to show it, and writes the answer and the cancel flag back into the same state. Flags set before
 * a show apply only to that show, because they are cleared afterwards. resetDialogs returns
 * everything to its defaults.
 */
#include "dialogs.h"
#include "printing.h"

#include "core/routines.h"
#include "core/runtime.h"
#include "core/ui.h"
#include "core/values.h"
#include "services/colors.h"
#include "services/items.h"
#include "services/numbers.h"
#include "services/textroutines.h"

#include <QDir>
#include <QFileInfo>

#include <array>
#include <cmath>

namespace zem::objects {

namespace {

// All fields start empty or zero, except the custom colour slots, which all start at 0xFFFFFF.
struct DialogState {
    QString title;
    QString filter;
    int filterIndex = 0;
    QString fileName;
    QString description;
    qint32 color = 0;
    std::array<qint32, 16> customColors;
    qint32 flags = 0;
    QString fontName;
    int fontSize = 0;
    bool bold = false, italic = false, underline = false, strikeOut = false;
    bool cancel = false;
    DialogState() { customColors.fill(0xFFFFFF); }
};

DialogState &state()
{
    static DialogState s;
    return s;
}

constexpr qint32 kMultiple = 512;
constexpr qint32 kOverwritePrompt = 2;

// A stored file name is split into a start folder and a preselected name. Without one, the dialog
// starts in the current directory.
DialogRequest fileRequest(DialogRequest::Kind kind)
{
    DialogState &s = state();
    DialogRequest r;
    r.kind = kind;
    r.title = s.title;
    r.filter = s.filter;
    if (!s.fileName.isEmpty()) {
        const QFileInfo info(s.fileName);
        r.folder = info.path();
        r.name = info.fileName();
    } else {
        r.folder = QDir::currentPath();
    }
    r.multiple = s.flags & kMultiple;
    r.overwritePrompt = s.flags & kOverwritePrompt;
    return r;
}

// Without a Ui, the answer is a default-built DialogAnswer, and no dialog is shown.
DialogAnswer ask(const DialogRequest &r)
{
    Ui *ui = rt().ui;
    return ui ? ui->commonDialog(r) : DialogAnswer();
}

} // namespace

void resetDialogs()
{
    state() = DialogState();
}

bool showCommonDialog(const QString &word)
{
    DialogState &s = state();
    // The cancel flag always reflects the latest call, even for an unknown word.
    s.cancel = false;
    bool known = true;
    if (word == u"開くファイル") {
        const DialogAnswer a = ask(fileRequest(DialogRequest::OpenFile));
        s.cancel = !a.ok;
        // Several chosen files are joined into one list text by arrayToList. A cancel clears the
        // file name, and the filter index keeps its old value.
        s.fileName = a.ok ? arrayToList(a.files) : QString();
        if (a.ok)
            s.filterIndex = a.filterIndex;
    } else if (word == u"保存するファイル") {
        // Saving always asks before overwriting, whatever flags the program set.
        s.flags |= kOverwritePrompt;
        const DialogAnswer a = ask(fileRequest(DialogRequest::SaveFile));
        s.cancel = !a.ok;
        s.fileName = a.ok ? a.files.value(0) : QString();
        if (a.ok)
            s.filterIndex = a.filterIndex;
    } else if (word == u"フォルダ") {
        DialogRequest r;
        r.kind = DialogRequest::Folder;
        r.title = s.title;
        r.description =
            s.description.isEmpty() ? QStringLiteral("フォルダを選択してください。") : s.description;
        r.folder = s.fileName;
        const DialogAnswer a = ask(r);
        s.cancel = !a.ok;
        QString folder = a.ok ? a.files.value(0) : QString();
        // The folder is written with a separator at its end.
        if (!folder.isEmpty() && !folder.endsWith(u'/') && !folder.endsWith(u'\\'))
            folder += u'/';
        s.fileName = folder;
    } else if (word == u"色") {
        DialogRequest r;
        r.kind = DialogRequest::Color;
        r.title = s.title;
        r.color = s.color;
        const DialogAnswer a = ask(r);
        s.cancel = !a.ok;
        // A cancelled colour dialog leaves the colour at 0, but a cancelled font dialog leaves
        // every font field as it was.
        s.color = a.ok ? a.color : 0;
    } else if (word == u"フォント") {
        DialogRequest r;
        r.kind = DialogRequest::Font;
        r.title = s.title;
        r.color = s.color;
        r.fontName = s.fontName;
        r.fontSize = s.fontSize;
        r.bold = s.bold;
        r.italic = s.italic;
        r.underline = s.underline;
        r.strikeOut = s.strikeOut;
        const DialogAnswer a = ask(r);
        s.cancel = !a.ok;
        if (a.ok) {
            s.fontName = a.fontName;
            s.fontSize = int(std::lround(a.fontSize));
            s.bold = a.bold;
            s.italic = a.italic;
            s.underline = a.underline;
            s.strikeOut = a.strikeOut;
            s.color = a.color;
        }
    } else if (word == u"プリンタ" || word == u"ページ設定") {
        s.cancel = !choosePrinter(word == u"ページ設定", nullptr, s.title);
    } else {
        known = false;
    }
    // Flags are cleared after every call, known word or not.
    s.flags = 0;
    return known;
}

PropertyStatus dialogProperty(bool set, PropertyRequest &q, QString &result)
{
    DialogState &s = state();
    const QString &n = q.name;
    // A set with an empty value but raw text and a number of 0 evaluates the raw text, so
    // expressions work as values.
    if (set && q.value.isEmpty() && !q.raw.isEmpty() && q.number == 0)
        q.value = evaluate(q.raw);
    auto text = [&](QString &field) {
        if (set)
            field = q.value;
        else
            result = field;
        return PropertyStatus::Handled;
    };
    auto flag = [&](bool &field) {
        if (set)
            field = toNumber(q.value) != 0;
        else
            result = truthText(field);
        return PropertyStatus::Handled;
    };
    if (n == u"タイトル")
        return text(s.title);
    if (n == u"キャンセル") {
        // The cancel flag is read-only, and setting it is refused.
        if (set)
            return PropertyStatus::Refused;
        return result = truthText(s.cancel), PropertyStatus::Handled;
    }
    if (n == u"ファイル名" || n == u"フォルダ名")
        return text(s.fileName);
    if (n == u"フィルタ")
        return text(s.filter);
    if (n == u"説明")
        return text(s.description);
    if (n == u"色の詳細設定" || n == u"フォントの詳細設定" || n == u"ファイルの詳細設定" || n == u"フラグ") {
        if (!set)
            return result = QString::number(s.flags), PropertyStatus::Handled;
        // These three names evaluate the raw text through their own table, while the plain flag
        // name takes the already evaluated value. Reading any of the four gives the same shared
        // flags.
        const int table = n == u"色の詳細設定"         ? 208
                          : n == u"フォントの詳細設定" ? 209
                          : n == u"ファイルの詳細設定" ? 210
                                                       : 0;
        s.flags = wholeNumber(table ? toNumber(evaluateWithTable(table, q.raw)) : toNumber(q.value));
        return PropertyStatus::Handled;
    }
    if (n == u"フォント名")
        return text(s.fontName);
    if (n == u"フォントサイズ") {
        if (!set)
            return result = QString::number(s.fontSize), PropertyStatus::Handled;
        const double v = std::round(toNumber(q.value));
        // The value is rounded half away from zero, so 12.5 gives 13. Anything outside
        // −32768…32767, such as 40000, gives 0.
        s.fontSize = v >= -32768 && v <= 32767 ? int(v) : 0;
        return PropertyStatus::Handled;
    }
    if (n == u"色") {
        if (!set)
            return result = colorToText(s.color), PropertyStatus::Handled;
        // Colours are parsed from the raw text and not from the evaluated value.
        s.color = colorFromText(q.raw);
        return PropertyStatus::Handled;
    }
    if (n == u"太字")
        return flag(s.bold);
    if (n == u"斜体")
        return flag(s.italic);
    if (n == u"下線")
        return flag(s.underline);
    if (n == u"取り消し線")
        return flag(s.strikeOut);
    if (n == u"作成した色") {
        if (!set) {
            QStringList colors;
            for (qint32 c : s.customColors)
                colors << colorToText(c);
            return result = colors.join(u','), PropertyStatus::Handled;
        }
        // Only the first 16 list items are used. With fewer items, the remaining slots keep their
        // colours.
        const QStringList items = listToArray(q.value);
        for (int i = 0; i < 16 && i < items.size(); ++i)
            s.customColors[size_t(i)] = colorFromText(items[i]);
        return PropertyStatus::Handled;
    }
    // Names this object does not know are reported as NotMine, so another handler can take them.
    return PropertyStatus::NotMine;
}

} // namespace zem::objects

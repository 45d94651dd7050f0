#include "properties.h"

#include "controls.h"
#include "events.h"
#include "zemwindow.h"
#include "registry.h"

#include "core/errors.h"
#include "core/routines.h"
#include "core/values.h"
#include "services/colors.h"
#include "services/items.h"
#include "services/numbers.h"
#include "services/textroutines.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStorageInfo>
#include <QTextBlock>

#include <cmath>

namespace zem::objects {

namespace {

using Status = PropertyStatus;

// A setting the control keeps for later use (IME state, drawing settings).
Status kept(bool set, ObjectRecord &o, PropertyRequest &q, QString &result, const QString &initial = QString())
{
    if (!set)
        return result = o.settings.value(q.name, initial), Status::Handled;
    o.settings.insert(q.name, q.value);
    return Status::Handled;
}

Status keptWord(bool set, ObjectRecord &o, PropertyRequest &q, QString &result, const QStringList &words)
{
    if (!set)
        return result = optionName(o.settings.value(q.name, QStringLiteral("0")).toInt(), words), Status::Handled;
    o.settings.insert(q.name, QString::number(wordIndex(q, words)));
    return Status::Handled;
}

const QStringList &imeWords()
{
    static const QStringList words{QStringLiteral("普通"), QStringLiteral("オン"), QStringLiteral("オフ"),
                                   QStringLiteral("無効"), QStringLiteral("ひらがな"), QStringLiteral("カタカナ"),
                                   QStringLiteral("半角カタカナ"), QStringLiteral("英数字"), QStringLiteral("半角英数字")};
    return words;
}

const QStringList &lineStyles()
{
    static const QStringList words{QStringLiteral("標準"), QStringLiteral("破線"), QStringLiteral("点線"),
                                   QStringLiteral("一点破線"), QStringLiteral("二点破線")};
    return words;
}

const QStringList &fillStyles()
{
    static const QStringList words{QStringLiteral("標準"), QStringLiteral("透明"), QStringLiteral("横線"), QStringLiteral("縦線"),
                                   QStringLiteral("右下斜線"), QStringLiteral("右上斜線"), QStringLiteral("交差"), QStringLiteral("網かけ")};
    return words;
}

const QStringList &alignmentWords()
{
    static const QStringList words{QStringLiteral("左揃え"), QStringLiteral("右揃え"), QStringLiteral("中央揃え")};
    return words;
}

Qt::Alignment horizontal(int i)
{
    return i == 1 ? Qt::AlignRight : i == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
}

int alignmentIndex(Qt::Alignment a)
{
    return (a & Qt::AlignRight) ? 1 : (a & Qt::AlignHCenter) ? 2 : 0;
}

// Marks shared by text boxes, lists and combos.
Status marks(bool set, ObjectRecord &o, PropertyRequest &q, QString &result)
{
    if (q.name == u"制御操作無効")
        return kept(set, o, q, result, QStringLiteral("0"));
    if (q.name == u"ＩＭＥの状態") {
        // An evaluated value that is empty is read from the raw text.
        if (set && q.value.isEmpty())
            q.value = q.raw.trimmed();
        return keptWord(set, o, q, result, imeWords());
    }
    return Status::NotMine;
}

// The line and column (both from 1) of a text position.
std::pair<int, int> lineAndColumn(const QString &text, int position)
{
    const QString before = text.left(position);
    const int line = int(before.count(u'\n')) + 1;
    const int lineStart = int(before.lastIndexOf(u'\n')) + 1;
    return {line, position - lineStart + 1};
}

// Programs see a multi-line text with CR LF line ends; the editor keeps one
// character per line end. Positions are converted both ways.
int fromEditor(const QString &plain, int position)
{
    return position + int(QStringView(plain).left(position).count(u'\n'));
}

int toEditor(const QString &plain, int position)
{
    int program = 0;
    for (int i = 0; i < plain.size(); ++i) {
        const int width = plain[i] == u'\n' ? 2 : 1;
        if (program + width > position)
            return i;
        program += width;
    }
    return int(plain.size());
}

Status textBox(bool set, ObjectRecord &o, PropertyRequest &q, QString &result)
{
    auto *line = qobject_cast<QLineEdit *>(o.widget());
    auto *edit = qobject_cast<QPlainTextEdit *>(o.widget());
    const QString &n = q.name;
    // Positions count characters of the text as programs see it (CR LF).
    auto text = [&] { return controlText(o.widget()); };
    if (n == u"隠し文字") {
        if (!set)
            return result = o.settings.value(n), Status::Handled;
        o.settings.insert(n, q.value.left(1));
        if (line)
            line->setEchoMode(q.value.isEmpty() ? QLineEdit::Normal : QLineEdit::Password);
        return Status::Handled;
    }
    if (n == u"文字数") {
        if (set)
            return Status::Refused;
        return result = QString::number(text().size()), Status::Handled;
    }
    if (n == u"選択" || n == u"選択内容") {
        if (!set) {
            QString selected = line ? line->selectedText() : edit->textCursor().selectedText();
            selected.replace(QChar(0x2029), QStringLiteral("\r\n"));
            return result = selected, Status::Handled;
        }
        if (line) {
            line->insert(q.value);
        } else {
            QString plain = q.value;
            plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            edit->textCursor().insertText(plain);
        }
        return Status::Handled;
    }
    if (n == u"選択スタート" || n == u"選択開始" || n == u"選択長さ" || n == u"選択文字数") {
        const bool start = n == u"選択スタート" || n == u"選択開始";
        int from = 0, length = 0;
        if (line) {
            from = line->selectionStart() >= 0 ? line->selectionStart() : line->cursorPosition();
            length = int(line->selectedText().size());
        } else {
            const QString plain = edit->toPlainText();
            const QTextCursor c = edit->textCursor();
            from = fromEditor(plain, c.selectionStart());
            length = fromEditor(plain, c.selectionEnd()) - from;
        }
        if (!set)
            return result = QString::number(start ? from : length), Status::Handled;
        const int size = int(line ? line->text().size() : fromEditor(edit->toPlainText(), int(edit->toPlainText().size())));
        const int v = std::clamp(wholeNumber(q.number), 0, size);
        if (start)
            from = v, length = 0;
        else
            length = std::min(v, size - from);
        if (line) {
            line->setSelection(from, length);
        } else {
            const QString plain = edit->toPlainText();
            QTextCursor c = edit->textCursor();
            c.setPosition(toEditor(plain, from));
            c.setPosition(toEditor(plain, from + length), QTextCursor::KeepAnchor);
            edit->setTextCursor(c);
        }
        return Status::Handled;
    }
    if (n == u"行内容" || n == u"行数" || n == u"先頭行" || n == u"カーソル座標" || n == u"カーソル位置") {
        if (set)
            return Status::Refused;
        if (n == u"行内容")
            result = line ? line->text() : edit->textCursor().block().text();
        else if (n == u"行数")
            result = QString::number(line ? 1 : edit->document()->blockCount());
        else if (n == u"先頭行")
            result = QString::number(line ? 1 : edit->cursorForPosition(QPoint(0, 0)).blockNumber() + 1);
        else if (n == u"カーソル座標") {
            QPoint at;
            if (line)
                at = QPoint(line->fontMetrics().horizontalAdvance(line->text().left(line->cursorPosition())), 0);
            else
                at = edit->cursorRect().topLeft();
            result = QString::number(at.x()) + u',' + QString::number(at.y());
        } else {
            const auto [l, c] = line ? std::pair<int, int>{1, line->cursorPosition() + 1}
                                     : lineAndColumn(edit->toPlainText(), edit->textCursor().position());
            result = QString::number(l) + u',' + QString::number(c);
        }
        return Status::Handled;
    }
    if (n == u"変更済み") {
        if (!set)
            return result = truthText(line ? line->isModified() : edit->document()->isModified()), Status::Handled;
        if (line)
            line->setModified(q.number != 0);
        else
            edit->document()->setModified(q.number != 0);
        return Status::Handled;
    }
    if (n == u"制限文字数") {
        if (!set)
            return result = o.settings.value(n, QStringLiteral("0")), Status::Handled;
        const int limit = std::max(0, wholeNumber(q.number));
        o.settings.insert(n, QString::number(limit));
        if (line)
            line->setMaxLength(limit > 0 ? limit : 32767);
        return Status::Handled;
    }
    if (n == u"入力ロック") {
        const bool locked = line ? line->isReadOnly() : edit->isReadOnly();
        if (!set)
            return result = truthText(locked), Status::Handled;
        if (line)
            line->setReadOnly(q.number != 0);
        else
            edit->setReadOnly(q.number != 0);
        return Status::Handled;
    }
    if (n == u"折り返し") {
        if (!edit)
            return kept(set, o, q, result, QStringLiteral("0"));
        if (!set)
            return result = truthText(edit->lineWrapMode() != QPlainTextEdit::NoWrap), Status::Handled;
        const bool wrap = q.number == 1;
        edit->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        edit->setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
        // The box a program sees is replaced by its sibling of the other
        // kind, which starts with the caret at the start.
        QTextCursor start = edit->textCursor();
        start.setPosition(0);
        edit->setTextCursor(start);
        return Status::Handled;
    }
    if (n == u"メニュー表示") {
        QWidget *w = o.widget();
        if (!set)
            return result = truthText(w->contextMenuPolicy() != Qt::NoContextMenu), Status::Handled;
        w->setContextMenuPolicy(q.number != 0 ? Qt::DefaultContextMenu : Qt::NoContextMenu);
        return Status::Handled;
    }
    if (n == u"文字位置") {
        if (!set)
            return result = optionName(line ? alignmentIndex(line->alignment()) : o.settings.value(n, QStringLiteral("0")).toInt(), alignmentWords()),
                   Status::Handled;
        const int i = wordIndex(q, alignmentWords());
        if (line)
            line->setAlignment(horizontal(i) | Qt::AlignVCenter);
        else
            o.settings.insert(n, QString::number(i));
        return Status::Handled;
    }
    return marks(set, o, q, result);
}

QStringList itemsOf(const QString &value)
{
    QStringList items;
    if (value.contains(u'\n')) {
        items = value.split(QRegularExpression(QStringLiteral("\\r?\\n")));
        if (!items.isEmpty() && items.last().isEmpty())
            items.removeLast();
    } else if (!value.isEmpty()) {
        items = splitItems(value);
    }
    for (QString &item : items)
        item = unescapeItem(item);
    return items;
}

Status listLike(bool set, ObjectRecord &o, PropertyRequest &q, QString &result)
{
    auto *list = qobject_cast<QListWidget *>(o.widget());
    auto *combo = qobject_cast<QComboBox *>(o.widget());
    const QString &n = q.name;
    const int count = list ? list->count() : combo->count();
    auto itemText = [&](int i) { return list ? list->item(i)->text() : combo->itemText(i); };
    if (n == u"数" || n == u"個数") {
        if (set)
            return Status::Refused;
        return result = QString::number(count), Status::Handled;
    }
    if (n == u"番号") {
        const int current = list ? list->currentRow() : combo->currentIndex();
        if (!set)
            return result = QString::number(current), Status::Handled;
        const int i = wholeNumber(q.number);
        if (i < 0 || i >= count) {
            reportError(Err::OutOfRange, Icon::Warning, q.value);
            return Status::Handled;
        }
        if (list)
            list->setCurrentRow(i);
        else
            combo->setCurrentIndex(i);
        return Status::Handled;
    }
    if (n == u"ソート") {
        // Sorting is fixed when the control is made.
        if (!set)
            return result = truthText(list && list->isSortingEnabled()), Status::Handled;
        return Status::Handled;
    }
    if (n == u"複数選択") {
        const bool multi = list && list->selectionMode() == QAbstractItemView::MultiSelection;
        if (!set)
            return result = truthText(multi), Status::Handled;
        if (list)
            list->setSelectionMode(q.number != 0 ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
        return Status::Handled;
    }
    if (n == u"一覧") {
        if (!set) {
            QStringList items;
            for (int i = 0; i < count; ++i)
                items << itemText(i);
            return result = items.isEmpty() ? QString() : arrayToList(items), Status::Handled;
        }
        const QString value = q.value.contains(u',') || q.value.contains(u'\n') ? q.value : evaluate(q.raw);
        const QStringList items = itemsOf(value);
        QWidget *w = o.widget();
        const bool enabled = w->isEnabled();
        w->setEnabled(false);
        if (list) {
            list->clear();
            list->addItems(items);
            if (list->count() > 0)
                list->setCurrentRow(0);
        } else {
            combo->clear();
            combo->addItems(items);
            if (combo->count() > 0)
                combo->setCurrentIndex(0);
        }
        w->setEnabled(enabled);
        return Status::Handled;
    }
    if (n == u"選択一覧") {
        if (!set)
            return result.clear(), Status::Handled;
        // Entries named by their numbers (from 0) become selected.
        if (list) {
            list->clearSelection();
            for (const QString &item : splitItems(q.value)) {
                const int i = wholeNumber(toNumber(evaluate(item)));
                if (i >= 0 && i < count)
                    list->item(i)->setSelected(true);
            }
        }
        return Status::Handled;
    }
    if (n == u"文字位置") {
        static const QStringList words{QStringLiteral("左揃え"), QStringLiteral("右揃え")};
        if (!set)
            return result = optionName(o.settings.value(n, QStringLiteral("0")).toInt(), words), Status::Handled;
        const int i = wordIndex(q, words);
        o.settings.insert(n, QString::number(i));
        if (list)
            for (int k = 0; k < count; ++k)
                list->item(k)->setTextAlignment(horizontal(i) | Qt::AlignVCenter);
        else if (combo->lineEdit())
            combo->lineEdit()->setAlignment(horizontal(i) | Qt::AlignVCenter);
        return Status::Handled;
    }
    return marks(set, o, q, result);
}

Status scrollBar(bool set, QScrollBar *bar, PropertyRequest &q, QString &result)
{
    const QString &n = q.name;
    int (QScrollBar::*get)() const = nullptr;
    void (QScrollBar::*put)(int) = nullptr;
    if (n == u"最大幅") {
        get = &QScrollBar::pageStep;
        put = &QScrollBar::setPageStep;
    } else if (n == u"最小幅") {
        get = &QScrollBar::singleStep;
        put = &QScrollBar::setSingleStep;
    } else if (n == u"最大値" || n == u"最高値") {
        get = &QScrollBar::maximum;
        put = &QScrollBar::setMaximum;
    } else if (n == u"最小値" || n == u"最低値") {
        get = &QScrollBar::minimum;
        put = &QScrollBar::setMinimum;
    } else if (n == u"数字") {
        get = &QScrollBar::value;
        put = &QScrollBar::setValue;
    } else {
        return Status::NotMine;
    }
    if (!set)
        return result = QString::number((bar->*get)()), Status::Handled;
    const double v = std::round(q.number);
    if (!(v >= -32768 && v <= 32767)) {
        reportError(Err::NumberTooLarge, Icon::Warning);
        return Status::Handled;
    }
    (bar->*put)(int(v)); // a position beyond the maximum lands on it
    return Status::Handled;
}

// A check or option button the program sets counts as clicked, but only
// while its window is shown.
void clickedByProgram(const ObjectRecord &o)
{
    if (o.window && o.window->isVisible())
        runEvent(o.window, o, QStringLiteral("をクリック"));
}

Status check(bool set, ObjectRecord &o, PropertyRequest &q, QString &result)
{
    auto *c = static_cast<CheckWidget *>(o.widget());
    const QString &n = q.name;
    if (n == u"チェック") {
        static const QStringList words{QStringLiteral("なし"), QStringLiteral("チェック"), QStringLiteral("不定")};
        // Qt numbers the states 0 unchecked, 1 partial, 2 checked.
        if (!set)
            return result = QString::number(c->checkState() == Qt::Checked ? 1 : c->checkState() == Qt::PartiallyChecked ? 2 : 0),
                   Status::Handled;
        const int i = wordIndex(q, words);
        if (i == 2)
            c->setTristate(true);
        const Qt::CheckState before = c->checkState();
        c->setCheckState(i == 1 ? Qt::Checked : i == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
        if (c->checkState() != before)
            clickedByProgram(o);
        return Status::Handled;
    }
    if (n == u"自動選択") {
        if (!set)
            return result = truthText(c->autoToggle), Status::Handled;
        c->autoToggle = q.number != 0;
        return Status::Handled;
    }
    if (n == u"見た目") {
        // The push-button look is kept; Qt's check boxes have one look.
        static const QStringList words{QStringLiteral("標準"), QStringLiteral("ボタン")};
        return keptWord(set, o, q, result, words);
    }
    return Status::NotMine;
}

Status label(bool set, ObjectRecord &o, PropertyRequest &q, QString &result)
{
    auto *l = static_cast<QLabel *>(o.widget());
    const QString &n = q.name;
    if (n == u"透明化") {
        if (!set)
            return result = truthText(!l->autoFillBackground()), Status::Handled;
        l->setAutoFillBackground(wholeNumber(q.number) != 1);
        return Status::Handled;
    }
    if (n == u"自動調整") {
        if (!set)
            return result = truthText(l->property("zemAutoSize").toBool() || !l->property("zemAutoSize").isValid()), Status::Handled;
        l->setProperty("zemAutoSize", q.number != 0);
        if (q.number != 0)
            l->adjustSize();
        return Status::Handled;
    }
    if (n == u"表示位置" || n == u"文字位置") {
        static const QStringList places{QStringLiteral("左"), QStringLiteral("右"), QStringLiteral("中央")};
        const QStringList &words = n == u"表示位置" ? places : alignmentWords();
        if (!set)
            return result = optionName(alignmentIndex(l->alignment()), words), Status::Handled;
        if (n == u"表示位置" && q.value.isEmpty())
            q.value = q.raw.trimmed();
        l->setAlignment(horizontal(wordIndex(q, words)) | (l->alignment() & Qt::AlignVertical_Mask));
        return Status::Handled;
    }
    if (n == u"アクセスキー")
        return kept(set, o, q, result, QStringLiteral("1"));
    if (n == u"折り返し") {
        if (!set)
            return result = truthText(l->wordWrap()), Status::Handled;
        l->setWordWrap(q.number != 0);
        return Status::Handled;
    }
    return Status::NotMine;
}

Status shape(bool set, ObjectRecord &o, PropertyRequest &q, QString &result)
{
    auto *s = static_cast<ShapeWidget *>(o.widget());
    const QString &n = q.name;
    if (n == u"形") {
        static const QStringList words{QStringLiteral("長方形"), QStringLiteral("正方形"), QStringLiteral("楕円"),
                                       QStringLiteral("円"), QStringLiteral("丸めの長方形")};
        if (!set)
            return result = s->shape == 5 ? words[4] : optionName(s->shape, words), Status::Handled;
        s->shape = std::clamp(wordIndex(q, words), 0, 5);
    } else if (n == u"線の太さ") {
        if (!set)
            return result = QString::number(s->borderWidth), Status::Handled;
        s->borderWidth = std::clamp(wholeNumber(q.number), 0, 32767);
    } else if (n == u"線の色") {
        if (!set)
            return result = colorToText(rgbColor(s->borderColor.red(), s->borderColor.green(), s->borderColor.blue())), Status::Handled;
        const int32_t c = colorFromText(q.raw);
        s->borderColor = QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    } else if (n == u"線の種類") {
        static const QStringList words{QStringLiteral("透明"), QStringLiteral("標準"), QStringLiteral("破線"),
                                       QStringLiteral("点線"), QStringLiteral("一点破線"), QStringLiteral("二点破線")};
        if (!set)
            return result = optionName(s->borderStyle, words), Status::Handled;
        s->borderStyle = std::clamp(wordIndex(q, words), 0, 5);
    } else if (n == u"塗りつぶしスタイル") {
        if (!set)
            return result = optionName(s->fillStyle, fillStyles()), Status::Handled;
        s->fillStyle = std::clamp(wordIndex(q, fillStyles()), 0, 7);
    } else {
        return Status::NotMine;
    }
    s->update();
    return Status::Handled;
}

Status picture(bool set, ObjectRecord &o, PropertyRequest &q, QString &result)
{
    auto *p = static_cast<PictureWidget *>(o.widget());
    const QString &n = q.name;
    if (n == u"自動調整") {
        if (!set)
            return result = o.settings.value(n, QStringLiteral("1")), Status::Handled;
        o.settings.insert(n, truthText(q.number != 0));
        if (q.number != 0)
            p->fitPicture();
        return Status::Handled;
    }
    if (n == u"枠") {
        if (!set)
            return result = QString::number(p->frameShape() == QFrame::NoFrame ? 0 : 1), Status::Handled;
        const int border = wholeNumber(q.number);
        p->setFrameShape(border == 0 ? QFrame::NoFrame : QFrame::Box);
        if (o.settings.value(QStringLiteral("自動調整"), QStringLiteral("1")).toInt() != 0)
            p->fitPicture();
        return Status::Handled;
    }
    if (n == u"再描画")
        return kept(set, o, q, result, QStringLiteral("1"));
    if (n == u"描画モード")
        return kept(set, o, q, result, QStringLiteral("13"));
    if (n == u"描画スタイル")
        return keptWord(set, o, q, result, lineStyles());
    if (n == u"塗りつぶしスタイル") {
        if (!set)
            return result = optionName(o.settings.value(n, QStringLiteral("1")).toInt(), fillStyles()), Status::Handled;
        o.settings.insert(n, QString::number(wordIndex(q, fillStyles())));
        return Status::Handled;
    }
    if (n == u"座標") {
        static const QStringList words{QStringLiteral("標準"), QStringLiteral("印刷用"), QStringLiteral("ミリメートル"),
                                       QStringLiteral("センチメートル")};
        if (!set)
            return result = optionName(o.settings.value(n, QStringLiteral("0")).toInt(), words), Status::Handled;
        const int i = int(words.indexOf(q.value));
        if (i >= 0) // other values leave it
            o.settings.insert(n, QString::number(i));
        return Status::Handled;
    }
    return Status::NotMine;
}

// The folders inside [folder], the way a folder list shows them.
QStringList subfolders(const QString &folder)
{
    return QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
}

Status folderOrDrive(bool set, ObjectRecord &o, PropertyRequest &q, QString &result)
{
    const QString &n = q.name;
    const bool folderList = o.type == Type::DirList;
    auto *list = qobject_cast<QListWidget *>(o.widget());
    auto *combo = qobject_cast<QComboBox *>(o.widget());
    if (n == u"個数") {
        if (set)
            return Status::Refused;
        return result = QString::number(list ? list->count() : combo->count()), Status::Handled;
    }
    if (n == u"番号") {
        if (!set)
            return result = QString::number(list ? list->currentRow() : combo->currentIndex()), Status::Handled;
        const double v = std::round(q.number);
        if (!(v >= -32768 && v <= 32767)) {
            reportError(Err::NumberTooLarge, Icon::Warning);
            return Status::Handled;
        }
        if (list)
            list->setCurrentRow(int(v));
        else
            combo->setCurrentIndex(int(v));
        return Status::Handled;
    }
    if (folderList && n == u"フォルダ") {
        if (!set)
            return result = o.settings.value(n, QDir::currentPath()), Status::Handled;
        const QString folder = QDir(q.value).absolutePath();
        o.settings.insert(n, folder);
        list->clear();
        list->addItems(subfolders(folder));
        return Status::Handled;
    }
    if (!folderList && n == u"ドライブ") {
        if (!set)
            return result = combo->currentText(), Status::Handled;
        const int i = combo->findText(q.value);
        if (i >= 0)
            combo->setCurrentIndex(i);
        return Status::Handled;
    }
    return Status::NotMine;
}

} // namespace

void fillDriveList(QComboBox *combo)
{
    // Drives are the mounted file systems, the root first.
    QStringList roots;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady())
            roots << volume.rootPath();
    roots.sort();
    roots.removeDuplicates();
    combo->addItems(roots);
}

PropertyStatus controlProperties(bool set, ObjectRecord &o, PropertyRequest &q, QString &result)
{
    QWidget *w = o.widget();
    const QString &n = q.name;
    switch (o.type) {
    case Type::Button:
        if (n == u"エンター" || n == u"キャンセル") {
            auto *b = static_cast<QPushButton *>(w);
            const char *key = n == u"エンター" ? "zemDefault" : "zemCancel";
            if (!set)
                return result = truthText(b->property(key).toBool()), Status::Handled;
            b->setProperty(key, q.number != 0);
            if (n == u"エンター")
                b->setDefault(q.number != 0);
            return Status::Handled;
        }
        break;
    case Type::Text:
    case Type::MultiText:
        return textBox(set, o, q, result);
    case Type::List:
    case Type::Combo:
    case Type::ComboEdit:
        return listLike(set, o, q, result);
    case Type::Check:
        return check(set, o, q, result);
    case Type::Option:
        if (n == u"チェック") {
            auto *r = static_cast<QRadioButton *>(w);
            if (!set)
                return result = truthText(r->isChecked()), Status::Handled;
            const bool before = r->isChecked();
            r->setChecked(q.number != 0);
            if (r->isChecked() && !before)
                clickedByProgram(o);
            return Status::Handled;
        }
        if (n == u"見た目") {
            static const QStringList words{QStringLiteral("標準"), QStringLiteral("ボタン")};
            return keptWord(set, o, q, result, words);
        }
        break;
    case Type::VScroll:
    case Type::HScroll:
        return scrollBar(set, static_cast<QScrollBar *>(w), q, result);
    case Type::Label:
        return label(set, o, q, result);
    case Type::Shape:
        return shape(set, o, q, result);
    case Type::Picture:
        return picture(set, o, q, result);
    case Type::Image:
    case Type::Turtle:
        if (n == u"拡大縮小") {
            auto *l = static_cast<QLabel *>(w);
            if (!set)
                return result = truthText(l->hasScaledContents()), Status::Handled;
            l->setScaledContents(q.number != 0);
            return Status::Handled;
        }
        break;
    case Type::DirList:
    case Type::DriveList:
        return folderOrDrive(set, o, q, result);
    default:
        break;
    }
    return Status::NotMine;
}

} // namespace zem::objects

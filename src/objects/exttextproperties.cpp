// The extended text's properties: its text and RTF, the formats of the
// selection and of its paragraphs, and the marks of the box.
#include "exttext.h"
#include "propertytable.h"
#include "textpositions.h"

#include "services/ansicodec.h"
#include "services/rtf.h"
#include "services/textroutines.h"

#include <QTextBlock>
#include <QTextList>

#include <algorithm>
#include <cmath>

namespace zem::objects {

namespace {

// Returns the target as the extended text box; every getter and setter in the table below reaches
// the widget through this.
ExtTextWidget *boxOf(PropertyTarget &t)
{
    return t.as<ExtTextWidget>();
}

// The order is fixed: index 0 is left, 1 is right, 2 is centre, which is what the getter and
// setter of 選択文字位置 map to and from.
const QStringList &alignWords()
{
    static const QStringList words{QStringLiteral("左揃え"), QStringLiteral("右揃え"),
                                   QStringLiteral("中央揃え")};
    return words;
}

// The editor holds a line break as a lone '\n'; the program sees "\r\n", so "a\nb" comes out as
// "a\r\nb", four characters where the editor holds three.
QString programText(const QString &plain)
{
    return QString(plain).replace(u'\n', QStringLiteral("\r\n"));
}

// The inverse of programText: a "\r\n" pair must be replaced before any lone '\r', or each pair
// would become two line breaks; "a\r\nb\rc" becomes "a\nb\nc".
QString editorText(const QString &program)
{
    QString s = program;
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(u'\r', u'\n');
    return s;
}

// The format of the selection's first character, or the one typing would use.
QTextCharFormat selectionFormat(ExtTextWidget *box)
{
    // With no selection the answer is the format typing would use, not the character before the
    // caret.
    const QTextCursor c = box->textCursor();
    if (!c.hasSelection())
        return box->currentCharFormat();
    QTextCursor first(box->document());
    // A cursor's charFormat is that of the character just before its position, so one past the
    // selection start reads the first selected character.
    first.setPosition(c.selectionStart() + 1);
    return first.charFormat();
}

// Only the properties set in f change; the selection keeps the rest, and with no selection the
// change applies to what is typed next.
void mergeSelection(ExtTextWidget *box, const QTextCharFormat &f)
{
    box->mergeCurrentCharFormat(f);
}

// The block the cursor position is in, even when the selection spans several blocks; the paragraph
// getters report that block only.
QTextBlockFormat paragraphFormat(ExtTextWidget *box)
{
    return box->textCursor().blockFormat();
}

// Applies change to every block from the one holding the selection start through the one holding
// its end; an empty selection changes just the current block.
template <typename F> void changeParagraphs(ExtTextWidget *box, F change)
{
    QTextCursor c = box->textCursor();
    QTextDocument *doc = box->document();
    // The end block is found before the loop, and the loop stops on reaching it.
    const QTextBlock last = doc->findBlock(c.selectionEnd());
    QTextCursor edit(doc);
    // All block changes form one edit block, so a single undo takes them all back.
    edit.beginEditBlock();
    for (QTextBlock b = doc->findBlock(c.selectionStart()); b.isValid(); b = b.next()) {
        edit.setPosition(b.position());
        QTextBlockFormat f = b.blockFormat();
        change(f);
        edit.setBlockFormat(f);
        if (b == last)
            break;
    }
    edit.endEditBlock();
}

// Rounds to four decimals before printing: 9.123456 becomes 91234.56, rounds to 91235, divides to
// 9.1235 and prints "9.1235"; 10.5 prints "10.5".
QString fontSizeText(double points)
{
    // Up to four decimals, no trailing zeros.
    return QString::number(std::round(points * 10000) / 10000, 'g', 12);
}

// Shared by 内容 and by RTF内容 when the value is not RTF.
void setPlain(ExtTextWidget *box, const QString &text)
{
    // The new text is plain: no format of the old selection carries over.
    box->document()->setPlainText(editorText(text));
    box->setCurrentCharFormat(QTextCharFormat());
    // When link detection is on it is switched on again after the text is replaced, so the new
    // text goes through address marking.
    if (box->linkDetection())
        box->setLinkDetection(true);
}

// Bullets of the selected paragraphs: 0 none, 1 all, 2 some.
int bulletState(ExtTextWidget *box)
{
    const QTextCursor c = box->textCursor();
    QTextDocument *doc = box->document();
    const QTextBlock last = doc->findBlock(c.selectionEnd());
    int with = 0, without = 0;
    for (QTextBlock b = doc->findBlock(c.selectionStart()); b.isValid(); b = b.next()) {
        (b.textList() ? with : without)++;
        if (b == last)
            break;
    }
    return with && without ? 2 : with ? 1 : 0;
}

// Turning bullets on puts each selected paragraph without a list into one disc list: the first
// such paragraph creates it and later ones join it. A paragraph already in a list becomes the list
// that the following paragraphs join. Turning bullets off removes each paragraph from its list and
// clears the list link and the indent.
void setBullets(ExtTextWidget *box, bool on)
{
    QTextCursor c = box->textCursor();
    QTextDocument *doc = box->document();
    const QTextBlock last = doc->findBlock(c.selectionEnd());
    QTextList *list = nullptr;
    for (QTextBlock b = doc->findBlock(c.selectionStart()); b.isValid(); b = b.next()) {
        if (on && !b.textList()) {
            QTextCursor edit(b);
            const QTextBlockFormat before = b.blockFormat();
            if (list) {
                list->add(b);
            } else {
                QTextListFormat lf;
                lf.setStyle(QTextListFormat::ListDisc);
                list = edit.createList(lf);
            }
            // The paragraph's left margin is put back to what it was before it joined the list.
            QTextBlockFormat keep = edit.blockFormat();
            keep.setLeftMargin(before.leftMargin());
            edit.setBlockFormat(keep);
        } else if (!on && b.textList()) {
            QTextBlockFormat f = b.blockFormat();
            b.textList()->remove(b);
            // Removing a block from its list leaves the list link in the copied format, so it is
            // cleared by hand before being written back.
            f.setObjectIndex(-1);
            f.setIndent(0);
            QTextCursor(b).setBlockFormat(f);
        } else if (on) {
            list = b.textList();
        }
        if (b == last)
            break;
    }
}

} // namespace

// The table is built once on first use. Each row holds a property name, a getter and a setter; a
// null getter leaves only the setter. A name with '|' covers several names in one row, and the
// lambdas tell them apart with t.name().
const PropertyTable &extTextPropertyTable()
{
    static const PropertyTable table{
        {
            {u"内容", [](PropertyTarget &t) { return programText(boxOf(t)->toPlainText()); },
             [](PropertyTarget &t) { setPlain(boxOf(t), t.value()); }},
            {u"RTF内容",
             [](PropertyTarget &t) {
                 // Each byte of the written RTF becomes one character through Latin-1.
                 return QString::fromLatin1(writeRtf(documentToRtf(*boxOf(t)->document())));
             },
             [](PropertyTarget &t) {
                 ExtTextWidget *box = boxOf(t);
                 // The value is turned to ANSI bytes before the RTF check, so the RTF reader sees
                 // bytes rather than characters.
                 const QByteArray bytes = toAnsi(t.value());
                 // Text that is not RTF is taken as plain text.
                 if (!looksLikeRtf(bytes))
                     return setPlain(box, t.value());
                 // RTF replaces the document's contents through the codec, and link marking then
                 // runs again as in setPlain.
                 rtfToDocument(readRtf(bytes), *box->document());
                 if (box->linkDetection())
                     box->setLinkDetection(true);
             }},
            {u"文字数",
             [](PropertyTarget &t) { return QString::number(programText(boxOf(t)->toPlainText()).size()); }},
            {u"フォント名", [](PropertyTarget &t) { return boxOf(t)->document()->defaultFont().family(); },
             [](PropertyTarget &t) {
                 ExtTextWidget *box = boxOf(t);
                 QFont f = box->document()->defaultFont();
                 f.setFamily(t.value());
                 box->document()->setDefaultFont(f);
             }},
            {u"フォントサイズ",
             [](PropertyTarget &t) { return fontSizeText(boxOf(t)->document()->defaultFont().pointSizeF()); },
             [](PropertyTarget &t) {
                 // A size at or below zero or above kRtfMaxPoints is ignored without an error; the
                 // same bounds hold for 選択フォントサイズ.
                 if (t.number() <= 0 || t.number() > kRtfMaxPoints)
                     return;
                 ExtTextWidget *box = boxOf(t);
                 QFont f = box->document()->defaultFont();
                 f.setPointSizeF(t.number());
                 box->document()->setDefaultFont(f);
             }},
            {u"折り返し",
             [](PropertyTarget &t) { return truthText(boxOf(t)->lineWrapMode() != QTextEdit::NoWrap); },
             [](PropertyTarget &t) {
                 // On wraps at the widget's width; off turns wrapping off.
                 boxOf(t)->setLineWrapMode(t.on() ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
             }},
            {u"アドレス色付け",
             [](PropertyTarget &t) { return t.object.settings.value(t.name(), QStringLiteral("0")); },
             [](PropertyTarget &t) {
                 // The getter reads this stored number back, defaulting to "0", rather than asking
                 // the widget.
                 t.object.settings.insert(t.name(), QString::number(t.whole()));
                 boxOf(t)->setLinkDetection(t.on());
             }},
            // Kept; the text stays horizontal.
            {u"縦書き", nullptr,
             [](PropertyTarget &t) { t.object.settings.insert(t.name(), QStringLiteral("1")); }},
            {u"背景", [](PropertyTarget &t) { return colorText(boxOf(t)->palette().color(QPalette::Base)); },
             [](PropertyTarget &t) {
                 ExtTextWidget *box = boxOf(t);
                 QPalette p = box->palette();
                 p.setColor(QPalette::Base, valueColor(t.request));
                 box->setPalette(p);
             }},
            {u"マウスカーソル", nullptr,
             [](PropertyTarget &t) { t.object.cursorNumber = mousePointerNumber(t.object, t.value()); }},
            {u"選択|選択内容",
             [](PropertyTarget &t) {
                 // Qt returns paragraph breaks in selectedText as U+2029, which becomes "\r\n" for
                 // the program.
                 return boxOf(t)->textCursor().selectedText().replace(QChar(0x2029), QStringLiteral("\r\n"));
             },
             [](PropertyTarget &t) { boxOf(t)->textCursor().insertText(editorText(t.value())); }},
            {u"選択スタート|選択開始|選択長さ|選択文字数",
             [](PropertyTarget &t) {
                 // Both selection ends go through fromEditor over the current plain text; the
                 // length is the difference of the converted ends.
                 ExtTextWidget *box = boxOf(t);
                 const QString plain = box->toPlainText();
                 const QTextCursor c = box->textCursor();
                 const int from = fromEditor(plain, c.selectionStart());
                 const bool start = t.name() == u"選択スタート" || t.name() == u"選択開始";
                 return QString::number(start ? from : fromEditor(plain, c.selectionEnd()) - from);
             },
             [](PropertyTarget &t) {
                 ExtTextWidget *box = boxOf(t);
                 const QString plain = box->toPlainText();
                 QTextCursor c = box->textCursor();
                 // The text's length in the same counting as the converted positions, used as the
                 // upper bound below.
                 const int size = fromEditor(plain, int(plain.size()));
                 int from = fromEditor(plain, c.selectionStart());
                 int length = fromEditor(plain, c.selectionEnd()) - from;
                 // A double: a start past 32 bits is clamped, not wrapped.
                 const double v = std::clamp(t.number(), 0.0, double(size));
                 // Setting the start empties the selection; setting the length keeps the start and
                 // cuts the length at the end of the text: with size 10 and start 4, a length of
                 // 20 is clamped to 10 and then cut to 6.
                 if (t.name() == u"選択スタート" || t.name() == u"選択開始")
                     from = int(v), length = 0;
                 else
                     length = std::min(int(v), size - from);
                 // Both ends go back through toEditor; the anchor is placed first, then the
                 // position with KeepAnchor.
                 c.setPosition(toEditor(plain, from));
                 c.setPosition(toEditor(plain, from + length), QTextCursor::KeepAnchor);
                 box->setTextCursor(c);
             }},
            {u"選択太字",
             [](PropertyTarget &t) {
                 // Any weight from Bold upward counts as bold.
                 return truthText(selectionFormat(boxOf(t)).fontWeight() >= QFont::Bold);
             },
             [](PropertyTarget &t) {
                 QTextCharFormat f;
                 f.setFontWeight(t.on() ? QFont::Bold : QFont::Normal);
                 mergeSelection(boxOf(t), f);
             }},
            {u"選択斜体", [](PropertyTarget &t) { return truthText(selectionFormat(boxOf(t)).fontItalic()); },
             [](PropertyTarget &t) {
                 QTextCharFormat f;
                 f.setFontItalic(t.on());
                 mergeSelection(boxOf(t), f);
             }},
            {u"選択下線",
             [](PropertyTarget &t) { return truthText(selectionFormat(boxOf(t)).fontUnderline()); },
             [](PropertyTarget &t) {
                 QTextCharFormat f;
                 f.setFontUnderline(t.on());
                 mergeSelection(boxOf(t), f);
             }},
            {u"選択取り消し線",
             [](PropertyTarget &t) { return truthText(selectionFormat(boxOf(t)).fontStrikeOut()); },
             [](PropertyTarget &t) {
                 QTextCharFormat f;
                 f.setFontStrikeOut(t.on());
                 mergeSelection(boxOf(t), f);
             }},
            {u"選択色",
             [](PropertyTarget &t) {
                 const QTextCharFormat f = selectionFormat(boxOf(t));
                 // Without an explicit foreground the palette's text colour is reported, since
                 // that is what the character is drawn in.
                 return colorText(f.hasProperty(QTextFormat::ForegroundBrush)
                                      ? f.foreground().color()
                                      : boxOf(t)->palette().color(QPalette::Text));
             },
             [](PropertyTarget &t) {
                 QTextCharFormat f;
                 f.setForeground(valueColor(t.request));
                 mergeSelection(boxOf(t), f);
             }},
            {u"選択フォント名",
             [](PropertyTarget &t) {
                 const QStringList families = selectionFormat(boxOf(t)).fontFamilies().toStringList();
                 // A character with no families of its own reports the document's default family.
                 return families.isEmpty() ? boxOf(t)->document()->defaultFont().family() : families.first();
             },
             [](PropertyTarget &t) {
                 QTextCharFormat f;
                 f.setFontFamilies({t.value()});
                 mergeSelection(boxOf(t), f);
             }},
            {u"選択フォントサイズ",
             [](PropertyTarget &t) {
                 const QTextCharFormat f = selectionFormat(boxOf(t));
                 // A character without its own point size reports the document's default size.
                 return fontSizeText(f.hasProperty(QTextFormat::FontPointSize)
                                         ? f.fontPointSize()
                                         : boxOf(t)->document()->defaultFont().pointSizeF());
             },
             [](PropertyTarget &t) {
                 if (t.number() <= 0 || t.number() > kRtfMaxPoints)
                     return;
                 QTextCharFormat f;
                 f.setFontPointSize(t.number());
                 mergeSelection(boxOf(t), f);
             }},
            {u"選択文字位置",
             [](PropertyTarget &t) {
                 const Qt::Alignment a = paragraphFormat(boxOf(t)).alignment();
                 // Right maps to 1 and horizontal centre to 2; left, justified or none all report
                 // 0.
                 return optionName(a & Qt::AlignRight ? 1 : a & Qt::AlignHCenter ? 2 : 0, alignWords());
             },
             [](PropertyTarget &t) {
                 // When the request carries no value, its raw text, trimmed, is taken as the value
                 // before the word is looked up.
                 if (t.request.value.isEmpty())
                     t.request.value = t.raw().trimmed();
                 const int i = wordIndex(t.request, alignWords());
                 // Any index other than 1 or 2 sets left alignment.
                 const Qt::Alignment a = i == 1 ? Qt::AlignRight : i == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
                 changeParagraphs(boxOf(t), [a](QTextBlockFormat &f) { f.setAlignment(a); });
             }},
            {u"選択先頭行字下げ",
             [](PropertyTarget &t) {
                 // The indent is rounded to the nearest whole number; the setter takes a negative
                 // indent as given.
                 return QString::number(std::lround(paragraphFormat(boxOf(t)).textIndent()));
             },
             [](PropertyTarget &t) {
                 const int v = t.whole();
                 changeParagraphs(boxOf(t), [v](QTextBlockFormat &f) { f.setTextIndent(v); });
             }},
            {u"選択左余白",
             [](PropertyTarget &t) {
                 return QString::number(std::lround(paragraphFormat(boxOf(t)).leftMargin()));
             },
             [](PropertyTarget &t) {
                 // Negative margins become 0; the right margin and 選択余白 do the same.
                 const int v = std::max(0, t.whole());
                 changeParagraphs(boxOf(t), [v](QTextBlockFormat &f) { f.setLeftMargin(v); });
             }},
            {u"選択右余白",
             [](PropertyTarget &t) {
                 return QString::number(std::lround(paragraphFormat(boxOf(t)).rightMargin()));
             },
             [](PropertyTarget &t) {
                 const int v = std::max(0, t.whole());
                 changeParagraphs(boxOf(t), [v](QTextBlockFormat &f) { f.setRightMargin(v); });
             }},
            {u"選択余白",
             [](PropertyTarget &t) {
                 const QTextBlockFormat f = paragraphFormat(boxOf(t));
                 // A single number is reported only when both margins are equal; otherwise 0.
                 return QString::number(f.leftMargin() == f.rightMargin() ? std::lround(f.leftMargin()) : 0);
             },
             [](PropertyTarget &t) {
                 const int v = std::max(0, t.whole());
                 changeParagraphs(boxOf(t), [v](QTextBlockFormat &f) {
                     f.setLeftMargin(v);
                     f.setRightMargin(v);
                 });
             }},
            {u"選択文字ロック",
             [](PropertyTarget &t) {
                 // Reads the protected mark of the first selected character; kProtectedProperty is
                 // the mark the widget's touchesProtected checks.
                 return truthText(selectionFormat(boxOf(t)).boolProperty(kProtectedProperty));
             },
             [](PropertyTarget &t) {
                 QTextCharFormat f;
                 f.setProperty(kProtectedProperty, t.on());
                 mergeSelection(boxOf(t), f);
             }},
            {u"選択箇条書き", [](PropertyTarget &t) { return QString::number(bulletState(boxOf(t))); },
             [](PropertyTarget &t) { setBullets(boxOf(t), t.on()); }},
            {u"選択箇条書き字下げ",
             [](PropertyTarget &t) {
                 // A paragraph without the property reports 0, since intProperty gives 0 for an
                 // absent property.
                 return QString::number(paragraphFormat(boxOf(t)).intProperty(kBulletIndentProperty));
             },
             [](PropertyTarget &t) {
                 const int v = std::max(0, t.whole());
                 // The number is only stored in each selected paragraph's format.
                 changeParagraphs(boxOf(t),
                                  [v](QTextBlockFormat &f) { f.setProperty(kBulletIndentProperty, v); });
             }},
            {u"行内容", [](PropertyTarget &t) { return boxOf(t)->textCursor().block().text(); }},
            {u"カーソル座標",
             [](PropertyTarget &t) {
                 // The caret's top-left corner as "x,y".
                 const QPoint at = boxOf(t)->cursorRect().topLeft();
                 return QString::number(at.x()) + u',' + QString::number(at.y());
             }},
            {u"カーソル位置",
             [](PropertyTarget &t) {
                 const QTextCursor c = boxOf(t)->textCursor();
                 // Paragraph and column, both counted from 1; a wrapped paragraph counts as one
                 // line.
                 return QString::number(c.blockNumber() + 1) + u',' +
                        QString::number(c.positionInBlock() + 1);
             }},
            {u"変更済み", [](PropertyTarget &t) { return truthText(boxOf(t)->document()->isModified()); },
             [](PropertyTarget &t) { boxOf(t)->document()->setModified(t.on()); }},
            {u"行数", [](PropertyTarget &t) { return QString::number(boxOf(t)->document()->blockCount()); }},
            {u"先頭行",
             [](PropertyTarget &t) {
                 // The paragraph at the top-left corner of the view, counted from 1.
                 return QString::number(boxOf(t)->cursorForPosition(QPoint(0, 0)).blockNumber() + 1);
             }},
            {u"制限文字数", [](PropertyTarget &t) { return QString::number(boxOf(t)->maxLength); },
             [](PropertyTarget &t) { boxOf(t)->maxLength = std::max(0, t.whole()); }},
            {u"入力ロック", [](PropertyTarget &t) { return truthText(boxOf(t)->isReadOnly()); },
             [](PropertyTarget &t) { boxOf(t)->setReadOnly(t.on()); }},
            {u"メニュー表示",
             [](PropertyTarget &t) { return truthText(boxOf(t)->contextMenuPolicy() != Qt::NoContextMenu); },
             [](PropertyTarget &t) {
                 // On restores the default context menu; off removes it.
                 boxOf(t)->setContextMenuPolicy(t.on() ? Qt::DefaultContextMenu : Qt::NoContextMenu);
             }},
            keptRow(u"制御操作無効", u"0"),
            {u"テキスト移動可能", [](PropertyTarget &t) { return truthText(boxOf(t)->textDragAllowed); },
             [](PropertyTarget &t) { boxOf(t)->textDragAllowed = t.on(); }},
        },
        &commonPropertyTable()};
    return table;
}

} // namespace zem::objects

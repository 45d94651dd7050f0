// The properties of the bar controls: a table per kind for the whole
// control, and rows for their buttons, panels and tabs, which are named
// REFERENCEのSUB-PROPERTY (選択, a number and 番目, or a key).
#include "barproperties.h"

#include "bars.h"
#include "propertytable.h"

#include "core/errors.h"
#include "core/routines.h"
#include "core/values.h"
#include "services/brackets.h"
#include "services/items.h"
#include "services/numbers.h"
#include "services/textroutines.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zem::objects {

namespace {

// Raised, as information rather than a warning, when a REFERENCE matches no existing button, panel
// or tab.
constexpr Err kNoItem = Err(108);

// When the request carries no string value, the trimmed raw text becomes the word to look up; the
// request itself is changed, so later reads of its value see that text.
void wordFromRaw(PropertyTarget &t)
{
    if (t.request.value.isEmpty())
        t.request.value = t.raw().trimmed();
}

// Returns the position of the request's word in [words], as wordIndex reports it, after the
// raw-text fallback has been applied.
int wordOf(PropertyTarget &t, const QStringList &words)
{
    wordFromRaw(t);
    return wordIndex(t.request, words);
}

// Each WORDS entry defines a function that returns a static list built on first use; a word's
// position in the list is the option number stored on the control, e.g. the dock words 0 to 4.
#define WORDS(fn, ...)                                                                                       \
    const QStringList &fn()                                                                                  \
    {                                                                                                        \
        static const QStringList words{__VA_ARGS__};                                                         \
        return words;                                                                                        \
    }

WORDS(dockWords, QStringLiteral("なし"), QStringLiteral("上側"), QStringLiteral("下側"),
      QStringLiteral("左側"), QStringLiteral("右側"))
WORDS(toolbarLookWords, QStringLiteral("ボタン"), QStringLiteral("フラット"))
WORDS(textPlaceWords, QStringLiteral("下側"), QStringLiteral("右側"))
WORDS(autoSizeWords, QStringLiteral("標準"), QStringLiteral("均等"), QStringLiteral("自動"))
WORDS(panelPlaceWords, QStringLiteral("左側"), QStringLiteral("中央"), QStringLiteral("右側"))
WORDS(tabPlaceWords, QStringLiteral("上側"), QStringLiteral("下側"), QStringLiteral("左側"),
      QStringLiteral("右側"))
WORDS(tabLookWords, QStringLiteral("標準"), QStringLiteral("ボタン"), QStringLiteral("フラット"))
WORDS(directionWords, QStringLiteral("水平"), QStringLiteral("垂直"))
WORDS(tickWords, QStringLiteral("下"), QStringLiteral("上"), QStringLiteral("両側"), QStringLiteral("なし"))
WORDS(tipWords, QStringLiteral("上"), QStringLiteral("下"))
WORDS(progressLookWords, QStringLiteral("枠"), QStringLiteral("棒"))

QString num(int n)
{
    return QString::number(n);
}

// "True"/"False" or a number as a truth value.
bool truthOf(const QString &text)
{
    const QString t = text.trimmed();
    // Both words are matched after trimming and without regard to case; anything else goes through
    // toNumber, so "2" is true and "0" is false.
    if (t.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0)
        return false;
    return toNumber(t) != 0;
}

QString trueFalse(bool b)
{
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

QStringList listItems(const QString &value)
{
    QStringList items = listToArray(value);
    return items;
}

// --- Whole controls ---

const PropertyTable &toolbarTable()
{
    // Built once on first use and returned by reference; the common property table is passed as
    // the table's second member.
    static const PropertyTable table{
        {
            {u"個数", [](PropertyTarget &t) { return num(int(t.as<ToolbarWidget>()->buttons.size())); }},
            {u"場所|配置", [](PropertyTarget &t) { return optionName(t.object.dock, dockWords()); },
             [](PropertyTarget &t) {
                 // Clamping keeps the stored dock inside the five dock words whatever wordIndex
                 // returns, so a word it cannot find ends on one of the two ends.
                 t.object.dock = std::clamp(wordOf(t, dockWords()), 0, 4);
                 applyDock(t.widget(), t.object.dock);
             }},
            {u"見た目|スタイル",
             [](PropertyTarget &t) { return optionName(t.as<ToolbarWidget>()->flat, toolbarLookWords()); },
             [](PropertyTarget &t) {
                 auto *bar = t.as<ToolbarWidget>();
                 // Only the second word gives the flat look; any other result, including no match,
                 // gives button looks, and the auto-raise of every existing button follows.
                 bar->flat = wordOf(t, toolbarLookWords()) == 1;
                 for (BarButton *b : bar->buttons)
                     b->setAutoRaise(bar->flat);
             }},
            {u"文字配置",
             [](PropertyTarget &t) { return optionName(t.as<ToolbarWidget>()->textPlace, textPlaceWords()); },
             [](PropertyTarget &t) {
                 auto *bar = t.as<ToolbarWidget>();
                 // Stored as 0 or 1: only the second word puts the text to the right, anything
                 // else puts it below.
                 bar->textPlace = wordOf(t, textPlaceWords()) == 1 ? 1 : 0;
                 bar->relayout();
             }},
            {u"境界線", [](PropertyTarget &t) { return num(t.as<ToolbarWidget>()->border); },
             [](PropertyTarget &t) {
                 auto *bar = t.as<ToolbarWidget>();
                 // Any nonzero whole number turns the border on; the field is kept as 0 or 1 and
                 // the frame style and layout follow at once.
                 bar->border = t.whole() ? 1 : 0;
                 bar->setFrameStyle(bar->border ? QFrame::Panel | QFrame::Raised : QFrame::NoFrame);
                 bar->relayout();
             }},
            {u"折り返し", [](PropertyTarget &t) { return truthText(t.as<ToolbarWidget>()->wrap); },
             [](PropertyTarget &t) {
                 t.as<ToolbarWidget>()->wrap = t.on();
                 t.as<ToolbarWidget>()->relayout();
             }},
            {u"透明色", [](PropertyTarget &t) { return num(t.as<ToolbarWidget>()->transparentColor); },
             [](PropertyTarget &t) { t.as<ToolbarWidget>()->transparentColor = colorFromText(t.raw()); }},
        },
        &commonPropertyTable()};
    return table;
}

const PropertyTable &statusBarTable()
{
    static const PropertyTable table{
        {
            {u"個数", [](PropertyTarget &t) { return num(int(t.as<StatusBarWidget>()->panels.size())); }},
            {u"一覧",
             [](PropertyTarget &t) {
                 QStringList texts;
                 for (const StatusPanel &p : t.as<StatusBarWidget>()->panels)
                     texts << p.label->text();
                 return arrayToList(texts);
             },
             [](PropertyTarget &t) {
                 auto *bar = t.as<StatusBarWidget>();
                 bar->removeAll();
                 for (const QString &item : listItems(t.value())) {
                     // Each list item becomes one panel whose text and key are both the item text;
                     // the bar is refreshed once, after all panels are in.
                     StatusPanel &p = bar->insertPanel(0);
                     p.text = item;
                     p.key = item;
                 }
                 bar->refresh();
             }},
            {u"選択",
             [](PropertyTarget &t) {
                 auto *bar = t.as<StatusBarWidget>();
                 const int i = bar->lastClicked;
                 // lastClicked is 1-based with 0 for none: 2 gives the key of panels[1], and 0 or
                 // a number past the end gives an empty string.
                 return i > 0 && size_t(i) <= bar->panels.size() ? bar->panels[size_t(i - 1)].key : QString();
             }},
        },
        &commonPropertyTable()};
    return table;
}

QString clientPart(PropertyTarget &t, int which)
{
    const QRect r = t.as<TabStripWidget>()->clientArea();
    // The array order fixes the index each client-area getter passes: 0 top, 1 left, 2 height, 3
    // width.
    const int parts[] = {r.top(), r.left(), r.height(), r.width()};
    return num(parts[which]);
}

void selectTab(TabStripWidget *strip, int index)
{
    strip->bar->setCurrentIndex(index);
}

const PropertyTable &tabTable()
{
    static const PropertyTable table{
        {
            {u"選択内容|選択",
             [](PropertyTarget &t) {
                 return t.as<TabStripWidget>()->bar->tabText(t.as<TabStripWidget>()->bar->currentIndex());
             },
             [](PropertyTarget &t) {
                 auto *strip = t.as<TabStripWidget>();
                 // The raw text is used when the request has no string value; indexOf's result is
                 // treated as 1-based, and 0 or less leaves the current tab as it was.
                 const int i = strip->indexOf(t.value().isEmpty() ? t.raw().trimmed() : t.value());
                 if (i > 0)
                     selectTab(strip, i - 1);
             }},
            {u"個数", [](PropertyTarget &t) { return num(t.as<TabStripWidget>()->bar->count()); }},
            {u"番号", [](PropertyTarget &t) { return num(t.as<TabStripWidget>()->bar->currentIndex() + 1); },
             [](PropertyTarget &t) {
                 auto *strip = t.as<TabStripWidget>();
                 // The number is 1-based: 1 selects the first tab. Anything outside 1 to count
                 // reports OutOfRange and keeps the current tab.
                 const int n = t.whole();
                 if (n < 1 || n > strip->bar->count()) {
                     reportError(Err::OutOfRange, Icon::Warning, t.value());
                     return;
                 }
                 selectTab(strip, n - 1);
             }},
            {u"配置",
             [](PropertyTarget &t) { return optionName(t.as<TabStripWidget>()->placement, tabPlaceWords()); },
             [](PropertyTarget &t) { t.as<TabStripWidget>()->setPlacement(wordOf(t, tabPlaceWords())); }},
            {u"見た目|スタイル",
             [](PropertyTarget &t) { return optionName(t.as<TabStripWidget>()->look, tabLookWords()); },
             [](PropertyTarget &t) {
                 auto *strip = t.as<TabStripWidget>();
                 // Clamped to the three look words, so a word that is not found cannot leave the
                 // look outside 0 to 2.
                 strip->look = std::clamp(wordOf(t, tabLookWords()), 0, 2);
                 // Button looks: the tabs as a row of buttons without the page frame.
                 strip->bar->setDocumentMode(strip->look != 0);
                 strip->setFrameShape(strip->look == 0 ? QFrame::StyledPanel : QFrame::NoFrame);
                 strip->relayout();
             }},
            {u"中の縦", [](PropertyTarget &t) { return clientPart(t, 0); }},
            {u"中の横", [](PropertyTarget &t) { return clientPart(t, 1); }},
            {u"中の高さ", [](PropertyTarget &t) { return clientPart(t, 2); }},
            {u"中の幅", [](PropertyTarget &t) { return clientPart(t, 3); }},
            {u"区切り線", [](PropertyTarget &t) { return truthText(t.as<TabStripWidget>()->separators); },
             [](PropertyTarget &t) { t.as<TabStripWidget>()->separators = t.on(); }},
            {u"一覧",
             [](PropertyTarget &t) {
                 QStringList captions;
                 QTabBar *bar = t.as<TabStripWidget>()->bar;
                 for (int i = 0; i < bar->count(); ++i)
                     captions << bar->tabText(i);
                 return arrayToList(captions);
             },
             [](PropertyTarget &t) {
                 auto *strip = t.as<TabStripWidget>();
                 strip->removeAll();
                 for (const QString &item : listItems(t.value()))
                     strip->insertTab(0, item, item);
             }},
        },
        &commonPropertyTable()};
    return table;
}

const PropertyTable &sliderTable()
{
    static const PropertyTable table{
        {
            {u"数字", [](PropertyTarget &t) { return num(t.as<SliderWidget>()->value()); },
             [](PropertyTarget &t) {
                 // Values above the maximum are capped here; values below the minimum are left to
                 // QSlider, which clamps them to its range.
                 t.as<SliderWidget>()->setValue(std::min(t.whole(), t.as<SliderWidget>()->maximum()));
             }},
            {u"最大幅", [](PropertyTarget &t) { return num(t.as<SliderWidget>()->pageStep()); },
             [](PropertyTarget &t) { t.as<SliderWidget>()->setPageStep(t.whole()); }},
            {u"最小幅", [](PropertyTarget &t) { return num(t.as<SliderWidget>()->singleStep()); },
             [](PropertyTarget &t) { t.as<SliderWidget>()->setSingleStep(t.whole()); }},
            {u"最大値", [](PropertyTarget &t) { return num(t.as<SliderWidget>()->maximum()); },
             [](PropertyTarget &t) { t.as<SliderWidget>()->setMaximum(t.whole()); }},
            {u"最小値", [](PropertyTarget &t) { return num(t.as<SliderWidget>()->minimum()); },
             [](PropertyTarget &t) { t.as<SliderWidget>()->setMinimum(t.whole()); }},
            {u"方向",
             [](PropertyTarget &t) {
                 return optionName(t.as<SliderWidget>()->orientation() == Qt::Vertical ? 1 : 0,
                                   directionWords());
             },
             [](PropertyTarget &t) {
                 setBarOrientation(t.widget(),
                                   wordOf(t, directionWords()) == 1 ? Qt::Vertical : Qt::Horizontal);
             }},
            {u"目盛間隔", [](PropertyTarget &t) { return num(t.as<SliderWidget>()->tickInterval()); },
             [](PropertyTarget &t) {
                 // Zero or negative intervals are ignored, so the previous interval stays.
                 if (t.whole() > 0)
                     t.as<SliderWidget>()->setTickInterval(t.whole());
             }},
            {u"目盛位置",
             [](PropertyTarget &t) {
                 // Each tick position maps to its place in the tick words; TicksBelow, and any
                 // position not listed, falls to index 0.
                 switch (t.as<SliderWidget>()->tickPosition()) {
                 case QSlider::TicksAbove:
                     return optionName(1, tickWords());
                 case QSlider::TicksBothSides:
                     return optionName(2, tickWords());
                 case QSlider::NoTicks:
                     return optionName(3, tickWords());
                 default:
                     return optionName(0, tickWords());
                 }
             },
             [](PropertyTarget &t) {
                 // The array follows the order of the tick words, so word i selects positions[i];
                 // other indices, such as a word that is not found, change nothing.
                 static const QSlider::TickPosition positions[] = {QSlider::TicksBelow, QSlider::TicksAbove,
                                                                   QSlider::TicksBothSides, QSlider::NoTicks};
                 const int i = wordOf(t, tickWords());
                 if (i >= 0 && i <= 3)
                     t.as<SliderWidget>()->setTickPosition(positions[i]);
             }},
            {u"目盛数",
             [](PropertyTarget &t) {
                 auto *s = t.as<SliderWidget>();
                 if (s->tickPosition() == QSlider::NoTicks)
                     return num(0);
                 // The count is the span divided by the interval, plus 1, with the interval taken
                 // as at least 1: a range of 0 to 100 with interval 25 gives 5.
                 return num((s->maximum() - s->minimum()) / std::max(1, s->tickInterval()) + 1);
             }},
            {u"文字位置",
             [](PropertyTarget &t) { return optionName(t.as<SliderWidget>()->tipPlace, tipWords()); },
             [](PropertyTarget &t) {
                 // Clamped to the two tip words, so the stored place is always 0 or 1.
                 t.as<SliderWidget>()->tipPlace = std::clamp(wordOf(t, tipWords()), 0, 1);
             }},
            {u"範囲選択", [](PropertyTarget &t) { return truthText(t.as<SliderWidget>()->rangeSelection); },
             [](PropertyTarget &t) {
                 t.as<SliderWidget>()->rangeSelection = t.on();
                 t.widget()->update();
             }},
            {u"選択スタート", [](PropertyTarget &t) { return num(t.as<SliderWidget>()->selStart); },
             [](PropertyTarget &t) {
                 t.as<SliderWidget>()->selStart = t.whole();
                 t.widget()->update();
             }},
            {u"選択長さ", [](PropertyTarget &t) { return num(t.as<SliderWidget>()->selLength); },
             [](PropertyTarget &t) {
                 // A negative length is stored as 0; the widget is repainted so the selection
                 // shows at once.
                 t.as<SliderWidget>()->selLength = std::max(0, t.whole());
                 t.widget()->update();
             }},
        },
        &commonPropertyTable()};
    return table;
}

const PropertyTable &progressTable()
{
    static const PropertyTable table{
        {
            // An empty range would turn the bar into a busy indicator: such a
            // range is refused and the old one kept.
            {u"最大値|最高値", [](PropertyTarget &t) { return num(t.as<ProgressWidget>()->maximum()); },
             [](PropertyTarget &t) {
                 auto *p = t.as<ProgressWidget>();
                 // The new maximum must be above the current minimum: with a minimum of 0, setting
                 // 0 is refused and the old maximum kept.
                 if (t.whole() > p->minimum())
                     p->setMaximum(t.whole());
             }},
            {u"最小値|最低値", [](PropertyTarget &t) { return num(t.as<ProgressWidget>()->minimum()); },
             [](PropertyTarget &t) {
                 auto *p = t.as<ProgressWidget>();
                 // Likewise, the new minimum must stay below the current maximum.
                 if (t.whole() < p->maximum())
                     p->setMinimum(t.whole());
             }},
            {u"数字", [](PropertyTarget &t) { return num(t.as<ProgressWidget>()->value()); },
             [](PropertyTarget &t) {
                 auto *p = t.as<ProgressWidget>();
                 // Values below the minimum are dropped entirely, while values above the maximum
                 // are capped to it.
                 if (t.whole() >= p->minimum())
                     p->setValue(std::min(t.whole(), p->maximum()));
             }},
            {u"方向",
             [](PropertyTarget &t) {
                 return optionName(t.as<ProgressWidget>()->orientation() == Qt::Vertical ? 1 : 0,
                                   directionWords());
             },
             [](PropertyTarget &t) {
                 setBarOrientation(t.widget(),
                                   wordOf(t, directionWords()) == 1 ? Qt::Vertical : Qt::Horizontal);
             }},
            {u"見た目|スタイル",
             [](PropertyTarget &t) { return optionName(t.as<ProgressWidget>()->look, progressLookWords()); },
             [](PropertyTarget &t) { t.as<ProgressWidget>()->setLook(wordOf(t, progressLookWords())); }},
        },
        &commonPropertyTable()};
    return table;
}

// --- Buttons, panels and tabs ---

struct ItemTarget {
    // The accessors cast control without a check, so only the rows for the control's own type may
    // be used with it; barItemProperty picks the row set from the object's type.
    QWidget *control;
    // Checked against the item count by resolveReference before any row is run, so the accessors
    // can index directly.
    int index; // 0-based
    PropertyRequest &request;
    double number() const { return request.number; }
    // Rounded by wholeNumber from the request's number.
    int whole() const { return wholeNumber(request.number); }
    const QString &value() const { return request.value; }
    ToolbarWidget *toolbar() const { return static_cast<ToolbarWidget *>(control); }
    BarButton *button() const { return toolbar()->buttons[size_t(index)]; }
    StatusPanel &panel() const { return static_cast<StatusBarWidget *>(control)->panels[size_t(index)]; }
    StatusBarWidget *status() const { return static_cast<StatusBarWidget *>(control); }
    TabStripWidget *strip() const { return static_cast<TabStripWidget *>(control); }
};

struct ItemRow {
    // Aliases separated by '|', as in the whole-control tables; either function may be null, as
    // the panel picture row has no getter.
    std::u16string_view names;
    QString (*get)(ItemTarget &) = nullptr;
    void (*set)(ItemTarget &) = nullptr;
};

// A linear search over every row and each alias; the match is exact and case-sensitive, the first
// row that matches wins, and null means no row has the name.
const ItemRow *findRow(const std::vector<ItemRow> &rows, const QString &name)
{
    for (const ItemRow &row : rows)
        for (const QStringView n : QStringView(row.names.data(), qsizetype(row.names.size())).split(u'|'))
            if (n == name)
                return &row;
    return nullptr;
}

const std::vector<ItemRow> &buttonRows()
{
    static const std::vector<ItemRow> rows{
        {u"名前",
         [](ItemTarget &t) { return t.button()->text().isEmpty() ? t.button()->key : t.button()->text(); },
         [](ItemTarget &t) {
             t.button()->setText(t.value());
             t.toolbar()->relayout();
         }},
        {u"項目名", [](ItemTarget &t) { return t.button()->key; }},
        {u"ヒント", [](ItemTarget &t) { return t.button()->toolTip(); },
         [](ItemTarget &t) { t.button()->setToolTip(t.value()); }},
        {u"チェック", [](ItemTarget &t) { return num(t.button()->isChecked() ? 1 : 0); },
         [](ItemTarget &t) {
             // Only checkable buttons change; any nonzero whole number checks the button.
             if (t.button()->isCheckable())
                 t.button()->setChecked(t.whole() != 0);
         }},
        {u"スタイル|見た目", [](ItemTarget &t) { return num(t.button()->style); },
         [](ItemTarget &t) {
             // Only styles 0 to 5 are accepted; any other number is ignored without an error.
             if (t.whole() >= 0 && t.whole() <= 5) {
                 t.button()->setStyleNumber(t.whole());
                 t.toolbar()->relayout();
             }
         }},
        {u"番号", [](ItemTarget &t) { return num(t.index + 1); }},
        {u"説明", [](ItemTarget &t) { return t.button()->description; },
         [](ItemTarget &t) { t.button()->description = t.value(); }},
        {u"絵", [](ItemTarget &t) { return t.button()->image; },
         [](ItemTarget &t) {
             // The path is stored only when loadIcon gives an icon, so a file that cannot be
             // loaded keeps both the old picture and the old path.
             const QIcon icon = loadIcon(t.value());
             if (icon.isNull())
                 return;
             t.button()->setIcon(icon);
             t.button()->image = t.value();
             t.toolbar()->relayout();
         }},
        {u"情報", [](ItemTarget &t) { return t.button()->tag; },
         [](ItemTarget &t) { t.button()->tag = t.value(); }},
        {u"有効", [](ItemTarget &t) { return truthText(t.button()->isEnabled()); },
         [](ItemTarget &t) { t.button()->setEnabled(t.number() != 0); }},
        {u"表示", [](ItemTarget &t) { return truthText(!t.button()->isHidden()); },
         [](ItemTarget &t) {
             // Any nonzero number shows the button; the bar is laid out again so the space it
             // takes is updated.
             t.button()->setVisible(t.number() != 0);
             t.toolbar()->relayout();
         }},
        {u"メニュー", [](ItemTarget &) { return QString(); }, [](ItemTarget &) {}},
    };
    return rows;
}

const std::vector<ItemRow> &panelRows()
{
    static const std::vector<ItemRow> rows{
        {u"内容", [](ItemTarget &t) { return t.panel().label->text(); },
         [](ItemTarget &t) {
             // The new text goes into the panel's text field and refresh puts it on the label,
             // which the getter reads back.
             t.panel().text = t.value();
             t.status()->refresh();
         }},
        {u"種類", [](ItemTarget &t) { return num(t.panel().style); },
         [](ItemTarget &t) {
             // Only kinds 0 to 7 are accepted; any other number is ignored.
             if (t.whole() >= 0 && t.whole() <= 7) {
                 t.panel().style = t.whole();
                 t.status()->refresh();
             }
         }},
        {u"幅", [](ItemTarget &t) { return num(t.panel().width); },
         [](ItemTarget &t) {
             // Negative widths are ignored; a change lays out the status bar again.
             if (t.whole() >= 0) {
                 t.panel().width = t.whole();
                 t.status()->relayout();
             }
         }},
        {u"最小幅", [](ItemTarget &t) { return num(t.panel().minWidth); },
         [](ItemTarget &t) {
             if (t.whole() >= 0) {
                 t.panel().minWidth = t.whole();
                 t.status()->relayout();
             }
         }},
        {u"立体表示", [](ItemTarget &t) { return num(t.panel().bevel); },
         [](ItemTarget &t) {
             // Only 0 to 2 are accepted; anything else leaves the bevel as it was.
             if (t.whole() >= 0 && t.whole() <= 2) {
                 t.panel().bevel = t.whole();
                 t.status()->refresh();
             }
         }},
        {u"絵", nullptr,
         [](ItemTarget &t) {
             // The picture goes only onto the label at 16 by 16 pixels; no path is stored.
             const QIcon icon = loadIcon(t.value());
             if (!icon.isNull())
                 t.panel().label->setPixmap(icon.pixmap(16, 16));
         }},
        {u"自動調整", [](ItemTarget &t) { return optionName(t.panel().autoSize, autoSizeWords()); },
         [](ItemTarget &t) {
             // Looks up the request's word directly, without the raw-text fallback that wordOf
             // applies.
             const int i = wordIndex(t.request, autoSizeWords());
             if (i >= 0 && i <= 2) {
                 t.panel().autoSize = i;
                 t.status()->relayout();
             }
         }},
        {u"場所", [](ItemTarget &t) { return optionName(t.panel().alignment, panelPlaceWords()); },
         [](ItemTarget &t) {
             const int i = wordIndex(t.request, panelPlaceWords());
             if (i >= 0 && i <= 2) {
                 t.panel().alignment = i;
                 t.status()->refresh();
             }
         }},
    };
    return rows;
}

const std::vector<ItemRow> &tabRows()
{
    static const std::vector<ItemRow> rows{
        {u"選択", [](ItemTarget &t) { return trueFalse(t.strip()->bar->currentIndex() == t.index); },
         [](ItemTarget &t) {
             // Any nonzero number selects this tab; zero does not clear the selection.
             if (t.number() != 0)
                 t.strip()->bar->setCurrentIndex(t.index);
         }},
        {u"名前", [](ItemTarget &t) { return t.strip()->bar->tabText(t.index); },
         [](ItemTarget &t) {
             t.strip()->bar->setTabText(t.index, t.value());
             t.strip()->relayout();
         }},
        {u"項目名", [](ItemTarget &t) { return t.strip()->keys.value(t.index); }},
        {u"ヒント", [](ItemTarget &t) { return t.strip()->bar->tabToolTip(t.index); },
         [](ItemTarget &t) { t.strip()->bar->setTabToolTip(t.index, t.value()); }},
        {u"強調表示", [](ItemTarget &t) { return trueFalse(t.strip()->highlighted.value(t.index)); },
         [](ItemTarget &t) {
             // Accepts "True"/"False" or a number; only the tab text colour changes, to the
             // palette's Highlight colour when on and WindowText when off.
             const bool on = truthOf(t.value());
             t.strip()->highlighted[t.index] = on;
             QFont f = t.strip()->bar->font();
             t.strip()->bar->setTabTextColor(t.index, on ? t.strip()->palette().color(QPalette::Highlight)
                                                         : t.strip()->palette().color(QPalette::WindowText));
         }},
        {u"位置と大きさ",
         [](ItemTarget &t) {
             // tabRect is relative to the tab bar, so shifting it by the bar's position gives
             // coordinates within the strip; the list is left, top, width, height.
             const QRect r = t.strip()->bar->tabRect(t.index).translated(t.strip()->bar->pos());
             return arrayToList({num(r.left()), num(r.top()), num(r.width()), num(r.height())});
         }},
        {u"絵", [](ItemTarget &t) { return t.strip()->images.value(t.index); },
         [](ItemTarget &t) {
             const QIcon icon = loadIcon(t.value());
             if (icon.isNull())
                 return;
             t.strip()->bar->setTabIcon(t.index, icon);
             // As with buttons, the path is stored only after loadIcon gives an icon.
             t.strip()->images[t.index] = t.value();
             t.strip()->relayout();
         }},
    };
    return rows;
}

// The index (0-based) a reference names, -1 when none; [shown] is the text
// error 108 names.
int resolveReference(ObjectRecord &o, const QString &ref, bool &selection, QString &shown)
{
    QWidget *w = o.widget();
    const QString r = ref.trimmed();
    int count = 0;
    // Picks the control by qobject_cast, and anything that is neither a toolbar nor a status bar
    // is treated as a tab strip.
    auto keyIndex = [&](const QString &key) {
        if (auto *bar = qobject_cast<ToolbarWidget *>(w))
            return bar->indexOf(key);
        if (auto *status = qobject_cast<StatusBarWidget *>(w))
            return status->indexOf(key);
        return static_cast<TabStripWidget *>(w)->indexOf(key);
    };
    if (auto *bar = qobject_cast<ToolbarWidget *>(w))
        count = int(bar->buttons.size());
    else if (auto *status = qobject_cast<StatusBarWidget *>(w))
        count = int(status->panels.size());
    else
        count = static_cast<TabStripWidget *>(w)->bar->count();
    // The prefix for the error text: empty for toolbars, so a toolbar error shows only the number
    // or the key.
    const QString what = o.type == Type::Toolbar     ? QString()
                         : o.type == Type::StatusBar ? QStringLiteral("パネル")
                                                     : QStringLiteral("タブ");
    // 選択 takes the last clicked button or panel (1-based, 0 for none) or the current tab plus 1,
    // so all three kinds are 1-based before the conversion below.
    if (r == u"選択") {
        selection = true;
        int i = 0;
        if (o.type == Type::Toolbar)
            i = static_cast<ToolbarWidget *>(w)->lastClicked;
        else if (o.type == Type::StatusBar)
            i = static_cast<StatusBarWidget *>(w)->lastClicked;
        else
            i = static_cast<TabStripWidget *>(w)->bar->currentIndex() + 1;
        shown = r;
        // For example, a lastClicked of 3 with 3 items gives index 2; 0 gives -1.
        return i >= 1 && i <= count ? i - 1 : -1;
    }
    if (r.endsWith(u"番目")) {
        const double n = toNumber(evaluate(r.chopped(2)));
        // A number outside the 16-bit signed range becomes 0, which matches no item; 2.6 rounds to
        // 3 and gives index 2 when there are at least three items.
        const int i = n >= -32768 && n <= 32767 ? int(std::lround(n)) : 0;
        shown = what.isEmpty() ? num(i) + QStringLiteral("番目")
                               : what + QStringLiteral("の") + num(i) + QStringLiteral("番目");
        return i >= 1 && i <= count ? i - 1 : -1;
    }
    // Any other reference is evaluated to a key; indexOf's result is treated as 1-based, so 0 or
    // less means no item has that key.
    const QString key = evaluate(r);
    shown = what.isEmpty() ? key : what + QStringLiteral("には「") + key + QStringLiteral("」");
    const int i = keyIndex(key);
    return i > 0 ? i - 1 : -1;
}

} // namespace

PropertyStatus barItemProperty(bool set, ObjectRecord &o, PropertyRequest &q, QString &result)
{
    // Only toolbars, status bars and tabs with a live widget are handled here; everything else
    // returns NotMine.
    if (o.type != Type::Toolbar && o.type != Type::StatusBar && o.type != Type::Tab)
        return PropertyStatus::NotMine;
    if (!o.widget())
        return PropertyStatus::NotMine;
    // Toolbars split at the first の anywhere, while the other kinds skip any の inside brackets; no
    // の, or one at the very start, is not an item property.
    const int p = o.type == Type::Toolbar ? int(q.name.indexOf(u'の')) : findOutsideBrackets(q.name, u"の");
    if (p <= 0)
        return PropertyStatus::NotMine;
    const QString ref = q.name.left(p);
    // On a tab, 中 names the client-area properties such as 中の縦 in the tab table, so it is left to
    // that table.
    if (o.type == Type::Tab && ref == u"中")
        return PropertyStatus::NotMine;
    QString sub = q.name.mid(p + 1).trimmed();
    // For status bars and tabs the sub-property stops at the next の outside brackets, so 1番目の幅の…
    // keeps only 幅.
    if (o.type != Type::Toolbar) {
        // Only the second part names the sub-property.
        const int second = findOutsideBrackets(sub, u"の");
        if (second >= 0)
            sub = sub.left(second);
    }
    bool selection = false;
    QString shown;
    const int index = resolveReference(o, ref, selection, shown);
    if (index < 0) {
        // An unresolved 選択 on a status bar or tab is passed on as NotMine rather than reported;
        // toolbars report it like any other missing item.
        if (selection && o.type != Type::Toolbar)
            return PropertyStatus::NotMine;
        // Handled is returned even on error, since the reference was meant for this control.
        reportError(kNoItem, Icon::Information, shown);
        return PropertyStatus::Handled;
    }
    // The row set follows the object's type, which keeps ItemTarget's casts matching the control.
    const std::vector<ItemRow> *rows = &tabRows();
    if (o.type == Type::Toolbar)
        rows = &buttonRows();
    else if (o.type == Type::StatusBar)
        rows = &panelRows();
    const ItemRow *row = findRow(*rows, sub);
    if (!row) {
        // An unknown sub-property is a warning naming that sub text, unlike a missing item, which
        // is information.
        reportError(Err::NoSuchProperty, Icon::Warning, sub);
        return PropertyStatus::Handled;
    }
    ItemTarget target{o.widget(), index, q};
    return applyRow(set, *row, target, result);
}

const PropertyTable *barPropertyTable(Type type)
{
    // Types without a bar table give null.
    switch (type) {
    case Type::Toolbar:
        return &toolbarTable();
    case Type::StatusBar:
        return &statusBarTable();
    case Type::Tab:
        return &tabTable();
    case Type::Slider:
        return &sliderTable();
    case Type::Progress:
        return &progressTable();
    default:
        return nullptr;
    }
}

} // namespace zem::objects

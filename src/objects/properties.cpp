/*
 * Resolves a property reference, an object text and a property name joined by "の", and routes each
 * read or write to the handler that claims it. Outside components come first, then pseudo objects,
 * and finally registered objects, where a control's plug-in component answers before dispatch and
 * the per-type tables. Handlers only return a PropertyStatus, and this file turns Refused into a
 * read-only or write-only error and NotMine into a no-such-property error. Values to set are
 * evaluated once by prepareValue before any handler sees them. The mouse pointer helpers map a
 * file, a pointer name or a number onto a widget cursor, and the object's cursorText remembers
 * which file or name was chosen.
 */
#include "properties.h"

#include "components.h"
#include "propertytable.h"

#include "barproperties.h"
#include "controls.h"
#include "menus.h"
#include "pseudoobjects.h"
#include "registry.h"
#include "views.h"
#include "zemwindow.h"

#include "core/errors.h"
#include "core/routines.h"
#include "core/runtime.h"
#include "core/values.h"
#include "services/brackets.h"
#include "services/colors.h"
#include "services/numbers.h"
#include "services/textroutines.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <cmath>

namespace zem::objects {

using Status = PropertyStatus;

// Number 99 with a file loads that picture as the cursor, and a picture that fails to load falls
// back to the pointing hand. Any number missing from the table, including 99 with an empty file,
// gives the arrow.
QCursor cursorFor(int n, const QString &file)
{
    static const QHash<int, Qt::CursorShape> shapes{
        {0, Qt::ArrowCursor},      {1, Qt::ArrowCursor},        {2, Qt::CrossCursor},
        {3, Qt::IBeamCursor},      {4, Qt::SizeAllCursor},      {5, Qt::SizeAllCursor},
        {6, Qt::SizeBDiagCursor},  {7, Qt::SizeVerCursor},      {8, Qt::SizeFDiagCursor},
        {9, Qt::SizeHorCursor},    {10, Qt::UpArrowCursor},     {11, Qt::WaitCursor},
        {12, Qt::ForbiddenCursor}, {13, Qt::BusyCursor},        {14, Qt::WhatsThisCursor},
        {15, Qt::SizeAllCursor},   {98, Qt::PointingHandCursor}};
    if (n == 99 && !file.isEmpty()) {
        QPixmap picture(file);
        if (!picture.isNull())
            return QCursor(picture);
        return QCursor(Qt::PointingHandCursor);
    }
    return QCursor(shapes.value(n, Qt::ArrowCursor));
}

// An existing file wins over names and numbers: its path goes to cursorText and the result is 99.
// Otherwise "砂時計" gives 11 and the wait cursor, while "7" gives 7 and the vertical size cursor.
int mousePointerNumber(ObjectRecord &o, const QString &value)
{
    static const QHash<QString, int> names{
        {QStringLiteral("標準"), 0},          {QStringLiteral("矢印"), 1},
        {QStringLiteral("十文字"), 2},        {QStringLiteral("テキスト選択"), 3},
        {QStringLiteral("２重の四角形"), 4},  {QStringLiteral("移動"), 5},
        {QStringLiteral("右上左下"), 6},      {QStringLiteral("上下"), 7},
        {QStringLiteral("左上右下"), 8},      {QStringLiteral("左右"), 9},
        {QStringLiteral("上矢印"), 10},       {QStringLiteral("砂時計"), 11},
        {QStringLiteral("禁止"), 12},         {QStringLiteral("矢印と砂時計"), 13},
        {QStringLiteral("矢印とヘルプ"), 14}, {QStringLiteral("サイズ変更"), 15},
        {QStringLiteral("リンクの選択"), 98}};
    QWidget *w = o.widget();
    int n = 0;
    // cursorText changes only here and for 98, so setting the number 99 directly reuses whatever
    // file was remembered earlier.
    if (!value.isEmpty() && QFileInfo(value).isFile()) {
        o.cursorText = value;
        n = 99;
    } else {
        n = names.contains(value) ? names.value(value) : wholeNumber(toNumber(value));
        if (n == 98) {
            o.cursorText = QStringLiteral("リンクの選択");
            n = 99;
        }
    }
    if (w) {
        // Pointer 0 unsets the cursor rather than forcing an arrow, so the widget shows its
        // parent's cursor.
        if (n == 0)
            w->unsetCursor();
        else
            w->setCursor(cursorFor(n, o.cursorText == u"リンクの選択" ? QString() : o.cursorText));
    }
    return n;
}

namespace {

const PropertyTable &timerPropertyTable()
{
    // The interval is read back from the dynamic property zemInterval. オブジェクト名 has no setter.
    static const PropertyTable table{{
        {u"時間|間隔",
         [](PropertyTarget &t) { return QString::number(t.object.handle->property("zemInterval").toInt()); },
         [](PropertyTarget &t) {
             // Both range checks report warning 90 and return, leaving the timer's interval
             // unchanged, so only 0 to 60000 reaches setTimerInterval.
             if (t.number() > 60000) {
                 reportAs(Err::TimerTooLong, 90, Icon::Warning);
                 return;
             }
             if (t.number() < 0) {
                 reportAs(Err::BadInterval, 90, Icon::Warning);
                 return;
             }
             setTimerInterval(t.as<QTimer>(), t.whole());
         }},
        {u"有効", [](PropertyTarget &t) { return truthText(timerEnabled(t.as<QTimer>())); },
         [](PropertyTarget &t) { setTimerEnabled(t.as<QTimer>(), t.on()); }},
        {u"情報", [](PropertyTarget &t) { return t.object.tag; },
         [](PropertyTarget &t) { t.object.tag = t.value(); }},
        {u"オブジェクト名", [](PropertyTarget &t) { return registry().objectName(t.object.id); }},
    }};
    return table;
}

// Lines have no properties: they read as empty text and take any value.
Status dispatch(bool set, ObjectRecord &o, PropertyRequest &q, QString &result)
{
    // In the default case the first handler that claims the property wins, in this order: bar
    // items, view paths, then the control's type table. Widgetless objects of other types are
    // NotMine at once.
    switch (o.type) {
    case Type::Timer:
        return timerPropertyTable().apply(set, o, q, result);
    case Type::Line:
        if (!set)
            result.clear();
        return Status::Handled;
    case Type::Window:
        return windowPropertyTable().apply(set, o, q, result);
    case Type::MenuItem:
        return menuItemProperty(set, o, q, result);
    default:
        if (!o.widget())
            return Status::NotMine;
        if (const Status item = barItemProperty(set, o, q, result); item != Status::NotMine)
            return item;
        // A nullopt result means the name is not a view path property, and the search goes on to
        // the control table.
        if (const auto st = viewPathProperty(set, o, q, result))
            return *st;
        const PropertyTable *table = controlPropertyTable(o.type);
        return table ? table->apply(set, o, q, result) : Status::NotMine;
    }
}

// id is nonzero only when the text starts with a registered object. name is empty when the text
// holds no property part.
struct Split {
    quint64 id = 0;
    QString objectText;
    QString name;
};

Split splitReference(const QString &text)
{
    Split s;
    int end = 0;
    // end receives where the object's name stops. The single character after it, the "の", is
    // skipped by mid(end + 1).
    s.id = registry().findObject(text, true, &end);
    if (end > 0) {
        s.objectText = text.left(end).trimmed();
        s.name = text.mid(end + 1).trimmed();
    } else if (!s.id) {
        // Not an object: the first "の" after a pseudo object's name, else the
        // last one (property names such as ファイルの詳細設定 hold "の").
        int p = findOutsideBrackets(text, u"の");
        // p > 0 rejects a "の" at the very start. For "AのBのC", if "A" is a pseudo object the name
        // is "BのC". If neither "A" nor "AのB" is, the scan runs out and the last "の" splits it into
        // object "AのB" and name "C".
        while (p > 0 && !isPseudoObject(text.left(p).trimmed()))
            p = findOutsideBrackets(text, u"の", p + 1);
        if (p < 0)
            p = findLastOutsideBrackets(text, u"の");
        if (p > 0) {
            s.objectText = text.left(p).trimmed();
            s.name = text.mid(p + 1).trimmed();
        } else {
            s.objectText = text.trimmed();
        }
    } else {
        s.objectText = text.trimmed();
    }
    return s;
}

} // namespace

int wholeNumber(double n)
{
    // The negated test also sends NaN to 0, since NaN fails both comparisons. lround rounds 2.5 to
    // 3 and -2.5 to -3.
    if (!(n >= -2147483648.0 && n <= 2147483647.0))
        return 0;
    return int(std::lround(n));
}

int wordIndex(const PropertyRequest &q, const QStringList &words)
{
    const int i = int(words.indexOf(q.value));
    // An exact word match comes first: with words {"なし","あり"}, "あり" gives 1. A value such as "5"
    // gives 5 with no check against the list's length.
    return i >= 0 ? i : wholeNumber(q.number);
}

PropertyRequest prepareValue(const QString &raw)
{
    PropertyRequest q;
    q.raw = raw;
    const QString trimmed = raw.trimmed();
    // The skipBracket test makes sure the first bracket closes at the last character. That way
    // "（a）、（b）" is not stripped to "a）、（b".
    if (bracketKind(trimmed, u'（') >= 0 && trimmed.startsWith(u'（') && trimmed.endsWith(u'）') &&
        skipBracket(openingKind(u'（'), trimmed, 0) == trimmed.size() - 1) {
        const QString inside = trimmed.mid(1, trimmed.size() - 2);
        // A list is kept as text and never evaluated, so number stays 0 for it.
        if (findSeparator(inside) >= 0) {
            q.value = inside;
            return q;
        }
    }
    if (findSeparator(raw) >= 0) {
        q.value = raw;
        return q;
    }
    // Evaluation may run program code, which is why callers look up the object's record only after
    // this returns.
    q.value = evaluate(raw);
    q.number = toNumber(q.value);
    return q;
}

bool isProperty(const QString &reference)
{
    const Split s = splitReference(reference);
    if (s.name.isEmpty())
        return false;
    // A name alone is not enough: the object part must be registered, a pseudo object or a
    // component word.
    return s.id != 0 || isPseudoObject(s.objectText) || isComponentWord(s.objectText);
}

std::optional<QString> getProperty(const QString &reference, const QString &argument, bool quiet)
{
    const Split s = splitReference(reference);
    if (s.name.isEmpty())
        return std::nullopt;
    PropertyRequest q;
    q.name = s.name;
    QString result;
    // Components are tried before pseudo objects and registered objects.
    if (!s.id && isComponentWord(s.objectText)) {
        // Only outside components take arguments.
        if (componentProperty(false, s.objectText, q, argument, result) == Status::NotMine && !quiet)
            reportError(Err::NoSuchProperty, Icon::Warning, q.name);
        return result;
    }
    if (!s.id) {
        if (!isPseudoObject(s.objectText))
            return std::nullopt;
        const Status st = pseudoObjectProperty(false, s.objectText, q, result);
        // A write-only property is reported even when quiet is set. Quiet only silences the
        // no-such-property case.
        if (st == Status::Refused) {
            reportError(Err::WriteOnly, Icon::Warning, q.name);
            return QString();
        }
        if (st == Status::NotMine) {
            if (!quiet)
                reportError(Err::NoSuchProperty, Icon::Warning, q.name);
            // An empty string is returned rather than nullopt, so the caller still treats the text
            // as a property reference.
            return QString();
        }
        return result;
    }
    ObjectRecord *o = registry().record(s.id);
    // A registered id without a record gives nullopt, as if the text named no property.
    if (!o)
        return std::nullopt;
    // A control plug-in answers first; the rest is its picture box's.
    if (Component *c = controlComponent(s.id))
        if (componentRequest(false, c, q, argument, result) == Status::Handled)
            return result;
    const Status st = dispatch(false, *o, q, result);
    if (st == Status::Refused) {
        reportError(Err::WriteOnly, Icon::Warning, q.name);
        return QString();
    }
    if (st == Status::NotMine) {
        // For registered objects a missing property is reported only while the current window is
        // visible.
        if (!quiet && registry().currentWindow()->isVisible())
            reportError(Err::NoSuchProperty, Icon::Warning, q.name);
        return QString();
    }
    return result;
}

void setProperty(const QString &reference, const QString &raw)
{
    const Split s = splitReference(reference);
    // Without an object part there is nothing to set. A name is not required yet, because pseudo
    // objects are handled before that check.
    if (s.objectText.isEmpty()) {
        reportError(Err::BadTarget, Icon::Warning, QStringLiteral("設定項目"));
        return;
    }
    // A component word without a property name falls through to the pseudo-object test below.
    if (!s.id && isComponentWord(s.objectText) && !s.name.isEmpty()) {
        PropertyRequest q = prepareValue(raw);
        q.name = s.name;
        QString result;
        if (componentProperty(true, s.objectText, q, QString(), result) == Status::NotMine)
            reportError(Err::NoSuchProperty, Icon::Warning,
                        QStringLiteral("「") + s.objectText + QStringLiteral("」に「") + q.name +
                            QStringLiteral("」"));
        return;
    }
    if (!s.id) {
        if (!isPseudoObject(s.objectText)) {
            reportError(Err::ObjectNotFound, Icon::Warning, s.objectText);
            return;
        }
        PropertyRequest q = prepareValue(raw);
        q.name = s.name;
        QString result;
        const Status st = pseudoObjectProperty(true, s.objectText, q, result);
        if (st == Status::Refused)
            reportError(Err::ReadOnly, Icon::Warning, q.name);
        else if (st == Status::NotMine)
            reportError(Err::NoSuchProperty, Icon::Warning,
                        QStringLiteral("「") + s.objectText + QStringLiteral("」に「") + q.name +
                            QStringLiteral("」"));
        return;
    }
    if (s.name.isEmpty()) {
        reportError(Err::BadTarget, Icon::Warning, QStringLiteral("設定項目"));
        return;
    }
    // The value is prepared before the record pointer is fetched, so no pointer is held across the
    // evaluation.
    PropertyRequest q = prepareValue(raw);
    q.name = s.name;
    ObjectRecord *o = registry().record(s.id);
    if (!o)
        return; // an event procedure inside the value destroyed it
    QString result;
    // As with reading, a plug-in that handles the write ends the call, and only otherwise does the
    // object's own dispatch run.
    if (Component *c = controlComponent(s.id))
        if (componentRequest(true, c, q, QString(), result) == Status::Handled)
            return;
    const Status st = dispatch(true, *o, q, result);
    if (st == Status::Refused)
        reportError(Err::ReadOnly, Icon::Warning, q.name);
    else if (st == Status::NotMine)
        reportError(Err::NoSuchProperty, Icon::Warning,
                    QStringLiteral("「") + registry().objectName(s.id) + QStringLiteral("」に「") + q.name +
                        QStringLiteral("」"));
}

} // namespace zem::objects

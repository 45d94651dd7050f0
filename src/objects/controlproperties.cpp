#include "properties.h"

#include "registry.h"

#include "core/errors.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include <cmath>

namespace zem::objects {

namespace {

QString truth(bool b)
{
    return b ? QStringLiteral("1") : QStringLiteral("0");
}

PropertyStatus scrollBar(bool set, QScrollBar *bar, PropertyRequest &q, QString &result)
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
        return PropertyStatus::NotMine;
    }
    if (!set)
        return result = QString::number((bar->*get)()), PropertyStatus::Handled;
    const double v = std::round(q.number);
    if (!(v >= -32768 && v <= 32767)) {
        reportError(Err::NumberTooLarge, Icon::Warning);
        return PropertyStatus::Handled;
    }
    (bar->*put)(int(v)); // a position beyond the maximum lands on it
    return PropertyStatus::Handled;
}

} // namespace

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
                return result = truth(b->property(key).toBool()), PropertyStatus::Handled;
            b->setProperty(key, q.number != 0);
            if (n == u"エンター")
                b->setDefault(q.number != 0);
            return PropertyStatus::Handled;
        }
        break;
    case Type::Check:
        if (n == u"チェック") {
            auto *c = static_cast<QCheckBox *>(w);
            static const QStringList words{QStringLiteral("なし"), QStringLiteral("チェック"), QStringLiteral("不定")};
            // Qt numbers the states 0 unchecked, 1 partial, 2 checked.
            if (!set)
                return result = QString::number(c->checkState() == Qt::Checked ? 1 : c->checkState() == Qt::PartiallyChecked ? 2 : 0),
                       PropertyStatus::Handled;
            const int i = words.indexOf(q.value) >= 0 ? int(words.indexOf(q.value)) : int(q.number);
            if (i == 2)
                c->setTristate(true);
            c->setCheckState(i == 1 ? Qt::Checked : i == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
            return PropertyStatus::Handled;
        }
        break;
    case Type::Option:
        if (n == u"チェック") {
            auto *r = static_cast<QRadioButton *>(w);
            if (!set)
                return result = truth(r->isChecked()), PropertyStatus::Handled;
            r->setChecked(q.number != 0);
            return PropertyStatus::Handled;
        }
        break;
    case Type::VScroll:
    case Type::HScroll:
        return scrollBar(set, static_cast<QScrollBar *>(w), q, result);
    case Type::Label:
        if (n == u"自動調整") {
            auto *l = static_cast<QLabel *>(w);
            if (!set)
                return result = truth(l->property("zemAutoSize").toBool() || !l->property("zemAutoSize").isValid()), PropertyStatus::Handled;
            l->setProperty("zemAutoSize", q.number != 0);
            if (q.number != 0)
                l->adjustSize();
            return PropertyStatus::Handled;
        }
        if (n == u"折り返し") {
            auto *l = static_cast<QLabel *>(w);
            if (!set)
                return result = truth(l->wordWrap()), PropertyStatus::Handled;
            l->setWordWrap(q.number != 0);
            return PropertyStatus::Handled;
        }
        break;
    default:
        break;
    }
    return PropertyStatus::NotMine;
}

} // namespace zem::objects

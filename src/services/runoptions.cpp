#include "runoptions.h"

#include <QSettings>
#include <QStandardPaths>

namespace zem::options {
namespace {

QString file()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Zemrun/settings.ini");
}

} // namespace

QVariant value(const QString &sectionName, const QString &key, const QVariant &fallback)
{
    // Read on every use: the options are few and a user may change them
    // while a long program runs.
    QSettings s(file(), QSettings::IniFormat);
    return s.value(sectionName + u'/' + key, fallback);
}

QList<QPair<QString, QString>> section(const QString &sectionName)
{
    QSettings s(file(), QSettings::IniFormat);
    s.beginGroup(sectionName);
    QList<QPair<QString, QString>> out;
    for (const QString &k : s.childKeys())
        out.append({k, s.value(k).toString()});
    return out;
}

} // namespace zem::options

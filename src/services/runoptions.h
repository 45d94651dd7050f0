#pragma once
// The user's run-time options in $XDG_CONFIG_HOME/Zemrun/settings.ini that
// limit what programs may do: archive sizes, network timeouts, hosts whose
// certificates are not checked, power commands, program aliases.
#include <QString>
#include <QStringList>
#include <QVariant>

namespace zem::options {

// The value of [key] in [section] of the options file, or [fallback].
QVariant value(const QString &section, const QString &key, const QVariant &fallback = {});
// The keys and values of [section], in the file's order.
QList<QPair<QString, QString>> section(const QString &section);

} // namespace zem::options

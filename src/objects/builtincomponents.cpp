/*
 * Implements the built-in components a program can create by class id: CPU and memory figures read
 * from /proc, file information, raw file bytes and the mouse pointer. Each component answers
 * getData, setData or runFunction by comparing the requested name, folded by foldKey, with a few
 * accepted spellings. It returns Handled, NotMine for names it does not know, or Failed with a
 * message in the value. The read-only components accept only "オブジェクト名" as a setting, while the
 * file-bound ones remember a name set through "ファイル". builtinKind sorts class ids into groups, and
 * makeBuiltin constructs the Made group.
 */
#include "builtincomponents.h"

#include "core/errors.h"
#include "services/keys.h"
#include "services/numbers.h"
#include "services/paths.h"

#include <QCursor>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QThread>

#include <cmath>

namespace zem::objects {
namespace {

using S = ComponentStatus;

bool is(const QString &name, std::initializer_list<const char16_t *> words)
{
    // Each candidate is folded the same way as the name on every call; no match, including an
    // empty list, gives false.
    const QString folded = foldKey(name);
    for (const char16_t *w : words)
        if (folded == foldKey(QString::fromUtf16(w)))
            return true;
    return false;
}

QString procFile(const char *path)
{
    // A missing or unreadable file reads as empty text, so every lookup in it then gives 0 or an
    // empty string rather than an error.
    QFile f(QString::fromLatin1(path));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// The first number after "[key]:" in a /proc text.
double procValue(const QString &text, const QString &key)
{
    // The key is escaped and anchored at a line start, and only digits and dots are captured. So
    // "cpu MHz : 2400.000" gives 2400, and a missing key gives 0. The first matching line wins,
    // which in /proc/cpuinfo is the first processor's line. The pattern is compiled anew on each
    // call.
    const QRegularExpression re(QStringLiteral("^") + QRegularExpression::escape(key) +
                                    QStringLiteral("\\s*:\\s*([0-9.]+)"),
                                QRegularExpression::MultilineOption);
    const auto m = re.match(text);
    return m.hasMatch() ? m.captured(1).toDouble() : 0;
}

QString procText(const QString &text, const QString &key)
{
    // Captures the rest of the line after the colon, trimmed; the multiline option makes $ stop at
    // that line's end.
    const QRegularExpression re(QStringLiteral("^") + QRegularExpression::escape(key) +
                                    QStringLiteral("\\s*:\\s*(.*)$"),
                                QRegularExpression::MultilineOption);
    const auto m = re.match(text);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

class ReadOnlyComponent : public Component {
public:
    ComponentStatus setData(const QString &name, const QString &, double, const QString &, QString *) override
    {
        // Accepting the object name lets the component be named like other objects; every other
        // setting is left as NotMine.
        if (is(name, {u"オブジェクト名"}))
            return S::Handled;
        return S::NotMine;
    }
};

class CpuComponent : public ReadOnlyComponent {
public:
    ComponentStatus getData(const QString &name, QString *value) override
    {
        if (is(name, {u"使用率"})) {
            *value = QString::number(usage());
        } else if (is(name, {u"数", u"個数", u"コア数"})) {
            *value = QString::number(QThread::idealThreadCount());
        } else if (is(name, {u"名前", u"種類"})) {
            *value = procText(procFile("/proc/cpuinfo"), QStringLiteral("model name"));
        } else if (is(name, {u"クロック", u"周波数"})) {
            *value =
                QString::number(std::lround(procValue(procFile("/proc/cpuinfo"), QStringLiteral("cpu MHz"))));
        } else {
            return S::NotMine;
        }
        return S::Handled;
    }

private:
    struct Sample {
        double busy = 0, total = 0;
    };
    static Sample sample()
    {
        // Only the first line, the aggregate cpu line, is used; field 0 is its "cpu" label.
        const QString line = procFile("/proc/stat").section(u'\n', 0, 0);
        const QStringList f = line.split(u' ', Qt::SkipEmptyParts);
        Sample s;
        // Fields 1 to 8 are summed as total time, and fields 4 and 5 are left out of busy.
        // Example: fields 100 0 50 800 50 0 0 0 give total 1000 and busy 150.
        for (int i = 1; i < f.size() && i <= 8; ++i) {
            const double v = f[i].toDouble();
            s.total += v;
            if (i != 4 && i != 5) // idle and iowait
                s.busy += v;
        }
        return s;
    }
    // Percent busy since the previous reading (the first one waits 100 ms).
    int usage()
    {
        // m_last.total is 0 only before the first reading, so the first call takes two samples 100
        // ms apart; later calls measure since the previous call.
        if (m_last.total == 0) {
            m_last = sample();
            QThread::msleep(100);
        }
        const Sample now = sample();
        const double dt = now.total - m_last.total;
        const double db = now.busy - m_last.busy;
        m_last = now;
        // Example: a busy delta of 30 over a total delta of 200 gives 15. No elapsed ticks give 0
        // instead of dividing by zero.
        return dt > 0 ? int(std::lround(100.0 * db / dt)) : 0;
    }
    Sample m_last;
};

class MemoryComponent : public ReadOnlyComponent {
public:
    ComponentStatus getData(const QString &name, QString *value) override
    {
        // The file is read afresh for every request; its values are in kB, hence the factor of
        // 1024.
        const QString info = procFile("/proc/meminfo");
        const double total = procValue(info, QStringLiteral("MemTotal")) * 1024;
        const double available = procValue(info, QStringLiteral("MemAvailable")) * 1024;
        if (is(name, {u"全体", u"物理メモリ", u"合計"}))
            *value = numberToText(total);
        else if (is(name, {u"空き", u"空き物理メモリ"}))
            *value = numberToText(available);
        else if (is(name, {u"使用率"}))
            *value = QString::number(total > 0 ? std::lround(100.0 * (1.0 - available / total)) : 0);
        else if (is(name, {u"仮想メモリ", u"ページファイル"}))
            *value = numberToText(procValue(info, QStringLiteral("SwapTotal")) * 1024);
        else if (is(name, {u"空き仮想メモリ", u"空きページファイル"}))
            *value = numberToText(procValue(info, QStringLiteral("SwapFree")) * 1024);
        else
            return S::NotMine;
        return S::Handled;
    }
};

QString dateText(const QDateTime &t)
{
    // An invalid time, such as that of a missing file, gives empty text.
    return t.isValid() ? t.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")) : QString();
}

// A component that works on one file, named through ファイル (or ファイル名).
class FileBoundComponent : public Component {
public:
    ComponentStatus setData(const QString &name, const QString &normal, double, const QString &,
                            QString *) override
    {
        if (is(name, {u"オブジェクト名"}))
            return S::Handled;
        if (!is(name, {u"ファイル", u"ファイル名"}))
            return S::NotMine;
        // The name is stored as given and converted to a native path at each use.
        m_file = normal;
        return S::Handled;
    }

protected:
    QString m_file;
};

// The file a component works on: set through ファイル, or the argument of
// a function form (ファイル情報のサイズ（「a.txt」）).
class FileComponent : public FileBoundComponent {
public:
    ComponentStatus getData(const QString &name, QString *value) override
    {
        if (is(name, {u"ファイル", u"ファイル名"})) {
            *value = m_file;
            return S::Handled;
        }
        return info(name, m_file, value);
    }
    ComponentStatus runFunction(const QString &name, const QString &arguments, QString *value) override
    {
        // In the function form, the whole argument text is the file name, and the stored name is
        // not changed.
        return info(name, arguments, value);
    }

private:
    static ComponentStatus info(const QString &name, const QString &file, QString *value)
    {
        // A fresh QFileInfo is built on every request, so answers reflect the file at that moment.
        const QFileInfo f(paths::toNative(file));
        if (is(name, {u"存在"}))
            *value = f.exists() ? QStringLiteral("1") : QStringLiteral("0");
        else if (is(name, {u"サイズ", u"大きさ"}))
            *value = f.exists() ? numberToText(double(f.size())) : QString();
        else if (is(name, {u"作成日時", u"作成日"}))
            *value = dateText(f.birthTime().isValid() ? f.birthTime() : f.metadataChangeTime());
        else if (is(name, {u"更新日時", u"更新日"}))
            *value = dateText(f.lastModified());
        else if (is(name, {u"アクセス日時", u"アクセス日"}))
            *value = dateText(f.lastRead());
        else if (is(name, {u"読み取り専用"}))
            *value = f.exists() && !f.isWritable() ? QStringLiteral("1") : QStringLiteral("0");
        else if (is(name, {u"隠し"}))
            *value = f.fileName().startsWith(u'.') ? QStringLiteral("1") : QStringLiteral("0");
        else if (is(name, {u"フォルダ"}))
            *value = f.isDir() ? QStringLiteral("1") : QStringLiteral("0");
        else
            return S::NotMine;
        return S::Handled;
    }
};

// Bytes of a file: 読む（位置、長さ） gives decimal bytes joined by ",";
// 書く（位置、バイト列） writes them (a file write, under the safety check).
class BinaryComponent : public FileBoundComponent {
public:
    ComponentStatus getData(const QString &name, QString *value) override
    {
        if (is(name, {u"ファイル", u"ファイル名"}))
            *value = m_file;
        else if (is(name, {u"サイズ", u"大きさ"}))
            *value = numberToText(double(QFileInfo(paths::toNative(m_file)).size()));
        else
            return S::NotMine;
        return S::Handled;
    }
    ComponentStatus runFunction(const QString &name, const QString &arguments, QString *value) override
    {
        // Arguments split on commas: the first is the position, and the rest depend on the
        // function.
        const QStringList a = arguments.split(u',');
        const double at = toNumber(a.value(0));
        // The negated comparison also rejects NaN; positions above 9e15 are refused before the
        // conversion to qint64.
        if (!(at >= 0) || at > 9e15) {
            *value = ownText(Err::PluginFailed);
            return S::Failed;
        }
        QFile f(paths::toNative(m_file));
        if (is(name, {u"読む", u"読み込み", u"読"})) {
            // The count defaults to one byte; a NaN or negative count fails with the file's error
            // text.
            const double count = a.size() > 1 ? toNumber(a.value(1)) : 1;
            if (!f.open(QIODevice::ReadOnly) || !f.seek(qint64(at)) || !(count >= 0)) {
                *value = f.errorString();
                return S::Failed;
            }
            // Never more than the file holds, whatever the program asks.
            const QByteArray bytes = f.read(qint64(std::min(count, double(f.size()))));
            QStringList items;
            for (char c : bytes)
                items << QString::number(static_cast<unsigned char>(c));
            *value = items.join(u',');
            return S::Handled;
        }
        if (is(name, {u"書く", u"書き込み", u"書"})) {
            // When the safety check refuses, nothing is written and the call still counts as
            // handled, with an empty value.
            if (!safetyCheck(Safety::Files)) {
                value->clear();
                return S::Handled;
            }
            QByteArray bytes;
            for (int i = 1; i < a.size(); ++i)
                bytes.append(char(int(toNumber(a[i])) & 0xFF));
            // ReadWrite creates a missing file and does not truncate an existing one, so the bytes
            // overwrite in place at the position. The value returned is the number of bytes
            // written.
            if (!f.open(QIODevice::ReadWrite) || !f.seek(qint64(at)) || f.write(bytes) != bytes.size()) {
                *value = f.errorString();
                return S::Failed;
            }
            *value = QString::number(bytes.size());
            return S::Handled;
        }
        return S::NotMine;
    }
};

class MouseComponent : public Component {
public:
    ~MouseComponent() override
    {
        // An override cursor still set by this component is removed when it is destroyed, as long
        // as the application object exists.
        if (m_hidden && qApp)
            QGuiApplication::restoreOverrideCursor();
    }
    ComponentStatus setData(const QString &name, const QString &normal, double number, const QString &,
                            QString *) override
    {
        // Starting from the current position means that setting Ｘ or Ｙ moves the pointer along one
        // axis only.
        QPoint p = QCursor::pos();
        if (is(name, {u"オブジェクト名"}))
            return S::Handled;
        if (is(name, {u"Ｘ", u"横"})) {
            p.setX(int(number));
        } else if (is(name, {u"Ｙ", u"縦"})) {
            p.setY(int(number));
        } else if (is(name, {u"位置"})) {
            // 位置 takes "x,y" as one text.
            const QStringList xy = normal.split(u',');
            p = QPoint(int(toNumber(xy.value(0))), int(toNumber(xy.value(1))));
        } else if (is(name, {u"表示"})) {
            // Only a zero number hides the pointer. m_hidden makes sure the override is pushed and
            // popped at most once each, keeping Qt's override-cursor stack balanced.
            const bool hide = number == 0;
            if (hide && !m_hidden)
                QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
            else if (!hide && m_hidden)
                QGuiApplication::restoreOverrideCursor();
            m_hidden = hide;
            return S::Handled;
        } else {
            return S::NotMine;
        }
        QCursor::setPos(p);
        return S::Handled;
    }
    ComponentStatus getData(const QString &name, QString *value) override
    {
        const QPoint p = QCursor::pos();
        if (is(name, {u"Ｘ", u"横"}))
            *value = QString::number(p.x());
        else if (is(name, {u"Ｙ", u"縦"}))
            *value = QString::number(p.y());
        else if (is(name, {u"位置"}))
            *value = QString::number(p.x()) + u',' + QString::number(p.y());
        else if (is(name, {u"表示"}))
            *value = m_hidden ? QStringLiteral("0") : QStringLiteral("1");
        else
            return S::NotMine;
        return S::Handled;
    }

private:
    bool m_hidden = false;
};

} // namespace

Builtin builtinKind(const QString &classId)
{
    // Ids are compared trimmed and lower-cased, so " ZEMExtra.File " counts as Made.
    const QString id = classId.trimmed().toLower();
    static const char *const kMade[] = {"zemextra.infocpu", "zemextra.infomemory", "zemextra.file",
                                        "zemextra.binary", "zemextra.mouse"};
    for (const char *m : kMade)
        if (id == QLatin1String(m))
            return Builtin::Made;
    if (id.startsWith(QStringLiteral("zemdirectx.")) || id == u"zemextra.officeexcel" ||
        id == u"zemextra.officeword" || id == u"zemextra.susie")
        return Builtin::WindowsOnly;
    if (id == u"zemextra.ftp" || id == u"zemextra.mailclass")
        return Builtin::NotYet;
    // Any id not listed here gives None.
    return Builtin::None;
}

// Only the five Made ids build a component; every other id, including the WindowsOnly and NotYet
// ones, gives null.
std::unique_ptr<Component> makeBuiltin(const QString &classId)
{
    const QString id = classId.trimmed().toLower();
    if (id == u"zemextra.infocpu")
        return std::make_unique<CpuComponent>();
    if (id == u"zemextra.infomemory")
        return std::make_unique<MemoryComponent>();
    if (id == u"zemextra.file")
        return std::make_unique<FileComponent>();
    if (id == u"zemextra.binary")
        return std::make_unique<BinaryComponent>();
    if (id == u"zemextra.mouse")
        return std::make_unique<MouseComponent>();
    return nullptr;
}

} // namespace zem::objects

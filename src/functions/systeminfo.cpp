/*
 * Holds the system facts behind the information functions: an integer hue/luminance/saturation to
 * RGB conversion, clamping of RGB components, environment lookup with case-insensitive and Linux
 * fallbacks, command-line splitting, process checks and kernel release parsing. The colour,
 * splitting and kernel functions work only on their arguments. ownExecutable and otherProcessRuns
 * both read the link target of a /proc/<pid>/exe entry, so their paths compare alike.
 * environmentValue takes its environment as a parameter, so it can be tried with any made-up
 * environment.
 */
#include "systeminfo.h"

#include "services/colors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSysInfo>

#include <algorithm>

namespace zem::systeminfo {
namespace {

// Hue, luminance and saturation run from 0 to 240, and components from 0 to 255.
constexpr int kHlsMax = 240;
constexpr int kRgbMax = 255;

// One component from the two magic values and a hue, on the 0-240 scale.
int64_t hueToComponent(int64_t n1, int64_t n2, int64_t hue)
{
    // One wrap brings a hue that is one turn below or above the scale back into 0-240.
    if (hue < 0)
        hue += kHlsMax;
    if (hue > kHlsMax)
        hue -= kHlsMax;
    // The curve is a ramp from n1 to n2 over 0-40, n2 up to 120, a ramp back down to 160, then n1.
    // Adding 20 rounds the division by 40: with n1 0, n2 240 and hue 20, (4800 + 20) / 40 gives
    // 120.
    if (hue < kHlsMax / 6)
        return n1 + ((n2 - n1) * hue + kHlsMax / 12) / (kHlsMax / 6);
    if (hue < kHlsMax / 2)
        return n2;
    if (hue < kHlsMax * 2 / 3)
        return n1 + ((n2 - n1) * (kHlsMax * 2 / 3 - hue) + kHlsMax / 12) / (kHlsMax / 6);
    return n1;
}

} // namespace

int32_t hlsToRgb(int hue, int luminance, int saturation)
{
    // The platform takes 16-bit unsigned words and keeps the low byte of
    // each component; the same happens here for numbers out of range.
    const int64_t h = uint16_t(hue);
    const int64_t l = uint16_t(luminance);
    const int64_t s = uint16_t(saturation);
    // Zero saturation is a grey: luminance 120 gives 120 * 255 / 240 = 127 for all three
    // components.
    if (s == 0) {
        const int grey = int(l * kRgbMax / kHlsMax);
        return rgbColor(grey, grey, grey);
    }
    // With luminance 120 and saturation 240, magic2 is (120 * 480 + 120) / 240 = 240 and magic1 is
    // 0. Hue 0 then gives red 255, green 0 and blue 0.
    const int64_t magic2 = l <= kHlsMax / 2 ? (l * (kHlsMax + s) + kHlsMax / 2) / kHlsMax
                                            : l + s - (l * s + kHlsMax / 2) / kHlsMax;
    const int64_t magic1 = 2 * l - magic2;
    auto component = [&](int64_t at) {
        // This scales 0-240 to 0-255, rounding to the nearest by adding 120 before the division.
        return int((hueToComponent(magic1, magic2, at) * kRgbMax + kHlsMax / 2) / kHlsMax);
    };
    // Red lies a third of a turn (80) ahead of the hue and blue a third behind it.
    return rgbColor(component(h + kHlsMax / 3), component(h), component(h - kHlsMax / 3));
}

std::optional<int32_t> rgbOf(int red, int green, int blue)
{
    if (red < 0 || green < 0 || blue < 0)
        return std::nullopt;
    // Each component is capped at 255 separately: (300, 10, 0) becomes (255, 10, 0).
    return rgbColor(std::min(red, 255), std::min(green, 255), std::min(blue, 255));
}

QString environmentValue(const QString &name, const QProcessEnvironment &environment)
{
    // An empty name, or one holding "=", cannot name a variable, so it gives an empty result.
    if (name.isEmpty() || name.contains(u'='))
        return QString();
    if (environment.contains(name))
        return environment.value(name);
    // The keys are sorted, so when several names differ only in case, the same one is chosen on
    // every call.
    QStringList keys = environment.keys();
    keys.sort();
    for (const QString &key : keys)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return environment.value(key);

    const QString upper = name.toUpper();
    const QString home = environment.value(QStringLiteral("HOME"));
    auto either = [&](const char *variable, const QString &otherwise) {
        const QString v = environment.value(QLatin1String(variable));
        return v.isEmpty() ? otherwise : v;
    };
    if (upper == u"USERPROFILE" || upper == u"HOMEPATH")
        return home;
    if (upper == u"TEMP" || upper == u"TMP")
        return either("TMPDIR", QStringLiteral("/tmp"));
    if (upper == u"USERNAME")
        return either("USER", environment.value(QStringLiteral("LOGNAME")));
    if (upper == u"APPDATA")
        return either("XDG_CONFIG_HOME", home.isEmpty() ? QString() : home + QStringLiteral("/.config"));
    if (upper == u"LOCALAPPDATA")
        return either("XDG_DATA_HOME", home.isEmpty() ? QString() : home + QStringLiteral("/.local/share"));
    if (upper == u"COMPUTERNAME")
        return either("HOSTNAME", QSysInfo::machineHostName());
    return QString();
}

QStringList commandLineFiles(const QString &commandLine)
{
    QStringList pieces;
    QString piece;
    bool quoted = false;
    // One pair of quotes is stripped only when a piece both starts and ends with one. Quotes
    // inside a piece stay.
    auto finish = [&] {
        if (piece.size() >= 2 && piece.startsWith(u'"') && piece.endsWith(u'"'))
            piece = piece.mid(1, piece.size() - 2);
        if (!piece.isEmpty())
            pieces << piece;
        piece.clear();
    };
    for (QChar c : commandLine) {
        // A quote flips the state and is itself kept in the piece. So the line "a b" c gives the
        // two files a b and c.
        if (c == u'"')
            quoted = !quoted;
        if (c == u' ' && !quoted)
            finish();
        else
            piece += c;
    }
    finish();
    return pieces;
}

QString ownExecutable()
{
    // The link target is empty when it cannot be read.
    return QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
}

bool otherProcessRuns(const QString &executable)
{
    if (executable.isEmpty())
        return false;
    const QString own = QString::number(QCoreApplication::applicationPid());
    const QDir proc(QStringLiteral("/proc"));
    for (const QString &entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // The process's own id and every non-numeric entry of /proc are skipped.
        if (entry == own || !std::all_of(entry.begin(), entry.end(), [](QChar c) { return c.isDigit(); }))
            continue;
        // An unreadable link gives an empty target. It never matches, because an empty executable
        // was turned away above.
        if (QFile::symLinkTarget(QStringLiteral("/proc/") + entry + QStringLiteral("/exe")) == executable)
            return true;
    }
    return false;
}

KernelVersion kernelVersion(const QString &release)
{
    int numbers[3] = {};
    int which = 0;
    bool inNumber = false;
    for (QChar c : release) {
        // Only ASCII digits count, and each number stops growing at 99999999 so that it cannot
        // overflow an int. "6.1.0-18-amd64" gives 6, 1 and 0, then stops at "-". A fourth number
        // also stops the scan.
        if (c.isDigit() && c.unicode() < 128) {
            numbers[which] = std::min(numbers[which] * 10 + c.digitValue(), 99999999);
            inNumber = true;
        } else if (c == u'.' && inNumber && which < 2) {
            ++which;
            inNumber = false;
        } else {
            break;
        }
    }
    return {numbers[0], numbers[1], numbers[2]};
}

} // namespace zem::systeminfo

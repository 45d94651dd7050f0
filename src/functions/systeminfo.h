#pragma once
// The system facts behind the information functions, apart from the handlers
// so that they can be tried with made-up inputs.
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace zem::systeminfo {

// The platform's integer conversion from hue, luminance and saturation (each
// 0-240) to a colour 0x00BBGGRR. The toolkit's own HSL conversion rounds
// differently, and programs compare the numbers.
int32_t hlsToRgb(int hue, int luminance, int saturation);

// The colour of the BASIC function RGB: a component above 255 counts as 255;
// nullopt when one is negative (the call fails there).
std::optional<int32_t> rgbOf(int red, int green, int blue);

// The value of the environment variable [name] in [environment]: as written,
// else in any letter case (names ignore case on the system programs were
// written for), else the Linux variable that means the same
// (USERPROFILE/HOMEPATH → HOME, TEMP/TMP → TMPDIR or /tmp, USERNAME → USER,
// APPDATA → XDG_CONFIG_HOME, LOCALAPPDATA → XDG_DATA_HOME, COMPUTERNAME → the
// host name). Empty when there is none.
QString environmentValue(const QString &name, const QProcessEnvironment &environment);

// The file names of a command line: cut at blanks outside double quotes, each
// piece without one pair of enclosing quotes; empty pieces (runs of blanks)
// name no file and are left out.
QStringList commandLineFiles(const QString &commandLine);

// Is [executable] (an absolute path) the program of some process other than
// this one? Processes of other users, whose program cannot be read, do not
// count.
bool otherProcessRuns(const QString &executable);

// The running program's executable as the process table names it.
QString ownExecutable();

struct KernelVersion {
    int major = 0;
    int minor = 0;
    int build = 0;
};
// The numbers at the head of a kernel release text ("6.1.0-18-amd64").
KernelVersion kernelVersion(const QString &release);

} // namespace zem::systeminfo

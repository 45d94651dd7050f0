#pragma once
// Making packaged programs and scrambled program files (--package,
// --scramble), and unpacking a packaged program when it starts.
#include "options.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QTemporaryDir;

namespace zem {

// Runs --package or --scramble when [arguments] start with one; the exit
// status, or nullopt for any other command line.
std::optional<int> runPackagingCommand(const QStringList &arguments);

// The private folder a packaged program's files are unpacked into, removed
// when the run ends (or by removeMaterial()).
class MaterialFolder {
public:
    MaterialFolder();
    ~MaterialFolder();
    // For a packaged executable (its own name is not "zemrun"), or a package
    // named as the program file, unpacks the files and points [choice] at
    // the program file. False after a message: nothing is to run.
    bool prepare(ProgramChoice &choice, const QStringList &rest);
    void remove();

private:
    QString unpack(const QString &packagePath);
    std::unique_ptr<QTemporaryDir> m_folder;
};

// Removes the folder of the running packaged program, if any (for paths that
// end the process without unwinding).
void removeMaterial();

} // namespace zem

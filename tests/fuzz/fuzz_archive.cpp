// Any bytes as an archive of any kind libarchive reads: extraction never
// crashes, never writes outside its destination, and stops at its limits.
#include "services/archiver.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace zem;
    static QTemporaryDir root;
    const QString file = root.path() + QStringLiteral("/input.bin");
    const QString outer = root.path() + QStringLiteral("/outer");
    const QString dest = outer + QStringLiteral("/dest");
    QDir(outer).removeRecursively();
    QDir().mkpath(outer);
    {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly))
            return 0;
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    archiver::Limits limits;
    limits.maxBytes = 1 << 20;
    limits.maxEntries = 1000;
    for (const bool flat : {false, true}) {
        archiver::extract(file, dest, flat, limits);
        // Only the destination itself was made inside the outer folder.
        const QStringList made =
            QDir(outer).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        check(made.isEmpty() || made == QStringList{QStringLiteral("dest")});
        qint64 total = 0;
        QDirIterator it(dest, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            if (!it.fileInfo().isSymLink())
                total += it.fileInfo().size();
        }
        check(total <= limits.maxBytes);
        QDir(dest).removeRecursively();
    }
    archiver::probe(file);
    return 0;
}

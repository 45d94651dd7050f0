#pragma once
// Shortcut files. The run time writes them as desktop entries (the form the
// Linux desktops start programs from) under the ".lnk" name the program
// chose; it reads those and the shell links made on the original platform.
#include <QByteArray>
#include <QString>

#include <optional>

namespace zem {

struct Shortcut {
    QString target; // the program as the program named it
    QString arguments;
    QString nativeTarget;  // the program on this system (for Exec)
    QString workingFolder; // native
    QString iconFile;      // as named, may be empty
    int iconIndex = 0;
    QString name; // shown by desktops
};

// The desktop entry for [shortcut], UTF-8.
QByteArray shortcutFileText(const Shortcut &shortcut);

// The target path stored in a shortcut file: a desktop entry written by
// shortcutFileText (or any with an Exec line), or a shell link (local base
// path and suffix, else the relative path). nullopt when the bytes are
// neither or name no target.
std::optional<QString> shortcutTarget(const QByteArray &bytes);

} // namespace zem

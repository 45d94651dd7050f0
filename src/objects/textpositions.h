#pragma once
// Programs see a multi-line text with CR LF line ends; Qt's editors keep one
// character per line end. Positions are converted both ways.
#include <QString>
#include <QStringView>

namespace zem::objects {

inline int fromEditor(const QString &plain, int position)
{
    return position + int(QStringView(plain).left(position).count(u'\n'));
}

inline int toEditor(const QString &plain, int position)
{
    int program = 0;
    for (int i = 0; i < plain.size(); ++i) {
        const int width = plain[i] == u'\n' ? 2 : 1;
        if (program + width > position)
            return i;
        program += width;
    }
    return int(plain.size());
}

} // namespace zem::objects

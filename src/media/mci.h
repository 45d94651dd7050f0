#pragma once
// Command strings of the multimedia control style ("open … alias a",
// "play a from 0", "status a position" …) read by our own small grammar into
// calls of the player. Nothing of the text reaches a shell or the system.
#include <QString>

namespace zem::media {

struct MciAnswer {
    bool ok = true;
    QString reply; // the answer text (status queries)
    QString error; // why it failed
};

MciAnswer mciCommand(const QString &command);

} // namespace zem::media

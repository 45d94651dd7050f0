// Any bytes as a media file through the three decoders' entry points: the
// MIDI reader and its title, libsndfile and libmpg123 behind our sources.
// Every event must lie within the length; reading and seeking never crash.
#include "media/midifile.h"
#include "media/sources.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <vector>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

void drain(zem::media::AudioSource &s)
{
    std::vector<float> buffer(2 * 1024);
    for (int i = 0; i < 64 && s.read(buffer.data(), 1024) > 0; ++i) {
    }
    s.seekMs(s.lengthMs() / 2);
    s.read(buffer.data(), 1024);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    const zem::media::MidiFile midi = zem::media::parseMidi(bytes);
    double last = 0;
    for (const auto &e : midi.events) {
        check(e.ms >= last && e.ms <= midi.lengthMs);
        last = e.ms;
    }
    const std::string title = zem::media::midiTitle(bytes);
    check(title.size() <= size || title == "MIDIファイルではありません" ||
          title == "トラックが見つかりません");

    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("input"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    f.write(bytes.data(), qint64(size));
    f.close();
    if (auto s = zem::media::openSoundFile(path).source)
        drain(*s);
    zem::media::Mp3Info info;
    if (auto s = zem::media::openMpegFile(path, 0, &info).source)
        drain(*s);
    return 0;
}

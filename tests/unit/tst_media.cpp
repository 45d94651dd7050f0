// Note music on a recording output and a hand-moved clock; the player on the
// null output; MIDI files read with their faults.
#include "media/midifile.h"
#include "media/music.h"
#include "media/player.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace zem::media;

namespace {

// One note rebuilt from the recorded note-on and note-off messages, with times read from the fake
// clock in ms.
struct Note {
    int channel;
    int number;
    int velocity;
    double on;
    double off; // -1 when never released
};

// What one play call leaves behind: the notes rebuilt, every raw message, the texts passed to
// host.message, and the clock time at the end.
struct Run {
    std::vector<Note> notes;
    std::vector<RecordingMidiOut::Sent> sent;
    QStringList messages;
    double endMs = 0;
};

// Plays [text] with a clock that moves 10 ms per pass; [stopAfter] passes
// stop the music (0: never).
Run play(const QString &text, int tempo = 120, int stopAfter = 0)
{
    FakeClock clock;
    RecordingMidiOut out(clock);
    Run run;
    int passes = 0;
    MusicHost host;
    host.out = &out;
    host.clock = &clock;
    // Each pass moves the clock 10 ms and counts passes; with stopAfter 5, stopped() turns true at
    // 50 ms, which stopEndsWithinOnePass relies on.
    host.pass = [&] {
        clock.now += 10;
        ++passes;
    };
    host.stopped = [&] { return stopAfter > 0 && passes >= stopAfter; };
    host.paused = [] { return false; };
    host.message = [&](const QString &m) { run.messages << m; };
    playMusic(text, 1, tempo, host);
    run.endMs = clock.now;
    run.sent = out.sent;
    for (const auto &s : out.sent) {
        // Decodes the layout that shortMessage builds: status in the upper nibble of the low byte,
        // channel in its lower nibble, data bytes in bits 8 to 15 and 16 to 23; 0x643C90 is a
        // note-on of 60 at velocity 100.
        const int status = s.message & 0xF0, channel = s.message & 0x0F;
        const int d1 = (s.message >> 8) & 0xFF, d2 = (s.message >> 16) & 0xFF;
        if (status == 0x90) {
            // A note-on opens a note with off -1 until a matching note-off arrives.
            run.notes.push_back({channel, d1, d2, s.ms, -1});
        } else if (status == 0x80) {
            // A note-off closes the earliest still-open note with the same channel and number.
            for (Note &n : run.notes)
                if (n.channel == channel && n.number == d1 && n.off < 0) {
                    n.off = s.ms;
                    break;
                }
        }
    }
    return run;
}

void writeWave(const QString &path, int rate, double seconds)
{
    // Builds a mono 16-bit PCM WAV: frames = rate × seconds, RIFF size 36 + data bytes, byte rate
    // rate × 2, block align 2, and samples a sine of amplitude 8000.
    const quint32 frames = quint32(rate * seconds);
    QByteArray b("RIFF");
    auto u32 = [&b](quint32 v) { b.append(reinterpret_cast<const char *>(&v), 4); };
    auto u16 = [&b](quint16 v) { b.append(reinterpret_cast<const char *>(&v), 2); };
    u32(36 + frames * 2);
    b.append("WAVEfmt ");
    u32(16), u16(1), u16(1), u32(quint32(rate)), u32(quint32(rate) * 2), u16(2), u16(16);
    b.append("data");
    u32(frames * 2);
    for (quint32 i = 0; i < frames; ++i)
        u16(quint16(qint16(8000 * std::sin(i * 0.1))));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(b);
}

} // namespace

class TestMedia : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void notes_data();
    void notes();
    void voices();
    void stopEndsWithinOnePass();
    void masksDataBytes();
    void notationFaults_data();
    void notationFaults();
    void playerTimesTheMedium();
    void playerRepeatsAndSwitches();
    void playerFailures();
    void midiFiles_data();
    void midiFiles();
    void midiFileSounds();

private:
    // Holds the wave and MIDI files written by the tests.
    QTemporaryDir dir_;
    // Given to the Player instance in initTestCase; tests move it by hand to stand for time
    // passing.
    FakeClock clock_;
    // Collects every MediaError the player reports, in order.
    std::vector<MediaError> errors_;
};

void TestMedia::initTestCase()
{
    QVERIFY(dir_.isValid());
    // Player is a single shared instance, so the clock, output and report set here serve every
    // player test.
    Player &p = Player::instance();
    p.setClock(&clock_);
    // NullOutput takes audio without a sound device and counts what is written.
    p.setOutput(std::make_unique<NullOutput>());
    p.report = [this](const MediaError &e) { errors_.push_back(e); };
}

void TestMedia::notes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("tempo");
    QTest::addColumn<QList<int>>("numbers");
    QTest::addColumn<QList<int>>("lengths"); // ms each note sounds
    QTest::addColumn<int>("velocity");       // of the first note

    // A quarter at tempo 120 lasts 60000 / 120 = 500 ms.
    QTest::newRow("la is 69, a quarter at 120 is 500 ms")
        << "ラ" << 120 << QList<int>{69} << QList<int>{500} << 127;
    QTest::newRow("whole note") << "ド1" << 120 << QList<int>{60} << QList<int>{2000} << 127;
    QTest::newRow("quarter at 60") << "ド" << 60 << QList<int>{60} << QList<int>{1000} << 127;
    // A tempo of zero or below falls back to 120.
    QTest::newRow("tempo 0 is 120") << "ド" << 0 << QList<int>{60} << QList<int>{500} << 127;
    QTest::newRow("negative tempo is 120") << "ド" << -30 << QList<int>{60} << QList<int>{500} << 127;
    // ＃ and ｂ move a note by one, so ド＃ and レｂ are both 61; 上 raises the octave, so the last ド is
    // 72.
    QTest::newRow("sharp, flat, octave up")
        << "ド＃ レｂ 上 ド" << 120 << QList<int>{61, 61, 72} << QList<int>{500, 500, 500} << 127;
    // 下 lowers the octave: ソ 67 − 12 = 55.
    QTest::newRow("octave down") << "下 ソ" << 120 << QList<int>{55} << QList<int>{500} << 127;
    QTest::newRow("fa is two characters") << "ファ" << 120 << QList<int>{65} << QList<int>{500} << 127;
    QTest::newRow("full-width eighth") << "ド８" << 120 << QList<int>{60} << QList<int>{250} << 127;
    // A length written after a note becomes the default for the notes after it.
    QTest::newRow("length becomes the default")
        << "ド8 レ ミ" << 120 << QList<int>{60, 62, 64} << QList<int>{250, 250, 250} << 127;
    // A tie ＾8 adds an eighth and a dot adds half, so each note lasts 500 + 250 = 750 ms.
    QTest::newRow("tie and dot") << "ド4＾8 レ4. ミ4^8" << 120 << QList<int>{60, 62, 64}
                                 << QList<int>{750, 750, 750} << 127;
    // Without blanks only the first note sounds, and the rest is not read as a length, which gives
    // 0 ms.
    QTest::newRow("one token: the rest is no length")
        << "ドレミ" << 120 << QList<int>{60} << QList<int>{0} << 127;
    // Volume is clamped to 0 to 127.
    QTest::newRow("volume above 127") << "音量200 ド" << 120 << QList<int>{60} << QList<int>{500} << 127;
    QTest::newRow("volume") << "音量64 ド" << 120 << QList<int>{60} << QList<int>{500} << 64;
    QTest::newRow("negative volume is 0") << "音量-5 ド" << 120 << QList<int>{60} << QList<int>{500} << 0;
    QTest::newRow("chord: every note ends with it")
        << "（ド ミ ソ）2" << 120 << QList<int>{60, 64, 67} << QList<int>{1000, 1000, 1000} << 127;
    // Three notes share a quarter: 500 / 3 ≈ 167 ms each.
    QTest::newRow("triplet shares a quarter")
        << "｛ド レ ミ｝4" << 120 << QList<int>{60, 62, 64} << QList<int>{167, 167, 167} << 127;
    // A single note in a group takes the group's whole length: a half at 120 is 1000 ms.
    QTest::newRow("group in one token") << "｛ド｝2" << 120 << QList<int>{60} << QList<int>{1000} << 127;
    QTest::newRow("full-width blanks")
        << "ド　レ" << 120 << QList<int>{60, 62} << QList<int>{500, 500} << 127;
}

void TestMedia::notes()
{
    QFETCH(QString, text);
    QFETCH(int, tempo);
    QFETCH(QList<int>, numbers);
    QFETCH(QList<int>, lengths);
    QFETCH(int, velocity);
    const Run run = play(text, tempo);
    QCOMPARE(run.notes.size(), std::size_t(numbers.size()));
    QVERIFY(run.messages.isEmpty());
    for (int i = 0; i < numbers.size(); ++i) {
        const Note &n = run.notes[std::size_t(i)];
        QCOMPARE(n.number, numbers[i]);
        QVERIFY2(n.off >= 0, "note left sounding");
        // Releases are looked at once per 10 ms pass.
        const double length = n.off - n.on;
        // The check allows 1 ms below for rounding (166.7 against 167) and 10 ms above for one
        // pass.
        QVERIFY2(length >= lengths[i] - 1 && length <= lengths[i] + 10,
                 qPrintable(QStringLiteral("note %1 lasted %2 ms").arg(i).arg(length)));
    }
    QCOMPARE(run.notes[0].velocity, velocity);
    // Nothing sounds after the music: all-notes-off on every channel.
    int allOff = 0;
    for (const auto &s : run.sent)
        allOff += (s.message & 0xFFF0) == shortMessage(0xB0, 123, 0);
    QCOMPARE(allOff, 16);
}

void TestMedia::voices()
{
    // Two voices start together; the music ends with the voice of most tokens.
    Run run = play(QStringLiteral("ド レ ミ, ソ"));
    QCOMPARE(run.notes.size(), std::size_t(4));
    QCOMPARE(run.notes[0].number, 60);
    QCOMPARE(run.notes[1].number, 67);
    QCOMPARE(run.notes[1].channel, 1);
    QCOMPARE(run.notes[1].on, run.notes[0].on);
    const double lastOff = run.notes[3].off;
    QCOMPARE(run.notes[3].number, 64);
    // ミ, the third quarter of the first voice, ends at 1500 ms, plus up to a few passes of
    // lateness.
    QVERIFY(lastOff >= 1500 && lastOff < 1560);
    QVERIFY(run.endMs >= lastOff && run.endMs <= lastOff + 20);
    // The voice with most tokens decides even when a shorter one lasts longer.
    run = play(QStringLiteral("ド8 ド ド, ソ1"));
    QVERIFY(run.endMs < 1000);

    // Every voice gets its instrument on its own channel; a seventh voice stays silent.
    run = play(QStringLiteral("ド,レ,ミ,ファ,ソ,ラ,シ"));
    QCOMPARE(run.notes.size(), std::size_t(6));
    int programChanges = 0;
    for (const auto &s : run.sent)
        programChanges += (s.message & 0xF0) == 0xC0;
    // One program change per voice channel, six in all.
    QCOMPARE(programChanges, 6);
    for (const Note &n : run.notes)
        QVERIFY(n.channel < 6 && n.number != 71);
}

void TestMedia::stopEndsWithinOnePass()
{
    const Run run = play(QStringLiteral("ド1 レ1"), 120, 5);
    // Five passes of 10 ms stop the music at 50 ms; レ never starts.
    QCOMPARE(run.endMs, 50.0);
    QCOMPARE(run.notes.size(), std::size_t(1));
    QCOMPARE(run.notes[0].off, 50.0); // released when stopped, not left sounding
}

void TestMedia::masksDataBytes()
{
    // The status byte comes first, then the two data bytes: 0x90, 60 = 0x3C and 100 = 0x64 give
    // 0x643C90.
    QCOMPARE(shortMessage(0x90, 60, 100), 0x643C90u);
    QCOMPARE(shortMessage(0x90 | 3, 69, 127), 0x7F4593u);
    // Channel 16 stays a note-on of channel 0; notes pushed past 127 are silent.
    Run run = play(QStringLiteral("＠16 ド"));
    QCOMPARE(run.notes.size(), std::size_t(1));
    QCOMPARE(run.notes[0].channel, 0);
    // 0x90 | 16 would be 0xA0; no such status shows that the channel is masked to four bits.
    for (const auto &s : run.sent)
        QVERIFY((s.message & 0xF0) != 0xA0);
    // Six 上 raise ド from 60 to 132, above 127, so neither note sounds.
    run = play(QStringLiteral("上 上 上 上 上 上 ド レ"));
    QCOMPARE(run.notes.size(), std::size_t(0));
    run = play(QStringLiteral("＃300 ド"));
    // The value 300 reaches the program change as 127, in the second message sent.
    QCOMPARE(run.sent[1].message, shortMessage(0xC0, 127, 0));
}

void TestMedia::notationFaults_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("notes");
    // Each row gives the start of the message and how many notes still sound; the unknown name is
    // skipped and ド plays.
    QTest::newRow("unknown name") << "ピ ド"
                                  << "正しくない音階が入力されています。\nピ" << 1;
    QTest::newRow("chord not closed") << "（ド ミ"
                                      << "）がありません。\n（ド ミ" << 2;
    QTest::newRow("group not closed") << "｛ド レ"
                                      << "｝がありません。\n｛ド" << 2;
}

void TestMedia::notationFaults()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(int, notes);
    const Run run = play(text);
    QVERIFY(!run.messages.isEmpty());
    // Only the first line of the expected message is compared.
    QVERIFY2(run.messages[0].startsWith(message.section(u'\n', 0, 0)), qPrintable(run.messages[0]));
    QCOMPARE(int(run.notes.size()), notes);
    // Notes played before or after a fault are all released.
    for (const Note &n : run.notes)
        QVERIFY(n.off >= 0);
}

void TestMedia::playerTimesTheMedium()
{
    const QString wav = dir_.filePath(QStringLiteral("one.wav"));
    writeWave(wav, 8000, 1.0);
    Player &p = Player::instance();
    QVERIFY(p.play(wav, false));
    QCOMPARE(p.kind(), Kind::Wave);
    // The length comes from the frame count: 8000 frames at 8000 Hz is 1000 ms.
    QCOMPARE(p.lengthMs(), 1000.0);
    clock_.now += 250;
    QCOMPARE(p.stateText(), QStringLiteral("再生中"));
    // The position follows the fake clock: 250 ms after play is 250.
    QCOMPARE(std::lround(p.positionMs()), 250L);
    p.togglePause();
    clock_.now += 300;
    QCOMPARE(p.stateText(), QStringLiteral("一時停止中"));
    // The 300 ms spent paused are not counted.
    QCOMPARE(std::lround(p.positionMs()), 250L);
    p.togglePause();
    p.speed = 2;
    clock_.now += 100;
    // At speed 2, 100 ms of clock move the medium 200 ms: 250 + 200 = 450.
    QCOMPARE(std::lround(p.positionMs()), 450L);
    p.speed = 1;
    QVERIFY(p.seek(900));
    clock_.now += 500;
    QCOMPARE(p.stateText(), QStringLiteral("停止中"));
    // After seeking to 900, 500 ms more runs past the end, so playback stops and the position
    // stays at the 1000 ms length.
    QCOMPARE(p.positionMs(), 1000.0);
    QCOMPARE(p.kind(), Kind::Wave); // ended, still open
    // The cast relies on the NullOutput installed in initTestCase.
    auto *out = static_cast<NullOutput *>(p.output());
    QVERIFY(out->written > 0);
    p.stop();
    // stop closes the medium, so the kind goes back to None.
    QCOMPARE(p.kind(), Kind::None);
}

void TestMedia::playerRepeatsAndSwitches()
{
    const QString a = dir_.filePath(QStringLiteral("a.wav"));
    // The upper-case extension is still played as a wave.
    const QString b = dir_.filePath(QStringLiteral("b.WAV"));
    writeWave(a, 8000, 0.5);
    writeWave(b, 11025, 2.0);
    Player &p = Player::instance();
    QVERIFY(p.play(a, true));
    clock_.now += 600;
    p.pump();
    QCOMPARE(p.stateText(), QStringLiteral("再生中"));
    // With repeat on, 600 ms into a 500 ms file is still playing and the position has wrapped to
    // about 600 − 500 = 100.
    QVERIFY(p.positionMs() < 200);
    // A second play stops the first and forgets its repeat.
    QVERIFY(p.play(b, false));
    QCOMPARE(p.path(), b);
    // 22050 frames at 11025 Hz give 2000 ms.
    QCOMPARE(p.lengthMs(), 2000.0);
    clock_.now += 2500;
    // 2500 ms is past the 2000 ms end, and the repeat was not kept, so playback has stopped.
    QCOMPARE(p.stateText(), QStringLiteral("停止中"));
    p.stop();
}

void TestMedia::playerFailures()
{
    Player &p = Player::instance();
    errors_.clear();
    QVERIFY(!p.play(dir_.filePath(QStringLiteral("none.wav")), false));
    QVERIFY(!p.play(dir_.filePath(QStringLiteral("none.mp3")), false));
    QFile junk(dir_.filePath(QStringLiteral("junk.mid")));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("MThd this is no MIDI file at all");
    junk.close();
    QVERIFY(!p.play(junk.fileName(), false));
    // Each failed play reports exactly one error, in the order the files were tried.
    QCOMPARE(errors_.size(), std::size_t(3));
    QCOMPARE(errors_[0].number, 499); // a wave is opened first, then found missing
    QCOMPARE(errors_[1].number, 201);
    QCOMPARE(errors_[2].number, 499);
    // The failed MIDI file leaves the kind at Midi, stopped, so stop is still called to close it.
    QCOMPARE(p.kind(), Kind::Midi);
    QCOMPARE(p.stateText(), QStringLiteral("停止中"));
    p.stop();
}

void TestMedia::midiFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("events");
    QTest::addColumn<double>("lengthMs");
    QTest::addColumn<QString>("title");

    const QByteArray header = QByteArray::fromHex("4d546864000000060000000101e0"); // 480 per quarter
    // Writes MTrk and then the given length, high byte first; the length may differ from the body,
    // as the lying-length row needs.
    auto track = [](const QByteArray &body, quint32 length) {
        QByteArray t("MTrk");
        for (int s = 24; s >= 0; s -= 8)
            t.append(char((length >> s) & 0xFF));
        return t + body;
    };
    const QByteArray name = QByteArray::fromHex("00ff0305") + "Title";
    const QByteArray notes = QByteArray::fromHex("00903c40"
                                                 "8360803c00"
                                                 "00ff2f00");        // a quarter
    const QByteArray tempo = QByteArray::fromHex("00ff5103 0f4240"); // 1 s per quarter
    // One quarter at the default tempo, 500 ms, as two events.
    QTest::newRow("one quarter") << header + track(name + notes, quint32((name + notes).size())) << true << 2
                                 << 500.0 << "Title";
    QTest::newRow("tempo change") << header + track(tempo + notes, quint32((tempo + notes).size())) << true
                                  << 2 << 1000.0 << "";
    QTest::newRow("running status") << header + track(QByteArray::fromHex("00903c40 83603c00"), 8) << true
                                    << 2 << 500.0 << "";
    // A stated length far past the data is accepted: parsing ends at the end of the bytes with the
    // same result.
    QTest::newRow("lying track length")
        << header + track(name + notes, 0x7FFFFFF0u) << true << 2 << 500.0 << "";
    // A note cut off in the middle gives no events, yet the file still counts as ok.
    QTest::newRow("cut in a note") << header + track(QByteArray::fromHex("00903c"), 3) << true << 0 << 0.0
                                   << "";
    // The title stops at the end of the file.
    QTest::newRow("meta longer than the track")
        << header + track(QByteArray::fromHex("00ff037f41"), 5) << true << 0 << 0.0 << "A";
    // For files that fail, the title column holds the text midiTitle returns for them.
    QTest::newRow("no MThd") << QByteArray("RIFF0000000000000000000000") << false << 0 << 0.0
                             << "MIDIファイルではありません";
    QTest::newRow("no MTrk") << header + QByteArray("XTrk\0\0\0\0\0\0\0\0", 12) << false << 0 << 0.0
                             << "トラックが見つかりません";
    QTest::newRow("too short") << QByteArray("MThd") << false << 0 << 0.0 << "";
}

void TestMedia::midiFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, ok);
    QFETCH(int, events);
    QFETCH(double, lengthMs);
    QFETCH(QString, title);
    // parseMidi and midiTitle both work on the raw bytes held in a std::string.
    const MidiFile f = parseMidi(bytes.toStdString());
    QCOMPARE(f.ok, ok);
    QCOMPARE(int(f.events.size()), events);
    QCOMPARE(f.lengthMs, lengthMs);
    QCOMPARE(QString::fromStdString(midiTitle(bytes.toStdString())), title);
}

void TestMedia::midiFileSounds()
{
    // Two quarter notes at 120: one second of sound from the synthesizer,
    // then the end.
    QFile f(dir_.filePath(QStringLiteral("two.mid")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    const QByteArray body = QByteArray::fromHex("00c000"
                                                "00903c64"
                                                "8360803c00"
                                                "00903e64"
                                                "8360803e00"
                                                "00ff2f00");
    // The track length is the body size as 8 hex digits turned into 4 bytes: 25 bytes give
    // 00000019.
    f.write(QByteArray::fromHex("4d546864000000060000000101e0") + "MTrk" +
            QByteArray::fromHex(QByteArray::number(body.size(), 16).rightJustified(8, '0')) + body);
    f.close();
    OpenResult r = openMidiFile(f.fileName());
    // On failure source is empty and error holds the reason.
    QVERIFY2(r.source, qPrintable(r.error));
    QCOMPARE(r.source->lengthMs(), 1000.0);
    // Room for 4410 stereo frames, interleaved, so read counts frames and the buffer holds twice
    // as many floats.
    std::vector<float> buffer(2 * 4410);
    qint64 total = 0;
    float loudest = 0;
    while (qint64 got = r.source->read(buffer.data(), 4410)) {
        total += got;
        for (qint64 i = 0; i < 2 * got; ++i)
            loudest = std::max(loudest, std::abs(buffer[std::size_t(i)]));
        // Stops the loop after 10 seconds of frames if read never returns 0.
        QVERIFY(total < 10 * 44100);
    }
    // One second at 44100 frames per second, give or take 64 frames.
    QVERIFY(std::abs(total - 44100) <= 64);
    QVERIFY(loudest > 0.01f);
    // After a seek the rest of the file is what is left to play.
    QVERIFY(r.source->seekMs(600));
    total = 0;
    while (qint64 got = r.source->read(buffer.data(), 4410))
        total += got;
    // After the seek 400 ms are left: 0.4 × 44100 = 17640 frames.
    QVERIFY(std::abs(total - 17640) <= 64);
}

// QCoreApplication without a GUI is enough for the player and the files.
QTEST_GUILESS_MAIN(TestMedia)
#include "tst_media.moc"

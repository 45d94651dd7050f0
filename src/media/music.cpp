/*
 * Plays a text score through a MusicHost. The score has up to six voices, each a list of
 * space-separated tokens for notes, rests, chords, groups and settings. Music::run steps all
 * voices together in passes: a voice with no pending release plays its next token, which may set a
 * release time from the host clock. Once that time has passed, the voice's note-offs go out and it
 * moves on. Between passes the host's pass runs, repeating while paused, and stopped ends the
 * loop. Durations are in seconds from the tempo, and release times in clock milliseconds.
 */
#include "music.h"

#include "services/items.h"
#include "services/width.h"

#include <algorithm>
#include <cmath>

namespace zem::media {

namespace {

// Voice texts beyond this count are ignored.
constexpr int kVoices = 6;

// Semitones above the voice's base note, or -1 for text that is no note name.
int noteValue(const QString &name)
{
    static const std::pair<const char16_t *, int> table[] = {{u"ド", 0}, {u"レ", 2}, {u"ミ", 4}, {u"ファ", 5},
                                                             {u"ソ", 7}, {u"ラ", 9}, {u"シ", 11}};
    for (const auto &[n, v] : table)
        if (name == QStringView(n))
            return v;
    return -1;
}

// Leading digits of [text] (already half-width) as a number; nullopt when
// it starts with none.
std::optional<long long> leadingNumber(const QString &text)
{
    // Skips leading spaces and reads at most nine digits, so the value always fits: "16." gives
    // 16, and "x4" gives nothing.
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    const qsizetype start = i;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9' && i - start < 9)
        ++i;
    if (i == start)
        return std::nullopt;
    return text.mid(start, i - start).toLongLong();
}

struct Voice {
    QStringList tokens;
    // Channel the voice's notes go on, masked to 0..15 when sent; it starts as the voice's index.
    int channel = 0;
    // Velocity of note-ons, 0..127, changed by 音量.
    int volume = 127;
    int instrument = 1;
    // Starts at note 60; 上 and 下 move it by an octave.
    int baseNote = 60;
    // Length used by a note that gives none; each length given replaces it.
    int defaultLength = 4;
    double release = -1; // clock time of the pending release
    // Next token to play.
    int index = 0;
    std::vector<std::uint32_t> sounding; // note-offs due at the release
    double share = 0;                    // seconds per note inside ｛…｝
};

class Music {
public:
    Music(MusicHost &host, double tempo) : host_(host), tempo_(tempo) {}

    void run(const QStringList &voiceTexts, int instrument)
    {
        // The voice with the most tokens decides when the music ends; on ties, the first such
        // voice wins.
        const int count = std::min<int>(int(voiceTexts.size()), kVoices);
        int longest = 0;
        for (int i = 0; i < count; ++i) {
            Voice &v = voices_[i];
            v = Voice{};
            v.channel = i;
            v.instrument = instrument;
            v.tokens = voiceTexts[i].trimmed().split(u' ');
            // Each voice's channel gets the starting instrument, clamped to 0..127.
            host_.out->send(shortMessage(0xC0 | i, std::clamp(instrument, 0, 127), 0));
            if (v.tokens.size() > voices_[longest].tokens.size())
                longest = i;
        }
        while (true) {
            // The longest voice's index passes its token count by one only after its last note's
            // release, through an extra step that plays an empty token.
            if (voices_[longest].index >= voices_[longest].tokens.size() + 1 || host_.stopped())
                break;
            for (int i = 0; i < count; ++i) {
                Voice &v = voices_[i];
                // A voice still sounding waits, while one that just applied a setting moves on in
                // the next pass.
                if (v.release < 0) {
                    playToken(i, v);
                    ++v.index;
                }
            }
            // Releases are checked against one clock reading taken after the tokens, so a note of
            // length 0 is let go in the pass it started.
            const double now = host_.clock->nowMs();
            for (int i = 0; i < count; ++i) {
                Voice &v = voices_[i];
                if (v.release >= 0 && now >= v.release) {
                    releaseNotes(v);
                    v.release = -1;
                }
            }
            // The host runs at least once per pass and keeps running while paused, until resumed
            // or stopped.
            do
                host_.pass();
            while (host_.paused() && !host_.stopped());
        }
        // Nothing goes on sounding after the music: notes of other voices
        // and of chords are let go.
        for (int i = 0; i < count; ++i)
            releaseNotes(voices_[i]);
        // Then all notes off (controller 123) is sent on each of the 16 channels.
        for (int ch = 0; ch < 16; ++ch)
            host_.out->send(shortMessage(0xB0 | ch, 123, 0));
    }

private:
    // Sends the queued note-offs once and forgets them.
    void releaseNotes(Voice &v)
    {
        for (std::uint32_t off : v.sounding)
            host_.out->send(off);
        v.sounding.clear();
    }

    double noteDuration(const QString &length, Voice &v)
    {
        // An empty length uses the voice default.
        if (length.isEmpty())
            return beats(v.defaultLength);
        // Tied parts add up: at tempo 120, 4＾8 gives 0.5 + 0.25 = 0.75 s, and each part also
        // updates the default.
        if (length.contains(u'＾')) {
            double sum = 0;
            for (const QString &part : length.split(u'＾'))
                sum += noteDuration(part, v);
            return sum;
        }
        const QString half = toHalfWidth(length);
        const auto value = leadingNumber(half);
        // A length with no number lasts 0 and leaves the default alone.
        if (!value)
            return 0;
        // The number becomes the default even when it is no known length, in which case the note
        // lasts 0.
        v.defaultLength = int(std::clamp<long long>(*value, -32768, 32767));
        double d = beats(v.defaultLength);
        // A dot anywhere lengthens the note by half: 8. at tempo 120 gives 0.375 s.
        if (half.contains(u'.'))
            d *= 1.5;
        return d;
    }

    double beats(int value) const
    {
        // A quarter lasts 60/tempo seconds (0.5 s at 120); 1, 2, 8, 16 and 32 scale it, and every
        // other value gives 0.
        const double beat = 60.0 / tempo_;
        switch (value) {
        case 1:
            return 4 * beat;
        case 2:
            return 2 * beat;
        case 4:
            return beat;
        case 8:
            return beat / 2;
        case 16:
            return beat / 4;
        case 32:
            return beat / 8;
        default:
            return 0;
        }
    }

    double durationOf(const QString &token, const QString &length, Voice &v)
    {
        // Inside a group every token takes the shared length, and the token holding ｝ ends the
        // group.
        if (v.share != 0) {
            const double d = v.share;
            if (token.contains(u'｝'))
                v.share = 0;
            return d;
        }
        return noteDuration(length, v);
    }

    // Plays one token: true when it started a note or a rest.
    bool playToken(int index, Voice &v)
    {
        // Cleared first, so a token that starts nothing leaves the voice free to move on in the
        // next pass.
        v.release = -1;
        QString token = v.index < v.tokens.size() ? v.tokens[v.index] : QString();
        // Empty tokens, such as those from doubled spaces or the step past the end, start nothing.
        if (token.isEmpty())
            return false;
        if (token.startsWith(u'＠')) {
            // ＠ sets the channel; text that does not parse as a number gives 0.
            v.channel = int(std::lround(toNumber(token.mid(1)))) & 0xFFFF;
            return false;
        }
        if (token.startsWith(u'＃')) {
            v.instrument = int(std::lround(toNumber(token.mid(1))));
            // ＃ at the start changes the instrument, and the program change is sent at once.
            host_.out->send(shortMessage(0xC0 | index, std::clamp(v.instrument, 0, 127), 0));
            return false;
        }
        if (token.startsWith(u'（'))
            return chord(index, v, token.mid(1));
        if (token.startsWith(u'｛'))
            return tuplet(index, v, token.mid(1));
        if (token == u"上") {
            v.baseNote += 12;
            return false;
        }
        if (token == u"下") {
            v.baseNote -= 12;
            return false;
        }
        if (token.startsWith(u"音量")) {
            v.volume = std::clamp(int(std::lround(toNumber(token.mid(2)))), 0, 127);
            return false;
        }
        // A rest only sets the release; its seconds are turned into whole milliseconds.
        if (token.startsWith(u"休み")) {
            const double d = durationOf(token, token.mid(2), v);
            v.release = host_.clock->nowMs() + std::round(d * 1000);
            return true;
        }
        return note(v, token, true);
    }

    // A note (its name, accidental and length in [token]); [timed] sets the
    // voice's release from the note's own length.
    bool note(Voice &v, const QString &token, bool timed)
    {
        // The two-character name ファ is tried first: ファ＃8 gives 5 + 1 = 6 with length 8, and ド4
        // gives 0 with length 4.
        int value = noteValue(token.left(2));
        QString length = token.mid(2);
        if (value < 0) {
            value = noteValue(token.left(1));
            length = token.mid(1);
        }
        // An unknown name is shown through the host, and the token starts nothing.
        if (value < 0) {
            host_.message(QStringLiteral("正しくない音階が入力されています。\n") + token);
            return false;
        }
        // ＃ or ｂ anywhere in the token raises or lowers the note by a semitone, and the character
        // after the name is dropped from the length.
        if (token.contains(u'＃'))
            ++value, length = length.mid(1);
        else if (token.contains(u'ｂ'))
            --value, length = length.mid(1);
        const double d = durationOf(token, length, v);
        // Chord notes pass timed false, so only the chord as a whole sets a release.
        if (timed)
            v.release = host_.clock->nowMs() + std::round(d * 1000);
        const int number = v.baseNote + value;
        // A note outside MIDI's range is silent rather than another note.
        if (number < 0 || number > 127)
            return true;
        const int channel = v.channel & 0x0F;
        host_.out->send(shortMessage(0x90 | channel, number, v.volume));
        // The matching note-off is queued, on the note-on's channel, for the voice's next release.
        v.sounding.push_back(shortMessage(0x80 | channel, number, 0));
        return true;
    }

    // A chord runs from the （ token to the first token holding ）. With （ド ミ ソ）4, ド, ミ and ソ start
    // together, and the release comes after the length 4 written after ）.
    bool chord(int index, Voice &v, QString first)
    {
        (void)index;
        qsizetype end = -1;
        for (qsizetype k = v.index; k < v.tokens.size(); ++k)
            if (v.tokens[k].contains(u'）')) {
                end = k;
                break;
            }
        // With no ）, the first note plays alone after a message.
        if (end < 0) {
            host_.message(QStringLiteral("）がありません。\n") + v.tokens[v.index]);
            return note(v, first, true);
        }
        for (qsizetype k = v.index; k < end; ++k)
            note(v, k == v.index ? first : v.tokens[k], false);
        QString last = end == v.index ? first : v.tokens[end];
        const qsizetype close = last.indexOf(u'）');
        const QString length = last.mid(close + 1);
        last = last.left(close);
        // index is left on the closing token, and run's increment then moves past it.
        v.index = int(end);
        if (!last.isEmpty())
            note(v, last, false);
        // The chord's length comes only from the text after ）; with none given, the default length
        // is used.
        v.release = host_.clock->nowMs() + std::round(noteDuration(length, v) * 1000);
        return true;
    }

    bool tuplet(int index, Voice &v, const QString &first)
    {
        qsizetype end = -1;
        for (qsizetype k = v.index; k < v.tokens.size(); ++k)
            if (v.tokens[k].contains(u'｝')) {
                end = k;
                break;
            }
        if (end < 0) {
            host_.message(QStringLiteral("｝がありません。\n") + v.tokens[v.index]);
            // Without ｝, the first note plays with its own length.
            v.share = 0;
        } else {
            // The length after ｝ is split evenly over the tokens: ｛ド レ ミ｝4 at tempo 120 gives 0.5
            // / 3 ≈ 0.167 s each.
            const QString &closing = v.tokens[end];
            const QString length = closing.mid(closing.indexOf(u'｝') + 1);
            // Every note of the group shares the length, the first and the
            // closing one included (also a group inside one token).
            v.share = noteDuration(length, v) / double(end - v.index + 1);
        }
        QString token = first;
        // The token is rewritten without ｛ and played as an ordinary token, so the first note
        // takes the shared length.
        v.tokens[v.index] = token;
        return playToken(index, v);
    }

    // Text that does not parse as a number after toHalfWidth and trimming gives 0.
    static double toNumber(const QString &text)
    {
        bool ok = false;
        const double d = toHalfWidth(text).trimmed().toDouble(&ok);
        return ok ? d : 0;
    }

    MusicHost &host_;
    double tempo_;
    Voice voices_[kVoices];
};

} // namespace

void playMusic(const QString &text, int instrument, int tempo, MusicHost &host)
{
    // Blank text plays nothing. Full-width spaces become token separators, and ^ is taken as the
    // tie ＾.
    QString t = text.trimmed();
    if (t.isEmpty())
        return;
    t.replace(u'　', u' ');
    t.replace(u'^', u'＾');
    // A tempo of 0 or below falls back to 120, and splitItems gives the voice texts.
    Music m(host, tempo > 0 ? tempo : 120);
    m.run(splitItems(t), instrument);
}

} // namespace zem::media

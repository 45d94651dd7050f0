/*
 * Reads a Standard MIDI File from bytes into one list of channel messages with times in
 * milliseconds. parseMidi walks each MTrk chunk with a bounded Reader and collects channel events
 * and tempo changes with their ticks. It then sorts them all by tick, keeping file order within a
 * tick, and converts ticks to milliseconds through the tempo changes. midiTitle looks only at the
 * first track, for a name or text meta event.
 */
#include "midifile.h"

#include <algorithm>
#include <map>

namespace zem::media {

namespace {

// Big-endian 32-bit read; the caller must make sure four bytes exist at at.
std::uint32_t be32(const std::string &b, std::size_t at)
{
    return (std::uint32_t(std::uint8_t(b[at])) << 24) | (std::uint32_t(std::uint8_t(b[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(b[at + 2])) << 8) | std::uint32_t(std::uint8_t(b[at + 3]));
}

// Cursor over b[pos, end), where end is the chunk's end, so reads never run into the next chunk.
struct Reader {
    const std::string &b;
    std::size_t pos;
    std::size_t end;
    bool more() const { return pos < end; }
    // Gives -1 at the end instead of a byte.
    int byte() { return pos < end ? std::uint8_t(b[pos++]) : -1; }
    // A variable-length quantity of at most four bytes; -1 when cut short.
    std::int64_t vlq()
    {
        std::int64_t v = 0;
        for (int i = 0; i < 4; ++i) {
            const int c = byte();
            if (c < 0)
                return -1;
            // Seven bits per byte, with the high bit meaning more follow: 0x81 0x00 gives 128.
            v = (v << 7) | (c & 0x7F);
            if (!(c & 0x80))
                return v;
        }
        return -1;
    }
};

// One entry per channel message or tempo change, before ticks are turned into milliseconds.
struct TickEvent {
    std::int64_t tick;
    int order; // keeps the file's order among events of the same tick
    std::uint32_t message;
    std::int64_t tempo = -1; // microseconds per quarter for tempo changes
};

// Program change and channel pressure carry one data byte; the other channel messages carry two.
int dataBytes(int status)
{
    const int kind = status & 0xF0;
    return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

} // namespace

MidiFile parseMidi(const std::string &b)
{
    MidiFile f;
    // At least the 14 bytes of a six-byte header are needed.
    if (b.size() < 14 || b.compare(0, 4, "MThd") != 0) {
        f.error = "no MThd header";
        return f;
    }
    const std::uint32_t headerLength = be32(b, 4);
    // Since size is at least 14 here, size - 8 does not wrap; a header longer than six bytes is
    // skipped over.
    if (headerLength < 6 || headerLength > b.size() - 8) {
        f.error = "bad header length";
        return f;
    }
    // The track count and the division are big-endian 16-bit values.
    const int tracks = (std::uint8_t(b[10]) << 8) | std::uint8_t(b[11]);
    const int division = (std::uint8_t(b[12]) << 8) | std::uint8_t(b[13]);
    if (division == 0) {
        f.error = "division 0";
        return f;
    }
    std::vector<TickEvent> all;
    std::size_t at = 8 + headerLength;
    int order = 0;
    int found = 0;
    // Stops after the declared number of MTrk chunks, or when no full chunk header is left.
    for (int t = 0; t < tracks && at + 8 <= b.size(); ++t) {
        const bool isTrack = b.compare(at, 4, "MTrk") == 0;
        // A length that runs past the file is cut to the bytes left.
        const std::size_t length = std::min<std::size_t>(be32(b, at + 4), b.size() - at - 8);
        Reader r{b, at + 8, at + 8 + length};
        at += 8 + length;
        if (!isTrack) {
            --t; // an alien chunk is skipped, not counted
            continue;
        }
        ++found;
        std::int64_t tick = 0;
        int running = 0;
        // A malformed or cut-short event ends only that track; its earlier events and the other
        // tracks are kept.
        while (r.more()) {
            const std::int64_t delta = r.vlq();
            if (delta < 0)
                break;
            tick += delta;
            int c = r.byte();
            if (c < 0)
                break;
            // For meta events, end of track stops the track, and a three-byte tempo is kept as
            // microseconds per quarter, with a tempo of 0 becoming 500000. Other meta events are
            // skipped by their length.
            if (c == 0xFF) {
                const int type = r.byte();
                const std::int64_t len = r.vlq();
                if (type < 0 || len < 0 || std::size_t(len) > r.end - r.pos)
                    break;
                if (type == 0x2F)
                    break;
                if (type == 0x51 && len == 3) {
                    const std::int64_t us = (std::uint8_t(b[r.pos]) << 16) |
                                            (std::uint8_t(b[r.pos + 1]) << 8) | std::uint8_t(b[r.pos + 2]);
                    all.push_back({tick, order++, 0, us > 0 ? us : 500000});
                }
                r.pos += std::size_t(len);
                continue;
            }
            // Sysex data is skipped by its length.
            if (c == 0xF0 || c == 0xF7) {
                const std::int64_t len = r.vlq();
                if (len < 0 || std::size_t(len) > r.end - r.pos)
                    break;
                r.pos += std::size_t(len);
                continue;
            }
            int data1;
            // A status byte sets the running status; a data byte reuses the last channel status,
            // and with none yet the track ends.
            if (c & 0x80) {
                if (c >= 0xF0)
                    break; // system common bytes do not belong in a file
                running = c;
                data1 = r.byte();
            } else {
                if (!running)
                    break;
                data1 = c;
                c = running;
            }
            if (data1 < 0)
                break;
            int data2 = 0;
            if (dataBytes(c) == 2 && (data2 = r.byte()) < 0)
                break;
            // Packed as status | data1 << 8 | data2 << 16: note-on on channel 0, key 60, velocity
            // 100 gives 0x643C90.
            all.push_back({tick, order++, std::uint32_t(c | ((data1 & 0x7F) << 8) | ((data2 & 0x7F) << 16))});
        }
    }
    if (!found) {
        f.error = "no MTrk chunk";
        return f;
    }
    // The order tie-break keeps events of one tick in file order, earlier tracks first.
    std::stable_sort(all.begin(), all.end(), [](const TickEvent &x, const TickEvent &y) {
        return x.tick != y.tick ? x.tick < y.tick : x.order < y.order;
    });
    // Ticks to milliseconds through the tempo map (SMPTE divisions are fixed
    // frames per second).
    double msPerTick;
    const bool smpte = division & 0x8000;
    // For SMPTE, the high byte is minus the frames per second and the low byte is ticks per frame:
    // 0xE728 gives 25 fps × 40, which is 1 ms per tick.
    if (smpte) {
        const int fps = 256 - ((division >> 8) & 0xFF);
        const int perFrame = division & 0xFF;
        msPerTick = 1000.0 / (double(std::max(fps, 1)) * std::max(perFrame, 1));
    } else {
        // Until the first tempo change, 500000 µs per quarter is assumed: division 480 gives about
        // 1.042 ms per tick.
        msPerTick = 500.0 / division;
    }
    std::int64_t lastTick = 0;
    double ms = 0;
    for (const TickEvent &e : all) {
        // Time up to each entry uses the rate in force before it, so a tempo change affects only
        // later ticks; 600000 with division 480 then gives 1.25 ms per tick. SMPTE timing ignores
        // tempo changes, and tempo entries are not put in the output.
        ms += double(e.tick - lastTick) * msPerTick;
        lastTick = e.tick;
        if (e.tempo >= 0) {
            if (!smpte)
                msPerTick = double(e.tempo) / 1000.0 / division;
            continue;
        }
        f.events.push_back({ms, e.message});
    }
    // The length is the time of the last sorted entry, tempo changes included.
    f.lengthMs = ms;
    f.ok = true;
    return f;
}

std::string midiTitle(const std::string &b)
{
    // Needs more than 20 bytes, with the first track chunk directly at 14, as after a six-byte
    // header.
    if (b.size() <= 20)
        return {};
    if (b.compare(0, 4, "MThd") != 0)
        return "MIDIファイルではありません";
    if (b.compare(14, 4, "MTrk") != 0)
        return "トラックが見つかりません";
    // The length is read signed, so a length with the top bit set is rejected along with one
    // longer than the file.
    const std::int64_t length = std::int32_t(be32(b, 18));
    if (length < 0 || length > std::int64_t(b.size()) - 20)
        return {};
    const std::size_t start = 22;
    // The scan starts at 22 and covers at most 4998 bytes, stopping two bytes before the declared
    // end of the track.
    const std::size_t limit =
        start + std::size_t(std::min<std::int64_t>(std::max<std::int64_t>(length - 2, 0), 4998));
    for (std::size_t i = start; i + 1 < limit && i + 1 < b.size(); ++i) {
        // Matches 0xFF followed by 0x03 (track name) or 0x01 (text) at any byte in the range.
        if (std::uint8_t(b[i]) != 0xFF || (b[i + 1] != 0x03 && b[i + 1] != 0x01))
            continue;
        std::size_t p = i + 2;
        if (p >= b.size())
            return {};
        std::size_t len = std::uint8_t(b[p++]);
        // A length of 128 or more takes a second byte: 0x81 0x05 gives 133.
        if (len >= 128) {
            if (p >= b.size())
                return {};
            len = (len - 128) * 128 + std::uint8_t(b[p++]);
        }
        // The text never reaches past the file.
        len = std::min(len, b.size() - p);
        // The text bytes are returned as they are, with no conversion.
        return b.substr(p, len);
    }
    return {};
}

} // namespace zem::media

#pragma once
// A subset of the rich text format, read into and written from a plain model
// of paragraphs and runs, so that the codec needs no GUI and can be fuzzed.
// Written: font and colour tables, bold, italic, underline, strike-through,
// size, font, colour, protection, alignment, indents and bullets; text outside
// ASCII as CP932 bytes (\'hh) or \uN. Read: the same, skipping every control
// word and destination it does not know.
#include <QByteArray>
#include <QList>
#include <QString>

namespace zem {

struct RtfRun {
    QString text;
    QString font;      // empty: the document's default
    double size = 0;   // points; 0: the default
    qint32 color = -1; // 0xRRGGBB; -1: the default
    bool bold = false, italic = false, underline = false, strike = false, protect = false;

    bool sameFormat(const RtfRun &o) const
    {
        return font == o.font && size == o.size && color == o.color && bold == o.bold && italic == o.italic &&
               underline == o.underline && strike == o.strike && protect == o.protect;
    }
    bool operator==(const RtfRun &o) const { return text == o.text && sameFormat(o); }
};

struct RtfParagraph {
    int align = 0;                      // 0 left, 1 right, 2 centre
    int left = 0, right = 0, first = 0; // twips
    bool bullet = false;
    int bulletIndent = 0; // twips
    QList<RtfRun> runs;

    bool operator==(const RtfParagraph &o) const = default;
};

struct RtfDocument {
    QList<RtfParagraph> paragraphs;
    bool operator==(const RtfDocument &o) const = default;
};

// Points above this are taken as this (a size the word processors accept).
constexpr double kRtfMaxPoints = 1638;

// Reads [rtf] as far as it is sound: unknown words are skipped, unclosed
// groups end at the end of input, sizes are clamped; never fails.
RtfDocument readRtf(const QByteArray &rtf);
// The document as RTF (7-bit text); readRtf gives back an equal document
// once adjacent runs of one format are merged.
QByteArray writeRtf(const RtfDocument &document);
// Adjacent runs of one format joined, empty runs dropped.
void mergeRuns(RtfDocument &document);
// True when [bytes] begin like an RTF document.
bool looksLikeRtf(const QByteArray &bytes);

} // namespace zem

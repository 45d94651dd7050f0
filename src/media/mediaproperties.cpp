/*
 * Reads and sets the properties of the media objects by name, against the single Player.
 * mediaProperty picks a table from the object word, and the generic メディア object takes the table of
 * whatever kind the player has open. Each table function then answers its own names: reading
 * writes into result, while setting uses number, or value for texts and file names. A table
 * returns false only when a set hits a read-only name. Otherwise it returns true after reporting
 * any fault itself, so the caller reports only refusals.
 */
#include "mediaproperties.h"

#include "player.h"

#include "core/errors.h"
#include "services/numbers.h"
#include "services/paths.h"

#include <cmath>

namespace zem::media {

namespace {

// Which property table answers; Media stands for the generic object before it is resolved by the
// open kind.
enum class Table { Media, Cd, Midi, Mp3, Video };

// Rounds half away from zero to int: 2.5 gives 3 and -2.5 gives -3. Infinities, NaN and magnitudes
// of 2e9 or more give 0, which keeps the cast within int.
int whole(double n)
{
    return std::isfinite(n) && std::abs(n) < 2e9 ? int(std::lround(n)) : 0;
}

// Reports the name as no such property with the given icon, then returns true so the fault counts
// as handled and is not reported again as a refused set.
bool unknown(const QString &name, Icon icon)
{
    reportError(Err::NoSuchProperty, icon, name);
    return true;
}

bool cdProperty(bool set, const QString &name, QString &result)
{
    // 種類 reads as CD; setting it is refused.
    if (name == u"種類") {
        if (set)
            return false;
        result = QStringLiteral("CD");
        return true;
    }
    static const QStringList known{QStringLiteral("状態"),       QStringLiteral("現在時間"),
                                   QStringLiteral("時間"),       QStringLiteral("総時間"),
                                   QStringLiteral("トラック数"), QStringLiteral("現在トラック")};
    // Names outside the list are reported as unknown; names in it, whether read or set, report the
    // MCI failure.
    if (!known.contains(name))
        return unknown(name, Icon::Information);
    // No audio CD drive is used here: every question to it fails alike.
    reportError(Err::MciFailed, Icon::Critical, QStringLiteral("CDドライブが見つかりません。"));
    return true;
}

bool videoProperty(bool set, const QString &name, const QString &value, double number, QString &result)
{
    Player &p = Player::instance();
    if (name == u"種類") {
        if (set)
            return false;
        // Anything neither WAVE nor video reads as その他, including the Mp3Other and Other kinds
        // that are sent to this table.
        result = p.kind() == Kind::Wave    ? QStringLiteral("WAVE")
                 : p.kind() == Kind::Video ? QStringLiteral("動画")
                                           : QStringLiteral("その他");
        return true;
    }
    if (name == u"状態") {
        // 状態, 長さ, 現在時間 and 時間 accept a set and ignore it.
        if (!set)
            result = p.stateText();
        return true;
    }
    if (name == u"位置") {
        // Position is in seconds: setting 12.4 plays from 12000 ms. Reading floors the
        // milliseconds first, so 12345.6 ms reads 12.345.
        if (set)
            p.playFrom(whole(number) * 1000.0);
        else
            result = numberToText(std::floor(p.positionMs()) / 1000.0);
        return true;
    }
    if (name == u"長さ") {
        if (!set)
            result = numberToText(std::floor(p.lengthMs()) / 1000.0);
        return true;
    }
    if (name == u"現在時間" || name == u"時間") {
        if (!set)
            result = timeText((name == u"時間" ? p.lengthMs() : p.positionMs()) / 1000.0);
        return true;
    }
    if (name == u"音量") {
        // Volume is clamped to 0..1000 and goes to both channels; reading gives their mean.
        if (set)
            p.volumeLeft = p.volumeRight = std::clamp(whole(number), 0, 1000);
        else
            result = QString::number((p.volumeLeft + p.volumeRight) / 2);
        return true;
    }
    if (name == u"再生速度") {
        if (set) {
            // Here speed is a plain factor clamped to 0..10, not the thousandths of the command
            // strings; pump runs before it changes.
            p.pump();
            p.speed = std::clamp(number, 0.0, 10.0);
        } else {
            result = numberToText(p.speed);
        }
        return true;
    }
    if (name == u"タイトル") {
        // The title reads empty, and a set of it is ignored.
        if (!set)
            result.clear();
        return true;
    }
    (void)value;
    // Unknown names are reported with the information icon.
    return unknown(name, Icon::Information);
}

bool midiProperty(bool set, const QString &name, double number, QString &result)
{
    Player &p = Player::instance();
    // A set of any of these is refused. 位置 is the only name the MIDI table can set; a set of any
    // other name falls through to unknown.
    static const QStringList readOnly{QStringLiteral("種類"),     QStringLiteral("状態"),
                                      QStringLiteral("長さ"),     QStringLiteral("時間"),
                                      QStringLiteral("現在時間"), QStringLiteral("タイトル")};
    if (set && readOnly.contains(name))
        return false;
    if (name == u"種類")
        result = QStringLiteral("MIDI");
    else if (name == u"状態")
        result = p.stateText();
    else if (name == u"位置" && set)
        p.playFrom(whole(number) * 100.0);
    else if (name == u"位置")
        result = numberToText(std::floor(p.positionMs()) / 100.0);
    else if (name == u"長さ")
        result = numberToText(std::floor(p.lengthMs()) / 100.0);
    else if (name == u"時間")
        result = timeText(p.lengthMs() / 1000.0);
    else if (name == u"現在時間")
        result = timeText(p.positionMs() / 1000.0);
    else if (name == u"タイトル")
        result = p.midiTitle();
    else
        return unknown(name, Icon::Information);
    return true;
}

// Reports that the MP3 setting failed and returns true, so the fault is not also reported as a
// refused set.
bool mp3Failed()
{
    reportError(Err::Mp3SettingFailed, Icon::Critical);
    return true;
}

bool mp3Property(bool set, const QString &name, const QString &value, double number, QString &result)
{
    Player &p = Player::instance();
    Mp3Tag &tag = p.tag();
    static const QStringList readOnly{QStringLiteral("種類"),           QStringLiteral("状態"),
                                      QStringLiteral("長さ"),           QStringLiteral("秒"),
                                      QStringLiteral("現在時間"),       QStringLiteral("時間"),
                                      QStringLiteral("サンプルレート"), QStringLiteral("ビットレート")};
    if (set && readOnly.contains(name))
        return false;
    // Shared setter for tag texts: a set stores value in the field and writes the tag, reporting a
    // failed write; a read copies the field.
    auto text = [&](QString &field) {
        if (set) {
            field = value;
            if (!p.writeTag())
                return mp3Failed();
        } else {
            result = field;
        }
        return true;
    };
    // The same for numeric tag fields, with the number rounded by whole.
    auto numberField = [&](int &field) {
        if (set) {
            field = whole(number);
            if (!p.writeTag())
                return mp3Failed();
        } else {
            result = QString::number(field);
        }
        return true;
    };
    if (name == u"種類")
        result = QStringLiteral("MP3");
    else if (name == u"ファイル名") {
        // A set opens the file only when the name converts to a non-empty native path; otherwise
        // the file is reported as not found. Reading gives the path only while the MP3 library has
        // the file open, and is empty otherwise.
        if (set && !paths::toNative(value).isEmpty())
            p.openMp3(paths::toNative(value));
        else if (set)
            reportError(Err::FileNotFound, Icon::Critical, value);
        else
            result = p.kind() == Kind::Mp3Library ? p.path() : QString();
    } else if (name == u"状態")
        result = p.stateText();
    else if (name == u"位置") {
        // Position is in whole seconds, and reading truncates toward zero, so 12999 ms reads 12.
        if (set)
            p.seek(whole(number) * 1000.0);
        else
            result = QString::number(qint64(p.positionMs() / 1000.0));
    } else if (name == u"長さ" || name == u"秒")
        result = QString::number(qint64(p.lengthMs() / 1000.0));
    else if (name == u"現在時間")
        result = timeText(p.positionMs() / 1000.0);
    else if (name == u"時間")
        result = timeText(p.lengthMs() / 1000.0);
    else if (name == u"タイトル")
        return text(tag.title);
    else if (name == u"アーティスト")
        return text(tag.artist);
    else if (name == u"アルバム")
        return text(tag.album);
    else if (name == u"リリース年") {
        // The year keeps at most four characters of the rounded number, so 20245 stores 2024.
        if (set)
            tag.year = QString::number(whole(number)).left(4);
        return set ? (p.writeTag() ? true : mp3Failed()) : (result = tag.year, true);
    } else if (name == u"ジャンル")
        return numberField(tag.genre);
    else if (name == u"コメント")
        return text(tag.comment);
    else if (name == u"トラック番号")
        return numberField(tag.track);
    else if (name == u"サンプルレート")
        result = QString::number(p.mp3Info().sampleRate);
    else if (name == u"ビットレート")
        result = QString::number(p.mp3Info().bitRate);
    else if (name == u"レート") {
        // A rate set that setDecodeRate refuses is reported. Reading gives decodeRate, or the
        // file's sample rate while decodeRate is 0.
        if (set)
            return p.setDecodeRate(whole(number)) ? true : mp3Failed();
        result = QString::number(p.decodeRate ? p.decodeRate : p.mp3Info().sampleRate);
    } else if (name == u"再生速度") {
        // A speed outside 0.25..4 is refused with a failure report rather than clamped; pump runs
        // before an accepted change.
        if (!set)
            result = numberToText(p.speed);
        else if (number < 0.25 || number > 4)
            return mp3Failed();
        else
            p.pump(), p.speed = number;
    } else if (name == u"ピッチ") {
        // A pitch beyond ±24 fails; otherwise it is rounded.
        if (!set)
            result = QString::number(p.pitch);
        else if (std::abs(number) > 24)
            return mp3Failed();
        else
            p.pitch = whole(number);
    } else if (name == u"スピーカ") {
        // The speaker reads as stereo for two channels and mono otherwise; a set is ignored.
        if (!set)
            result = p.mp3Info().channels == 2 ? QStringLiteral("ステレオ") : QStringLiteral("モノラル");
    } else if (name == u"ボリューム左" || name == u"ボリューム右" || name == u"ボリューム") {
        // Values clamp to 0..1000. Reading ボリューム gives the left volume, while a set of it writes
        // both sides.
        const int v = std::clamp(whole(number), 0, 1000);
        if (!set)
            result = QString::number(name == u"ボリューム右" ? p.volumeRight : p.volumeLeft);
        else if (name == u"ボリューム左")
            p.volumeLeft = v;
        else if (name == u"ボリューム右")
            p.volumeRight = v;
        else
            p.volumeLeft = p.volumeRight = v;
    } else if (name == u"モード") {
        // Mode can only be set, and reading it reports it as write-only. 1 selects a decode rate
        // of 12000, and any other number selects 24000.
        if (!set) {
            reportError(Err::WriteOnly, Icon::Warning, name);
            return true;
        }
        return p.setDecodeRate(whole(number) == 1 ? 12000 : 24000) ? true : mp3Failed();
    } else
        return unknown(name, Icon::Warning);
    return true;
}

Table tableOf(const QString &upper)
{
    // Both full-width and half-width spellings are accepted; the word arrives already upper-cased.
    if (upper == u"ＣＤ" || upper == u"CD")
        return Table::Cd;
    if (upper == u"ＭＩＤＩ" || upper == u"MIDI")
        return Table::Midi;
    if (upper == u"ＭＰ３" || upper == u"MP3")
        return Table::Mp3;
    if (upper == u"ビデオ" || upper == u"動画")
        return Table::Video;
    return Table::Media;
}

} // namespace

bool isMediaObject(const QString &upper)
{
    static const QStringList words{
        QStringLiteral("メディア"), QStringLiteral("ＭＩＤＩ"), QStringLiteral("MIDI"),
        QStringLiteral("ＣＤ"),     QStringLiteral("CD"),       QStringLiteral("ＭＰ３"),
        QStringLiteral("MP3"),      QStringLiteral("ビデオ"),   QStringLiteral("動画")};
    // upper must already be upper-cased, so "mp3" does not match.
    return words.contains(upper);
}

bool mediaProperty(bool set, const QString &upper, const QString &name, const QString &value, double number,
                   QString &result)
{
    Player &p = Player::instance();
    Table table = tableOf(upper);
    // The switch of the MP3 library answers whatever is open.
    if (table == Table::Media && name == u"VBMP3使用") {
        // The switch is on when the rounded number is not 0, so 0.4 turns it off.
        if (set)
            p.useMp3Library = whole(number) != 0;
        else
            result = p.useMp3Library ? QStringLiteral("1") : QStringLiteral("0");
        return true;
    }
    if (table == Table::Media) {
        // The generic object takes the table of the open kind. MP3 opened by other means, WAVE and
        // other files all use the video table.
        switch (p.kind()) {
        case Kind::Cd:
            table = Table::Cd;
            break;
        case Kind::Midi:
            table = Table::Midi;
            break;
        case Kind::Mp3Library:
            table = Table::Mp3;
            break;
        case Kind::Video:
        case Kind::Mp3Other:
        case Kind::Wave:
        case Kind::Other:
            table = Table::Video;
            break;
        // With nothing or only music open, the generic object keeps its own table, which is
        // handled below the switch.
        case Kind::None:
        case Kind::Music:
            break;
        }
    }
    switch (table) {
    case Table::Cd:
        return cdProperty(set, name, result);
    case Table::Midi:
        return midiProperty(set, name, number, result);
    case Table::Mp3:
        return mp3Property(set, name, value, number, result);
    case Table::Video:
        return videoProperty(set, name, value, number, result);
    case Table::Media:
        break;
    }
    // With nothing open, 種類 reads empty and 状態 reads as stopped. Sets of these are refused, and
    // every other name is reported.
    if (name == u"種類" || name == u"状態") {
        if (set)
            return false;
        result = name == u"状態" ? QStringLiteral("停止中") : QString();
        return true;
    }
    reportError(Err::NoSuchProperty, Icon::Critical, name);
    return true;
}

} // namespace zem::media

#pragma once
// The media objects' properties: メディア, ＣＤ, ＭＩＤＩ, ＭＰ３, ビデオ/動画.
#include <QString>

namespace zem::media {

// Is [upper] (upper-cased object text) one of the media objects?
bool isMediaObject(const QString &upper);

// Reads or sets property [name]; the value text and its number for a set.
// False only for a set the property refuses (the caller reports it); every
// other fault is reported here.
bool mediaProperty(bool set, const QString &upper, const QString &name, const QString &value, double number,
                   QString &result);

} // namespace zem::media

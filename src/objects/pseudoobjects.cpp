#include "pseudoobjects.h"

#include "dialogs.h"
#include "drives.h"
#include "menus.h"
#include "objecttypes.h"
#include "tray.h"

#include "core/errors.h"
#include "media/mediaproperties.h"

namespace zem::objects {

namespace {

enum class Pseudo { None, Tray, Dialog, Drive, Menu, Media, NotYet };

// Printers and the caller come with their own features; until then their
// properties say so instead of reading as their own text.
bool notYetObject(const QString &upper)
{
    if (upper == u"呼び出し元")
        return true;
    // プリンタ, or プリンタ and a number.
    if (!upper.startsWith(u"プリンタ"))
        return false;
    const auto [word, number] = splitTrailingNumber(upper);
    return word == u"プリンタ";
}

Pseudo kindOf(const QString &objectText)
{
    if (objectText == u"タスクトレイ")
        return Pseudo::Tray;
    if (objectText == u"選択ウィンドウ")
        return Pseudo::Dialog;
    if (isDriveObject(objectText))
        return Pseudo::Drive;
    if (objectText == u"メニュー")
        return Pseudo::Menu;
    if (media::isMediaObject(objectText.toUpper()))
        return Pseudo::Media;
    if (notYetObject(objectText.toUpper()))
        return Pseudo::NotYet;
    return Pseudo::None;
}

} // namespace

bool isPseudoObject(const QString &objectText)
{
    return kindOf(objectText) != Pseudo::None;
}

PropertyStatus pseudoObjectProperty(bool set, const QString &objectText, PropertyRequest &q, QString &result)
{
    switch (kindOf(objectText)) {
    case Pseudo::Tray:
        return trayProperty(set, q, result);
    case Pseudo::Dialog:
        return dialogProperty(set, q, result);
    case Pseudo::Drive:
        return driveProperty(set, objectText, q, result);
    case Pseudo::Menu:
        return menuPathProperty(set, q, result);
    case Pseudo::Media:
        return media::mediaProperty(set, objectText.toUpper(), q.name, q.value, q.number, result)
                   ? PropertyStatus::Handled
                   : PropertyStatus::Refused;
    case Pseudo::NotYet:
        reportError(Err::NotYet, Icon::Warning, objectText + QStringLiteral("の") + q.name);
        result.clear();
        return PropertyStatus::Handled;
    case Pseudo::None:
        break;
    }
    return PropertyStatus::NotMine;
}

} // namespace zem::objects

#include "pseudoobjects.h"

#include "dialogs.h"
#include "drives.h"
#include "menus.h"
#include "objecttypes.h"
#include "printing.h"
#include "tray.h"

#include "core/errors.h"

namespace zem::objects {

namespace {

enum class Pseudo { None, Tray, Dialog, Drive, Menu, Printer, NotYet };

// Media and the caller come with their own features; until
// then their properties say so instead of reading as their own text.
bool notYetObject(const QString &upper)
{
    static const QStringList words{QStringLiteral("メディア"), QStringLiteral("ＭＩＤＩ"),
                                   QStringLiteral("MIDI"),     QStringLiteral("ＣＤ"),
                                   QStringLiteral("CD"),       QStringLiteral("ＭＰ３"),
                                   QStringLiteral("MP3"),      QStringLiteral("ビデオ"),
                                   QStringLiteral("動画"),     QStringLiteral("呼び出し元")};
    if (words.contains(upper))
        return true;
    return false;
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
    if (isPrinterObject(objectText))
        return Pseudo::Printer;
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
    case Pseudo::Printer:
        return printerProperty(set, objectText, q, result);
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

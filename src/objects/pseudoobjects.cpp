/*
 * Answers property requests for object names that are not registry records. kindOf classifies the
 * object text with fixed words and predicate checks, tried in a set order where the first match
 * wins. pseudoObjectProperty then sends the request to that kind's handler. A name that matches no
 * kind returns NotMine, so the caller can go on to other lookups.
 */
#include "pseudoobjects.h"

#include "dialogs.h"
#include "drives.h"
#include "menus.h"
#include "objecttypes.h"
#include "printing.h"
#include "tray.h"

#include "core/errors.h"
#include "core/hostevents.h"
#include "media/mediaproperties.h"

namespace zem::objects {

namespace {

enum class Pseudo { None, Tray, Dialog, Drive, Menu, Caller, Media, Printer };

// The order of the checks decides which kind wins when text could match more than one. The media
// check is given upper-cased text, as is the media handler in the dispatch below.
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
    if (objectText == callerObjectName())
        return Pseudo::Caller;
    if (media::isMediaObject(objectText.toUpper()))
        return Pseudo::Media;
    if (isPrinterObject(objectText))
        return Pseudo::Printer;
    return Pseudo::None;
}

// Properties of 呼び出し元 are the host's: without one they read as empty
// and take any value.
PropertyStatus callerProperty(bool set, PropertyRequest &q, QString &result)
{
    HostEvents *host = hostEvents();
    // The result is cleared before anything else, so the no-host path and a refused assignment
    // both leave it empty.
    result.clear();
    if (!host)
        return PropertyStatus::Handled;
    if (!set) {
        result = host->itemRequested(q.name);
        // A host reply of exactly "True" is turned into an empty result.
        if (result == u"True")
            result.clear();
        return PropertyStatus::Handled;
    }
    // When the host does not take the assignment, NotMine is returned instead of Refused, leaving
    // the name open to other handlers.
    return host->itemAssigned(q.name, q.value, q.number, q.raw) ? PropertyStatus::Handled
                                                                : PropertyStatus::NotMine;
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
    case Pseudo::Caller:
        return callerProperty(set, q, result);
    case Pseudo::Media:
        // The media handler answers with a bool. False becomes Refused, not NotMine, because the
        // object itself was recognised.
        return media::mediaProperty(set, objectText.toUpper(), q.name, q.value, q.number, result)
                   ? PropertyStatus::Handled
                   : PropertyStatus::Refused;
    case Pseudo::Printer:
        return printerProperty(set, objectText, q, result);
    case Pseudo::None:
        break;
    }
    return PropertyStatus::NotMine;
}

} // namespace zem::objects

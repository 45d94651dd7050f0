// The browser's properties and the events of its pages.
#include "browser.h"
#include "events.h"
#include "propertytable.h"
#include "registry.h"
#include "zemwindow.h"

#include "core/runtime.h"
#include "services/paths.h"
#include "services/textroutines.h"

#include <QDir>
#include <QPointer>
#include <QRegularExpression>

#include <memory>

namespace zem::objects {

namespace {

// Precondition: the property target holds a BrowserWidget, since every property below calls
// through it directly.
BrowserWidget *browserOf(PropertyTarget &t)
{
    return t.as<BrowserWidget>();
}

BrowserEngine *engineOf(PropertyTarget &t)
{
    return browserOf(t)->engine();
}

// An address as a program writes it: a URL, or a path of this system or of
// the program's drives ("C:\page.html").
QUrl addressUrl(const QString &text)
{
    const QString trimmed = text.trimmed();
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    if (scheme.match(trimmed).hasMatch() && !(trimmed.size() > 1 && trimmed[1] == u':'))
        return QUrl(trimmed);
    if (trimmed.startsWith(u"www.", Qt::CaseInsensitive))
        return QUrl(QStringLiteral("http://") + trimmed);
    const QString path = paths::toNative(trimmed);
    // An empty conversion result gives an invalid URL, which the setter ignores.
    return path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path);
}

} // namespace

const PropertyTable &browserPropertyTable()
{
    static const PropertyTable table{
        {
            {u"アドレス",
             [](PropertyTarget &t) {
                 const QUrl url = engineOf(t)->address();
                 // Local files read back as native paths; other addresses read back as URL text.
                 return url.isLocalFile() ? url.toLocalFile() : url.toString();
             },
             [](PropertyTarget &t) {
                 const QUrl url = addressUrl(t.value());
                 // A refused address leaves the page as it was.
                 if (url.isValid())
                     engineOf(t)->navigate(url);
             }},
            {u"新しいブラウザ",
             [](PropertyTarget &t) {
                 BrowserWidget *b = browserOf(t);
                 // The name is looked up by the stored id. Once the target widget is destroyed,
                 // the QPointer clears and this reads empty.
                 return b->newWindowTarget ? registry().objectName(b->newWindowTargetId) : QString();
             },
             [](PropertyTarget &t) {
                 Registry &reg = registry();
                 ObjectRecord *rec = reg.record(reg.findObject(t.value(), true));
                 BrowserWidget *b = browserOf(t);
                 // A value that names no browser leaves the previous target in place.
                 if (rec && rec->type == Type::Browser) {
                     b->newWindowTarget = qobject_cast<BrowserWidget *>(rec->widget());
                     b->newWindowTargetId = rec->id;
                 }
             }},
            {u"タイトル", [](PropertyTarget &t) { return engineOf(t)->title(); }},
            {u"状態", [](PropertyTarget &t) { return truthText(engineOf(t)->loading()); }},
            {u"状況", [](PropertyTarget &t) { return browserOf(t)->status; }},
            {u"ソース", [](PropertyTarget &t) { return engineOf(t)->source(); },
             [](PropertyTarget &t) { engineOf(t)->writeDocument(t.value()); }},
            {u"本文ソース",
             [](PropertyTarget &t) {
                 // Waits, up to the default ten seconds, for a pending load, so the body comes
                 // from the page just requested and not the one before it.
                 browserOf(t)->waitLoaded();
                 return engineOf(t)->bodySource();
             },
             [](PropertyTarget &t) {
                 browserOf(t)->waitLoaded();
                 engineOf(t)->setBodySource(t.value());
             }},
            {u"スクロールバー",
             [](PropertyTarget &t) {
                 // Reads "0" when the scroll bars are hidden and empty otherwise; setting a false
                 // value hides them.
                 return engineOf(t)->overflowHidden() ? QStringLiteral("0") : QString();
             },
             [](PropertyTarget &t) { engineOf(t)->setOverflowHidden(!t.on()); }},
            {u"内容", [](PropertyTarget &t) { return engineOf(t)->text(); },
             [](PropertyTarget &t) { engineOf(t)->setText(t.value()); }},
            {u"オフライン", [](PropertyTarget &t) { return truthText(browserOf(t)->offline); },
             [](PropertyTarget &t) { browserOf(t)->offline = t.on(); }},
            // Kept; the browser already fills its area without a frame.
            {u"フルスクリーン", [](PropertyTarget &t) { return truthText(browserOf(t)->theatre); },
             [](PropertyTarget &t) { browserOf(t)->theatre = t.on(); }},
            {u"戻る", [](PropertyTarget &t) { return truthText(engineOf(t)->canGoBack()); }},
            {u"進む", [](PropertyTarget &t) { return truthText(engineOf(t)->canGoForward()); }},
        },
        &commonPropertyTable()};
    return table;
}

void attachBrowserEvents(ObjectRecord &rec)
{
    auto *b = qobject_cast<BrowserWidget *>(rec.widget());
    // A record with no BrowserWidget behind it gets no connections.
    if (!b)
        return;
    const quint64 id = rec.id;
    BrowserEngine *engine = b->engine();
    // The record is found again by id on each event, so an event arriving after the record is gone
    // does nothing. The result is false while the runtime is stopping or when the record is
    // missing; otherwise it is runEvent's result.
    auto fire = [id](const QString &suffix) {
        if (rt().stopping())
            return false;
        ObjectRecord *r = registry().record(id);
        return r && runEvent(r->window, *r, suffix);
    };
    // Each connection uses the widget as context, so all of them end when the widget is destroyed.
    QObject::connect(engine, &BrowserEngine::loadStarted, b,
                     [fire] { fire(QStringLiteral("の読み込み開始")); });
    QObject::connect(engine, &BrowserEngine::loadFinished, b,
                     [fire] { fire(QStringLiteral("の読み込み完了")); });
    QObject::connect(engine, &BrowserEngine::titleChanged, b,
                     [fire](const QString &) { fire(QStringLiteral("のタイトル変更")); });
    auto running = std::make_shared<bool>(false);
    QObject::connect(engine, &BrowserEngine::statusChanged, b, [b, fire, running](const QString &status) {
        // Reported only when it differs, and not inside its own procedure.
        if (status == b->status)
            return;
        // The status field is updated even when the event is suppressed, so the property always
        // reads the latest status.
        b->status = status;
        if (*running)
            return;
        *running = true;
        fire(QStringLiteral("の状況が変わる"));
        *running = false;
    });
    QObject::connect(engine, &BrowserEngine::newWindowRequested, b, [b, fire](const QUrl &url) {
        // The procedure may destroy this browser, so the guard is checked before the widget is
        // touched again.
        QPointer<BrowserWidget> guard = b;
        const bool ran = fire(QStringLiteral("で新しいウィンドウ"));
        if (!guard)
            return;
        // With a procedure and a receiving browser the page opens there; else here.
        BrowserWidget *to = ran && b->newWindowTarget ? b->newWindowTarget.data() : b;
        to->engine()->navigate(url);
    });
}

} // namespace zem::objects

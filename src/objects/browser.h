#pragma once
// The browser control: one widget in front of an engine. The light engine
// (QTextBrowser) shows file:, about: and written documents without network
// or scripts; the web engine (QtWebEngine, when built in and able to start)
// shows http and https pages too. Both keep every property answering.
#include <QPointer>
#include <QUrl>
#include <QWidget>

class QStackedLayout;

namespace zem::objects {

class BrowserEngine : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual QWidget *view() = 0;
    virtual bool navigate(const QUrl &url) = 0; // false: refused
    virtual QUrl address() const = 0;
    virtual void writeDocument(const QString &html) = 0;
    virtual QString title() const = 0;
    virtual bool loading() const = 0;
    virtual void stop() = 0;
    // The document (root outer HTML), the inside of its body, its text.
    virtual QString source() = 0;
    virtual QString bodySource() = 0;
    virtual void setBodySource(const QString &html) = 0;
    virtual QString text() = 0;
    virtual void setText(const QString &text) = 0;
    // The body's overflow style is "hidden".
    virtual bool overflowHidden() = 0;
    virtual void setOverflowHidden(bool hidden) = 0;
    virtual bool canGoBack() const = 0;
    virtual bool canGoForward() const = 0;
    virtual void back() = 0;
    virtual void forward() = 0;
    virtual void reload() = 0;
    // The document to print (the light engine's own; the web engine's text).
    virtual QString printableHtml() = 0;

signals:
    void loadStarted();
    void loadFinished();
    void titleChanged(const QString &title);
    void statusChanged(const QString &status);
    // A page asks for a new window showing [url].
    void newWindowRequested(const QUrl &url);
};

class BrowserWidget : public QWidget {
    Q_OBJECT
public:
    explicit BrowserWidget(QWidget *parent);
    BrowserEngine *engine() const { return m_engine; }
    // "light" or "web".
    QString engineName() const { return m_engineName; }

    QString status;
    bool offline = false;
    bool theatre = false;
    QPointer<BrowserWidget> newWindowTarget; // 新しいブラウザ
    quint64 newWindowTargetId = 0;

    // Waits while the page loads: events run, 10 ms between rounds, until it
    // has loaded, the run stops or [milliseconds] pass.
    void waitLoaded(int milliseconds = 10000);

private:
    BrowserEngine *m_engine = nullptr;
    QString m_engineName;
};

// The engine a new browser gets: the web engine when it is built in and not
// turned off (ZEMRUN_BROWSER=light), else the light one.
BrowserEngine *makeBrowserEngine(QWidget *parent, QString *name);
// The light engine, always available.
BrowserEngine *makeLightEngine(QWidget *parent);
// Only http, https and mailto leave for the desktop's opener.
bool openOutside(const QUrl &url);

struct ObjectRecord;
// The page events of a new browser (browserproperties.cpp).
void attachBrowserEvents(ObjectRecord &rec);
class PropertyTable;
const PropertyTable &browserPropertyTable();

} // namespace zem::objects

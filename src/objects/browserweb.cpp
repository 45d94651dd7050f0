// The web engine behind the browser control (built when QtWebEngine is).
#include "browser.h"

#include "core/runtime.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QThread>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <unistd.h>

#include <memory>

namespace zem::objects {

namespace {

// DOM reads wait this long for the page's answer.
constexpr int kScriptWaitMs = 10000;

QString jsString(const QString &text)
{
    // Puts the text into a one-element JSON array and cuts off the brackets, leaving a JavaScript
    // string literal. Example: a"b becomes ["a\"b"], then "a\"b".
    const QString json = QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact));
    return json.mid(1, json.size() - 2);
}

class Page : public QWebEnginePage {
    Q_OBJECT
public:
    using QWebEnginePage::QWebEnginePage;

signals:
    void newWindow(const QUrl &url);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        const QString scheme = url.scheme().toLower();
        // Only these schemes load. The check covers every frame and every navigation type.
        if (scheme == u"http" || scheme == u"https" || scheme == u"file" || scheme == u"about" ||
            scheme == u"data" || scheme == u"blob")
            return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
        // mailto leaves for the desktop; anything else stays refused.
        if (type == NavigationTypeLinkClicked && scheme == u"mailto")
            openOutside(url);
        return false;
    }

    // Hands back a hidden page that catches the first address the new window goes to: it schedules
    // its own deletion and emits that address as newWindow. The page is a child of this Page, so
    // one that never navigates is freed along with it.
    QWebEnginePage *createWindow(WebWindowType) override
    {
        // The new window's first address is handed to the program.
        auto *catcher = new QWebEnginePage(this);
        connect(catcher, &QWebEnginePage::urlChanged, this, [this, catcher](const QUrl &url) {
            catcher->deleteLater();
            emit newWindow(url);
        });
        return catcher;
    }
};

class WebEngine : public BrowserEngine {
public:
    explicit WebEngine(QWidget *parent) : BrowserEngine(parent), m_view(new QWebEngineView(parent))
    {
        // The Page is a child of the view, and the view is parented to the given widget.
        auto *page = new Page(m_view);
        m_view->setPage(page);
        // m_loading follows the page's load signals; navigate and writeDocument also set it ahead
        // of loadStarted, so a wait started right away does not return early.
        connect(page, &QWebEnginePage::loadStarted, this, [this] {
            m_loading = true;
            emit loadStarted();
        });
        // Cleared whether the load succeeded or failed.
        connect(page, &QWebEnginePage::loadFinished, this, [this] {
            m_loading = false;
            emit loadFinished();
        });
        connect(page, &QWebEnginePage::titleChanged, this, &BrowserEngine::titleChanged);
        // Hover status passes straight through; leaving a link sends an empty address.
        connect(page, &QWebEnginePage::linkHovered, this, &BrowserEngine::statusChanged);
        connect(page, &Page::newWindow, this, &BrowserEngine::newWindowRequested);
    }

    QWidget *view() override { return m_view; }

    bool navigate(const QUrl &url) override
    {
        const QString scheme = url.scheme().toLower();
        // data and blob pages may load from inside a page, but a program cannot navigate to them
        // directly.
        if (scheme != u"http" && scheme != u"https" && scheme != u"file" && scheme != u"about")
            return false;
        m_loading = true;
        m_view->load(url);
        return true;
    }

    QUrl address() const override { return m_view->url(); }

    // Blocks until the written html has loaded, for up to ten seconds, so an immediate DOM read
    // sees the new document.
    void writeDocument(const QString &html) override
    {
        m_loading = true;
        m_view->setHtml(html, QUrl(QStringLiteral("about:blank")));
        waitWhileLoading();
    }

    QString title() const override { return m_view->title(); }
    bool loading() const override { return m_loading; }

    void stop() override
    {
        m_view->stop();
        m_loading = false;
    }

    // Each DOM accessor runs script and blocks. A page that does not answer in time gives an empty
    // string, which overflowHidden reads as not hidden.
    QString source() override { return script(QStringLiteral("document.documentElement.outerHTML")); }
    QString bodySource() override
    {
        return script(QStringLiteral("document.body ? document.body.innerHTML : ''"));
    }
    void setBodySource(const QString &html) override
    {
        // The trailing '' gives the script an empty-string result, so script() gets its answer
        // once the assignment has run.
        script(QStringLiteral("if (document.body) document.body.innerHTML = %1; ''").arg(jsString(html)));
    }
    QString text() override { return script(QStringLiteral("document.documentElement.innerText")); }
    void setText(const QString &text) override
    {
        script(QStringLiteral("document.documentElement.innerText = %1; ''").arg(jsString(text)));
    }
    bool overflowHidden() override
    {
        return script(QStringLiteral("document.body ? document.body.style.overflow : ''")) == u"hidden";
    }
    void setOverflowHidden(bool hidden) override
    {
        // Setting hidden to false writes an empty overflow, which removes the inline value rather
        // than forcing visible.
        script(QStringLiteral("if (document.body) document.body.style.overflow = '%1'; ''")
                   .arg(hidden ? QStringLiteral("hidden") : QString()));
    }
    bool canGoBack() const override { return m_view->history()->canGoBack(); }
    bool canGoForward() const override { return m_view->history()->canGoForward(); }
    void back() override { m_view->back(); }
    void forward() override { m_view->forward(); }
    void reload() override { m_view->reload(); }
    QString printableHtml() override { return source(); }

private:
    // Returns when loading ends, the runtime stops or ten seconds pass, sleeping 5 ms between
    // event rounds while still loading.
    void waitWhileLoading()
    {
        QElapsedTimer t;
        t.start();
        while (m_loading && !rt().stopping() && t.elapsed() < kScriptWaitMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            if (m_loading)
                QThread::msleep(5);
        }
    }

    // The script's result as text; empty when the page does not answer in time.
    QString script(const QString &code)
    {
        struct Answer {
            bool done = false;
            QString value;
        };
        // Sharing the answer keeps it alive for a callback that arrives after this call has
        // already returned on timeout.
        auto answer = std::make_shared<Answer>();
        m_view->page()->runJavaScript(code, [answer](const QVariant &v) {
            // An undefined or missing result converts to an empty string.
            answer->value = v.toString();
            answer->done = true;
        });
        QElapsedTimer t;
        t.start();
        while (!answer->done && !rt().stopping() && t.elapsed() < kScriptWaitMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            if (!answer->done)
                QThread::msleep(2);
        }
        return answer->value;
    }

    QWebEngineView *m_view;
    bool m_loading = false;
};

} // namespace

BrowserEngine *makeBrowserEngine(QWidget *parent, QString *name)
{
    // ZEMRUN_BROWSER=light forces the light engine even when the web engine is built in.
    if (qgetenv("ZEMRUN_BROWSER") == "light") {
        *name = QStringLiteral("light");
        return makeLightEngine(parent);
    }
    // The engine's sandbox refuses to run as root.
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // The engine reports its graphics set-up on every start; a program's
    // standard error is no place for it (QT_LOGGING_RULES still wins).
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
    *name = QStringLiteral("web");
    return new WebEngine(parent);
}

} // namespace zem::objects

#include "browserweb.moc"

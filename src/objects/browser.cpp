/*
 * Provides the light browser engine, which shows pages in a QTextBrowser, along with the engine
 * factories and the BrowserWidget that hosts whichever engine is made. Every page change in
 * LightEngine goes through show(). show() turns the markup into a whole document, renders it, sets
 * the scroll-bar policy from the body tag's style, records or overwrites a history entry, and
 * defers the load signals to a zero-delay timer. History is a list of url/source visits with a
 * current index. Back and forward replay stored source; reload rereads only local files.
 * BrowserWidget stacks the engine's view and can run events until loading ends.
 */
#include "browser.h"

#include "exttext.h"

#include "core/runtime.h"
#include "services/encodings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTextBrowser>
#include <QThread>
#include <QTimer>

namespace zem::objects {

namespace {

// Local pages larger than this are not read into the light engine.
constexpr qint64 kMaxPageBytes = 64 * 1024 * 1024;

// Group 1 is the body start tag, group 2 its content and group 3 the end tag. The greedy .* with
// DotMatchesEverything makes group 2 run across line breaks up to the last closing body tag in the
// text. The pattern is built once, on first call.
const QRegularExpression &bodyPattern()
{
    static const QRegularExpression re(QStringLiteral(R"((<body\b[^>]*>)(.*)(</body\s*>))"),
                                       QRegularExpression::CaseInsensitiveOption |
                                           QRegularExpression::DotMatchesEverythingOption);
    return re;
}

// Matches only an overflow: hidden inside the body tag's own style attribute, within one quoted
// value. A stylesheet rule, or a style on another element, does not count.
const QRegularExpression &hiddenPattern()
{
    static const QRegularExpression re(
        QStringLiteral(R"(<body\b[^>]*style\s*=\s*["'][^"']*overflow\s*:\s*hidden)"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

// A written document as a browser holds it: always with html, head and body.
QString wholeDocument(const QString &html)
{
    // Example: "<p>x</p>" becomes "<html><head></head><body><p>x</p></body></html>", while
    // "<body>x</body>" only gains the html wrapper. Both checks are case-insensitive substring
    // tests, so "<html" anywhere in the text counts.
    if (html.contains(QStringLiteral("<html"), Qt::CaseInsensitive))
        return html;
    if (html.contains(QStringLiteral("<body"), Qt::CaseInsensitive))
        return QStringLiteral("<html>") + html + QStringLiteral("</html>");
    return QStringLiteral("<html><head></head><body>") + html + QStringLiteral("</body></html>");
}

class LightEngine : public BrowserEngine {
public:
    // The QTextBrowser is a child of the given widget, not of the engine, so the caller's widget
    // tree owns and shows it. Link opening is off, so every click goes through follow(). Hovering
    // a link reports its address as status, and leaving it reports an empty string.
    explicit LightEngine(QWidget *parent) : BrowserEngine(parent), m_view(new QTextBrowser(parent))
    {
        m_view->setOpenLinks(false);
        m_view->setReadOnly(true);
        connect(m_view, &QTextBrowser::anchorClicked, this, [this](const QUrl &url) { follow(url); });
        connect(m_view, &QTextBrowser::highlighted, this,
                [this](const QUrl &url) { emit statusChanged(url.isEmpty() ? QString() : url.toString()); });
    }

    QWidget *view() override { return m_view; }

    bool navigate(const QUrl &url) override
    {
        // An about: address renders an empty written document, which show() expands into the full
        // html/head/body skeleton.
        if (url.scheme() == u"about") {
            show(url, QString(), true);
            return true;
        }
        if (!url.isLocalFile())
            return false; // no network in the light engine
        const QString path = url.toLocalFile();
        QFile file(path);
        // A missing file has size 0, so the size check passes and the open call refuses it. Files
        // over 64 MiB are refused before anything is read, leaving page, source and history
        // unchanged.
        if (QFileInfo(path).size() > kMaxPageBytes || !file.open(QIODevice::ReadOnly))
            return false;
        const QByteArray bytes = file.readAll();
        QString text = bytesToText(bytes, Encoding::Auto);
        const QString suffix = QFileInfo(path).suffix().toLower();
        // Any file not named .htm, .html or .xhtml is shown as escaped preformatted text, so a
        // text file containing "<b>" shows the tag literally.
        if (suffix != u"htm" && suffix != u"html" && suffix != u"xhtml")
            text = QStringLiteral("<html><head></head><body><pre>") + text.toHtmlEscaped() +
                   QStringLiteral("</pre></body></html>");
        show(url, text, true);
        return true;
    }

    QUrl address() const override { return m_url; }

    void writeDocument(const QString &html) override
    {
        // A written document gets about:blank as its address and a new history entry, just as a
        // navigation does.
        show(QUrl(QStringLiteral("about:blank")), html, true);
    }

    QString title() const override { return m_view->documentTitle(); }
    bool loading() const override { return m_loading; }
    void stop() override { m_loading = false; }

    QString source() override { return m_source; }

    QString bodySource() override
    {
        const auto m = bodyPattern().match(m_source);
        // Without body tags, the whole source stands in as the body.
        return m.hasMatch() ? m.captured(2) : m_source;
    }

    void setBodySource(const QString &html) override
    {
        // Only group 2 is replaced, so the start tag with its attributes and the end tag are kept;
        // a source with no body tags is replaced outright by the new content in a fresh skeleton.
        // The page re-renders in place, overwriting the current history entry instead of adding
        // one.
        const auto m = bodyPattern().match(m_source);
        QString next = m_source;
        if (m.hasMatch())
            next.replace(m.capturedStart(2), m.capturedLength(2), html);
        else
            next = wholeDocument(html);
        show(m_url, next, false);
    }

    QString text() override { return m_view->toPlainText(); }

    void setText(const QString &text) override
    {
        // The text is escaped, so markup arrives as literal characters. The result starts with
        // "<html", so show() keeps it as it is, without head or body.
        show(m_url, QStringLiteral("<html>") + text.toHtmlEscaped() + QStringLiteral("</html>"), false);
    }

    bool overflowHidden() override { return m_hidden; }

    void setOverflowHidden(bool hidden) override
    {
        m_hidden = hidden;
        const Qt::ScrollBarPolicy p = hidden ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
        m_view->setVerticalScrollBarPolicy(p);
        m_view->setHorizontalScrollBarPolicy(p);
    }

    // m_index is -1 before any visit, so both answers are false on a fresh engine.
    bool canGoBack() const override { return m_index > 0; }
    bool canGoForward() const override { return m_index + 1 < m_history.size(); }

    void back() override
    {
        if (canGoBack())
            revisit(m_index - 1);
    }

    void forward() override
    {
        if (canGoForward())
            revisit(m_index + 1);
    }

    void reload() override
    {
        // A local file is reread from disk but keeps its history slot; any other address, such as
        // a written document, is re-rendered from the stored source.
        if (m_url.isLocalFile())
            navigateKeeping(m_url);
        else
            show(m_url, m_source, false);
    }

    QString printableHtml() override { return m_source; }

private:
    struct Visit {
        QUrl url;
        QString source;
    };

    // navigate() would drop the entries after the current one and append a new visit; saving and
    // restoring the list and index undoes that. The refreshed source is then written into the
    // current slot. If navigate() refuses, m_source is unchanged and the old source is written
    // back.
    void navigateKeeping(const QUrl &url)
    {
        const int index = m_index;
        const auto history = m_history;
        navigate(url);
        m_history = history;
        m_index = index;
        m_history[m_index].source = m_source;
    }

    void revisit(int index)
    {
        // The index moves first, so show() without a new visit overwrites the revisited slot with
        // its own url and source, and the entries on either side stay reachable.
        m_index = index;
        const Visit v = m_history[index];
        show(v.url, v.source, false);
    }

    void follow(const QUrl &link)
    {
        const QUrl url = m_url.resolved(link);
        if (!link.fragment().isEmpty() &&
            url.adjusted(QUrl::RemoveFragment) == m_url.adjusted(QUrl::RemoveFragment)) {
            m_view->scrollToAnchor(link.fragment());
            return;
        }
        // Local files and about: pages load in this engine; every other link goes to
        // openOutside().
        if (url.isLocalFile() || url.scheme() == u"about") {
            navigate(url);
            return;
        }
        openOutside(url);
    }

    // Shows [html] at once; the load events follow when events next run.
    void show(const QUrl &url, const QString &html, bool newVisit)
    {
        // The title is read before the new html is set so the deferred callback can tell whether
        // it changed.
        const QString before = title();
        m_url = url;
        // An empty html for a non-about address stays empty rather than being wrapped; everything
        // else becomes a whole document.
        m_source = url.scheme() == u"about" || !html.isEmpty() ? wholeDocument(html) : html;
        m_view->document()->setBaseUrl(url);
        m_view->setHtml(m_source);
        // The scroll policy is recomputed on every show, so a setOverflowHidden call lasts only
        // until the next page or body change.
        setOverflowHidden(hiddenPattern().match(m_source).hasMatch());
        if (newVisit) {
            // A new visit drops every entry after the current one, then appends; with m_index at
            // -1, resize(0) clears the list first.
            m_history.resize(m_index + 1);
            m_history.append({url, m_source});
            m_index = int(m_history.size()) - 1;
        } else if (m_index >= 0) {
            m_history[m_index] = {url, m_source};
        }
        // loading() stays true until the queued callback runs, which is what waitLoaded polls for.
        m_loading = true;
        // Each show bumps the serial, so a callback queued by an earlier, still pending show sees
        // a newer serial and does nothing. Two quick shows therefore give one
        // loadStarted/loadFinished pair, for the latest page.
        const int serial = ++m_serial;
        QTimer::singleShot(0, this, [this, serial, before] {
            if (serial != m_serial)
                return;
            emit loadStarted();
            m_loading = false;
            emit loadFinished();
            if (title() != before)
                emit titleChanged(title());
        });
    }

    QTextBrowser *m_view;
    QUrl m_url{QStringLiteral("about:blank")};
    QString m_source;
    bool m_loading = false;
    bool m_hidden = false;
    int m_serial = 0;
    QList<Visit> m_history;
    int m_index = -1;
};

} // namespace

// The engine's QObject parent and its view's parent are both the given widget, which deletes them.
BrowserEngine *makeLightEngine(QWidget *parent)
{
    return new LightEngine(parent);
}

#ifndef ZEM_HAVE_WEBENGINE
// When the web engine is not compiled in, every browser gets the light engine, named "light".
BrowserEngine *makeBrowserEngine(QWidget *parent, QString *name)
{
    *name = QStringLiteral("light");
    return makeLightEngine(parent);
}
#endif

bool openOutside(const QUrl &url)
{
    return ExtTextWidget::openLink(url.toString());
}

BrowserWidget::BrowserWidget(QWidget *parent) : QWidget(parent)
{
    // The stacked layout makes the engine's view fill this widget; the factory parents both the
    // engine and the view to this widget.
    auto *layout = new QStackedLayout(this);
    m_engine = makeBrowserEngine(this, &m_engineName);
    layout->addWidget(m_engine->view());
}

// Each round runs events for up to 10 ms and sleeps 10 ms only while still loading, so the wait
// ends soon after the light engine's deferred callback runs. It also ends when the runtime is
// stopping or the time is up, and loading() may then still be true.
void BrowserWidget::waitLoaded(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (m_engine->loading() && !rt().stopping() && timer.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (m_engine->loading())
            QThread::msleep(10);
    }
}

} // namespace zem::objects

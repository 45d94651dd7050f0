#pragma once
// A program window: a top-level widget whose central widget is the client
// area that holds the controls.
#include "registry.h"

#include <QHash>
#include <QMainWindow>
#include <QPoint>

namespace zem::objects {

class ZemWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit ZemWindow(bool isMain);
    ~ZemWindow() override;

    bool isMain() const { return m_isMain; }
    quint64 id() const { return m_id; }
    void setId(quint64 id) { m_id = id; }
    QWidget *client() const { return m_client; }

    QString windowName;
    QString windowType;
    int kind = 0;
    QHash<QString, QString> prop;    // Prop(name): counts per type word, settings
    QHash<QString, quint64> names;   // folded object name -> id
    QHash<quint64, QString> aliases; // id -> first name
    QHash<quint64, Anchor> anchors;
    QHash<int, quint64> templates; // Type -> template id
    int minW = 0, minH = 0, maxW = 0, maxH = 0;
    QPoint drawPosition; // where the next control is placed
    bool mouseMoveRunning = false;
    bool topmost = false;
    int transparency = 0;
    bool shaped = false;
    QString iconFile;

    void setKind(int newKind);
    void applyInitialState();
    void applySizeLimits();
    void applyAnchor(quint64 id);
    void applyAnchors();
    // The anchors of the controls placed directly inside [container].
    void applyAnchorsIn(const QWidget *container);
    // Closes without asking the program (end of a run).
    void closeQuietly();
    // True while its close sequence runs.
    bool closing() const { return m_closing; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QWidget *m_client;
    quint64 m_id = 0;
    bool m_isMain;
    bool m_closing = false;
    bool m_quiet = false;
};

} // namespace zem::objects

#pragma once
// The extended text: a rich-text box with protected text, a length limit,
// marked addresses that open in the desktop's browser, and RTF through the
// run time's own codec (services/rtf.h).
#include "services/rtf.h"

#include <QTextEdit>

class QTextDocument;

namespace zem::objects {

class ExtTextWidget : public QTextEdit {
    Q_OBJECT
public:
    explicit ExtTextWidget(QWidget *parent);

    // 0: no limit; counts characters as the editor holds them.
    int maxLength = 0;
    // Text may be dragged within the box.
    bool textDragAllowed = true;

    // Addresses in the text become links (and stay so while typing).
    void setLinkDetection(bool on);
    bool linkDetection() const { return m_links; }
    // Would replacing [from, to) (an insertion when equal) touch protected text?
    bool touchesProtected(int from, int to) const;
    // The selection is empty or replacing it is allowed.
    bool selectionEditable() const;

    // Only http, https and mailto open, after the safety check.
    static bool openLink(const QString &href);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void inputMethodEvent(QInputMethodEvent *e) override;
    void insertFromMimeData(const QMimeData *source) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dragMoveEvent(QDragMoveEvent *e) override;
    void dropEvent(QDropEvent *e) override;

private:
    void contentsChanged(int position, int removed, int added);
    void markLinks(int fromBlock, int toBlock);
    int room(int replaced) const;

    bool m_links = false;
    bool m_marking = false;
    QPoint m_pressAt;
    QString m_pressHref;
};

// The text-format property that marks protected characters.
constexpr int kProtectedProperty = 0x100000 + 1;
// A block's bullet indent (pixels), kept beside the list it belongs to.
constexpr int kBulletIndentProperty = 0x100000 + 2;
// Characters made links by address marking (and only those are unmarked).
constexpr int kAutoLinkProperty = 0x100000 + 3;

// The document as the RTF model and back; indents go between pixels and
// twips (15 to a pixel).
RtfDocument documentToRtf(const QTextDocument &document);
void rtfToDocument(const RtfDocument &rtf, QTextDocument &document);

class PropertyTable;
// Its properties (exttextproperties.cpp).
const PropertyTable &extTextPropertyTable();

} // namespace zem::objects

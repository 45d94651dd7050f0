/*
 * Declares QtObjectHooks, the Qt implementation of the ObjectHooks interface through which the
 * language core makes, finds, shows, edits and removes objects, reads and sets their properties,
 * and draws on pictures. Most members turn a reference text into a record through the registry and
 * then act on that record's widget. The only state the class keeps itself is the application
 * cursor number. reset() returns the whole layer to its starting state, while runEnded() only
 * takes down the tray icon and finishes printing. Two free helpers, resolveObject and windowNamed,
 * share the same lookup rules with the rest of the layer.
 */
#pragma once
// The objects layer as the language core sees it.
#include "core/ui.h"

namespace zem::objects {

// Every override shown either forwards to the registry or to a helper of the layer, or acts on the
// widget the looked-up record holds.
class QtObjectHooks : public ObjectHooks {
public:
    // Starts keeping the keys held down in this run time's windows.
    QtObjectHooks();
    // Removes the tray icon, resets dialogs and printing, points pageHooks at the printing layer's
    // hooks, zeroes the modal depth, and then resets the registry and the components.
    void reset() override;
    // Lighter than reset(): the registry and its objects stay, so windows remain after a run.
    void runEnded() override;
    // Returns the registry's id for the new object; show is passed through unchanged.
    quint64 makeObject(const QString &target, const QString &alias, bool show) override;
    void useObject(const QString &reference, const QString &alias) override;
    void hideObject(const QString &reference) override;
    void closeWindow(const QString &reference) override;
    void refuseClose() override;
    // False only when the reference names no object. Tray names are always accepted, and an item
    // that cannot be removed reports an error but still yields true.
    bool removeObject(const QString &reference) override;
    // True only when the whole reference is an object name, so a reference that goes on to an item
    // of the object gives false.
    bool isObject(const QString &reference) override;
    void setContainer(const QString &reference) override;
    void addItem(const QString &destination, const QString &what, const QString &with,
                 const QString &as) override;
    void popupMenu(const QString &menu, const QString &position) override;
    QString containerName() override;
    void setApplicationCursor(const QString &value) override;
    bool isProperty(const QString &reference) override;
    bool setProperty(const QString &reference, const QString &rawValue) override;
    // False only when the subject is neither an existing or makeable window nor meant for the task
    // tray, which leaves the statement to the caller.
    bool show(const QString &subject, const QString &title, const QString &style,
              const QString &target) override;
    quint64 findObject(const QString &reference, bool quiet) override;
    bool undoEdit(quint64 object) override;
    bool anyWindowOpen() override;
    // Only the first program window whose title matches exactly is closed.
    bool closeWindowTitled(const QString &caption) override;
    bool insertText(const QString &reference, const QString &text) override;
    bool clearObject(const QString &reference) override;
    void clearControls() override;
    std::optional<QStringList> sortKeys(const QString &reference) override;
    void reorderEntries(const QString &reference, const std::vector<int> &order) override;
    bool searchObject(const QString &reference, const QString &what) override;
    bool replaceInObject(const QString &reference, const QString &what, const QString &with) override;
    bool editObject(const QString &reference, Edit edit) override;
    SaveContent contentToSave(const QString &reference) override;
    void setClipboardText(const QString &text) override;
    void focusObject(const QString &reference) override;
    void stackObject(const QString &reference, bool front) override;
    void keepWindowInFront(const QString &reference, bool on) override;
    void startWindowMove(const QString &reference) override;
    void editLabel(const QString &reference) override;
    bool sendKeys(const QString &keys, const QString &application, bool typed) override;
    bool activateWindowTitled(const QString &title) override;
    bool chooseDialog(const QString &word) override;
    std::optional<QString> readProperty(const QString &name, const QString &argument) override;
    QString clipboardText() override;
    QSize screenSize() override;
    QPoint cursorPosition() override;
    bool keyDown(int code) override;
    // 0 means no override cursor is set.
    int applicationCursor() override { return m_applicationCursor; }
    QStringList fontFamilies() override;
    std::vector<TopWindow> topLevelWindows() override;
    QString activeWindowCaption() override;
    void applyEffect(const QString &reference, const EffectRequest &request) override;
    void playTransition(const QString &reference, const QString &other, Transition kind, double a,
                        double b) override;
    void layerPictures(const QString &output, const QStringList &items) override;
    void copyPicture(const QString &source, const QString &destination, qint64 rop) override;
    void resizePicture(const QString &source, const QString &destination, const QString &size) override;
    void savePicture(const QString &reference, const QString &path) override;
    // Drawing (drawhooks.cpp).
    QString takeDrawingTarget(const QString &text) override;
    QPointF drawingPoint() override;
    void setDrawingPoint(const QPointF &point, bool turtleFollows) override;
    QSizeF drawingSize() override;
    void drawLine(const QPointF &to, qint32 color) override;
    void drawEllipse(const QRectF &box, qint32 color, bool filled) override;
    void drawBox(const QPointF &corner, qint32 color, bool filled) override;
    void drawPoint(qint32 color) override;
    void floodFill(qint32 color) override;
    void drawText(const QString &text, qint32 color) override;
    void stamp(const std::optional<QPointF> &topLeft, double sx, double sy) override;
    std::optional<qint32> pointColor(const std::optional<QPointF> &point) override;
    void setDrawingForeground(qint32 color) override;
    void setDrawingBackground(qint32 color) override;
    void setLineWidth(double width) override;
    void setFontSize(double size) override;
    void setFontName(const QString &name) override;
    void setTurtleFrame(int frame) override;
    bool setTurtleShape(const QString &picture) override;
    void showTurtle(bool visible) override;
    bool keepDrawing(const QString &reference) override;
    void clearDrawing() override;
    bool moveObjectBy(const QString &reference, double dx, double dy) override;

private:
    // The number mousePointerNumber gave for the last setApplicationCursor call.
    int m_applicationCursor = 0;
};

// Forward declarations are enough here, because the helpers below only pass pointers.
struct ObjectRecord;
class ZemWindow;
// The object [reference] names (errors reported unless [quiet]), or nullptr.
ObjectRecord *resolveObject(const QString &reference, bool quiet);
// The window [reference] names, or the window of the control it names; the
// active window (else the current one) for an empty reference.
ZemWindow *windowNamed(const QString &reference);

} // namespace zem::objects

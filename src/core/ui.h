#pragma once
// What the language core needs from the platform: message boxes, questions,
// the open dialog and object access. The widget side and the console mode
// each implement it.
#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace zem {

// Message box styles: the buttons in the low nibble plus an icon (Icon, 16
// critical, 32 question, 48 warning, 64 information).
enum Buttons : int {
    ButtonsOk = 0,
    ButtonsOkCancel = 1,
    ButtonsAbortRetryIgnore = 2,
    ButtonsYesNoCancel = 3,
    ButtonsYesNo = 4,
    ButtonsRetryCancel = 5,
};
enum Answer : int {
    AnswerOk = 1,
    AnswerCancel = 2,
    AnswerAbort = 3,
    AnswerRetry = 4,
    AnswerIgnore = 5,
    AnswerYes = 6,
    AnswerNo = 7
};

// The answers of the buttons of [style], in the order they stand.
inline std::vector<int> buttonAnswers(int style)
{
    switch (style & 0xF) {
    case ButtonsOkCancel:
        return {AnswerOk, AnswerCancel};
    case ButtonsAbortRetryIgnore:
        return {AnswerAbort, AnswerRetry, AnswerIgnore};
    case ButtonsYesNoCancel:
        return {AnswerYes, AnswerNo, AnswerCancel};
    case ButtonsYesNo:
        return {AnswerYes, AnswerNo};
    case ButtonsRetryCancel:
        return {AnswerRetry, AnswerCancel};
    default:
        return {AnswerOk};
    }
}

// The caption of the button that gives [answer], as the platform's Japanese
// message boxes write it.
inline QString buttonCaption(int answer)
{
    switch (answer) {
    case AnswerCancel:
        return QStringLiteral("キャンセル");
    case AnswerAbort:
        return QStringLiteral("中止");
    case AnswerRetry:
        return QStringLiteral("再試行");
    case AnswerIgnore:
        return QStringLiteral("無視");
    case AnswerYes:
        return QStringLiteral("はい");
    case AnswerNo:
        return QStringLiteral("いいえ");
    default:
        return QStringLiteral("OK");
    }
}

// A common dialog to show, and the user's answer.
struct DialogRequest {
    enum Kind { OpenFile, SaveFile, Folder, Color, Font, Printer, PageSetup } kind = OpenFile;
    QString title;
    QString filter; // description|pattern|description|pattern…
    QString folder; // initial folder
    QString name;   // initial file name
    QString description;
    bool multiple = false;
    bool overwritePrompt = false;
    qint32 color = 0; // 0x00BBGGRR
    QString fontName;
    double fontSize = 0;
    bool bold = false, italic = false, underline = false, strikeOut = false;
};

struct DialogAnswer {
    bool ok = false;
    QStringList files; // open/save: full names; folder: the folder
    int filterIndex = 0;
    qint32 color = 0;
    QString fontName;
    double fontSize = 0;
    bool bold = false, italic = false, underline = false, strikeOut = false;
};

class Ui {
public:
    virtual ~Ui() = default;
    virtual int messageBox(const QString &text, const QString &title, int style) = 0;
    // An error report (whole message, location included).
    virtual int errorBox(const QString &text, const QString &title, int style) = 0;
    virtual std::optional<QString> inputBox(const QString &prompt, const QString &title,
                                            const QString &initial) = 0;
    virtual std::optional<QString> openFileName(const QString &title, const QString &filter) = 0;
    // The common dialogs; the default answers as a cancel would.
    virtual DialogAnswer commonDialog(const DialogRequest &request)
    {
        (void)request;
        return {};
    }
};

// Items and text put into objects (追加, 挿入, クリア).
class ItemHooks {
public:
    virtual ~ItemHooks() = default;
    // 追加: adds [what] (raw text) to the object [destination] names, or
    // the notification-area icon for a window.
    virtual void addItem(const QString &destination, const QString &what, const QString &with,
                         const QString &as)
    {
        (void)destination;
        (void)what;
        (void)with;
        (void)as;
    }
    // ポップアップメニュー: shows the menu [menu] names at [position] (the
    // mouse's when empty) and runs what is chosen.
    virtual void popupMenu(const QString &menu, const QString &position)
    {
        (void)menu;
        (void)position;
    }
    // 挿入 into an object: false when [reference] names none.
    virtual bool insertText(const QString &reference, const QString &text)
    {
        (void)reference;
        (void)text;
        return false;
    }
    // クリア of an object (text, items, picture): false when there is none.
    virtual bool clearObject(const QString &reference)
    {
        (void)reference;
        return false;
    }
    // クリア オブジェクト: every control of the current window goes.
    virtual void clearControls() {}
    // 並び替 of a control: the texts its entries sort by (list and combo
    // items, list-view items, text lines); nullopt when [reference] names no
    // such control.
    virtual std::optional<QStringList> sortKeys(const QString &reference)
    {
        (void)reference;
        return std::nullopt;
    }
    // Puts the entries in [order] (entry k of the result is old entry order[k]).
    virtual void reorderEntries(const QString &reference, const std::vector<int> &order)
    {
        (void)reference;
        (void)order;
    }
    // 検索 in a control: selects the first entry beginning with [what]
    // (case ignored) or, in a text box, the next occurrence after the caret.
    // False when [reference] names no such control.
    virtual bool searchObject(const QString &reference, const QString &what)
    {
        (void)reference;
        (void)what;
        return false;
    }
    // 置き換: the replace dialog on a text box; false when [reference] names none.
    virtual bool replaceInObject(const QString &reference, const QString &what, const QString &with)
    {
        (void)reference;
        (void)what;
        (void)with;
        return false;
    }
};

// Edit operations on objects and the clipboard.
class EditHooks {
public:
    virtual ~EditHooks() = default;
    enum class Edit { Paste, Cut, Copy, SelectAll, Clear }; // Clear: the selection goes
    // Edit operations on a text box or combo; false when [reference] names
    // no object (error 106 is reported here for other objects).
    virtual bool editObject(const QString &reference, Edit edit)
    {
        (void)reference;
        (void)edit;
        return false;
    }
    // 保存 of an object: a text box gives its text; a window, picture box or
    // image its picture, a browser its page (kinds the file commands cannot
    // save yet); None when [reference] names no object.
    struct SaveContent {
        enum Kind { None, Text, Picture, Page, Other } kind = None;
        QString text;
    };
    virtual SaveContent contentToSave(const QString &reference)
    {
        (void)reference;
        return {};
    }
    // Puts [text] on the clipboard.
    virtual void setClipboardText(const QString &text) { (void)text; }
    virtual QString clipboardText() { return QString(); }
    // Undoes the last edit of a text box, or takes a browser one page back;
    // false when [object] is neither.
    virtual bool undoEdit(quint64 object)
    {
        (void)object;
        return false;
    }
    virtual bool browserBack(quint64 object)
    {
        (void)object;
        return false;
    }
};

// The desktop as programs see it: keys sent to this run time's windows, keys
// held down, the screen, fonts and the windows list.
class DesktopHooks {
public:
    virtual ~DesktopHooks() = default;
    // Keys for a window of this run time ([application] its title, or empty
    // for the active one); false when no such window exists.
    virtual bool sendKeys(const QString &keys, const QString &application, bool typed)
    {
        (void)keys;
        (void)application;
        (void)typed;
        return false;
    }
    virtual bool activateWindowTitled(const QString &title)
    {
        (void)title;
        return false;
    }
    // The desktop as the information functions see it; empty or 0 where
    // there is none (the language core alone).
    virtual QSize screenSize() { return QSize(); }
    virtual QPoint cursorPosition() { return QPoint(); }
    // Is virtual key [code] down now (16 shift, 17 control, 18 alt)? Only
    // keys that reached this run time's windows count.
    virtual bool keyDown(int code)
    {
        (void)code;
        return false;
    }
    // The pointer number the setting item マウスカーソル last set.
    virtual int applicationCursor() { return 0; }
    virtual QStringList fontFamilies() { return {}; }
    struct TopWindow {
        quint64 handle = 0;
        QString className;
        QString caption;
        bool visible = false;
        bool owned = false;
    };
    // This run time's own top-level windows, oldest first: programs never
    // see other applications' windows.
    virtual std::vector<TopWindow> topLevelWindows() { return {}; }
    virtual QString activeWindowCaption() { return QString(); }
};

// The pictures of windows and picture boxes: effects, transitions, copies
// between objects, the screen and the clipboard, picture files.
class PictureHooks {
public:
    virtual ~PictureHooks() = default;
    enum class Effect {
        Grey,
        Sepia,
        Emboss,
        Solarise,
        Sharpen,
        Blur,
        Invert,
        Mosaic,   // number: the cell size
        Contrast, // number: the level
        Rotate,   // number: the angle in degrees
        Compose,  // number: the ratio; first, second: the sources
        Gradation,
        HalfTurn,
        MirrorLeftRight,
        MirrorTopBottom,
    };
    struct EffectRequest {
        Effect effect = Effect::Grey;
        QStringList region; // x1, y1, x2, y2 (items may be empty)
        double number = 0;
        qint32 colour1 = 0, colour2 = 0;
        int direction = 0; // gradation: 0 top to bottom, 1 left to right, 2 diagonal
        QString first, second;
    };
    // Applies [request] to the picture of the object [reference] names
    // (errors reported there).
    virtual void applyEffect(const QString &reference, const EffectRequest &request)
    {
        (void)reference;
        (void)request;
    }
    enum class Transition {
        FadeIn,
        FadeOut,
        SlideIn,
        SlideOut,
        RandomLines,
        RandomDots,
        StripeIn,
        StripeOut
    };
    // Plays [kind] on the object [reference] names, towards the picture of
    // [other] (may name nothing); returns when done or when the run stops.
    virtual void playTransition(const QString &reference, const QString &other, Transition kind, double a,
                                double b)
    {
        (void)reference;
        (void)other;
        (void)kind;
        (void)a;
        (void)b;
    }
    // 透過処理: [items][0] is the base, the others layers ("名前＝x,y" shifts
    // one); [output] may be empty (the base).
    virtual void layerPictures(const QString &output, const QStringList &items)
    {
        (void)output;
        (void)items;
    }
    // 画像コピー: [source] and [destination] are object references with an
    // optional "x,y から w,h" rest; [rop] a raster operation code or -1.
    virtual void copyPicture(const QString &source, const QString &destination, qint64 rop)
    {
        (void)source;
        (void)destination;
        (void)rop;
    }
    // 画像サイズ変更: [source] an evaluated picture text, [destination] an
    // object reference (with an "x,y" rest) or a file, [size] the で-value as
    // written (width and height, each a value or a percentage).
    virtual void resizePicture(const QString &source, const QString &destination, const QString &size)
    {
        (void)source;
        (void)destination;
        (void)size;
    }
    // 保存 of a window's or picture box's picture under [path] (an empty
    // path asks for one).
    virtual void savePicture(const QString &reference, const QString &path)
    {
        (void)reference;
        (void)path;
    }
};

// Drawing on the current drawing target (a window or picture box) and the
// turtle. Points are in the target's units (its 座標); colours are colour
// values of the language (0x00BBGGRR). A target that cannot draw draws
// nothing; the defaults draw nothing anywhere.
class DrawingHooks {
public:
    virtual ~DrawingHooks() = default;
    // A position text that starts with an object and "の" (ピクチャー１の10,20)
    // makes that object the drawing target; returns the rest of the text (the
    // whole text when it names no object).
    virtual QString takeDrawingTarget(const QString &text) { return text; }
    virtual QPointF drawingPoint() { return QPointF(); }
    // Moves the current point; the turtle follows when [turtleFollows].
    virtual void setDrawingPoint(const QPointF &point, bool turtleFollows)
    {
        (void)point;
        (void)turtleFollows;
    }
    // The target's size in its units.
    virtual QSizeF drawingSize() { return QSizeF(); }
    // A line to [to] (the current point moves there).
    virtual void drawLine(const QPointF &to, qint32 color)
    {
        (void)to;
        (void)color;
    }
    // An ellipse in [box]; filled with [color] when [filled].
    virtual void drawEllipse(const QRectF &box, qint32 color, bool filled)
    {
        (void)box;
        (void)color;
        (void)filled;
    }
    // A box from the current point to [corner].
    virtual void drawBox(const QPointF &corner, qint32 color, bool filled)
    {
        (void)corner;
        (void)color;
        (void)filled;
    }
    // One pixel at the current point.
    virtual void drawPoint(qint32 color) { (void)color; }
    // Fills the area of one colour around the current point.
    virtual void floodFill(qint32 color) { (void)color; }
    // Writes [text] at the current point in [color]: without a carriage
    // return the current point moves to its right end, with one the current
    // point stays where the last line left it (the start of the next line).
    virtual void drawText(const QString &text, qint32 color)
    {
        (void)text;
        (void)color;
    }
    // Paints the turtle's picture at [topLeft] (else centred on the current
    // point), scaled by [sx], [sy].
    virtual void stamp(const std::optional<QPointF> &topLeft, double sx, double sy)
    {
        (void)topLeft;
        (void)sx;
        (void)sy;
    }
    // The colour at [point] (else the current point) of the target; nullopt
    // outside it or without a target.
    virtual std::optional<qint32> pointColor(const std::optional<QPointF> &point)
    {
        (void)point;
        return std::nullopt;
    }
    // The target's own settings: foreground (色), background (背景), line
    // width (太さ), font size and name.
    virtual void setDrawingForeground(qint32 color) { (void)color; }
    virtual void setDrawingBackground(qint32 color) { (void)color; }
    virtual void setLineWidth(double width) { (void)width; }
    virtual void setFontSize(double size) { (void)size; }
    virtual void setFontName(const QString &name) { (void)name; }
    // The turtle: [frame] 0-23 of its direction pictures (turtle mode only).
    virtual void setTurtleFrame(int frame) { (void)frame; }
    // 形: the default turtle for an empty [picture], else a picture file or
    // object; false when it cannot be loaded.
    virtual bool setTurtleShape(const QString &picture)
    {
        (void)picture;
        return false;
    }
    // 出てこい and 隠 without an object.
    virtual void showTurtle(bool visible) { (void)visible; }
    // 再描画: the object's drawing becomes its picture; false when [reference]
    // names none (the error is reported).
    virtual bool keepDrawing(const QString &reference)
    {
        (void)reference;
        return false;
    }
    // クリア without an object: the drawing target's drawing goes.
    virtual void clearDrawing() {}
    // 進: moves the object [reference] by [dx], [dy] pixels; false when it
    // names none.
    virtual bool moveObjectBy(const QString &reference, double dx, double dy)
    {
        (void)reference;
        (void)dx;
        (void)dy;
        return false;
    }
};

// Objects, properties and windows; the objects layer fills these in. The
// default answers "no such object" everywhere.
class ObjectHooks : public ItemHooks,
                    public EditHooks,
                    public DesktopHooks,
                    public PictureHooks,
                    public DrawingHooks {
public:
    // Start of a run: every window closes and the object tables empty.
    virtual void reset() {}
    // End of a run: the notification-area icon goes.
    virtual void runEnded() {}
    // 作 (shown) and 使 (hidden): the object made, or 0.
    virtual quint64 makeObject(const QString &target, const QString &alias, bool show);
    // 使: makes the object unless [reference] already names one.
    virtual void useObject(const QString &reference, const QString &alias)
    {
        (void)reference;
        (void)alias;
    }
    // 隠: hides the object; nothing when there is none.
    virtual void hideObject(const QString &reference) { (void)reference; }
    // 閉じる: closes the window (the active one when [reference] is empty).
    virtual void closeWindow(const QString &reference) { (void)reference; }
    // 閉じない: the window being closed stays open.
    virtual void refuseClose() {}
    // 消 of an object or of an item of one ("リスト１の2"); false when
    // [reference] names no object (it is then a variable).
    virtual bool removeObject(const QString &reference)
    {
        (void)reference;
        return false;
    }
    // The setting item 場所: new controls go into the object [reference].
    virtual void setContainer(const QString &reference) { (void)reference; }
    // The name of the object new controls go into.
    virtual QString containerName() { return QString(); }
    // The setting item マウスカーソル: the pointer over every window.
    virtual void setApplicationCursor(const QString &value) { (void)value; }
    virtual void focusObject(const QString &reference) { (void)reference; }
    virtual void stackObject(const QString &reference, bool front)
    {
        (void)reference;
        (void)front;
    }
    virtual void keepWindowInFront(const QString &reference, bool on)
    {
        (void)reference;
        (void)on;
    }
    virtual void startWindowMove(const QString &reference) { (void)reference; }
    // 編集: starts editing a label of a list or tree view.
    virtual void editLabel(const QString &reference) { (void)reference; }
    // 選択: shows the common dialog of [word]; false when it names none.
    virtual bool chooseDialog(const QString &word)
    {
        (void)word;
        return false;
    }
    // Quietly: does [reference] name an object?
    virtual bool isObject(const QString &reference)
    {
        (void)reference;
        return false;
    }
    // Quietly: does [reference] (object, "の", property) name a property?
    virtual bool isProperty(const QString &reference)
    {
        (void)reference;
        return false;
    }
    virtual bool setProperty(const QString &reference, const QString &rawValue)
    {
        (void)reference;
        (void)rawValue;
        return false;
    }
    // 表示 of an object or a window kind word; false when [subject] is neither.
    virtual bool show(const QString &subject, const QString &title, const QString &style,
                      const QString &target)
    {
        (void)subject;
        (void)title;
        (void)style;
        (void)target;
        return false;
    }
    // The object named by [reference] ("の" chains and special words
    // included), or 0 when there is none. Not quiet: reports error 104.
    virtual quint64 findObject(const QString &reference, bool quiet);
    // True while a window of the program is open (the console mode's 待機 ends
    // when none is).
    virtual bool anyWindowOpen() { return false; }
    // Asks the program's own top-level window titled [caption] to close;
    // false when there is none.
    virtual bool closeWindowTitled(const QString &caption)
    {
        (void)caption;
        return false;
    }
    // Reads [name] (with [argument]) as a property; nullopt when it is none.
    virtual std::optional<QString> readProperty(const QString &name, const QString &argument)
    {
        (void)name;
        (void)argument;
        return std::nullopt;
    }
};

} // namespace zem

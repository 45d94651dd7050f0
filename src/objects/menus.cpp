/*
 * Builds window menus one statement at a time and runs them. A top-level menu opens a creation
 * level. Sub-menu statements then add items, separators or nested menus under the menu named by
 * the shared creation stack, or close levels with "<" marks. Each item is kept in a WindowMenus
 * child of its window and registered as an object; its action's triggered signal calls
 * chooseMenuItem, which runs the event procedure named from the window and the item's path. Item
 * properties go through one table of rows, reached by the item's id or by a path. runMenuShortcut
 * matches released keys against the stored shortcuts.
 */
#include "menus.h"

#include "bars.h"
#include "events.h"
#include "hooks.h"
#include "registry.h"
#include "zemwindow.h"

#include "core/errors.h"
#include "core/runtime.h"
#include "core/values.h"
#include "services/brackets.h"
#include "services/keynames.h"
#include "services/keys.h"
#include "services/numbers.h"
#include "services/textroutines.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include <vector>

namespace zem::objects {

namespace {

// Reported when a named menu or item is not found, or when a sub-menu statement has no open menu
// to go into.
constexpr Err kNoItem = Err(108);
// The first menuId. Each item's menuId is this value plus the item's index in its window's items.
constexpr int kFirstId = 20480;

// One entry of a window's menus. Entries are only ever pushed back onto items, which keeps parent
// and byObject, both indices into that vector, valid.
struct MenuItem {
    quint64 object = 0; // its id in the registry (それ)
    int menuId = 0;
    QString text; // caption without the shortcut column
    QString path; // TreePath
    // Nesting depth: 0 for a top-level menu, 1 for its direct items, and one more for each nested
    // sub-menu.
    int level = 0;
    int parent = -1; // index in the window's items
    // Becomes null once Qt deletes the action; alive() tests this.
    QPointer<QAction> action;
    QPointer<QMenu> menu; // the drop-down a menu or sub-menu opens
    bool separator = false;
    // Shortcut key code and shift bits (1 Shift, 2 Ctrl, 4 Alt, as shortcutText reads them). A
    // code of 0 means no shortcut.
    int keyCode = 0;
    int keyShift = 0;
    // The shortcut's display text. captionWithKey appends it after a tab.
    QString keyText;
};

// The menus of one window, in creation order.
class WindowMenus : public QObject {
public:
    using QObject::QObject;
    std::vector<MenuItem> items;
    // Maps a registry id to its position in items. itemOf uses it to reach an item from its
    // record.
    QHash<quint64, int> byObject; // object id -> index
};

// Creation state, shared by all windows: a program builds one window's menus
// before it goes on to the next.
struct Creation {
    // The number of menus currently open for adding. It is 0 before any top-level menu and 1 right
    // after one.
    int level = 0;
    // Holds one entry per open level, so stack.size() equals level, and stack[level - 1] is the
    // menu that new items go into.
    std::vector<int> stack; // index of the open menu at each level
    // The captions, or the aliases where given, of the open menus. New item paths are built by
    // joining them with "の".
    QStringList path;
    // The windows that have received menus. Closed windows leave null entries, which
    // menuWindowCount removes.
    QList<QPointer<ZemWindow>> windowsWithMenus;
} g_creation;

// Finds the window's menu store by object name, and creates it when [make] is set. Because it is a
// child of the window, it is destroyed along with the window.
WindowMenus *menusOf(ZemWindow *w, bool make)
{
    if (!w)
        return nullptr;
    // By name: the class has no meta-object of its own to be found by.
    auto *m = static_cast<WindowMenus *>(
        w->findChild<QObject *>(QStringLiteral("zemMenus"), Qt::FindDirectChildrenOnly));
    if (!m && make) {
        m = new WindowMenus(w);
        m->setObjectName(QStringLiteral("zemMenus"));
    }
    return m;
}

int menuWindowCount()
{
    // Drops the entries whose window has been deleted, so only live windows are counted.
    g_creation.windowsWithMenus.removeAll(nullptr);
    return int(g_creation.windowsWithMenus.size());
}

// Removes 「」 only when they stand at both ends: "「ファイル」" becomes "ファイル", while "「ファイル" is left as
// it is.
QString stripBrackets(QString s)
{
    s = s.trimmed();
    if (s.size() >= 2 && s.startsWith(u'「') && s.endsWith(u'」'))
        s = s.mid(1, s.size() - 2);
    return s;
}

// The shortcut column of a key: Qt's own text of the key sequence, or our
// name of the key where Qt has no key for the code.
QString shortcutText(int code, int shift)
{
    // Key codes that have a Qt key of their own. Digits and capitals need no entry, because Qt's
    // key values for them are their character codes.
    static const QHash<int, int> keys{
        {8, Qt::Key_Backspace}, {9, Qt::Key_Tab},    {13, Qt::Key_Return}, {19, Qt::Key_Pause},
        {27, Qt::Key_Escape},   {32, Qt::Key_Space}, {33, Qt::Key_PageUp}, {34, Qt::Key_PageDown},
        {35, Qt::Key_End},      {36, Qt::Key_Home},  {37, Qt::Key_Left},   {38, Qt::Key_Up},
        {39, Qt::Key_Right},    {40, Qt::Key_Down},  {45, Qt::Key_Insert}, {46, Qt::Key_Delete}};
    int key = 0;
    if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z'))
        key = code;
    else if (code >= 112 && code <= 135)
        key = Qt::Key_F1 + (code - 112);
    else
        key = keys.value(code, 0);
    // A code that Qt cannot show falls back to the run time's own key name.
    if (!key)
        return keyName(code, shift);
    int modifiers = 0;
    if (shift & 1)
        modifiers |= Qt::SHIFT;
    if (shift & 2)
        modifiers |= Qt::CTRL;
    if (shift & 4)
        modifiers |= Qt::ALT;
    // NativeText shows the modifiers in the platform's own form.
    return QKeySequence(key | modifiers).toString(QKeySequence::NativeText);
}

// A removed item is gone at once, though its action goes only later.
bool alive(const MenuItem &item)
{
    return item.action && registry().record(item.object);
}

QString captionWithKey(const MenuItem &item)
{
    // A tab in an action's text puts the rest of the text into the menu's shortcut column.
    return item.keyText.isEmpty() ? item.text : item.text + u'\t' + item.keyText;
}

// The item whose [object] id it is, with its window's menus.
MenuItem *itemOf(quint64 object, WindowMenus **owner = nullptr)
{
    // Returns nullptr when the record is gone, belongs to no window, or is not one of that
    // window's menu items.
    ObjectRecord *rec = registry().record(object);
    if (!rec || !rec->window)
        return nullptr;
    WindowMenus *m = menusOf(rec->window, false);
    if (!m || !m->byObject.contains(object))
        return nullptr;
    if (owner)
        *owner = m;
    // The pointer points into the items vector and stays valid only until the next item is added.
    return &m->items[size_t(m->byObject.value(object))];
}

// Registers [item] as a MenuItem object and appends it. menuId and index come from the count taken
// before the push, so the first item gets kFirstId and index 1.
quint64 addMenuRecord(ZemWindow *window, WindowMenus *m, MenuItem item)
{
    item.menuId = int(m->items.size()) + kFirstId;
    ObjectRecord rec;
    rec.type = Type::MenuItem;
    // A menu goes with its QMenu, which owns the action that shows it.
    rec.handle = item.menu ? static_cast<QObject *>(item.menu.data()) : item.action.data();
    rec.window = window;
    rec.index = int(m->items.size()) + 1;
    item.object = registry().add(rec);
    const quint64 id = item.object;
    // The action itself is the connection's context, so the slot goes away with the action. It
    // captures the id rather than the item, so a removed item is caught by the lookups in
    // chooseMenuItem.
    QObject::connect(item.action, &QAction::triggered, item.action, [id] { chooseMenuItem(id); });
    m->byObject.insert(id, int(m->items.size()));
    m->items.push_back(std::move(item));
    // The new item becomes それ for the statements that follow.
    registry().setSoreObject(id);
    return id;
}

void menuMessage(const QString &text, Icon icon)
{
    reportMessage(text, int(Err::Unknown), icon);
}

// --- Item properties as rows ---

struct MenuRow {
    // The property name, matched exactly by applyRow.
    std::u16string_view name;
    // A null get makes the row write-only and a null set makes it read-only; applyRow returns
    // Refused for the missing direction.
    QString (*get)(MenuItem &) = nullptr;
    void (*set)(MenuItem &, PropertyRequest &) = nullptr;
};

const std::vector<MenuRow> &menuRows()
{
    static const std::vector<MenuRow> rows{
        {u"チェック", [](MenuItem &i) { return truthText(i.action->isChecked()); },
         [](MenuItem &i, PropertyRequest &q) {
             // Made checkable first, because QAction ignores setChecked on an action that is not
             // checkable.
             i.action->setCheckable(true);
             i.action->setChecked(q.number != 0);
         }},
        {u"有効", [](MenuItem &i) { return truthText(i.action->isEnabled()); },
         [](MenuItem &i, PropertyRequest &q) { i.action->setEnabled(q.number != 0); }},
        // A hidden action keeps its place, so showing it again puts it back
        // between the same neighbours.
        {u"表示", [](MenuItem &i) { return truthText(i.action->isVisible()); },
         [](MenuItem &i, PropertyRequest &q) { i.action->setVisible(q.number != 0); }},
        {u"名前", [](MenuItem &i) { return i.text; },
         [](MenuItem &i, PropertyRequest &q) {
             // Only the text before the first tab is kept. The stored shortcut text is then
             // appended again, so renaming keeps the key column.
             i.text = q.value.section(u'\t', 0, 0);
             i.action->setText(captionWithKey(i));
         }},
        {u"ハンドル", [](MenuItem &i) { return QString::number(i.menu ? i.menuId : 0); }},
        {u"アイコン", nullptr,
         [](MenuItem &i, PropertyRequest &q) {
             if (i.menu) {
                 menuMessage(QStringLiteral("中に項目があるメニュー項目にはアイコンを設定できません。"),
                             Icon::Information);
                 return;
             }
             // A picture that fails to load leaves the icon unchanged.
             const QIcon icon = loadIcon(q.value);
             if (!icon.isNull())
                 i.action->setIcon(icon);
         }},
        {u"ショートカットキー", nullptr,
         [](MenuItem &i, PropertyRequest &q) {
             const ParsedKey key = parseKeyName(q.value);
             // This test comes before the drop-down check, so such a key is refused with this
             // error even on a menu.
             if (key.code >= 47 && key.code <= 90 && key.shift == 1) {
                 reportError(Err::BadTarget, Icon::Information, QStringLiteral("ショートカットキー"));
                 return;
             }
             if (i.menu) {
                 menuMessage(QStringLiteral("この項目にはショートカットキーを設定できません。"),
                             Icon::Critical);
                 return;
             }
             // A name that parseKeyName marks unknown is refused, and so is non-blank text that
             // parses to code 0. Blank text gives code 0 and clears the shortcut below.
             if (!key.known || (key.code == 0 && !q.value.trimmed().isEmpty())) {
                 // No key of the keyboard has this name: the item keeps
                 // working by the mouse and says why the key does not.
                 reportError(Err::BadTarget, Icon::Information, QStringLiteral("ショートカットキー"));
                 return;
             }
             i.keyCode = key.code;
             i.keyShift = key.shift;
             // With code 0, the caption loses its shortcut column.
             i.keyText = key.code ? shortcutText(key.code, key.shift) : QString();
             i.action->setText(captionWithKey(i));
         }},
    };
    return rows;
}

// Looks up the row by name. Returns NotMine when no row matches, and Handled without acting when
// the action is already gone.
PropertyStatus applyRow(bool set, MenuItem &item, PropertyRequest &q, QString &result)
{
    for (const MenuRow &row : menuRows()) {
        if (QStringView(row.name.data(), qsizetype(row.name.size())) != q.name)
            continue;
        if (!item.action)
            return PropertyStatus::Handled;
        if (set) {
            if (!row.set)
                return PropertyStatus::Refused;
            row.set(item, q);
        } else {
            if (!row.get)
                return PropertyStatus::Refused;
            result = row.get(item);
        }
        return PropertyStatus::Handled;
    }
    return PropertyStatus::NotMine;
}

} // namespace

// Returns 0 when there is no current window, after an error, and when a "<" statement only closes
// levels.
quint64 makeMenuItem(const QString &target, const QString &alias)
{
    Registry &reg = registry();
    ZemWindow *window = reg.currentWindow();
    if (!window)
        return 0;
    // Keeps the menu bar inside the window on platforms that have a global menu bar.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    Creation &c = g_creation;
    if (target.startsWith(u"サブメニュー")) {
        WindowMenus *m = menusOf(window, false);
        // A sub-menu statement needs a top-level menu already open on this window.
        if (!m || c.level <= 0 || c.stack.empty()) {
            // A sub-menu item needs a menu to go into.
            reportError(kNoItem, Icon::Information, target);
            return 0;
        }
        // mid(6) removes the six characters of サブメニュー.
        QString text = target.mid(6).trimmed();
        // サブメニュー「>名前」: the marks may stand inside the brackets, and
        // then the caption is the literal text after them.
        bool literal = false;
        // For example, 「>ファイル」 becomes ">ファイル" with literal set, so "ファイル" is used as written
        // rather than evaluated.
        if (const QString inner = stripBrackets(text);
            inner != text && (inner.startsWith(u'>') || inner.startsWith(u'＞') || inner.startsWith(u'<') ||
                              inner.startsWith(u'＜'))) {
            text = inner;
            literal = true;
        }
        if (text.startsWith(u'<') || text.startsWith(u'＜')) {
            // Each "<" or "＜" closes one level.
            int closes = 0;
            for (QChar ch : text)
                if (ch == u'<' || ch == u'＜')
                    ++closes;
            // Never below the top-level menu that is open.
            if (closes > c.level - 1) {
                reportError(Err::OutOfRange, Icon::Warning, text);
                // Example: at level 2, "<<" asks for 2 closes while only 1 is allowed, so an error
                // is reported and the level drops to 1.
                closes = c.level - 1;
            }
            c.level -= closes;
            for (int i = 0; i < closes && !c.path.isEmpty(); ++i)
                c.path.removeLast();
            // Trims the stack to the new level, so its size matches again.
            c.stack.resize(size_t(c.level));
            return 0;
        }
        // The innermost open menu is the parent.
        const int parent = c.stack[size_t(c.level - 1)];
        QMenu *into = m->items[size_t(parent)].menu;
        if (!into)
            return 0;
        MenuItem item;
        item.level = c.level;
        item.parent = parent;
        // A ">" mark makes a nested menu and opens it as a new level. Its caption is literal when
        // the mark stood inside brackets, and is evaluated otherwise.
        if (text.startsWith(u'>') || text.startsWith(u'＞')) {
            item.text = literal ? text.mid(1).trimmed() : evaluate(text.mid(1));
            item.menu = into->addMenu(item.text);
            item.action = item.menu->menuAction();
            // The alias, when one is given, takes the caption's place in the path that procedures
            // and properties use.
            c.path << (alias.isEmpty() ? item.text : alias);
            item.path = c.path.join(u'の');
            const quint64 id = addMenuRecord(window, m, item);
            // Trimmed before the push so that stack.size() equals level once level is raised.
            c.stack.resize(size_t(c.level));
            c.stack.push_back(int(m->items.size()) - 1);
            ++c.level;
            return id;
        }
        const QString caption = evaluate(text);
        // A caption of "-" makes a separator, whose text is "-".
        if (caption == u"-") {
            item.separator = true;
            item.text = caption;
            item.action = into->addSeparator();
        } else {
            // The action shows the whole caption, tab column included, while the item keeps only
            // the part before the tab.
            item.text = caption.section(u'\t', 0, 0);
            item.action = into->addAction(caption);
        }
        // Example: with "ファイル" open and the caption "開く", the path is "ファイルの開く". The creation path
        // is not extended, so the next item is a sibling.
        item.path = c.path.join(u'の') + u'の' + (alias.isEmpty() ? item.text : alias);
        return addMenuRecord(window, m, item);
    }
    // A top-level menu.
    const QString caption = evaluate(target.mid(4).trimmed());
    WindowMenus *m = menusOf(window, false);
    // The first menu of a window creates its store and resets the creation state.
    if (!m) {
        m = menusOf(window, true);
        g_creation.windowsWithMenus << window;
        c.stack.clear();
        c.level = 0;
    }
    MenuItem item;
    item.text = caption;
    item.menu = window->menuBar()->addMenu(caption);
    item.action = item.menu->menuAction();
    window->menuBar()->show();
    // The path restarts at this menu. The level becomes 1 with only this menu on the stack, so the
    // sub-menu statements that follow go into it.
    c.path = QStringList{alias.isEmpty() ? caption : alias};
    item.path = c.path.first();
    const quint64 id = addMenuRecord(window, m, item);
    c.level = 0;
    c.stack.clear();
    c.stack.push_back(int(m->items.size()) - 1);
    c.level = 1;
    return id;
}

// Runs the procedure named "<window>の<path>をクリック", trying the window's name first and then its
// type. Only the first one that exists runs, with the window's id.
void chooseMenuItem(quint64 id)
{
    // Nothing runs while the run time is stopping.
    if (rt().stopping())
        return;
    MenuItem *item = itemOf(id);
    ObjectRecord *rec = registry().record(id);
    if (!item || !rec || !rec->window)
        return;
    ZemWindow *window = rec->window;
    const QString suffix = QStringLiteral("の") + item->path + QStringLiteral("をクリック");
    for (const QString &name : {window->windowName, window->windowType})
        if (!name.isEmpty() && procedureExists(name + suffix)) {
            runEventProcedure(name + suffix, window->id());
            return;
        }
    // A procedure named by the path alone is never run. When only one window has menus, finding
    // one brings a message showing the name the procedure needs instead.
    if (menuWindowCount() == 1 && procedureExists(item->path + QStringLiteral("をクリック")))
        reportMessage(QStringLiteral("メニューの手順には、必ずウィンドウ名をつけてください。\\n例:%1"),
                      int(Err::Unknown), Icon::Information,
                      (window->windowName.isEmpty() ? window->windowType : window->windowName) + suffix);
}

PropertyStatus menuItemProperty(bool set, ObjectRecord &o, PropertyRequest &q, QString &result)
{
    MenuItem *item = itemOf(o.id);
    if (!item)
        return PropertyStatus::NotMine;
    return applyRow(set, *item, q, result);
}

PropertyStatus menuPathProperty(bool set, PropertyRequest &q, QString &result)
{
    // The last "の" outside brackets separates the path from the property. "ファイルの開くの有効" gives the
    // path "ファイルの開く" and the property "有効".
    const int p = findLastOutsideBrackets(q.name, u"の");
    if (p <= 0) {
        reportError(Err::NeedArgument, Icon::Information, QStringLiteral("メニューの項目"));
        return PropertyStatus::Handled;
    }
    QStringList parts;
    const QString pathText = q.name.left(p);
    for (int from = 0;;) {
        const int at = findOutsideBrackets(pathText, u"の", from);
        // Each part has its brackets stripped, so 「ファイル」の「開く」 finds the same item as ファイルの開く.
        parts << stripBrackets(pathText.mid(from, at < 0 ? -1 : at - from));
        if (at < 0)
            break;
        from = at + 1;
    }
    const QString path = parts.join(u'の');
    WindowMenus *m = menusOf(registry().currentWindow(), false);
    // Both paths pass through foldKey before they are compared.
    const QString folded = foldKey(path);
    if (m)
        for (MenuItem &item : m->items)
            if (alive(item) && foldKey(item.path) == folded) {
                PropertyRequest sub = q;
                sub.name = q.name.mid(p + 1).trimmed();
                const PropertyStatus st = applyRow(set, item, sub, result);
                if (st == PropertyStatus::NotMine) {
                    reportError(Err::NoSuchProperty, Icon::Information, sub.name);
                    return PropertyStatus::Handled;
                }
                // Refused on a get means the row is write-only. A refused set is returned to the
                // caller unchanged.
                if (st == PropertyStatus::Refused && !set) {
                    reportError(Err::WriteOnly, Icon::Warning, sub.name);
                    return PropertyStatus::Handled;
                }
                return st;
            }
    reportError(kNoItem, Icon::Information, path);
    return PropertyStatus::Handled;
}

bool runMenuShortcut(ZemWindow *window, int code, int shift, bool press)
{
    // Hands often let go of Ctrl before the letter: the modifiers held when
    // the key went down count as well.
    static QHash<int, int> pressedWith;
    if (press) {
        pressedWith.insert(code, shift);
        return false;
    }
    shift |= pressedWith.take(code);
    if (code == 0 || menuWindowCount() == 0)
        return false;
    WindowMenus *m = menusOf(window, false);
    if (!m)
        return false;
    // Items are scanned in creation order, and the first match wins.
    for (const MenuItem &item : m->items)
        if (item.keyCode == code && item.keyShift == shift && alive(item) && item.action->isVisible() &&
            item.action->isEnabled()) {
            chooseMenuItem(item.object);
            return true;
        }
    return false;
}

void popupMenu(const QString &menuText, const QString &position)
{
    Registry &reg = registry();
    // The mouse position is used unless [position] holds at least two numbers.
    QPoint at = QCursor::pos();
    if (!position.trimmed().isEmpty()) {
        const QStringList xy = splitArguments(position, true);
        if (xy.size() >= 2)
            at = QPoint(int(toNumber(xy[0])), int(toNumber(xy[1])));
    }
    ZemWindow *window = reg.currentWindow();
    QString name = menuText.trimmed();
    int end = 0;
    const quint64 id = reg.findObject(name, true, &end);
    // end > 0 means the text begins with an object and "の". That object must be a window; the menu
    // is then looked for among that window's menus, using the text after "の".
    if (id && end > 0) {
        ObjectRecord *rec = reg.record(id);
        if (!rec || rec->type != Type::Window) {
            reportError(kNoItem, Icon::Information, menuText);
            return;
        }
        window = static_cast<ZemWindow *>(rec->widget());
        name = name.mid(end + 1);
    }
    name = stripBrackets(name);
    WindowMenus *m = menusOf(window, false);
    if (m)
        for (MenuItem &item : m->items)
            if (item.text == name && item.menu && alive(item)) {
                // Choosing runs the item's procedure through its action.
                QPointer<QMenu> menu = item.menu;
                // exec runs a nested event loop and returns when the menu closes.
                menu->exec(at);
                return;
            }
    reportError(kNoItem, Icon::Information, name);
}

void QtObjectHooks::popupMenu(const QString &menu, const QString &position)
{
    objects::popupMenu(menu, position);
}

} // namespace zem::objects

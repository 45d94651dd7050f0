#pragma once
// The data controls: the list view (one item model shown as icons, a list or
// a table), the tree view (nodes by path and by creation order), the grid (a
// GridModel shown by a table view) and the image lists that hold their icons.
#include "gridmodel.h"
#include "objecttypes.h"
#include "properties.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeWidget>

#include <functional>

class QListView;
class QTimer;

namespace zem::objects {

struct ObjectRecord;

// A picture text as a pixmap: a file (read with a size limit), or the two
// folder pictures of the system library ("shell32.dll,3" closed, ",4" open).
// A null pixmap when nothing could be read.
QPixmap loadViewPicture(const QString &text);

// Pictures with keys, numbered from 1.
class ImageList {
public:
    // The index of the picture [text]: an image keyed by the text is reused;
    // otherwise an image with [key] is replaced and the picture loaded. 0 when
    // it cannot be read.
    int add(const QString &text, const QString &key = QString());
    int indexOf(const QString &key) const;
    QPixmap image(int index) const;
    int count() const { return int(m_images.size()); }
    QColor mask;

private:
    QList<QPixmap> m_images;
    QStringList m_keys;
};

// Label editing shared by list and tree views: the flags of the events
// before and after an edit.
struct LabelEdit {
    bool automatic = false;
    bool cancel = false;
    QString text; // the text of the last edit
};

enum ViewRole {
    KeyRole = Qt::UserRole + 1,
    SmallIconRole,
    LargeIconRole,
    TagRole,
    DimmedRole,
    PictureRole,     // tree: picture index
    OpenPictureRole, // tree: picture shown while expanded
    SortedRole,      // tree: children kept sorted
    ColumnAlignRole, // list-view column: 0 left, 1 right, 2 centre
};

class ListViewWidget;

// The list view's items: row = item, column 0 its text, further columns its
// sub-items; icons come from the owner's image lists.
class ListViewModel : public QStandardItemModel {
public:
    explicit ListViewModel(ListViewWidget *owner) : QStandardItemModel((QObject *)nullptr), m_owner(owner) {}
    QVariant data(const QModelIndex &index, int role) const override;
    // Many changes with the views told once, at the end.
    void bulk(const std::function<void()> &change);

private:
    ListViewWidget *m_owner;
};

class ListViewWidget : public QStackedWidget {
    Q_OBJECT
public:
    explicit ListViewWidget(QWidget *parent);

    ListViewModel *model() const { return m_model; }
    QListView *iconView() const { return m_list; }
    QTableView *tableView() const { return m_table; }
    QAbstractItemView *currentView() const;

    int viewMode() const { return m_mode; }
    void setViewMode(int mode);

    // Items: rows of the model; 0-based row indexes here.
    int itemCount() const;
    int columnCount() const { return m_columns; } // the program's columns
    void setColumns(const QStringList &captions);
    void addColumn(const QString &key, const QString &caption);
    QString columnKey(int column) const;
    int columnOfKey(const QString &key) const; // -1
    int addRow(const QStringList &items, int imageIndex, int at = -1);
    void fill(const QString &text, bool commaRows);
    void clearItems();
    int rowOfKey(const QString &key) const; // -1
    QStandardItem *item(int row) const;
    int selectedRow() const; // -1
    void selectRow(int row);
    QString rowText(int row, bool escaped) const;
    void setRowTexts(int row, const QStringList &items);

    // Sorting: column from 0, order 0 ascending, 1 descending.
    bool sorted = false;
    int sortColumn = 0;
    int sortOrder = 0;
    bool autoSort = true;
    void sortNow();

    LabelEdit labelEdit;
    bool hoverSelect = false;
    bool hotTracking = false;
    bool flatScrollBars = false;
    int arrangement = 0;
    ImageList largeIcons, smallIcons;
    bool hasImageLists = false;
    void ensureImageLists();

private:
    ListViewModel *m_model;
    QListView *m_list;
    QTableView *m_table;
    QTimer *m_hover;
    QPersistentModelIndex m_hoverIndex;
    int m_mode = 0;
    int m_columns = 0;
    QHash<QString, QStandardItem *> m_keys;
};

class TreeViewWidget : public QTreeWidget {
    Q_OBJECT
public:
    explicit TreeViewWidget(QWidget *parent);

    QString separator = QStringLiteral("\\");
    LabelEdit labelEdit;
    bool hotTracking = false;
    bool checkBoxes = false;
    ImageList pictures;
    bool hasPictures = false;
    void ensurePictures(bool withFolders);

    int nodeCount() const { return int(m_order.size()); }
    QTreeWidgetItem *node(int index) const;   // from 1; nullptr
    int indexOf(QTreeWidgetItem *node) const; // from 1; 0
    QTreeWidgetItem *nodeOfKey(const QString &key) const;
    QString path(QTreeWidgetItem *node) const;
    QString key(QTreeWidgetItem *node) const;
    void setKey(QTreeWidgetItem *node, const QString &key);
    // A node with [text] under [parent] (nullptr: top level) by [relation]:
    // 0 child, 1 first sibling, 2 last sibling, 3 next, 4 previous.
    QTreeWidgetItem *addNode(QTreeWidgetItem *anchor, int relation, const QString &text, int picture);
    void setFolder(QTreeWidgetItem *node);
    void setPicture(QTreeWidgetItem *node, int index);
    void showPicture(QTreeWidgetItem *node);
    // Adds the list [text] (paths); [place] as the rest of 追加 (anchor の relation).
    void addList(const QString &place, const QString &text, const QString &picture, bool list);
    QString allPaths() const;
    void clearNodes();

private:
    std::vector<QTreeWidgetItem *> m_order;
    QHash<QTreeWidgetItem *, int> m_index;
    QHash<QString, QTreeWidgetItem *> m_keys;
};

class GridWidget;

// Shows the data cells of a GridModel; row 0 and column 0 are the headers.
class GridTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridTableModel(GridModel &grid, QObject *parent) : QAbstractTableModel(parent), m_grid(grid) {}
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    void reset()
    {
        beginResetModel();
        endResetModel();
    }
    void cellChanged(int row, int column);

private:
    QVariant cellData(int row, int column, int role) const;
    GridModel &m_grid;
};

class GridWidget : public QTableView {
    Q_OBJECT
public:
    explicit GridWidget(QWidget *parent);
    GridModel grid;
    GridTableModel *table() const { return m_table; }
    // After the program changed cells, sizes or the current cell.
    void refresh();
    void refreshSizes();
    void showCurrent();
    int lineStyle = 1, headerLineStyle = 1;
    QColor lineColor = QColor(0xC0, 0xC0, 0xC0);
    void applyLines();
    quint64 objectId = 0;

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;

private:
    GridTableModel *m_table;
    bool m_quiet = false;
};

// The widget of a data control kind.
QWidget *makeViewWidget(Type type, QWidget *container);
// Its signals turned into events.
void attachViewEvents(ObjectRecord &rec);
// A property of an item, column or node (リストビュー１の3番目の内容); nullopt
// when the name is no such reference.
std::optional<PropertyStatus> viewPathProperty(bool set, ObjectRecord &o, PropertyRequest &q,
                                               QString &result);
// 追加 / クリア / 編集 of a data control; false when [rec] is none.
bool addToView(ObjectRecord &rec, const QString &rest, const QString &what, const QString &as,
               const QString &with);
bool clearView(ObjectRecord &rec);
bool editViewLabel(ObjectRecord &rec);

} // namespace zem::objects

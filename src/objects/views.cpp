/*
 * Builds the list, tree and grid view controls as Qt widgets and connects their signals to script
 * events. Pictures are loaded by loadViewPicture and kept in 1-based ImageList tables, which the
 * list model and tree nodes look up by index. The list view stacks a QListView and a QTableView
 * over one ListViewModel with a shared selection model. The tree view keeps a creation-order list
 * and a key map beside QTreeWidget. The grid wraps a grid object, whose row 0 and column 0 are
 * headers, through GridTableModel. Label edits go through LabelDelegate, which fires an event
 * before and after the edit and lets a handler cancel it or change the text through the owner's
 * LabelEdit state.
 */
#include "views.h"

#include "events.h"
#include "registry.h"
#include "zemwindow.h"

#include "core/errors.h"
#include "core/runtime.h"
#include "core/values.h"
#include "services/items.h"
#include "services/numbers.h"

#include <QApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QImageReader>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>

#include <functional>

namespace zem::objects {

// ---------------------------------------------------------------- pictures

QPixmap loadViewPicture(const QString &text)
{
    QString file = text.trimmed();
    // "file,number,大|小": the icon number of a library; only the system
    // library's two folder pictures have a counterpart here.
    const QStringList parts = file.split(u',');
    // The text is read as "library,number" only when the whole text is not an existing file, so a
    // file path that contains a comma still loads directly. For example, "shell32.dll,3,小" gives
    // library "shell32.dll" and number 3, which returns the closed-folder style icon at 16×16. Any
    // other library or number falls through and loads the part before the first comma as an image
    // file.
    if (parts.size() >= 2 && !QFileInfo(file).exists()) {
        const QString library = QFileInfo(parts[0].trimmed()).fileName().toLower();
        const int number = int(toNumber(parts[1]));
        if (library == u"shell32.dll" && (number == 3 || number == 4))
            return QApplication::style()
                ->standardIcon(number == 3 ? QStyle::SP_DirClosedIcon : QStyle::SP_DirOpenIcon)
                .pixmap(16, 16);
        file = parts[0].trimmed();
    }
    QImageReader reader(file);
    reader.setAllocationLimit(128); // megabytes: a hostile header cannot exhaust memory
    const QImage image = reader.read();
    // An unreadable or missing file gives a null pixmap, which ImageList::add treats as a failure.
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

// Returns a 1-based index, or 0 when nothing was added because the text is empty or the picture
// fails to load. When a key is given, any earlier entry under that key is removed first, which
// shifts the later entries down by one. The new picture is then appended at the end. For example,
// keys ["a","b"] and add(x, "a") give keys ["b","a"] and return 2.
int ImageList::add(const QString &text, const QString &key)
{
    if (text.isEmpty())
        return 0;
    // The text itself is searched among the keys, so this hit only happens for an entry that was
    // stored with its text as its key. That entry's index is returned without loading the picture
    // again.
    if (const int i = int(m_keys.indexOf(text)); i >= 0)
        return i + 1;
    if (!key.isEmpty())
        if (const int i = int(m_keys.indexOf(key)); i >= 0) {
            m_keys.removeAt(i);
            m_images.removeAt(i);
        }
    const QPixmap picture = loadViewPicture(text);
    if (picture.isNull())
        return 0;
    m_images << picture;
    // With no key, the text becomes the key, which lets the text lookup above find it next time.
    m_keys << (key.isEmpty() ? text : key);
    return int(m_images.size());
}

int ImageList::indexOf(const QString &key) const
{
    // A missing key gives -1 + 1, so callers read 0 as "no picture".
    return int(m_keys.indexOf(key)) + 1;
}

QPixmap ImageList::image(int index) const
{
    // Index 0 or an out-of-range index gives a null pixmap, which the views show as no icon.
    return index >= 1 && index <= m_images.size() ? m_images[index - 1] : QPixmap();
}

// ---------------------------------------------------------------- label edit

namespace {

// Runs the label-edit events around the editor of a list or tree view.
class LabelDelegate : public QStyledItemDelegate {
public:
    // The owner is held by a QPointer, so events stop once the widget is destroyed. The state is a
    // reference to the owner's LabelEdit, which handlers read and write between the two events.
    LabelDelegate(QWidget *owner, LabelEdit &state)
        : QStyledItemDelegate(owner), m_owner(owner), m_state(state)
    {
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        // Only the first column can be renamed.
        if (index.column() != 0)
            return nullptr;
        // Cancel is reset before each event, so a cancel left over from an earlier edit cannot
        // block this one.
        m_state.cancel = false;
        fireOwner(QStringLiteral("のラベル編集直前"));
        // A handler can set cancel, and the event can also destroy the owner. Returning nullptr
        // here aborts the edit in both cases.
        if (m_state.cancel || !m_owner)
            return nullptr;
        return QStyledItemDelegate::createEditor(parent, option, index);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // An editor that is not a QLineEdit stores nothing and fires no event.
        auto *line = qobject_cast<QLineEdit *>(editor);
        if (!line)
            return;
        // The text is stored before the event, so the handler can read it or replace it. The model
        // then receives m_state.text, not the editor's text.
        m_state.text = line->text();
        m_state.cancel = false;
        fireOwner(QStringLiteral("のラベル編集直後"));
        if (!m_state.cancel)
            model->setData(index, m_state.text, Qt::EditRole);
    }

private:
    void fireOwner(const QString &suffix) const
    {
        if (!m_owner)
            return;
        // A widget with no registry record gets no event.
        if (ObjectRecord *rec = registry().recordOf(m_owner))
            runEvent(rec->window, *rec, suffix);
    }
    QPointer<QWidget> m_owner;
    LabelEdit &m_state;
};

} // namespace

// ---------------------------------------------------------------- list view

QVariant ListViewModel::data(const QModelIndex &index, int role) const
{
    // Each item stores one picture index under LargeIconRole and one under SmallIconRole. View
    // mode 0 reads the large list, and every other mode reads the small list. Index 0 gives a null
    // pixmap and therefore no icon.
    if (role == Qt::DecorationRole && index.column() == 0) {
        const bool large = m_owner->viewMode() == 0;
        const int i = QStandardItemModel::data(index, large ? LargeIconRole : SmallIconRole).toInt();
        const QPixmap p = (large ? m_owner->largeIcons : m_owner->smallIcons).image(i);
        return p.isNull() ? QVariant() : QVariant(p);
    }
    // Items with DimmedRole set are drawn in gray.
    if (role == Qt::ForegroundRole && QStandardItemModel::data(index, DimmedRole).toBool())
        return QColor(Qt::gray);
    return QStandardItemModel::data(index, role);
}

// Wraps a batch of changes in a model reset with signals blocked. Views then redraw once at
// endResetModel, and per-item signals such as itemChanged are not emitted during the batch.
// Because the previous blocking state is restored, nested bulk calls still work.
void ListViewModel::bulk(const std::function<void()> &change)
{
    beginResetModel();
    const bool was = blockSignals(true);
    change();
    blockSignals(was);
    endResetModel();
}

ListViewWidget::ListViewWidget(QWidget *parent) : QStackedWidget(parent)
{
    m_model = new ListViewModel(this);
    m_model->setParent(this);
    m_model->setColumnCount(1);
    m_list = new QListView(this);
    m_table = new QTableView(this);
    m_table->setModel(m_model);
    m_list->setModel(m_model);
    // The two views share the table's selection model, so the selection survives a switch of view
    // mode. selectedRow and selectRow rely on this.
    m_list->setSelectionModel(m_table->selectionModel());
    m_table->verticalHeader()->hide();
    m_table->setShowGrid(false);
    m_table->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_table->horizontalHeader()->setSectionsClickable(true);
    m_table->horizontalHeader()->setHighlightSections(false);
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 4);
    m_table->horizontalHeader()->setStretchLastSection(false);
    for (QAbstractItemView *v :
         {static_cast<QAbstractItemView *>(m_list), static_cast<QAbstractItemView *>(m_table)}) {
        // Both views share one LabelEdit state. NoEditTriggers means clicks and key presses never
        // open an editor by themselves.
        v->setItemDelegate(new LabelDelegate(this, labelEdit));
        v->setEditTriggers(QAbstractItemView::NoEditTriggers);
        v->setSelectionMode(QAbstractItemView::SingleSelection);
        // Mouse tracking makes entered fire while no button is pressed, which hover selection
        // needs.
        v->setMouseTracking(true);
        // The list view becomes stack page 0 and the table becomes page 1.
        addWidget(v);
    }
    m_list->setUniformItemSizes(true);
    m_list->setResizeMode(QListView::Adjust);
    // The single-shot timer is restarted on each entered signal, so a row is selected only after
    // the pointer has rested on it for 400 ms.
    m_hover = new QTimer(this);
    m_hover->setSingleShot(true);
    m_hover->setInterval(400);
    connect(m_hover, &QTimer::timeout, this, [this] {
        if (m_hoverIndex.isValid())
            selectRow(m_hoverIndex.row());
    });
    for (QAbstractItemView *v :
         {static_cast<QAbstractItemView *>(m_list), static_cast<QAbstractItemView *>(m_table)})
        connect(v, &QAbstractItemView::entered, this, [this](const QModelIndex &index) {
            // When hoverSelect is off, the timer is never started.
            if (!hoverSelect)
                return;
            m_hoverIndex = index;
            m_hover->start();
        });
    // The widget starts in icon mode.
    setViewMode(0);
}

QAbstractItemView *ListViewWidget::currentView() const
{
    // Modes 0 to 2 are layouts of the list view, and mode 3 shows the table.
    return m_mode == 3 ? static_cast<QAbstractItemView *>(m_table) : m_list;
}

void ListViewWidget::setViewMode(int mode)
{
    // Out-of-range modes are clamped, so 7 becomes 3 and -1 becomes 0.
    m_mode = std::clamp(mode, 0, 3);
    switch (m_mode) {
    case 0:
        m_list->setViewMode(QListView::IconMode);
        m_list->setIconSize(QSize(32, 32));
        m_list->setFlow(QListView::LeftToRight);
        m_list->setWrapping(true);
        m_list->setGridSize(QSize(76, 64));
        m_list->setMovement(QListView::Static);
        break;
    case 1:
        m_list->setViewMode(QListView::ListMode);
        m_list->setIconSize(QSize(16, 16));
        // List mode lays items out on a fixed 120×20 grid and wraps them left to right.
        m_list->setGridSize(QSize(120, 20));
        m_list->setFlow(QListView::LeftToRight);
        m_list->setWrapping(true);
        break;
    case 2:
        m_list->setViewMode(QListView::ListMode);
        m_list->setIconSize(QSize(16, 16));
        // An empty grid size lets each item take its own size, and top-to-bottom wrapping forms
        // columns.
        m_list->setGridSize(QSize());
        m_list->setFlow(QListView::TopToBottom);
        m_list->setWrapping(true);
        break;
    // Mode 3 leaves the list settings unchanged, because the table is shown instead.
    default:
        break;
    }
    setCurrentWidget(currentView());
    // Forces the list view to lay out again with the new grid and icon sizes.
    m_list->doItemsLayout();
}

int ListViewWidget::itemCount() const
{
    return m_model->rowCount();
}

void ListViewWidget::setColumns(const QStringList &captions)
{
    m_columns = int(captions.size());
    // The model keeps at least one column even with no captions. The key of each header equals its
    // caption.
    m_model->setColumnCount(std::max(1, m_columns));
    for (int c = 0; c < m_columns; ++c) {
        auto *header = new QStandardItem(captions[c]);
        header->setData(captions[c], KeyRole);
        m_model->setHorizontalHeaderItem(c, header);
    }
    // With no captions, column 0 gets a blank header instead of the default number.
    if (m_columns == 0)
        m_model->setHorizontalHeaderItem(0, new QStandardItem());
}

void ListViewWidget::addColumn(const QString &key, const QString &caption)
{
    const int c = m_columns++;
    // The model may already have a column to spare: after setColumns with no captions, m_columns
    // is 0 but the model has 1 column, so the first addColumn reuses column 0.
    if (m_model->columnCount() < m_columns)
        m_model->setColumnCount(m_columns);
    auto *header = new QStandardItem(caption);
    header->setData(key, KeyRole);
    m_model->setHorizontalHeaderItem(c, header);
}

QString ListViewWidget::columnKey(int column) const
{
    QStandardItem *h = m_model->horizontalHeaderItem(column);
    return h ? h->data(KeyRole).toString() : QString();
}

int ListViewWidget::columnOfKey(const QString &key) const
{
    // The search runs from the last column, so with duplicate keys the later column wins.
    for (int c = m_columns - 1; c >= 0; --c)
        if (columnKey(c) == key)
            return c;
    return -1;
}

int ListViewWidget::addRow(const QStringList &items, int imageIndex, int at)
{
    QList<QStandardItem *> row;
    const QString first = items.value(0);
    auto *head = new QStandardItem(first);
    // Every first cell is made checkable, so check boxes can be shown when they are turned on.
    head->setFlags(head->flags() | Qt::ItemIsUserCheckable);
    // Picture index 0 stores no icon roles, which the model reads as 0 and so shows no icon.
    if (imageIndex != 0) {
        head->setData(imageIndex, LargeIconRole);
        head->setData(imageIndex, SmallIconRole);
    }
    // The newest holder of a key wins it.
    if (QStandardItem *old = m_keys.value(first))
        old->setData(QString(), KeyRole);
    // The first text is both the shown label and the row's key.
    head->setData(first, KeyRole);
    m_keys.insert(first, head);
    row << head;
    // Cells after the first cannot be edited. Missing texts become blank, and items beyond the
    // column count are dropped.
    for (int c = 1; c < std::max(1, m_columns); ++c) {
        auto *sub = new QStandardItem(c < items.size() ? items[c] : QString());
        sub->setFlags(sub->flags() & ~Qt::ItemIsEditable);
        // The column's alignment (表示位置) holds for rows added later.
        if (QStandardItem *h = m_model->horizontalHeaderItem(c); h && h->data(ColumnAlignRole).toInt() > 0)
            sub->setTextAlignment(h->data(ColumnAlignRole).toInt() == 1
                                      ? Qt::AlignRight | Qt::AlignVCenter
                                      : Qt::AlignHCenter | Qt::AlignVCenter);
        row << sub;
    }
    // An out-of-range position appends instead. For example, with 3 rows, at=5 appends and returns
    // 3. The actual row is always returned.
    if (at >= 0 && at <= m_model->rowCount()) {
        m_model->insertRow(at, row);
        return at;
    }
    m_model->appendRow(row);
    return m_model->rowCount() - 1;
}

void ListViewWidget::fill(const QString &text, bool commaRows)
{
    QStringList rows;
    // A single line in comma mode becomes one row per item. Otherwise each line becomes a row, and
    // listToArray splits the line into its cells.
    if (commaRows && !text.contains(u'\n'))
        rows = splitItems(text);
    else
        rows = gridLines(text);
    // Rows are added inside bulk, so no itemChanged signal is emitted for them. Filled rows get no
    // picture.
    m_model->bulk([&] {
        for (const QString &row : rows)
            addRow(listToArray(row), 0);
    });
    if (sorted)
        sortNow();
}

void ListViewWidget::clearItems()
{
    // The key map is cleared together with the rows, so rowOfKey cannot return items that are
    // about to be deleted.
    m_keys.clear();
    m_model->bulk([this] { m_model->removeRows(0, m_model->rowCount()); });
}

int ListViewWidget::rowOfKey(const QString &key) const
{
    QStandardItem *item = m_keys.value(key);
    // Returns -1 unless the stored item still carries this key. A later row with the same key
    // clears the earlier item's key.
    return item && item->data(KeyRole).toString() == key ? item->row() : -1;
}

QStandardItem *ListViewWidget::item(int row) const
{
    return m_model->item(row, 0);
}

int ListViewWidget::selectedRow() const
{
    // The current index is preferred when it is selected. Otherwise the first selected index is
    // used, and -1 means nothing is selected.
    const QModelIndex i = m_table->selectionModel()->currentIndex();
    if (i.isValid() && m_table->selectionModel()->isSelected(i))
        return i.row();
    const QModelIndexList rows = m_table->selectionModel()->selectedIndexes();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void ListViewWidget::selectRow(int row)
{
    const QModelIndex i = m_model->index(row, 0);
    if (!i.isValid())
        return;
    // Selects the whole row and makes its first cell current in the shared selection model. A row
    // that does not exist is ignored.
    m_table->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect |
                                                      QItemSelectionModel::Rows);
    // Only the view that is showing is scrolled.
    currentView()->scrollTo(i);
}

QString ListViewWidget::rowText(int row, bool escaped) const
{
    QStringList items;
    // At least one column is read, and missing cells give empty text.
    for (int c = 0; c < std::max(1, m_columns); ++c) {
        QStandardItem *it = m_model->item(row, c);
        items << (it ? it->text() : QString());
    }
    // Only the escaped form goes through arrayToList. The plain form joins the cells with bare
    // commas.
    return escaped ? arrayToList(items) : items.join(u',');
}

void ListViewWidget::setRowTexts(int row, const QStringList &items)
{
    // Missing cells are created. Items beyond the column count are ignored, and columns with no
    // item are left unchanged.
    for (int c = 0; c < std::max(1, m_columns) && c < items.size(); ++c) {
        QStandardItem *it = m_model->item(row, c);
        if (!it)
            m_model->setItem(row, c, it = new QStandardItem);
        it->setText(items[c]);
    }
}

void ListViewWidget::sortNow()
{
    m_model->setSortRole(Qt::DisplayRole);
    // The column is clamped to the columns that exist, so sortColumn 5 with 3 columns sorts column
    // 2. A sortOrder of 1 sorts descending, and any other value sorts ascending.
    const int column = std::clamp(sortColumn, 0, std::max(0, m_model->columnCount() - 1));
    m_model->sort(column, sortOrder == 1 ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void ListViewWidget::ensureImageLists()
{
    // Only sets the flag. No lists are created here.
    hasImageLists = true;
}

// ---------------------------------------------------------------- tree view

TreeViewWidget::TreeViewWidget(QWidget *parent) : QTreeWidget(parent)
{
    // The tree has one unnamed column. Expanding or collapsing a node swaps its picture through
    // showPicture.
    setHeaderHidden(true);
    setColumnCount(1);
    setIndentation(18);
    setItemDelegate(new LabelDelegate(this, labelEdit));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *n) { showPicture(n); });
    connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem *n) { showPicture(n); });
}

void TreeViewWidget::ensurePictures(bool withFolders)
{
    // Only the first call does anything. The folder pictures are loaded under the keys Folder1 and
    // Folder2 only when that first call asks for them.
    if (!hasPictures) {
        hasPictures = true;
        if (withFolders) {
            pictures.add(QStringLiteral("shell32.dll,3,小"), QStringLiteral("Folder1"));
            pictures.add(QStringLiteral("shell32.dll,4,小"), QStringLiteral("Folder2"));
        }
    }
}

QTreeWidgetItem *TreeViewWidget::node(int index) const
{
    // Nodes are numbered from 1 in creation order, and numbers are not reused until clearNodes
    // runs.
    return index >= 1 && index <= int(m_order.size()) ? m_order[size_t(index - 1)] : nullptr;
}

int TreeViewWidget::indexOf(QTreeWidgetItem *n) const
{
    // An unknown node gives 0.
    return m_index.value(n, 0);
}

QTreeWidgetItem *TreeViewWidget::nodeOfKey(const QString &key) const
{
    QTreeWidgetItem *n = m_keys.value(key);
    // As with list rows, a node whose key was taken by a later node no longer answers to that key.
    return n && n->data(0, KeyRole).toString() == key ? n : nullptr;
}

QString TreeViewWidget::path(QTreeWidgetItem *n) const
{
    QStringList parts;
    // Walks up to the root and joins the texts from the root down. With separator "/", root "A"
    // and child "B" give "A/B".
    for (; n; n = n->parent())
        parts.prepend(n->text(0));
    return parts.join(separator);
}

QString TreeViewWidget::key(QTreeWidgetItem *n) const
{
    return n->data(0, KeyRole).toString();
}

void TreeViewWidget::setKey(QTreeWidgetItem *n, const QString &k)
{
    // A key belongs to only one node, so an earlier holder loses it.
    if (QTreeWidgetItem *old = nodeOfKey(k); old && old != n)
        old->setData(0, KeyRole, QString());
    n->setData(0, KeyRole, k);
    m_keys.insert(k, n);
}

// Relation 0, or no anchor, adds the node as the last child of the anchor, or at the top level
// when there is no anchor. Any other relation makes the node a sibling of the anchor: 1 puts it
// first, 3 after the anchor, 4 before the anchor, and 2 or any other value last.
QTreeWidgetItem *TreeViewWidget::addNode(QTreeWidgetItem *anchor, int relation, const QString &text,
                                         int picture)
{
    auto *n = new QTreeWidgetItem(QStringList{text});
    n->setFlags(n->flags() | Qt::ItemIsEditable);
    if (checkBoxes)
        n->setCheckState(0, Qt::Unchecked);
    QTreeWidgetItem *parent = anchor && relation != 0 ? anchor->parent() : anchor;
    auto insertAt = [&](int at) {
        if (parent)
            parent->insertChild(at, n);
        else
            insertTopLevelItem(at, n);
    };
    const int count = parent ? parent->childCount() : topLevelItemCount();
    // The anchor's position among its siblings is only used for relations 3 and 4. With relation 0
    // the parent is the anchor itself, so the value here is -1 and unused.
    const int anchorAt = anchor ? (parent ? parent->indexOfChild(anchor) : indexOfTopLevelItem(anchor)) : -1;
    switch (anchor ? relation : 0) {
    case 1:
        insertAt(0);
        break;
    case 3:
        insertAt(anchorAt + 1);
        break;
    case 4:
        // max guards against the -1 of an anchor that is not found among the children.
        insertAt(std::max(anchorAt, 0));
        break;
    default:
        insertAt(count);
    }
    // The creation index is recorded before the picture and key, so node() and indexOf() know the
    // node at once.
    m_index.insert(n, int(m_order.size()) + 1);
    m_order.push_back(n);
    setPicture(n, picture);
    // The key defaults to the full path, so a later node with the same path takes the key over.
    setKey(n, path(n));
    // A parent marked with SortedRole keeps its children in ascending order after each insert.
    if (parent && parent->data(0, SortedRole).toBool())
        parent->sortChildren(0, Qt::AscendingOrder);
    return n;
}

void TreeViewWidget::setFolder(QTreeWidgetItem *n)
{
    // A folder whose pictures were never loaded gets index 0, which means no icon.
    n->setData(0, PictureRole, pictures.indexOf(QStringLiteral("Folder1")));
    n->setData(0, OpenPictureRole, pictures.indexOf(QStringLiteral("Folder2")));
    showPicture(n);
}

void TreeViewWidget::setPicture(QTreeWidgetItem *n, int index)
{
    n->setData(0, PictureRole, index);
    // Open picture 0 means the same picture shows whether the node is expanded or collapsed.
    n->setData(0, OpenPictureRole, 0);
    showPicture(n);
}

void TreeViewWidget::showPicture(QTreeWidgetItem *n)
{
    int i = n->data(0, PictureRole).toInt();
    // An expanded node uses its open picture only when it has one.
    if (n->isExpanded() && n->data(0, OpenPictureRole).toInt() > 0)
        i = n->data(0, OpenPictureRole).toInt();
    const QPixmap p = pictures.image(i);
    n->setIcon(0, p.isNull() ? QIcon() : QIcon(p));
}

void TreeViewWidget::addList(const QString &place, const QString &text, const QString &picture, bool list)
{
    int picIndex = 0;
    if (!picture.isEmpty()) {
        ensurePictures(true);
        picIndex = pictures.add(picture);
    }
    // The anchor and the relation of the place.
    QString anchorText = place;
    int relation = 0;
    // The place reads "anchorのword", and the word's position in the list below gives the relation.
    // An empty word gives 0, 先頭 1, 末尾 2, 後 3 and 前 4. An unknown word gives -1, which becomes 0.
    if (const int p = int(place.indexOf(u'の')); p >= 0) {
        anchorText = place.left(p);
        const QString word = place.mid(p + 1).trimmed();
        static const QStringList words{QString(), QStringLiteral("先頭"), QStringLiteral("末尾"),
                                       QStringLiteral("後"), QStringLiteral("前")};
        relation = std::max(0, int(words.indexOf(word)));
    }
    anchorText = anchorText.trimmed();
    // Any anchor other than 選択 is passed through evaluate before it is looked up as a key.
    if (!anchorText.isEmpty() && anchorText != u"選択")
        anchorText = evaluate(anchorText);
    // A trailing separator is dropped, so "A/B/" matches the key "A/B".
    if (anchorText.endsWith(separator))
        anchorText.chop(separator.size());
    // The anchor is resolved on each call, so nodes added earlier in the loop can become anchors.
    // 選択 stands for the current item.
    auto anchorNode = [&]() -> QTreeWidgetItem * {
        if (anchorText == u"選択")
            return currentItem();
        return anchorText.isEmpty() ? nullptr : nodeOfKey(anchorText);
    };
    // Painting is off during the batch. Every return path below turns it back on.
    setUpdatesEnabled(false);
    if (!list) {
        QString t = text;
        // A trailing separator marks the new node as a folder.
        const bool folder = t.endsWith(separator);
        if (folder)
            t.chop(separator.size());
        QTreeWidgetItem *a = anchorNode();
        // A named anchor that does not exist reports an error, and nothing is added.
        if (!anchorText.isEmpty() && !a) {
            setUpdatesEnabled(true);
            reportError(Err(108), Icon::Warning, anchorText);
            return;
        }
        // With no anchor, the relation is forced to 0, which adds the node at the end of the top
        // level.
        QTreeWidgetItem *n = addNode(a, anchorText.isEmpty() ? 0 : relation, t, picIndex);
        if (folder)
            setFolder(n);
        setUpdatesEnabled(true);
        return;
    }
    // List entries use the given picture, or else the index of the "Default" entry, which is 0
    // when there is none.
    const int defaultPicture = picIndex ? picIndex : pictures.indexOf(QStringLiteral("Default"));
    for (QString e : listToArray(text)) {
        QTreeWidgetItem *parent = nullptr;
        const bool folder = e.endsWith(separator);
        QString leaf = e;
        // An entry without a separator is placed relative to the anchor according to the relation.
        if (!e.contains(separator)) {
            parent = anchorNode();
        } else {
            // A pathed entry is taken relative to the anchor, and each missing ancestor is created
            // as a folder at the end of its parent. Existing ancestors are reused by key. For
            // example, with separator "/", anchor "A" and entry "B/C": "A" is found or created at
            // the top level, "A/B" is created under it, and "C" is added under "A/B".
            if (!anchorText.isEmpty())
                e = anchorText + separator + e;
            if (e.endsWith(separator))
                e.chop(separator.size());
            const QStringList parts = e.split(separator);
            QString k;
            for (int i = 0; i + 1 < parts.size(); ++i) {
                k = i == 0 ? parts[0] : k + separator + parts[i];
                QTreeWidgetItem *n = nodeOfKey(k);
                if (!n) {
                    n = addNode(parent, 0, parts[i], 0);
                    setFolder(n);
                }
                parent = n;
            }
            leaf = parts.last();
        }
        if (leaf.endsWith(separator))
            leaf.chop(separator.size());
        // A leaf that has a path is appended as a child of its parent. The relation applies only
        // to plain entries.
        QTreeWidgetItem *n =
            addNode(parent, parent && e.contains(separator) ? 0 : relation, leaf, defaultPicture);
        if (folder)
            setFolder(n);
        // For after and before, the anchor moves to the node just added. With relation 3, adding x
        // and y after A gives A, x, y rather than A, y, x.
        if (relation == 3 || relation == 4)
            anchorText = key(n);
    }
    setUpdatesEnabled(true);
}

QString TreeViewWidget::allPaths() const
{
    QStringList paths;
    // The walk is depth-first with parents before children, so each path follows its ancestors'
    // paths.
    std::function<void(QTreeWidgetItem *)> walk = [&](QTreeWidgetItem *n) {
        paths << path(n);
        for (int i = 0; i < n->childCount(); ++i)
            walk(n->child(i));
    };
    for (int i = 0; i < topLevelItemCount(); ++i)
        walk(topLevelItem(i));
    return arrayToList(paths);
}

void TreeViewWidget::clearNodes()
{
    // The maps are emptied before clear() deletes the items, so no lookup returns a deleted node.
    // Numbering restarts at 1.
    m_order.clear();
    m_index.clear();
    m_keys.clear();
    clear();
}

// ---------------------------------------------------------------- grid

int GridTableModel::rowCount(const QModelIndex &parent) const
{
    // Grid row 0 is the header, so the model has one row fewer than the grid and never a negative
    // count. A grid with 5 rows gives 4 model rows.
    return parent.isValid() ? 0 : std::max(0, m_grid.rows() - 1);
}

int GridTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : std::max(0, m_grid.columns() - 1);
}

// Takes grid coordinates, where row 0 and column 0 are the headers.
QVariant GridTableModel::cellData(int row, int column, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return m_grid.text(row, column);
    default:
        break;
    }
    // Without formats, only text and alignment are answered. Alignment is still worked out because
    // numbers default to the right.
    if (!m_grid.hasFormats() && role != Qt::TextAlignmentRole)
        return {};
    const CellFormat &f = m_grid.format(row, column);
    switch (role) {
    case Qt::TextAlignmentRole: {
        static const int h[] = {Qt::AlignLeft,    Qt::AlignLeft,    Qt::AlignLeft,
                                Qt::AlignHCenter, Qt::AlignHCenter, Qt::AlignHCenter,
                                Qt::AlignRight,   Qt::AlignRight,   Qt::AlignRight};
        static const int v[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
        // For alignment 0 to 8, the value divided by 3 picks left, centre or right, and the value
        // mod 3 picks top, middle or bottom. For example, 5 gives horizontal centre and bottom.
        if (f.alignment >= 0 && f.alignment < 9)
            return int(h[f.alignment] | v[f.alignment % 3]);
        // Any other value aligns numeric text right and other text left, both vertically centred.
        return int((isNumeric(m_grid.text(row, column)) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    case Qt::BackgroundRole:
        // A negative colour means none. Any other value is read as a QRgb.
        return f.background >= 0 ? QVariant(QColor::fromRgb(QRgb(f.background))) : QVariant();
    case Qt::ForegroundRole:
        return f.foreground >= 0 ? QVariant(QColor::fromRgb(QRgb(f.foreground))) : QVariant();
    case Qt::FontRole: {
        // With no font overrides, the view's own font is used.
        if (!f.bold && !f.italic && !f.underline && f.fontName.isEmpty() && f.fontSize <= 0)
            return {};
        QFont font = QApplication::font();
        if (!f.fontName.isEmpty())
            font.setFamily(f.fontName);
        if (f.fontSize > 0)
            font.setPointSizeF(f.fontSize);
        font.setBold(f.bold);
        font.setItalic(f.italic);
        font.setUnderline(f.underline);
        return font;
    }
    default:
        return {};
    }
}

QVariant GridTableModel::data(const QModelIndex &index, int role) const
{
    // The model index is shifted by one into grid coordinates, past the header row and column.
    return cellData(index.row() + 1, index.column() + 1, role);
}

bool GridTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Only EditRole is accepted. A value the grid refuses returns false and emits nothing.
    if (role != Qt::EditRole || !m_grid.setText(index.row() + 1, index.column() + 1, value.toString()))
        return false;
    emit dataChanged(index, index);
    return true;
}

QVariant GridTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Horizontal headers come from grid row 0 and vertical headers from grid column 0, so the
    // corner cell (0,0) is never asked for.
    if (orientation == Qt::Horizontal)
        return cellData(0, section + 1, role);
    return cellData(section + 1, 0, role);
}

Qt::ItemFlags GridTableModel::flags(const QModelIndex &index) const
{
    // Cells keep only the base flags, which lack ItemIsEditable, so views open no editor on them.
    return QAbstractTableModel::flags(index);
}

void GridTableModel::cellChanged(int row, int column)
{
    // Maps a changed grid cell to a header signal or a data signal. The corner cell (0,0) emits
    // nothing.
    if (row == 0 && column > 0)
        emit headerDataChanged(Qt::Horizontal, column - 1, column - 1);
    else if (column == 0 && row > 0)
        emit headerDataChanged(Qt::Vertical, row - 1, row - 1);
    else if (row > 0 && column > 0)
        emit dataChanged(index(row - 1, column - 1), index(row - 1, column - 1));
}

GridWidget::GridWidget(QWidget *parent) : QTableView(parent)
{
    // The model wraps the widget's own grid member, so the grid must outlive the model. Both
    // belong to this widget.
    m_table = new GridTableModel(grid, this);
    setModel(m_table);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setHighlightSections(false);
    // A minimum size of 0 lets the grid hide a row or column by giving it size 0.
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setMinimumSectionSize(0);
    // The highlight stays when the grid loses the focus.
    QPalette p = palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText,
               p.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(p);
    // A size the user drags is written back to the grid. m_quiet blocks this while refreshSizes
    // resizes sections itself, so those resizes do not feed back.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        if (!m_quiet)
            grid.setColumnWidth(section + 1, size);
    });
    connect(verticalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        if (!m_quiet)
            grid.setRowHeight(section + 1, size);
    });
    // The view is synchronised with the grid once at construction.
    refresh();
}

void GridWidget::refresh()
{
    // The reset runs quietly, so the current-cell and selection changes it causes neither fire
    // events nor write back to the grid.
    m_quiet = true;
    m_table->reset();
    m_quiet = false;
    refreshSizes();
    showCurrent();
}

void GridWidget::refreshSizes()
{
    m_quiet = true;
    QHeaderView *h = horizontalHeader();
    QHeaderView *v = verticalHeader();
    // Only sections whose size differs are resized.
    for (int c = 1; c < grid.columns(); ++c)
        if (h->sectionSize(c - 1) != grid.columnWidth(c))
            h->resizeSection(c - 1, grid.columnWidth(c));
    // One default for the usual height; only the rows that differ one by one.
    v->setDefaultSectionSize(std::max(1, grid.usualRowHeight()));
    for (int r = 1; r < grid.rows(); ++r)
        if (!grid.rowHeightUsual(r) || v->sectionSize(r - 1) != grid.rowHeight(r))
            v->resizeSection(r - 1, grid.rowHeight(r));
    // The vertical header is as wide as grid column 0, and the horizontal header is as tall as
    // grid row 0. Each header is hidden when the grid has no columns or no rows.
    v->setFixedWidth(grid.columns() > 0 ? grid.columnWidth(0) : 0);
    h->setFixedHeight(grid.rows() > 0 ? grid.rowHeight(0) : 0);
    h->setVisible(grid.rows() > 0);
    v->setVisible(grid.columns() > 0);
    m_quiet = false;
}

void GridWidget::showCurrent()
{
    m_quiet = true;
    // The grid's current cell and selection end are in grid coordinates, so they are shifted down
    // by one.
    const QModelIndex current = m_table->index(grid.currentRow() - 1, grid.currentColumn() - 1);
    const QModelIndex end = m_table->index(grid.selectionRow() - 1, grid.selectionColumn() - 1);
    if (current.isValid()) {
        // NoUpdate makes the cell current without touching the selection. The select call then
        // chooses the rectangle from the current cell to the end cell, or the current cell alone.
        selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
        selectionModel()->select(QItemSelection(current, end.isValid() ? end : current),
                                 QItemSelectionModel::ClearAndSelect);
    } else {
        // With no valid current cell, the selection is cleared.
        selectionModel()->clear();
    }
    m_quiet = false;
}

void GridWidget::applyLines()
{
    // lineStyle 0 hides the lines, and any other value draws them solid.
    setShowGrid(lineStyle != 0);
    setGridStyle(Qt::SolidLine);
    setStyleSheet(QStringLiteral("QTableView { gridline-color: %1; }").arg(lineColor.name()));
    // headerLineStyle 0 removes the header borders. Any other value clears the header style sheet.
    const char *header = headerLineStyle == 0 ? "QHeaderView::section { border: none; }" : "";
    horizontalHeader()->setStyleSheet(QString::fromLatin1(header));
    verticalHeader()->setStyleSheet(QString::fromLatin1(header));
}

void GridWidget::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // The base class runs first. Moves made while quiet, moves to invalid cells and moves to the
    // cell the grid already holds fire nothing.
    if (m_quiet || !current.isValid())
        return;
    const int row = current.row() + 1, column = current.column() + 1;
    if (row == grid.currentRow() && column == grid.currentColumn())
        return;
    // The program hears of the move while the old cell is still current.
    ObjectRecord *rec = registry().recordOf(this);
    // A handler may destroy the widget, so the widget is checked before the grid is touched.
    QPointer<GridWidget> self(this);
    if (rec)
        runEvent(rec->window, *rec, QStringLiteral("のセルを移動前"));
    if (!self)
        return;
    // The grid changes between the two events, so the first handler sees the old cell and the
    // second sees the new one.
    grid.setCurrent(row, column);
    // The record is looked up again, because the first handler may have removed it.
    if ((rec = registry().recordOf(this)))
        runEvent(rec->window, *rec, QStringLiteral("のセルを移動"));
}

void GridWidget::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    QTableView::selectionChanged(selected, deselected);
    if (m_quiet)
        return;
    // The far corner of the selection from the current cell.
    const QModelIndex current = currentIndex();
    // For the range that contains the current cell, the edges opposite the current cell are taken.
    // For example, current cell (2,3) in rows 2–5 and columns 1–3 gives row 5, column 1. When
    // several ranges contain the cell, the last one wins.
    int endRow = current.row(), endColumn = current.column();
    for (const QItemSelectionRange &range : selectionModel()->selection()) {
        if (!range.contains(current))
            continue;
        endRow = range.top() == current.row() ? range.bottom() : range.top();
        endColumn = range.left() == current.column() ? range.right() : range.left();
    }
    if (current.isValid())
        grid.setSelectionEnd(endRow + 1, endColumn + 1);
    // The change event fires for every change that is not quiet, even when no cell is current.
    if (ObjectRecord *rec = registry().recordOf(this))
        runEvent(rec->window, *rec, QStringLiteral("が変化"));
}

// ---------------------------------------------------------------- making and events

QWidget *makeViewWidget(Type type, QWidget *container)
{
    // Each view gets a default size and accepts drops. Any other type gives nullptr.
    switch (type) {
    case Type::ListView: {
        auto *w = new ListViewWidget(container);
        w->resize(200, 150);
        w->setAcceptDrops(true);
        return w;
    }
    case Type::TreeView: {
        auto *w = new TreeViewWidget(container);
        w->resize(150, 150);
        w->setAcceptDrops(true);
        return w;
    }
    case Type::Grid: {
        auto *w = new GridWidget(container);
        w->resize(200, 150);
        w->setAcceptDrops(true);
        return w;
    }
    default:
        return nullptr;
    }
}

namespace {
void fireId(quint64 id, const QString &suffix)
{
    // Nothing fires while the runtime is stopping.
    if (rt().stopping())
        return;
    // The record is looked up by id at each event instead of being kept as a pointer, so a record
    // removed since connecting simply gets no event.
    if (ObjectRecord *rec = registry().record(id))
        runEvent(rec->window, *rec, suffix);
}
} // namespace

void attachViewEvents(ObjectRecord &rec)
{
    // Only the id is captured by the handlers, never the record.
    const quint64 id = rec.id;
    QWidget *w = rec.widget();
    const QString click = QStringLiteral("をクリック");
    const QString twice = QStringLiteral("をダブルクリック");
    const QString check = QStringLiteral("をチェック");
    if (auto *lv = qobject_cast<ListViewWidget *>(w)) {
        for (QAbstractItemView *v : {static_cast<QAbstractItemView *>(lv->iconView()),
                                     static_cast<QAbstractItemView *>(lv->tableView())}) {
            // A click in either the icon view or the table fires the same click event.
            QObject::connect(v, &QAbstractItemView::clicked, lv, [id, click] { fireId(id, click); });
        }
        QObject::connect(
            lv->model(), &QStandardItemModel::itemChanged, lv, [id, check, lv](QStandardItem *item) {
                // itemChanged fires for any change to an item's data. The last check state seen is
                // cached on the item, so only a real check-state change counts, and only a change
                // to checked fires the event. Writing the cache triggers itemChanged again, but
                // the states then match, so there is no loop. Rows added through bulk are not
                // seen.
                if (item->column() == 0 && item->isCheckable() && item->data(Qt::CheckStateRole).isValid() &&
                    item->data(Qt::UserRole + 99).toInt() != int(item->checkState())) {
                    item->setData(int(item->checkState()), Qt::UserRole + 99);
                    if (item->checkState() == Qt::Checked)
                        fireId(id, check);
                }
                (void)lv;
            });
        QObject::connect(
            lv->tableView()->horizontalHeader(), &QHeaderView::sectionClicked, lv, [id, lv](int section) {
                // The first header click sorts ascending. Each later click flips the order, even
                // when a different column is clicked.
                if (lv->autoSort) {
                    // Every click turns the order over.
                    lv->sortOrder = lv->sorted ? 1 - lv->sortOrder : 0;
                    lv->sorted = true;
                    lv->sortColumn = section;
                    lv->sortNow();
                }
                // The caption is read before any handler runs.
                const QString caption = lv->model()->headerData(section, Qt::Horizontal).toString();
                ObjectRecord *r = registry().record(id);
                if (!r || rt().stopping())
                    return;
                // The event named after the column caption runs first. Only when that runEvent
                // returns false does the general header-click event run.
                if (!runEvent(r->window, *r,
                              QStringLiteral("の項目") + caption + QStringLiteral("をクリック")))
                    if ((r = registry().record(id)))
                        runEvent(r->window, *r, QStringLiteral("の見出しをクリック"));
            });
        return;
    }
    if (auto *tv = qobject_cast<TreeViewWidget *>(w)) {
        QObject::connect(tv, &QTreeWidget::itemClicked, tv, [id, click] { fireId(id, click); });
        // These connections run beside the constructor's picture swaps on the same signals.
        QObject::connect(tv, &QTreeWidget::itemExpanded, tv, [id] { fireId(id, QStringLiteral("を展開")); });
        QObject::connect(tv, &QTreeWidget::itemCollapsed, tv,
                         [id] { fireId(id, QStringLiteral("を折りたたむ")); });
        QObject::connect(tv, &QTreeWidget::itemChanged, tv, [id, check](QTreeWidgetItem *n, int column) {
            const int state = int(n->checkState(column));
            // As with list items, the state is cached in column 0, so setting the cache re-enters
            // this handler and returns at once. Only a change to checked fires the event.
            if (n->data(0, Qt::UserRole + 99).toInt() == state)
                return;
            n->setData(0, Qt::UserRole + 99, state);
            if (state == Qt::Checked)
                fireId(id, check);
        });
        return;
    }
    if (auto *g = qobject_cast<GridWidget *>(w)) {
        QObject::connect(g, &QAbstractItemView::clicked, g, [id, click] { fireId(id, click); });
        // Scrolling on either scroll bar fires the move event.
        for (QScrollBar *bar : {g->horizontalScrollBar(), g->verticalScrollBar()})
            QObject::connect(bar, &QScrollBar::valueChanged, g,
                             [id] { fireId(id, QStringLiteral("を移動")); });
    }
    (void)twice;
}

} // namespace zem::objects

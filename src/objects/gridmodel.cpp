/*
 * Keeps a grid of cell texts for a table control: texts in one row-major vector, a width per
 * column, a height per row, and formats only for the cells that have one, keyed by row and column
 * packed into 64 bits. Row 0 and column 0 are the fixed header row and item column: the data list
 * starts at row 1, column 1, while the header and item lists write row 0 and column 0. Lists are
 * joined and split with arrayToList and listToArray, rows by "\r\n". Every setter that grows the
 * grid first checks the new cell count against kMaxCells in double arithmetic and refuses without
 * changing anything. A current cell and a selection end mark the selected range.
 */
#include "gridmodel.h"

#include "services/items.h"
#include "services/numbers.h"

#include <algorithm>
#include <numeric>
#include <optional>

namespace zem::objects {

namespace {

constexpr int kDefaultWidth = 64;

// Row in the high 32 bits, column in the low: (2, 3) becomes 0x0000000200000003; resize and
// sortSelectedRows take keys apart the same way.
quint64 cellKey(int row, int column)
{
    return (quint64(quint32(row)) << 32) | quint32(column);
}

} // namespace

// Splits on '\n', dropping a '\r' just before it; a lone '\r' stays in the text. The result always
// has at least one line, and a trailing break adds an empty last line: "a\r\nb\r\n" gives "a",
// "b", "".
QStringList gridLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\n')
            continue;
        const qsizetype end = (i > start && text[i - 1] == u'\r') ? i - 1 : i;
        lines << text.mid(start, end - start);
        start = i + 1;
    }
    lines << text.mid(start);
    return lines;
}

const QStringList &GridModel::alignmentWords()
{
    static const QStringList words{
        QStringLiteral("左上"), QStringLiteral("左中央"), QStringLiteral("左下"), QStringLiteral("中央上"),
        QStringLiteral("中央"), QStringLiteral("中央下"), QStringLiteral("右上"), QStringLiteral("右中央"),
        QStringLiteral("右下"), QStringLiteral("標準")};
    return words;
}

GridModel::GridModel(int rows, int columns)
{
    resize(rows, columns);
}

void GridModel::resize(int rows, int columns)
{
    // Negative counts become 0.
    rows = std::max(rows, 0);
    columns = std::max(columns, 0);
    if (rows == m_rows && columns == m_columns)
        return;
    // With the same column count the row-major layout lets the vector grow or shrink at its end:
    // leading rows keep their places and new rows are empty.
    if (columns == m_columns) {
        m_cells.resize(size_t(rows) * size_t(columns));
    } else {
        // A new column count moves each cell's index (r * columns + c), so kept cells are copied
        // into a new vector: going from 3 columns to 2, cell (1, 0) moves from index 3 to index 2.
        std::vector<QString> cells(size_t(rows) * size_t(columns));
        const int keepRows = std::min(rows, m_rows);
        const int keepColumns = std::min(columns, m_columns);
        for (int r = 0; r < keepRows; ++r)
            for (int c = 0; c < keepColumns; ++c)
                cells[size_t(r) * columns + c] = std::move(m_cells[size_t(r) * m_columns + c]);
        m_cells.swap(cells);
    }
    // New columns get the default width and new rows the usual height that evenSizes last set.
    m_widths.resize(size_t(columns), kDefaultWidth);
    m_heights.resize(size_t(rows), m_usualHeight);
    if (!m_formats.isEmpty())
        m_formats.removeIf([rows, columns](const auto &it) {
            return int(it.key() >> 32) >= rows || int(quint32(it.key())) >= columns;
        });
    m_rows = rows;
    m_columns = columns;
    // The current cell stays inside, off the fixed row and column when it can.
    auto clampTo = [](int v, int count) { return count > 1 ? std::clamp(v, 1, count - 1) : 0; };
    m_row = clampTo(m_row, rows);
    m_column = clampTo(m_column, columns);
    m_rowSel = clampTo(m_rowSel, rows);
    m_columnSel = clampTo(m_columnSel, columns);
}

QString GridModel::text(int row, int column) const
{
    return contains(row, column) ? m_cells[size_t(row) * m_columns + column] : QString();
}

bool GridModel::setText(int row, int column, const QString &text)
{
    if (!contains(row, column))
        return false;
    m_cells[size_t(row) * m_columns + column] = text;
    return true;
}

const CellFormat &GridModel::format(int row, int column) const
{
    // Cells without a format share this static default, so the returned reference stays valid.
    static const CellFormat plain;
    if (m_formats.isEmpty())
        return plain;
    auto it = m_formats.constFind(cellKey(row, column));
    return it == m_formats.constEnd() ? plain : *it;
}

CellFormat &GridModel::formatAt(int row, int column)
{
    // Inserts a default format when the cell has none; the position is not range-checked.
    return m_formats[cellKey(row, column)];
}

int GridModel::columnWidth(int column) const
{
    return column >= 0 && column < m_columns ? m_widths[size_t(column)] : 0;
}

int GridModel::rowHeight(int row) const
{
    return row >= 0 && row < m_rows ? m_heights[size_t(row)] : 0;
}

void GridModel::setColumnWidth(int column, int pixels)
{
    if (column >= 0 && column < m_columns)
        m_widths[size_t(column)] = std::max(pixels, 0);
}

void GridModel::setRowHeight(int row, int pixels)
{
    if (row >= 0 && row < m_rows)
        m_heights[size_t(row)] = std::max(pixels, 0);
}

// All widths become the first column's width, and all heights the first row's, which also becomes
// the height for rows added later.
void GridModel::evenSizes()
{
    if (m_columns > 0)
        std::fill(m_widths.begin(), m_widths.end(), m_widths.front());
    if (m_rows > 0) {
        m_usualHeight = m_heights.front();
        std::fill(m_heights.begin(), m_heights.end(), m_usualHeight);
    }
}

bool GridModel::setCurrent(int row, int column)
{
    if (!contains(row, column))
        return false;
    // Makes the current cell the selection end as well, so the selection is that one cell.
    m_row = m_rowSel = row;
    m_column = m_columnSel = column;
    return true;
}

bool GridModel::setSelectionEnd(int row, int column)
{
    if (!contains(row, column))
        return false;
    m_rowSel = row;
    m_columnSel = column;
    return true;
}

// Both ranges are inclusive; cells outside the grid come out as empty texts.
QString GridModel::joined(int r0, int r1, int c0, int c1) const
{
    QString out;
    QStringList items;
    for (int r = r0; r <= r1; ++r) {
        items.clear();
        for (int c = c0; c <= c1; ++c)
            items << text(r, c);
        if (r > r0)
            out += QStringLiteral("\r\n");
        out += arrayToList(items);
    }
    return out;
}

void GridModel::writeLines(const QStringList &lines, int row0, int column0)
{
    // Items that fall outside the grid are skipped, since setText refuses them.
    for (int k = 0; k < lines.size(); ++k) {
        const QStringList items = listToArray(lines[k]);
        for (int j = 0; j < items.size(); ++j)
            setText(row0 + k, column0 + j, items[j]);
    }
}

QString GridModel::dataList() const
{
    // Excludes the fixed row and column; a grid of one row gives empty text.
    return joined(1, m_rows - 1, 1, m_columns - 1);
}

bool GridModel::setDataList(const QString &text)
{
    const QStringList lines = gridLines(text);
    int widest = 0;
    for (const QString &line : lines)
        widest = std::max(widest, int(listToArray(line).size()));
    // One row per line plus the fixed row, and columns only grow: 3 lines at most 4 items wide on
    // a 3-column grid need 4 rows by 5 columns.
    if (double(lines.size() + 1) * std::max(m_columns, widest + 1) > kMaxCells)
        return false;
    resize(int(lines.size()) + 1, std::max(m_columns, widest + 1));
    // The old texts go, so that what is read back is what was written.
    for (int r = 1; r < m_rows; ++r)
        for (int c = 1; c < m_columns; ++c)
            m_cells[size_t(r) * m_columns + c].clear();
    // Written after the data cells are cleared; the fixed row and column keep their texts.
    writeLines(lines, 1, 1);
    evenSizes();
    return true;
}

QString GridModel::allList() const
{
    return joined(0, m_rows - 1, 0, m_columns - 1);
}

bool GridModel::setAllList(const QString &text)
{
    const QStringList lines = gridLines(text);
    int widest = 0;
    for (const QString &line : lines)
        widest = std::max(widest, int(listToArray(line).size()));
    // Like setDataList without the fixed row and column, and every cell is cleared, headers
    // included.
    if (double(lines.size()) * std::max(m_columns, widest) > kMaxCells)
        return false;
    resize(int(lines.size()), std::max(m_columns, widest));
    for (QString &cell : m_cells)
        cell.clear();
    writeLines(lines, 0, 0);
    evenSizes();
    return true;
}

QString GridModel::selectedList() const
{
    // Empty when the selection end lies above or left of the current cell; only a range running
    // down and right is read.
    if (m_rowSel < m_row || m_columnSel < m_column)
        return QString();
    return joined(m_row, m_rowSel, m_column, m_columnSel);
}

void GridModel::setSelectedList(const QString &text)
{
    // Writes from the current cell without growing the grid; what does not fit is dropped.
    writeLines(gridLines(text), m_row, m_column);
}

QString GridModel::headerList() const
{
    QStringList items;
    for (int c = 0; c < m_columns; ++c)
        items << text(0, c);
    return arrayToList(items);
}

bool GridModel::fitColumns(qsizetype count)
{
    // Fewer than two items leave the size as it is; otherwise the column count becomes exactly
    // count, which can also shrink the grid.
    if (count < 2)
        return true;
    if (double(m_rows) * count > kMaxCells)
        return false;
    resize(m_rows, int(count));
    return true;
}

bool GridModel::fitRows(qsizetype count)
{
    if (count < 2)
        return true;
    // One row per item plus the fixed row, again possibly shrinking.
    if (double(count + 1) * m_columns > kMaxCells)
        return false;
    resize(int(count) + 1, m_columns);
    return true;
}

bool GridModel::setHeaderList(const QString &text)
{
    const QStringList items = listToArray(text);
    if (!fitColumns(items.size()))
        return false;
    for (int i = 0; i < items.size(); ++i)
        setText(0, i, items[i]);
    return true;
}

QString GridModel::itemList() const
{
    QStringList items;
    for (int r = 1; r < m_rows; ++r)
        items << text(r, 0);
    return arrayToList(items);
}

bool GridModel::setItemList(const QString &text)
{
    const QStringList items = listToArray(text);
    if (!fitRows(items.size()))
        return false;
    for (int i = 0; i < items.size(); ++i)
        setText(i + 1, 0, items[i]);
    return true;
}

QString GridModel::widthList() const
{
    QStringList items;
    for (int c = 0; c < m_columns; ++c)
        items << QString::number(columnWidth(c));
    return arrayToList(items);
}

bool GridModel::setWidthList(const QString &text)
{
    const QStringList items = listToArray(text);
    if (!fitColumns(items.size()))
        return false;
    // Each item is converted by toNumber and cut to an int; setColumnWidth turns negatives into 0.
    for (int i = 0; i < items.size(); ++i)
        setColumnWidth(i, int(toNumber(items[i])));
    return true;
}

QString GridModel::heightList() const
{
    QStringList items;
    // Starts at row 1, so the fixed row's height is not listed, matching setHeightList.
    for (int r = 1; r < m_rows; ++r)
        items << QString::number(rowHeight(r));
    return arrayToList(items);
}

bool GridModel::setHeightList(const QString &text)
{
    const QStringList items = listToArray(text);
    if (!fitRows(items.size()))
        return false;
    for (int i = 0; i < items.size(); ++i)
        setRowHeight(i + 1, int(toNumber(items[i])));
    return true;
}

// Writes the lines from the current cell, moved off the fixed row and column, growing the grid but
// never shrinking it, then moves the current cell below the last line written, limited to the last
// row.
bool GridModel::addRows(const QStringList &lines)
{
    const int row0 = std::max(m_row, 1);
    const int column0 = std::max(m_column, 1);
    int widest = 0;
    QList<QStringList> rows;
    rows.reserve(lines.size());
    for (const QString &line : lines) {
        rows << listToArray(line);
        widest = std::max(widest, int(rows.back().size()));
    }
    const int newRows = std::max(m_rows, row0 + int(rows.size()));
    const int newColumns = std::max(m_columns, column0 + widest);
    if (double(newRows) * newColumns > kMaxCells)
        return false;
    resize(newRows, newColumns);
    for (int k = 0; k < rows.size(); ++k)
        for (int j = 0; j < rows[k].size(); ++j)
            setText(row0 + k, column0 + j, rows[k][j]);
    // Example: current cell (0, 2), two lines at most 3 items wide, a 5 by 4 grid: writing starts
    // at (1, 2), the grid becomes 5 by 5 and the current cell becomes (3, 2).
    setCurrent(std::min(row0 + int(rows.size()), m_rows - 1), column0);
    return true;
}

void GridModel::sortSelectedRows(int order)
{
    // 1 sorts ascending, 2 descending; any other order does nothing.
    if (order != 1 && order != 2)
        return;
    int r0 = std::min(m_row, m_rowSel), r1 = std::max(m_row, m_rowSel);
    int c0 = std::min(m_column, m_columnSel), c1 = std::max(m_column, m_columnSel);
    // A selection within one row sorts every data row by the current column,
    // so that a program, which cannot select rows, can sort.
    if (r0 == r1) {
        r0 = 1;
        r1 = m_rows - 1;
        c0 = c1 = m_column;
    }
    // At least two rows must be sorted, with both corners inside the grid.
    if (r1 <= r0 || !contains(r0, c0) || !contains(r1, c1))
        return;
    // Each key parsed once: numbers before texts, numbers by value.
    struct Key {
        std::optional<double> number;
        QString text;
    };
    const int n = r1 - r0 + 1, width = c1 - c0 + 1;
    std::vector<Key> keys(size_t(n) * width);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < width; ++j) {
            Key &k = keys[size_t(i) * width + j];
            k.text = text(r0 + i, c0 + j);
            k.number = parseNumber(k.text);
        }
    // Numbers come before texts and compare by value; texts compare with case ignored: "10", "9",
    // "b", "A" sort ascending as 9, 10, A, b.
    auto compare = [](const Key &a, const Key &b) {
        if (a.number && b.number)
            return *a.number < *b.number ? -1 : (*b.number < *a.number ? 1 : 0);
        // Here at most one side is a number, and that side comes first; with neither, the texts
        // decide.
        if (a.number != b.number)
            return a.number ? -1 : 1;
        return a.text.compare(b.text, Qt::CaseInsensitive);
    };
    std::vector<int> rowOrder(static_cast<size_t>(n));
    std::iota(rowOrder.begin(), rowOrder.end(), 0);
    const bool descending = order == 2;
    // The selected columns are keys from left to right; stable_sort keeps rows with equal keys in
    // their order. Descending inverts each comparison, so texts come before numbers then.
    std::stable_sort(rowOrder.begin(), rowOrder.end(), [&](int a, int b) {
        for (int j = 0; j < width; ++j) {
            const int c = compare(keys[size_t(a) * width + j], keys[size_t(b) * width + j]);
            if (c != 0)
                return descending ? c > 0 : c < 0;
        }
        return false;
    });
    // Whole rows move, with their looks and heights.
    std::vector<QString> moved(static_cast<size_t>(n) * m_columns);
    std::vector<int> heights(static_cast<size_t>(n));
    QHash<quint64, CellFormat> formats;
    for (int i = 0; i < n; ++i) {
        const int from = r0 + rowOrder[size_t(i)];
        for (int c = 0; c < m_columns; ++c) {
            moved[size_t(i) * m_columns + c] = std::move(m_cells[size_t(from) * m_columns + c]);
            // Formats are first gathered under their new keys and only inserted after the old ones
            // are removed, so a format moved into a row is not erased when that row is cleared.
            if (!m_formats.isEmpty())
                if (auto it = m_formats.constFind(cellKey(from, c)); it != m_formats.constEnd())
                    formats.insert(cellKey(r0 + i, c), *it);
        }
        heights[size_t(i)] = m_heights[size_t(from)];
    }
    for (int i = 0; i < n; ++i) {
        for (int c = 0; c < m_columns; ++c) {
            m_cells[size_t(r0 + i) * m_columns + c] = std::move(moved[size_t(i) * m_columns + c]);
            if (!m_formats.isEmpty())
                m_formats.remove(cellKey(r0 + i, c));
        }
        m_heights[size_t(r0 + i)] = heights[size_t(i)];
    }
    m_formats.insert(formats);
}

} // namespace zem::objects

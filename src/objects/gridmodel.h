#pragma once
// The grid's data, free of widgets: every cell (the fixed row 0 and column 0
// included), per-cell looks, column widths and row heights in pixels, the
// current cell and the far corner of the selection. The grid widget only
// shows it, so programs and the user see the same cells and tests need no
// widgets.
#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace zem::objects {

struct CellFormat {
    int alignment = 9;   // a word of GridModel::alignmentWords(); 9: text left, numbers right
    int background = -1; // 0xRRGGBB, -1: the grid's own
    int foreground = -1; // 0xRRGGBB, -1: the grid's own
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QString fontName;    // empty: the grid's font
    double fontSize = 0; // 0: the grid's size
    QString picture;     // the file name remembered for the cell
    bool operator==(const CellFormat &) const = default;
};

class GridModel {
public:
    GridModel(int rows = 2, int columns = 2);

    int rows() const { return m_rows; }
    int columns() const { return m_columns; }
    // Cells keep their place; new cells are empty.
    void resize(int rows, int columns);
    bool contains(int row, int column) const
    {
        return row >= 0 && column >= 0 && row < m_rows && column < m_columns;
    }

    QString text(int row, int column) const;
    // False outside the grid.
    bool setText(int row, int column, const QString &text);

    const CellFormat &format(int row, int column) const;
    CellFormat &formatAt(int row, int column); // the cell must lie in the grid
    bool hasFormats() const { return !m_formats.isEmpty(); }

    int columnWidth(int column) const;
    int rowHeight(int row) const;
    void setColumnWidth(int column, int pixels);
    void setRowHeight(int row, int pixels);
    // Every column as wide as column 0, every row as high as row 0.
    void evenSizes();
    // The height most rows have (the view sets it once, not row by row).
    int usualRowHeight() const { return m_usualHeight; }
    bool rowHeightUsual(int row) const { return rowHeight(row) == m_usualHeight; }

    int currentRow() const { return m_row; }
    int currentColumn() const { return m_column; }
    int selectionRow() const { return m_rowSel; }
    int selectionColumn() const { return m_columnSel; }
    // False (and nothing moves) outside the grid. The selection collapses
    // onto the new current cell.
    bool setCurrent(int row, int column);
    bool setSelectionEnd(int row, int column);

    // Block texts: rows joined by CR LF, items by ",", items escaped.
    // The setters of whole blocks refuse (false, nothing changed) a block
    // that would make the grid larger than kMaxCells.
    static constexpr double kMaxCells = 10e6;
    QString dataList() const; // rows 1…, columns 1…
    bool setDataList(const QString &text);
    QString allList() const; // every cell
    bool setAllList(const QString &text);
    QString selectedList() const;              // current cell to selection end; "" when reversed
    void setSelectedList(const QString &text); // from the current cell, cells outside skipped
    QString headerList() const;                // row 0
    bool setHeaderList(const QString &text);
    QString itemList() const; // column 0 of the data rows
    bool setItemList(const QString &text);
    QString widthList() const;
    bool setWidthList(const QString &text);
    QString heightList() const; // data rows
    bool setHeightList(const QString &text);
    // Grows the grid as needed and writes [lines] from the current cell on;
    // the current cell goes back to its column on the row after the last.
    bool addRows(const QStringList &lines);

    // Stable sort of the rows current…selection end by the columns
    // current…selection end in turn; numbers compare as numbers and before
    // texts. [order] 1 ascending, 2 descending, 0 nothing. A selection within
    // one row sorts all data rows by the current column.
    void sortSelectedRows(int order);

    static const QStringList &alignmentWords();

private:
    // A list of [count] values written across the columns (or down the rows
    // below the header) makes that many when it holds two or more; false when
    // the grid would pass its cell limit.
    bool fitColumns(qsizetype count);
    bool fitRows(qsizetype count);

    QString joined(int r0, int r1, int c0, int c1) const;
    void writeLines(const QStringList &lines, int row0, int column0);

    int m_rows = 0;
    int m_columns = 0;
    std::vector<QString> m_cells; // row after row
    std::vector<int> m_widths;
    std::vector<int> m_heights;
    int m_usualHeight = 20;
    QHash<quint64, CellFormat> m_formats; // only cells that differ
    int m_row = 1, m_column = 1, m_rowSel = 1, m_columnSel = 1;
};

// Splits a block text into lines at CR LF (or LF).
QStringList gridLines(const QString &text);

} // namespace zem::objects

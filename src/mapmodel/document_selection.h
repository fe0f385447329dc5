#pragma once
// DocumentSelection: what is selected on the current sheet of a SheetDocument — rubber
// bands, select all, the right-button selection before the popup menu, single elements.
// It changes only the sheets' selections (TSel) and tells the views to repaint.

class SheetDocument;

class DocumentSelection {
public:
    explicit DocumentSelection(SheetDocument &doc) : m_doc(doc) {}

    // Rubber band: the band test's kinds at the press (1 cell, 2 X value, 4 Y value,
    // 8 column band, 16 row band), the pixel, the element found by the element test and
    // the modifiers; then, on every move, the index ranges the band rectangle overlaps
    // (UpdateBand returns whether a flag changed); the release commits.
    void StartBand(int hitKinds, int x, int y, int col, int row, bool inTable, bool shift,
                   bool ctrl);
    bool UpdateBand(int c1, int c2, int r1, int r2);
    void CommitBand();
    // Selects every cell (kKindCells, only the fixed column / row of a collapsed axis),
    // every X value or every Y value.
    void SelectAll(int kind);
    bool allSelected(int kind) const;
    // Right-button selection before the popup menu, with the band test's kinds and
    // element: nothing hit clears; a column (row) band selects its whole column (row) of
    // cells unless already complete; an element is selected alone unless already selected.
    void ContextSelect(int hitKinds, int col, int row);
    // Selects one element alone ((c, -1) an X value, (-1, r) a Y value, else a cell).
    void SelectElement(int col, int row);
    void ClearSelection();

private:
    SheetDocument &m_doc;
};

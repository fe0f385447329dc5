#pragma once
// DocumentLines: inserting and deleting rows and columns of the current sheet of a
// SheetDocument, and whether the popup menu offers it. `which` is 0 for rows, 1 for
// columns.

#include <QString>

class SheetDocument;

class DocumentLines {
public:
    explicit DocumentLines(SheetDocument &doc) : m_doc(doc) {}

    void InsertLine(int which, int position);
    void DeleteLine(int which, int index);
    void DeleteSelectedLines(int which);
    // Menu availability at the element hit by the band test (hitKinds: 1 cell, 2 X value,
    // 4 Y value, 8 column band, 16 row band; 0 nothing hit).
    bool InsertRowAllowed(int hitKinds, int hitCol, int hitRow) const;
    bool InsertColumnAllowed(int hitKinds, int hitCol, int hitRow) const;
    int DeleteRowCount(int hitKinds) const;
    int DeleteColumnCount(int hitKinds) const;
    // "Delete row" / "Delete rows (3)" etc., translated; which 0 rows, 1 columns.
    static QString deleteLinesCaption(int which, int count);
    // Whether every present cell of row (which 0) or column (1) `index` is selected.
    bool lineFullySelected(int which, int index) const;

private:
    SheetDocument &m_doc;
};

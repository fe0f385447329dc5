// Clipboard texts of SheetDocument: Copy, Copy table (plain and labelled) and the pastes.
//
// Texts are 8-bit: numbers, tabs and line feeds. Numbers are written as the table shows
// them but without digit group marks, so that Paste and spreadsheets read every field as
// one number, and with "." as the decimal point (a comma with the Czech language), whatever
// the screen's grouping. Older labelled texts grouped digits with blanks; the labelled paste
// ignores blanks and still reads them.

#include "mapmodel/document_clipboard.h"
#include "i18n/language.h"
#include "mapmodel/number_text.h"
#include "mapmodel/sheet_document.h"
#include "mapmodel/value_format.h"

#include <algorithm>

namespace {

// Turns the selection or the whole sheet into tab and line feed separated text and reads such text
// back. The writers share number for single fields and gridText for the full grid. Both pastes cut
// their input with bounded, collect number characters into a token and flush it at each separator
// through storePasted, which converts, scales and stores the value and gathers the changed kinds
// in flags. PasteText writes from the start of the selection onwards, while PasteLabelled first
// reads header lines, may resize or collapse the axes and then fills the grid from its corner.
// Each paste opens its change group only after its checks have passed and closes it at the end.
constexpr int kTokenLimit = 64;      // characters kept of one pasted number
constexpr int kHeaderLineLimit = 64; // longest header line of the labelled text
constexpr double kThousandthsFactor = 5.0;

// CopyTableLabelledText writes these keys and PasteLabelled compares them exactly, colon included,
// so changing one makes earlier copied texts lose that header line.
const char kKeyLabel[] = "Label:";
const char kKeyLabelX[] = "LabelX:";
const char kKeyLabelY[] = "LabelY:";
const char kKeyLabelData[] = "LabelData:";
const char kKeySizeX[] = "SizeX:";
const char kKeySizeY[] = "SizeY:";
const char kKeyOnlyXY[] = "OnlyXY:";

QByteArray number(qint32 stored, double scale) {
    return valueText(stored, scale, clipboardMarks(currentLanguage())).toLatin1();
}

bool isNumberChar(char c) {
    // The paste loops drop characters that are neither accepted here nor separators without ending
    // the token, so "12V" reads as 12. Commas are turned into points before this test.
    return (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// The usable part of clipboard data: up to the first zero byte, at most the read limit.
QByteArray bounded(const QByteArray &text) {
    QByteArray out = text.left(SheetDocument::kClipboardReadLimit - 1);
    const int zero = out.indexOf('\0');
    if (zero >= 0) {
        out.truncate(zero);
    }
    return out;
}

// Leading decimal integer of a header value; false when there is none.
bool readSize(const QByteArray &value, int *out) {
    double v = 0.0;
    // On failure the output is left alone, so the sizes in PasteLabelled stay 0 and the paste is
    // refused. The clamp that follows comes before the cast because converting a double outside
    // the int range is undefined.
    if (!readLeadingNumber(value, &v)) {
        return false;
    }
    *out = static_cast<int>(std::clamp(v, -1.0e6, 1.0e6));
    return true;
}

// The whole grid: a tab and the X values, then per row the Y value and the cells.
QByteArray gridText(const CSheet &s) {
    QByteArray out;
    // The tab before the first X value leaves the corner field empty, which lines the X values up
    // with the cells below. It also marks the end of the header lines for PasteLabelled.
    for (int c = 0; c < s.axisX.count; ++c) {
        out += '\t';
        out += number(s.axisX.values[c], s.axisX.scale);
    }
    for (int r = 0; r < s.axisY.count; ++r) {
        out += '\n';
        out += number(s.axisY.values[r], s.axisY.scale);
        for (int c = 0; c < s.axisX.count; ++c) {
            out += '\t';
            out += number(s.cell(c, r), s.data.scale);
        }
    }
    return out;
}

} // namespace

QByteArray DocumentClipboard::SelectionText() const {
    if (!m_doc.selectionCopyable()) {
        return QByteArray();
    }
    const CSheet &s = *m_doc.sheet;
    const TSel &sel = s.sel;
    QByteArray out;
    if (sel.kind == kKindX || sel.kind == kKindY) {
        const bool isX = sel.kind == kKindX;
        const CAxe &a = isX ? s.axisX : s.axisY;
        int first = -1;
        int last = -1;
        for (int i = 0; i < a.count; ++i) {
            if (isX ? sel.colSelected(i) : sel.rowSelected(i)) {
                first = first < 0 ? i : first;
                last = i;
            }
        }
        // Unselected elements between the first and the last selected one become empty fields, so
        // the spacing survives: columns 1 and 3 give a number, two tabs and a number. With nothing
        // selected, first stays -1 and the loop does not run.
        for (int i = first; first >= 0 && i <= last; ++i) {
            if (i > first) {
                out += isX ? '\t' : '\n';
            }
            if (isX ? sel.colSelected(i) : sel.rowSelected(i)) {
                out += number(a.values[i], a.scale);
            }
        }
        return out;
    }
    const CAxe &X = s.axisX;
    const CAxe &Y = s.axisY;
    auto usable = [&](int c, int r) {
        // On a collapsed axis only the line at fixedIndex counts; flags on its other lines are
        // ignored.
        return (!X.collapsed || c == X.fixedIndex) && (!Y.collapsed || r == Y.fixedIndex);
    };
    int c1 = -1, c2 = -1, r1 = -1, r2 = -1;
    for (int r = 0; r < Y.count; ++r) {
        for (int c = 0; c < X.count; ++c) {
            if (usable(c, r) && sel.cellSelected(c, r)) {
                c1 = c1 < 0 ? c : std::min(c1, c);
                c2 = std::max(c2, c);
                // Rows are visited in ascending order, so the first hit is the top and the latest
                // one the bottom. Columns start again in each row and therefore need min and max.
                r1 = r1 < 0 ? r : r1;
                r2 = r;
            }
        }
    }
    for (int r = r1; r1 >= 0 && r <= r2; ++r) {
        if (r > r1) {
            out += '\n';
        }
        for (int c = c1; c <= c2; ++c) {
            if (c > c1) {
                out += '\t';
            }
            // Cells that are not selected leave an empty field inside the bounding rectangle;
            // PasteText skips empty fields, so the matching target cells keep their values.
            if (usable(c, r) && sel.cellSelected(c, r)) {
                out += number(s.cell(c, r), s.data.scale);
            }
        }
    }
    return out;
}

QByteArray DocumentClipboard::CopyTablePlainText() const {
    if (m_doc.sheet == nullptr) {
        return QByteArray();
    }
    const CSheet &s = *m_doc.sheet;
    const CAxe &X = s.axisX;
    const CAxe &Y = s.axisY;
    QByteArray out;
    // Two columns, Y value and cell, with no X line. This branch also wins when both axes are
    // collapsed.
    if (X.collapsed) {
        for (int r = 0; r < Y.count; ++r) {
            if (r > 0) {
                out += '\n';
            }
            out +=
                number(Y.values[r], Y.scale) + '\t' + number(s.cell(X.fixedIndex, r), s.data.scale);
        }
        return out;
    }
    // Two lines, the X values above the cells of the fixed row, with no Y value in front.
    if (Y.collapsed) {
        for (int c = 0; c < X.count; ++c) {
            out += (c > 0 ? "\t" : "") + number(X.values[c], X.scale);
        }
        out += '\n';
        for (int c = 0; c < X.count; ++c) {
            out += (c > 0 ? "\t" : "") + number(s.cell(c, Y.fixedIndex), s.data.scale);
        }
        return out;
    }
    return gridText(s);
}

QByteArray DocumentClipboard::CopyTableLabelledText() const {
    if (m_doc.sheet == nullptr) {
        return QByteArray();
    }
    const CSheet &s = *m_doc.sheet;
    const CAxe &X = s.axisX;
    const CAxe &Y = s.axisY;
    QByteArray out;
    // Each header line ends with a line feed, the last one included, so the grid's leading tab
    // opens a new line, which is where PasteLabelled stops reading headers.
    auto line = [&](const char *key, const QByteArray &value) {
        out += key;
        out += '\t';
        out += value;
        out += '\n';
    };
    line(kKeyLabel, s.title.toLatin1());
    line(kKeyLabelX, X.label.toLatin1());
    line(kKeyLabelY, Y.label.toLatin1());
    line(kKeyLabelData, s.data.label.toLatin1());
    line(kKeySizeX, QByteArray::number(X.count));
    line(kKeySizeY, QByteArray::number(Y.count));
    line(kKeyOnlyXY, X.collapsed ? "X" : (Y.collapsed ? "Y" : ""));
    // The grid is written in full even for a collapsed axis; the line before it only records which
    // axis was collapsed.
    return out + gridText(s);
}

QByteArray DocumentClipboard::boundedClipboard(const QByteArray &text) {
    return bounded(text);
}

void DocumentClipboard::storePasted(int col, int row, const QByteArray &token, int &flags,
                                    bool write) {
    // A token that does not parse changes neither the sheet nor flags.
    double v = 0.0;
    if (!readLeadingNumber(token, &v)) {
        return;
    }
    CSheet &s = *m_doc.sheet;
    const bool isCell = col >= 0 && row >= 0;
    // The kind is recorded before the write test, so a field that is read but not written still
    // counts in flags. Row -1 is the X header and column -1 the Y header.
    flags |= row == -1 ? kChangeX : (col == -1 ? kChangeY : kChangeCells);
    if (!write) {
        return;
    }
    // The text holds displayed values and the sheet holds stored ones: with a scale of 0.1, "12.5"
    // is stored as 125.
    const double scaled = v / s.axisOf(col, row).scale;
    qint32 stored = roundHalfAway(scaled);
    // Cells far beyond their range were most likely copied in thousandths (mV as V).
    if (isCell && scaled > kThousandthsFactor * s.data.max) {
        // With a scale of 0.001 and a maximum of 5000, "4500" scales to 4500000, which is above 5
        // * 5000, and is stored as 4500. Header values are not rescaled this way.
        stored = roundHalfAway(scaled * 0.001);
    }
    s.setValueAt(col, row, stored);
    s.sel.markPending(col, row);
}

void DocumentClipboard::PasteText(const QByteArray &raw) {
    if (m_doc.sheet == nullptr) {
        return;
    }
    CSheet &s = *m_doc.sheet;
    TSel &sel = s.sel;
    if (sel.count == 0) {
        return;
    }
    const CAxe &X = s.axisX;
    const CAxe &Y = s.axisY;
    // The start is copied out because sel.clear() below drops the selection. For cells, the end is
    // the edge of the sheet and not of the selection, so a larger text may run past the selected
    // block.
    int startCol = sel.col1;
    int startRow = sel.row1;
    int lastCol = X.count - 1;
    int lastRow = Y.count - 1;
    if (startRow == -1) {
        if (!X.editable || startCol < 0 || startCol > lastCol) {
            return;
        }
        // Limits the paste to the X header: a line feed moves row to 0, beyond lastRow, so further
        // lines of the text are ignored.
        lastRow = -1;
    } else if (startCol == -1) {
        if (!Y.editable || startRow < 0 || startRow > lastRow) {
            return;
        }
        // Limits the paste to the Y header, where only the first field of each line is used.
        lastCol = -1;
    } else {
        if (!s.data.editable || startCol > lastCol || startRow > lastRow) {
            return;
        }
        if (X.collapsed) {
            if (X.fixedIndex < sel.col1 || X.fixedIndex > sel.col2) {
                return;
            }
            // Only the fixed line of a collapsed axis can receive values, so the target shrinks to
            // it, provided the selection covers it.
            startCol = lastCol = X.fixedIndex;
        }
        if (Y.collapsed) {
            if (Y.fixedIndex < sel.row1 || Y.fixedIndex > sel.row2) {
                return;
            }
            startRow = lastRow = Y.fixedIndex;
        }
    }
    const QByteArray text = bounded(raw);
    // Opened after the last early return, so no path leaves the group open.
    m_doc.Change(0, SheetDocument::groupOpen);
    sel.clear();
    int flags = 0;
    int col = startCol;
    int row = startRow;
    QByteArray token;
    bool blankAfterNumber = false;
    auto flush = [&]() {
        // Fields outside the target range are consumed but not stored, so surplus text is cut off
        // at the edge.
        if (!token.isEmpty() && col >= startCol && col <= lastCol && row >= startRow &&
            row <= lastRow) {
            storePasted(col, row, token, flags, true);
        }
        token.clear();
    };
    for (char ch : text) {
        if (ch == ',') {
            ch = '.';
        }
        if (isNumberChar(ch)) {
            // A run of blanks after a number separates fields like a tab ("4 500" is two
            // numbers), unless a tab or line feed follows it anyway.
            if (blankAfterNumber) {
                // The column step waits until another number really follows. In "4", blank, tab,
                // "5", the tab clears the flag and steps once, so 5 lands in the next column and
                // not two further on.
                ++col;
                blankAfterNumber = false;
            }
            if (token.size() < kTokenLimit) {
                token += ch;
            }
        } else if (ch == ' ') {
            // Later blanks of the same run find the token empty and change nothing, and blanks
            // before a number are ignored.
            if (!token.isEmpty()) {
                flush();
                blankAfterNumber = true;
            }
        } else if (ch == '\t') {
            flush();
            blankAfterNumber = false;
            ++col;
        } else if (ch == '\n') {
            flush();
            blankAfterNumber = false;
            ++row;
            col = startCol;
        }
    }
    // The last number need not have a separator behind it.
    flush();
    sel.commitPending();
    sel.startCol = sel.endCol = sel.col1;
    sel.startRow = sel.endRow = sel.row1;
    m_doc.notify(kNoticeRepaint);
    m_doc.Change(flags, SheetDocument::groupClose);
}

void DocumentClipboard::PasteLabelled(const QByteArray &raw) {
    if (m_doc.sheet == nullptr) {
        return;
    }
    CSheet &s = *m_doc.sheet;
    CAxe &X = s.axisX;
    CAxe &Y = s.axisY;
    const QByteArray text = bounded(raw);

    // Bit 1 stands for a matching X label, 2 for Y and 4 for the data label. The bits decide which
    // parts are written and whether an axis may change its size.
    int match = 0;
    int sizeX = 0;
    int sizeY = 0;
    bool collapseX = false;
    bool collapseY = false;
    int pos = 0;
    // Headers end at a line that starts with a tab, or at one that is too long or has no line
    // feed; pos then stays there, and the grid is read from that point.
    while (pos < text.size() && text[pos] != '\t') {
        const int end = text.indexOf('\n', pos);
        if (end < 0 || end - pos > kHeaderLineLimit) {
            break;
        }
        const QByteArray line = text.mid(pos, end - pos);
        pos = end + 1;
        const int tab = line.indexOf('\t');
        if (tab < 0) {
            continue;
        }
        const QByteArray key = line.left(tab);
        const QByteArray value = line.mid(tab + 1);
        if (key == kKeyLabelX) {
            match |= value == X.label.toLatin1() ? 1 : 0;
        } else if (key == kKeyLabelY) {
            match |= value == Y.label.toLatin1() ? 2 : 0;
        } else if (key == kKeyLabelData) {
            match |= value == s.data.label.toLatin1() ? 4 : 0;
        } else if (key == kKeySizeX) {
            readSize(value, &sizeX);
        } else if (key == kKeySizeY) {
            readSize(value, &sizeY);
        } else if (key == kKeyOnlyXY) {
            collapseX = value.startsWith('X');
            collapseY = value.startsWith('Y');
        }
    }
    // Without both sizes and at least one matching label the text is not taken as a table, and the
    // paste ends without a message.
    if (sizeX <= 0 || sizeY <= 0 || match == 0) {
        return;
    }
    // A different size is accepted only where the axis may change and both its own label and the
    // data label match, since resizing affects the axis values and the cells alike.
    const bool xOk = sizeX == X.count || (X.editable && X.resizable && (match & 1) && (match & 4));
    const bool yOk = sizeY == Y.count || (Y.editable && Y.resizable && (match & 2) && (match & 4));
    if (!xOk || !yOk) {
        if (m_doc.errorMessage) {
            m_doc.errorMessage(
                lookupText(kTableMapEditor,
                           QStringLiteral("Table dimensions are not eqal and there is "
                                          "unable to change it !\nInsertion canceled...")),
                lookupText(kTableDialogs, QStringLiteral("Error")));
        }
        return;
    }
    // Policy 2 collapses the axis whatever the text says and 0 ignores the text's wish; otherwise
    // the text decides. An axis that is already collapsed stays so.
    collapseX = X.collapsePolicy == 2 || (collapseX && X.collapsePolicy != 0);
    collapseY = Y.collapsePolicy == 2 || (collapseY && Y.collapsePolicy != 0);

    m_doc.Change(0, SheetDocument::groupOpen);
    // The count may end up below the pasted size; the range test in flush then drops the extra
    // fields.
    X.count = std::clamp(sizeX, X.minCount, X.capacity);
    Y.count = std::clamp(sizeY, Y.minCount, Y.capacity);
    X.collapsed = (X.collapsed || collapseX) ? 1 : 0;
    Y.collapsed = (Y.collapsed || collapseY) ? 1 : 0;

    int flags = 0;
    // Both counters start at the empty corner. The first tab leads to the first X value (column 0,
    // row -1), and the first line feed to the first Y value (column -1, row 0).
    int col = -1;
    int row = -1;
    QByteArray token;
    auto flush = [&]() {
        if (!token.isEmpty() && !(col == -1 && row == -1) && col >= -1 && col < X.count &&
            row >= -1 && row < Y.count) {
            bool write = false;
            // Each part is written only if it is editable and its label matched. A text with just
            // the data label matching changes the cells and leaves both axes' values alone.
            if (row == -1) {
                write = X.editable && (match & 1);
            } else if (col == -1) {
                write = Y.editable && (match & 2);
            } else {
                write = s.data.editable && (match & 4);
            }
            storePasted(col, row, token, flags, write);
        }
        token.clear();
    };
    for (int i = pos; i < text.size(); ++i) {
        char ch = text[i];
        if (ch == ',') {
            ch = '.';
        }
        // Unlike in PasteText, a blank neither ends the token nor moves the column, so "4 500"
        // gives 4500 here.
        if (isNumberChar(ch)) {
            if (token.size() < kTokenLimit) {
                token += ch;
            }
        } else if (ch == '\t') {
            flush();
            ++col;
        } else if (ch == '\n') {
            flush();
            ++row;
            col = -1;
        }
    }
    flush();
    // The written elements were marked for the selection; this paste leaves none.
    s.sel.clear();
    m_doc.notify(kNoticeAll);
    m_doc.Change(flags, SheetDocument::groupClose);
}

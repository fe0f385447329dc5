#pragma once
// The compare window: a non-modal window that lists where the parameters in the main
// window differ from the unit's memory or from a parameter file, shows the differing map
// cells on small grids, and takes the ticked values over into the document as one change.
//
// It reads the document and never writes it: comparing with the unit, reading a file and
// taking values are the owner's (the main window's) to do through the callbacks below.
// The owner hands the other set in with setOther(); the list follows every change of the
// document (taken rows disappear) and retranslate() after a language switch.

#include "compare/compare_rows.h"
#include "params/param_image.h"

#include <QWidget>

#include <functional>
#include <map>
#include <set>
#include <vector>

class ParamDocument;
class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
struct DocumentChange;

// A map's cells on a small grid, the differing ones marked, the current one framed.
class CompareGrid : public QWidget {
    Q_OBJECT
public:
    CompareGrid(int rows, int columns, QWidget *parent = nullptr);
    void setMarked(const std::set<std::pair<int, int>> &cells);
    void setCurrent(int row, int column);
    const std::set<std::pair<int, int>> &marked() const { return m_marked; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_rows;
    int m_columns;
    std::set<std::pair<int, int>> m_marked;
    std::pair<int, int> m_current{-1, -1};
};

class TFormCompare : public QWidget {
    Q_OBJECT
public:
    enum class Source { None, Unit, File };

    explicit TFormCompare(ParamDocument &document, QWidget *parent = nullptr);

    // The owner's part: start a compare read, choose and read a file, take values.
    std::function<void()> compareWithUnit;
    std::function<void()> compareWithFile;
    std::function<void(const ParamImage &other, const std::vector<ParamDifference> &taken)> take;

    // The other set and where it came from (`fileName` for a file).
    void setOther(const ParamImage &other, Source source, const QString &fileName = QString());
    // A compare read is under way (the list waits for it) or ended without an image.
    void setReading(bool reading);
    // The unit may no longer hold what it was compared with (Program, Read, Verify, lost
    // connection, another port): a comparison with it is dropped and the window asks for a
    // new one. A file comparison stays.
    void forgetUnit();
    // Drops a file comparison when the file is no longer what was compared (changed on
    // disk, gone). Runs by itself when the window is shown or activated.
    void checkFile();
    // All texts again in the current language.
    void retranslate();

    // For the owner and tests.
    const std::vector<CompareRow> &rows() const { return m_rows; }
    Source source() const { return m_source; }
    bool reading() const { return m_reading; }
    // The tick box of a row (by its table name and index), nullptr when not listed.
    QCheckBox *rowCheck(const QString &name, int index) const;
    QTreeWidget *list() const { return m_list; }

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Ends the comparison: the list empties and says why.
    void drop(Source why);
    void documentChanged(const DocumentChange &change);
    void rebuild();
    void updateStatus();
    void applyGroupFilter();
    void setAllTicks(bool ticked);
    void takeTicked();
    void showCurrentCell();
    QString headerOfOther() const;

    using RowKey = std::pair<QString, int>;

    ParamDocument &m_doc;
    ParamImage m_other{};
    Source m_source = Source::None;
    QString m_fileName;
    QString m_fileHash;              // of the compared file's bytes; empty when unreadable
    Source m_dropped = Source::None; // the comparison that was dropped, until a new one
    bool m_reading = false;
    std::vector<CompareRow> m_rows;
    std::set<RowKey> m_ticked;

    QPushButton *m_withUnit = nullptr;
    QPushButton *m_withFile = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_groupsLabel = nullptr;
    std::map<int, QCheckBox *> m_groupChecks; // by ParamGroup
    QTreeWidget *m_list = nullptr;
    std::map<RowKey, QCheckBox *> m_rowChecks;
    std::map<RowKey, QTreeWidgetItem *> m_rowItems;
    QWidget *m_mapsScroll = nullptr;
    QWidget *m_mapsPanel = nullptr;
    struct GridPlace {
        QLabel *title = nullptr;
        CompareGrid *grid = nullptr;
        int group = 0;
    };
    std::map<QString, GridPlace> m_grids; // by map name
    QPushButton *m_selectAll = nullptr;
    QPushButton *m_selectNone = nullptr;
    QPushButton *m_take = nullptr;
    QPushButton *m_close = nullptr;
};

/*
 * Shows the differences between the document's image and one other parameter set as a ticked list,
 * with small grids marking the changed map cells. A comparison enters through setOther, and
 * rebuild then derives rows, ticks, grids and status from the document and the stored other set.
 * Document changes and language switches run the same rebuild. Ticks live in m_ticked, keyed by
 * field name and index, so they outlast the list items, which are recreated each time. Reading the
 * unit, choosing a file and applying values are left to callbacks that the owner sets.
 */
#include "compare/compare_window.h"

#include "compare/compare_texts.h"
#include "files/file_standing.h"
#include "params/param_document.h"
#include "params/param_groups.h"

#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The groups a user can show or hide: the pages the window shows (Power Out never shows).
const int kFilterGroups[] = {GroupMisc, GroupBike, GroupAdvanceMap, GroupServo, GroupTest};
// The maps that get a grid, in the order they show.
const char *const kGridMaps[] = {"ADVANCE", "RPM_ADV", "SERVO_MV", "SERVO_RPM"};

constexpr int kCellSize = 14;
constexpr int kGridMargin = 1;
constexpr int kListMinimumWidth = 560;
constexpr int kListMinimumHeight = 320;
constexpr int kValueColumnMinimum = 110;
const QSize kDefaultSize(860, 560);
// Room for the margins and ten cells, plus 24 pixels: 2 * 1 + 10 * 14 + 24 = 166.
constexpr int kMapsPanelWidth = 2 * kGridMargin + 10 * kCellSize + 24;

enum Column { ColumnName = 0, ColumnImage = 1, ColumnOther = 2, ColumnCount = 3 };

// Changed cells in the colour the map editors use for a selection, on white.
const QColor kMarkedCell(255, 170, 60);
const QColor kGridLine(160, 160, 160);

// Joins name and index into a unique widget name: "ADVANCE" and 12 give "ADVANCE_12", so that
// row's tick box is called "CheckBoxDiff_ADVANCE_12".
QString objectKey(const QString &name, int index) {
    return name + QLatin1Char('_') + QString::number(index);
}

bool isGridMap(const QString &name) {
    for (const char *m : kGridMaps)
        if (name == QLatin1String(m))
            return true;
    return false;
}

} // namespace

// ---- the grid -----------------------------------------------------------------------------

CompareGrid::CompareGrid(int rows, int columns, QWidget *parent)
    : QWidget(parent), m_rows(rows), m_columns(columns) {
    // Fixed in both directions, so a layout keeps the grid at its sizeHint and the cells stay
    // aligned with the arithmetic in paintEvent.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CompareGrid::setMarked(const std::set<std::pair<int, int>> &cells) {
    m_marked = cells;
    update();
}

// Row or column -1 means that no cell is outlined; paintEvent skips the outline for negative
// values.
void CompareGrid::setCurrent(int row, int column) {
    m_current = {row, column};
    update();
}

// A grid of 3 rows and 4 columns asks for 4 * 14 + 2 = 58 by 3 * 14 + 2 = 44 pixels.
QSize CompareGrid::sizeHint() const {
    return QSize(m_columns * kCellSize + 2 * kGridMargin, m_rows * kCellSize + 2 * kGridMargin);
}

void CompareGrid::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    for (int r = 0; r < m_rows; ++r) {
        for (int c = 0; c < m_columns; ++c) {
            // Column gives x and row gives y: row 2, column 3 starts at x = 1 + 3 * 14 = 43 and y
            // = 1 + 2 * 14 = 29.
            const QRect cell(kGridMargin + c * kCellSize, kGridMargin + r * kCellSize, kCellSize,
                             kCellSize);
            if (m_marked.count({r, c}))
                p.fillRect(cell, kMarkedCell);
            p.setPen(kGridLine);
            // With a one pixel pen drawRect paints one pixel past the rectangle's width and
            // height, so it is shrunk by one to keep the line inside its own cell.
            p.drawRect(cell.adjusted(0, 0, -1, -1));
        }
    }
    // Drawn after all cells, since a neighbour painted later would cover part of the outline.
    if (m_current.first >= 0 && m_current.second >= 0) {
        const QRect cell(kGridMargin + m_current.second * kCellSize,
                         kGridMargin + m_current.first * kCellSize, kCellSize, kCellSize);
        p.setPen(QPen(Qt::black, 2));
        // The two pixel pen is centred on the rectangle's edge; moving each side in by one keeps
        // the whole stroke within the cell.
        p.drawRect(cell.adjusted(1, 1, -1, -1));
    }
}

// ---- the window ---------------------------------------------------------------------------

TFormCompare::TFormCompare(ParamDocument &document, QWidget *parent)
    : QWidget(parent, Qt::Window), m_doc(document) {
    setObjectName(QStringLiteral("FormCompare"));
    // Closing merely hides the window, so the comparison and its ticks are still there when it is
    // shown again. showEvent then checks whether a compared file is still the same.
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto *column = new QVBoxLayout(this);

    auto *sources = new QHBoxLayout;
    m_withUnit = new QPushButton(this);
    m_withUnit->setObjectName(QStringLiteral("ButtonCompareUnit"));
    m_withFile = new QPushButton(this);
    m_withFile->setObjectName(QStringLiteral("ButtonCompareFile"));
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("LabelCompareStatus"));
    QFont bold = m_status->font();
    bold.setBold(true);
    m_status->setFont(bold);
    m_status->setWordWrap(true);
    sources->addWidget(m_withUnit);
    sources->addWidget(m_withFile);
    sources->addSpacing(12);
    sources->addWidget(m_status, 1);
    column->addLayout(sources);

    auto *groups = new QHBoxLayout;
    m_groupsLabel = new QLabel(this);
    m_groupsLabel->setObjectName(QStringLiteral("LabelCompareGroups"));
    groups->addWidget(m_groupsLabel);
    for (int g : kFilterGroups) {
        auto *check = new QCheckBox(this);
        check->setObjectName(QStringLiteral("CheckBoxGroup%1").arg(g));
        // Ticked before the signal is connected: applyGroupFilter uses m_list, the grids and
        // m_take, which do not exist yet at this point.
        check->setChecked(true);
        connect(check, &QCheckBox::toggled, this, [this] { applyGroupFilter(); });
        groups->addWidget(check);
        m_groupChecks[g] = check;
    }
    groups->addStretch(1);
    column->addLayout(groups);

    auto *middle = new QHBoxLayout;
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("TreeCompare"));
    m_list->setColumnCount(ColumnCount);
    m_list->setRootIsDecorated(false);
    m_list->setItemsExpandable(false);
    m_list->setUniformRowHeights(true);
    m_list->setMinimumSize(kListMinimumWidth, kListMinimumHeight);
    // The name column takes the spare width instead of the last one, while both value columns
    // follow their contents.
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setSectionResizeMode(ColumnName, QHeaderView::Stretch);
    m_list->header()->setSectionResizeMode(ColumnImage, QHeaderView::ResizeToContents);
    m_list->header()->setSectionResizeMode(ColumnOther, QHeaderView::ResizeToContents);
    m_list->header()->setMinimumSectionSize(kValueColumnMinimum);
    connect(m_list, &QTreeWidget::currentItemChanged, this, [this] { showCurrentCell(); });
    middle->addWidget(m_list, 1);

    auto *scroll = new QScrollArea(this);
    m_mapsScroll = scroll;
    scroll->setObjectName(QStringLiteral("ScrollCompareMaps"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFixedWidth(kMapsPanelWidth);
    m_mapsPanel = new QWidget(scroll);
    m_mapsPanel->setObjectName(QStringLiteral("PanelCompareMaps"));
    auto *maps = new QVBoxLayout(m_mapsPanel);
    maps->setContentsMargins(0, 0, 0, 0);
    for (const char *name : kGridMaps) {
        const QString mapName = QString::fromLatin1(name);
        const MapShape shape = mapShape(mapName);
        GridPlace place;
        place.title = new QLabel(m_mapsPanel);
        place.title->setObjectName(QStringLiteral("LabelGrid") + mapName);
        place.title->setWordWrap(true);
        place.grid = new CompareGrid(shape.rows, shape.columns, m_mapsPanel);
        place.grid->setObjectName(QStringLiteral("Grid") + mapName);
        // The group ties a grid to a filter box: SERVO_MV and SERVO_RPM follow the servo page,
        // ADVANCE and RPM_ADV the advance map page.
        place.group = mapName.startsWith(QLatin1String("SERVO")) ? GroupServo : GroupAdvanceMap;
        maps->addWidget(place.title);
        maps->addWidget(place.grid);
        maps->addSpacing(6);
        m_grids[mapName] = place;
    }
    maps->addStretch(1);
    scroll->setWidget(m_mapsPanel);
    middle->addWidget(scroll);
    column->addLayout(middle, 1);

    auto *buttons = new QHBoxLayout;
    m_selectAll = new QPushButton(this);
    m_selectAll->setObjectName(QStringLiteral("ButtonSelectAll"));
    m_selectNone = new QPushButton(this);
    m_selectNone->setObjectName(QStringLiteral("ButtonSelectNone"));
    m_take = new QPushButton(this);
    m_take->setObjectName(QStringLiteral("ButtonTakeSelected"));
    m_close = new QPushButton(this);
    m_close->setObjectName(QStringLiteral("ButtonCompareClose"));
    buttons->addWidget(m_selectAll);
    buttons->addWidget(m_selectNone);
    buttons->addStretch(1);
    buttons->addWidget(m_take);
    buttons->addWidget(m_close);
    column->addLayout(buttons);

    // The callbacks are optional; a click does nothing while the owner has not set one.
    connect(m_withUnit, &QPushButton::clicked, this, [this] {
        if (compareWithUnit)
            compareWithUnit();
    });
    connect(m_withFile, &QPushButton::clicked, this, [this] {
        if (compareWithFile)
            compareWithFile();
    });
    connect(m_selectAll, &QPushButton::clicked, this, [this] { setAllTicks(true); });
    connect(m_selectNone, &QPushButton::clicked, this, [this] { setAllTicks(false); });
    connect(m_take, &QPushButton::clicked, this, &TFormCompare::takeTicked);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    connect(&m_doc, &ParamDocument::changed, this, &TFormCompare::documentChanged);

    // Must come after all widgets are created, because it sets their captions and ends in rebuild,
    // which touches the list, the grids, the group boxes and the buttons.
    retranslate();
    resize(kDefaultSize);
}

// Starts or refreshes a comparison. The new set is checked against the old one before the members
// are overwritten, so repeating a comparison that yields the same source, name and values keeps
// the ticks, while any difference clears them.
void TFormCompare::setOther(const ParamImage &other, Source source, const QString &fileName) {
    // Ticks belong to one comparison.
    if (source != m_source || fileName != m_fileName || other != m_other)
        m_ticked.clear();
    m_other = other;
    m_source = source;
    m_fileName = fileName;
    // What the file held: changed on disk later, it no longer describes the comparison.
    m_fileHash = source == Source::File ? fileContentHash(fileName) : QString();
    // Cleared before rebuild, whose last step chooses the status text. setReading(false) then
    // enables the two source buttons again.
    m_dropped = Source::None;
    rebuild();
    setReading(false);
}

// For the owner to call when the unit may no longer hold the values that were read. A comparison
// with a file is left alone.
void TFormCompare::forgetUnit() {
    if (m_source == Source::Unit)
        drop(Source::Unit);
}

void TFormCompare::checkFile() {
    if (m_source != Source::File)
        return;
    const QString now = fileContentHash(m_fileName);
    // An empty hash counts as a change too, so a comparison is also dropped when no hash can be
    // had for the file.
    if (now.isEmpty() || now != m_fileHash)
        drop(Source::File);
}

// Ends the comparison but remembers why, so that updateStatus can ask for a new one. m_fileName is
// kept on purpose, as the message about a changed file names it. The members are reset before
// rebuild, which then finds no source and empties the list and the grids.
void TFormCompare::drop(Source why) {
    m_dropped = why;
    m_source = Source::None;
    m_other = ParamImage{};
    m_ticked.clear();
    rebuild();
}

void TFormCompare::showEvent(QShowEvent *event) {
    checkFile();
    QWidget::showEvent(event);
}

// Qt sends ActivationChange both when the window gains and when it loses activation;
// isActiveWindow picks out the gain.
void TFormCompare::changeEvent(QEvent *event) {
    // Back from another program, perhaps the one that changed the file.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        checkFile();
    QWidget::changeEvent(event);
}

// Both source buttons are off during a read, so no second comparison can be started from here.
// Each setReading(true) needs a matching false, which setOther supplies when a result arrives; a
// read that fails has to call it itself.
void TFormCompare::setReading(bool reading) {
    m_reading = reading;
    m_withUnit->setEnabled(!reading);
    m_withFile->setEnabled(!reading);
    updateStatus();
}

QString TFormCompare::headerOfOther() const {
    const CompareTexts &t = compareTexts();
    switch (m_source) {
    case Source::Unit:
        return t.sourceUnit.text();
    case Source::File:
        return t.sourceFile.text().arg(QFileInfo(m_fileName).fileName());
    case Source::None:
        break;
    }
    return QString();
}

// Sets every fixed caption again and ends in rebuild, because the row texts, group headings and
// list headers are also in the language and are made there.
void TFormCompare::retranslate() {
    const CompareTexts &t = compareTexts();
    setWindowTitle(t.windowTitle.text());
    m_withUnit->setText(t.withUnit.text());
    m_withFile->setText(t.withFile.text());
    m_groupsLabel->setText(t.groups.text());
    for (auto &[group, check] : m_groupChecks)
        check->setText(groupCaption(group, currentLanguage()));
    m_selectAll->setText(t.selectAll.text());
    m_selectNone->setText(t.selectNone.text());
    m_take->setText(t.takeSelected.text());
    m_close->setText(t.close.text());
    const int advance = GroupAdvanceMap;
    const int servo = GroupServo;
    const int language = currentLanguage();
    m_grids[QStringLiteral("ADVANCE")].title->setText(groupCaption(advance, language));
    m_grids[QStringLiteral("RPM_ADV")].title->setText(
        t.rpmAxisGrid.text().arg(groupCaption(advance, language)));
    m_grids[QStringLiteral("SERVO_MV")].title->setText(groupCaption(servo, language));
    m_grids[QStringLiteral("SERVO_RPM")].title->setText(
        t.rpmAxisGrid.text().arg(groupCaption(servo, language)));
    rebuild();
}

// Edits in the window and values taken from the other set both arrive here. A row whose two values
// have become equal disappears in the rebuild, together with its tick.
void TFormCompare::documentChanged(const DocumentChange &) {
    if (m_source != Source::None)
        rebuild();
}

// Recreates the list from scratch. The order matters: save the current row's key, clear, compute
// and sort the rows, prune the ticks, create the items, mark the grids, restore the current row,
// and only then filter and update the status, which read the results of the earlier steps.
void TFormCompare::rebuild() {
    const CompareTexts &t = compareTexts();
    const int language = currentLanguage();
    m_list->setHeaderLabels({t.columnParameter.text(), t.columnImage.text(), headerOfOther()});

    // Where the user was in the list, to stay there when the rows change.
    RowKey currentKey;
    if (QTreeWidgetItem *current = m_list->currentItem()) {
        for (const auto &[key, item] : m_rowItems)
            if (item == current)
                currentKey = key;
    }

    // clear() deletes the items, so the maps pointing to them and to their tick boxes are emptied
    // right after it.
    m_list->clear();
    m_rowChecks.clear();
    m_rowItems.clear();
    m_rows = m_source == Source::None ? std::vector<CompareRow>{}
                                      : compareRows(m_doc.image(), m_other, language);
    // The groups in the order of the pages, each in the field table's order.
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [](const CompareRow &x, const CompareRow &y) { return x.group < y.group; });

    // Ticks of rows that went away are forgotten.
    std::set<RowKey> listed;
    for (const CompareRow &r : m_rows)
        listed.insert({r.difference.name, r.difference.index});
    // erase returns the iterator after the removed element, so the loop advances in either case
    // without using an invalid one.
    for (auto it = m_ticked.begin(); it != m_ticked.end();)
        it = listed.count(*it) ? std::next(it) : m_ticked.erase(it);

    std::map<int, QTreeWidgetItem *> groupItems;
    std::map<QString, std::set<std::pair<int, int>>> marked;
    int nameWidth = 0;
    for (const CompareRow &r : m_rows) {
        // A reference into the map: a new group starts as a null pointer, and the heading created
        // below is stored through it for the group's later rows.
        QTreeWidgetItem *&groupItem = groupItems[r.group];
        if (!groupItem) {
            groupItem = new QTreeWidgetItem(m_list);
            groupItem->setText(ColumnName, groupCaption(r.group, language));
            QFont font = groupItem->font(ColumnName);
            font.setBold(true);
            groupItem->setFont(ColumnName, font);
            // Enabled but not selectable, as a heading is no row that could be taken.
            groupItem->setFlags(Qt::ItemIsEnabled);
            // The group number is stored with the heading so that applyGroupFilter can find it
            // without relying on the translated caption.
            groupItem->setData(ColumnName, Qt::UserRole, r.group);
            groupItem->setFirstColumnSpanned(true);
        }
        const RowKey key{r.difference.name, r.difference.index};
        auto *item = new QTreeWidgetItem(groupItem);
        item->setText(ColumnImage, r.imageText);
        item->setText(ColumnOther, r.otherText);
        item->setTextAlignment(ColumnImage, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(ColumnOther, Qt::AlignRight | Qt::AlignVCenter);
        // The name column gets no item text, since the tick box placed over it shows the name; the
        // tool tip repeats it for when the column is too narrow.
        item->setToolTip(ColumnName, r.name);
        auto *check = new QCheckBox(r.name);
        check->setObjectName(QStringLiteral("CheckBoxDiff_") + objectKey(key.first, key.second));
        // Set before connecting, so restoring a tick does not run the handler.
        check->setChecked(m_ticked.count(key) > 0);
        // The row's own background shows through the tick box.
        check->setAutoFillBackground(false);
        // The key is captured by value, because the loop variable is gone by the time the box is
        // toggled. Every tick, by the user or by setAllTicks, reaches m_ticked through this
        // handler.
        connect(check, &QCheckBox::toggled, this, [this, key](bool on) {
            if (on)
                m_ticked.insert(key);
            else
                m_ticked.erase(key);
            m_take->setEnabled(!m_ticked.empty());
        });
        m_list->setItemWidget(item, ColumnName, check);
        nameWidth = std::max(nameWidth, check->sizeHint().width());
        m_rowChecks[key] = check;
        m_rowItems[key] = item;
        if (r.difference.map && isGridMap(r.difference.name))
            marked[r.difference.name].insert({r.gridRow, r.gridColumn});
    }
    m_list->expandAll();
    m_list->header()->setMinimumSectionSize(kValueColumnMinimum);
    // Wide enough for the longest name beside two value columns at their minimum. With a name of
    // 400 and an indentation of 20 pixels this is 400 + 20 + 220 = 640; anything below 560 falls
    // back to the fixed minimum.
    m_list->setMinimumWidth(
        std::max(kListMinimumWidth, nameWidth + m_list->indentation() + 2 * kValueColumnMinimum));
    // For a map without differences marked[name] creates an empty set, which wipes the marks of
    // the previous comparison. This has to precede applyGroupFilter, which hides grids without
    // marks.
    for (auto &[name, place] : m_grids)
        place.grid->setMarked(marked[name]);
    // A row that no longer exists is not found, and then no row is restored. Otherwise setting the
    // current item also outlines its cell again through showCurrentCell.
    if (auto it = m_rowItems.find(currentKey); it != m_rowItems.end())
        m_list->setCurrentItem(it->second);
    applyGroupFilter();
    updateStatus();
}

// Hides headings, and with them their rows, whose group box is unticked. Nothing is removed, so
// ticks survive hiding and showing a group.
void TFormCompare::applyGroupFilter() {
    const auto shown = [this](int group) {
        auto it = m_groupChecks.find(group);
        // A group without a filter box has no way to be switched on, so it is always shown.
        return it == m_groupChecks.end() || it->second->isChecked();
    };
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *g = m_list->topLevelItem(i);
        g->setHidden(!shown(g->data(ColumnName, Qt::UserRole).toInt()));
    }
    bool anyGrid = false;
    for (auto &[name, place] : m_grids) {
        // A grid needs both its group switched on and at least one marked cell.
        const bool visible = shown(place.group) && !place.grid->marked().empty();
        place.title->setVisible(visible);
        place.grid->setVisible(visible);
        anyGrid = anyGrid || visible;
    }
    // The list takes the room while no map differs.
    m_mapsScroll->setVisible(anyGrid);
    m_take->setEnabled(!m_ticked.empty());
}

// The order of the cases is the priority: a running read hides everything else, and the reasons
// for a dropped comparison come before the general prompt, since m_source is None in all three of
// those cases.
void TFormCompare::updateStatus() {
    const CompareTexts &t = compareTexts();
    QString text;
    if (m_reading)
        text = t.reading.text();
    else if (m_source == Source::None && m_dropped == Source::Unit)
        text = t.unitChanged.text();
    else if (m_source == Source::None && m_dropped == Source::File)
        text = t.fileChanged.text().arg(QFileInfo(m_fileName).fileName());
    else if (m_source == Source::None)
        text = t.nothingCompared.text();
    else if (m_rows.empty())
        text = t.noDifferences.text();
    else
        text = t.differenceCount.text().arg(m_rows.size());
    m_status->setText(text);
    const bool any = !m_rows.empty();
    m_selectAll->setEnabled(any);
    m_selectNone->setEnabled(any);
}

// Works through setChecked, so the toggled handler of each box keeps m_ticked and the take button
// up to date.
void TFormCompare::setAllTicks(bool ticked) {
    for (auto &[key, check] : m_rowChecks) {
        QTreeWidgetItem *item = m_rowItems[key];
        // Only what the user can see: rows of hidden groups keep their ticks.
        if (item && item->parent() && !item->parent()->isHidden())
            check->setChecked(ticked);
    }
}

// Hands over the rows that are both ticked and in a shown group, so a tick in a hidden group is
// kept but not applied. The differences are copied into a list of their own: applying them can
// change the document, and the rebuild that follows replaces m_rows.
void TFormCompare::takeTicked() {
    std::vector<ParamDifference> taken;
    for (const CompareRow &r : m_rows) {
        const RowKey key{r.difference.name, r.difference.index};
        auto item = m_rowItems.find(key);
        const bool shown = item != m_rowItems.end() && item->second->parent() &&
                           !item->second->parent()->isHidden();
        if (m_ticked.count(key) && shown)
            taken.push_back(r.difference);
    }
    if (taken.empty() || !take)
        return;
    take(m_other, taken);
}

// Clears the outline in every grid first, so at most one cell is outlined. A heading or a plain
// field matches no grid and leaves them all without one.
void TFormCompare::showCurrentCell() {
    for (auto &[name, place] : m_grids)
        place.grid->setCurrent(-1, -1);
    QTreeWidgetItem *current = m_list->currentItem();
    for (const CompareRow &r : m_rows) {
        auto it = m_rowItems.find({r.difference.name, r.difference.index});
        if (it == m_rowItems.end() || it->second != current)
            continue;
        auto grid = m_grids.find(r.difference.name);
        if (grid != m_grids.end())
            grid->second.grid->setCurrent(r.gridRow, r.gridColumn);
    }
}

// Returns null when no such row is listed. The pointer holds only until the next rebuild, which
// replaces the tick boxes.
QCheckBox *TFormCompare::rowCheck(const QString &name, int index) const {
    auto it = m_rowChecks.find({name, index});
    return it == m_rowChecks.end() ? nullptr : it->second;
}

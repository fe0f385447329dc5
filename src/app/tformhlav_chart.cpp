// The window's side of the chart panel: its menu entries, the live feed, opening a log.

#include "app/tformhlav.h"

#include "chart/chart_panel.h"
#include "chart/chart_texts.h"
#include "datalog/log_reader.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

void TFormHlav::buildChart() {
    MenuDevice->addSeparator();
    MenuChart = addMenuAction(MenuDevice, "MenuChart", QKeySequence(Qt::CTRL | Qt::Key_G),
                              &TFormHlav::MenuChartClick);
    MenuOpenLog = addMenuAction(MenuDevice, "MenuOpenLog", QKeySequence(Qt::CTRL | Qt::Key_L),
                                &TFormHlav::MenuOpenLogClick);
    DockChart = new ChartDock(this);
    addDockWidget(Qt::BottomDockWidgetArea, DockChart);
    DockChart->hide();
    connect(&m_liveFeed, &LiveLogFeed::sampled, DockChart, &ChartDock::addLiveSample);
    retranslateChart();
}

void TFormHlav::retranslateChart() {
    if (!DockChart)
        return;
    const ChartTexts &t = chartTexts();
    MenuChart->setText(t.menuChart.text());
    MenuOpenLog->setText(t.menuOpenLog.text());
    DockChart->retranslate();
}

void TFormHlav::MenuChartClick() {
    DockChart->show();
    DockChart->raise();
    DockChart->plot()->setFocus(Qt::ShortcutFocusReason);
}

void TFormHlav::MenuOpenLogClick() {
    const QString path = dialogs.openFile(this, QString(),
                                          chartTexts().logFilter.text() + QStringLiteral(";;") +
                                              m_slots.allFilesFilter);
    if (path.isEmpty())
        return;
    // On failure the chart and the map stay as they were; with too many samples they show
    // those read up to the limit.
    LogTable table;
    const LogReadResult result = LogReader::readFile(path, table);
    if (result.ok() || result.error == LogReadError::TooManySamples) {
        // The map's time per cell counts the same run the chart shows.
        showLogCellStats(table);
        const QString name = QFileInfo(path).fileName();
        // The replay keeps its own copy: the chart takes its columns.
        loadReplay(table, name);
        DockChart->showRecording(std::move(table), name);
        MenuChartClick();
    }
    if (!result.ok())
        dialogs.inform(this, logReadErrorText(m_slots, result));
}

// The window's side of the chart panel: its menu entries, the live feed, opening a log.

#include "app/tformhlav.h"
#include "chart/chart_panel.h"
#include "chart/chart_texts.h"

#include <QAction>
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
    const LogReadResult result = DockChart->openLog(path);
    if (result.ok() || result.error == LogReadError::TooManySamples)
        MenuChartClick();
    if (!result.ok())
        dialogs.inform(this, logReadErrorText(m_slots, result));
}

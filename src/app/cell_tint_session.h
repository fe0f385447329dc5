#pragma once
// Time and hits per cell on a map editor: the live session's samples (observed on the
// window's log feed) or a recorded log's, counted by cellStatistics on the sheet the editor
// shows now and handed to its view as a tint. A change of the sheet or its axes counts the
// kept samples again on the new cells.

#include "datalog/cell_stats.h"
#include "datalog/live_feed.h"

#include <QObject>

class QDialog;
class QWidget;
class TabModel;

class CellTintSession : public QObject {
    Q_OBJECT
public:
    // `dialogParent` holds the filter dialog the popup's "Filter…" opens.
    CellTintSession(LiveLogFeed &feed, TabModel &editor, QWidget *dialogParent);
    ~CellTintSession() override;

    // Copy time per cell gives the rows the table shows (a curve over engine speed: its
    // one row) in place of every row of the sheet.
    void copyShownRows();

    // Shows a recorded log's statistics in place of the live session's (which keeps
    // collecting and returns after Clear).
    void showLog(const LogTable &log);
    // Samples must pass all filters to count.
    void setFilters(const std::vector<LogFilter> &filters);
    // Forgets the live session's samples (or the shown log) and shows the live session.
    void clear();

    // The figures as they stand now (counted again first when samples came meanwhile).
    const CellStats &stats() {
        refresh();
        return m_stats;
    }
    const std::vector<LogFilter> &filters() const { return m_options.filters; }
    // Opens the filter dialog (throttle and engine speed above a value; 0 counts all).
    void editFilter();
    QDialog *filterDialog() const { return m_dialog; }
    bool showingLog() const { return m_showingLog; }

private:
    void append(const LogSample &sample);
    // A new sample is counted at once while the tint shows; else it only marks the figures
    // stale, so a long session with the tint off costs nothing per sample.
    void recountIfShown();
    void refresh() {
        if (m_stale)
            recount();
    }
    void recount();

    TabModel &m_editor;
    LogTable m_live;
    LogTable m_log;
    bool m_showingLog = false;
    CellStatsOptions m_options;
    CellStats m_stats;
    bool m_stale = false;
    int m_docSubscription = 0;
    QWidget *m_dialogParent = nullptr;
    QDialog *m_dialog = nullptr;
};

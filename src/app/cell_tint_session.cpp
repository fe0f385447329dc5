#include "app/cell_tint_session.h"

#include "mapmodel/tab_model.h"

#include <algorithm>

CellTintSession::CellTintSession(LiveLogFeed &feed, TabModel &editor, QObject *parent)
    : QObject(parent), m_editor(editor) {
    m_live.present.fill(true);
    connect(&feed, &LiveLogFeed::sampled, this, &CellTintSession::append);
    CellTint &tint = m_editor.view().tint;
    tint.attached = true;
    tint.tsv = [this] { return cellStatsTsv(m_stats); };
    tint.clear = [this] { clear(); };
    m_docSubscription = m_editor.doc().notices().subscribe([this](int what) {
        if (what & (kNoticeSheet | kNoticeGeometry))
            recount();
    });
}

CellTintSession::~CellTintSession() {
    m_editor.doc().notices().unsubscribe(m_docSubscription);
    CellTint &tint = m_editor.view().tint;
    tint = CellTint();
}

void CellTintSession::append(const LogSample &sample) {
    m_live.tMs.push_back(sample.tMs);
    for (int ch = 0; ch < kLogChannelCount; ++ch)
        m_live.raw[ch].push_back(sample.raw[ch]);
    if (!m_showingLog)
        recount();
}

void CellTintSession::showLog(const LogTable &log) {
    m_log = log;
    m_showingLog = true;
    recount();
}

void CellTintSession::setFilters(const std::vector<LogFilter> &filters) {
    m_options.filters = filters;
    recount();
}

void CellTintSession::clear() {
    m_live = LogTable();
    m_live.present.fill(true);
    m_log = LogTable();
    m_showingLog = false;
    recount();
}

void CellTintSession::recount() {
    CellTint &tint = m_editor.view().tint;
    const CSheet *sheet = m_editor.doc().sheet;
    if (sheet == nullptr) {
        m_stats = CellStats();
    } else {
        m_stats = cellStatistics(m_showingLog ? m_log : m_live, *sheet, m_options);
    }
    tint.cols = m_stats.cols;
    tint.rows = m_stats.rows;
    tint.timeMs = m_stats.timeMs;
    tint.hits = m_stats.hits;
    tint.maxTimeMs =
        tint.timeMs.empty() ? 0 : *std::max_element(tint.timeMs.begin(), tint.timeMs.end());
    tint.maxHits = tint.hits.empty() ? 0 : *std::max_element(tint.hits.begin(), tint.hits.end());
    if (tint.mode != CellTint::Off)
        m_editor.view().viewNotices().notify(kNoticeRepaint);
}

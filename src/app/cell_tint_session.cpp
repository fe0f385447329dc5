/*
 * Counts log samples into the cells of a map editor's sheet and hands the result to the editor's
 * view as a tint. Samples from the feed collect in m_live; recount() runs cellStatistics over
 * them, or over a shown log, and copies the figures into the view's CellTint. The view reaches
 * back through callbacks stored in that same struct. While the tint is off, new samples only set
 * m_stale, and refresh() catches up on demand.
 */
#include "app/cell_tint_session.h"

#include "i18n/language.h"
#include "mapmodel/tab_model.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>

#include <algorithm>

namespace {

QString text(const char *english) {
    return lookupText(kTableMapEditor, QString::fromUtf8(english));
}

} // namespace

CellTintSession::CellTintSession(LiveLogFeed &feed, TabModel &editor, QWidget *dialogParent)
    : QObject(dialogParent), m_editor(editor), m_dialogParent(dialogParent) {
    // append() fills every channel for each live sample, so all of them are marked present.
    m_live.present.fill(true);
    connect(&feed, &LiveLogFeed::sampled, this, &CellTintSession::append);
    CellTint &tint = m_editor.view().tint;
    tint.attached = true;
    tint.tsv = [this] { return cellStatsTsv(stats()); };
    tint.refresh = [this] { refresh(); };
    tint.clear = [this] { clear(); };
    tint.editFilter = [this] { editFilter(); };
    m_docSubscription = m_editor.doc().notices().subscribe([this](int what) {
        if (what & (kNoticeSheet | kNoticeGeometry))
            recount();
    });
}

CellTintSession::~CellTintSession() {
    // The subscription and the tint's callbacks hold `this`, so both are removed here. The editor
    // must therefore outlive the session, which `dialogParent` owns as its QObject parent.
    m_editor.doc().notices().unsubscribe(m_docSubscription);
    CellTint &tint = m_editor.view().tint;
    tint = CellTint();
}

void CellTintSession::copyShownRows() {
    m_editor.view().tint.tsv = [this] {
        // stats() recounts first if needed. The sheet is looked up at each copy, so the rows
        // follow the sheet shown at that moment.
        const CellStats &all = stats();
        const CSheet *sheet = m_editor.doc().sheet;
        return cellStatsTsv(sheet != nullptr ? shownRows(all, *sheet) : all);
    };
}

void CellTintSession::append(const LogSample &sample) {
    // Time and all channels grow together, so index i means the same sample in each column. This
    // goes on while a recorded log is shown, but then leaves the figures alone.
    m_live.tMs.push_back(sample.tMs);
    for (int ch = 0; ch < kLogChannelCount; ++ch)
        m_live.raw[ch].push_back(sample.raw[ch]);
    if (!m_showingLog)
        recountIfShown();
}

void CellTintSession::recountIfShown() {
    if (m_editor.view().tint.mode != CellTint::Off)
        recount();
    else
        m_stale = true;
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
    // A fresh LogTable needs its channels marked present again, as in the constructor.
    m_live.present.fill(true);
    m_log = LogTable();
    m_showingLog = false;
    recount();
}

void CellTintSession::recount() {
    // Counts all kept samples from the start rather than adding the newest, so the same path
    // serves new samples, filters, logs and sheet changes.
    m_stale = false;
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
    // The maxima are 0 for empty figures, since max_element would return end() there, which must
    // not be dereferenced. Hits of 0, 3 and 7 give maxHits 7.
    tint.maxTimeMs =
        tint.timeMs.empty() ? 0 : *std::max_element(tint.timeMs.begin(), tint.timeMs.end());
    tint.maxHits = tint.hits.empty() ? 0 : *std::max_element(tint.hits.begin(), tint.hits.end());
    if (tint.mode != CellTint::Off)
        m_editor.view().viewNotices().notify(kNoticeRepaint);
}

void CellTintSession::editFilter() {
    // A closed dialog stays allocated until the next call replaces it, so filterDialog() can still
    // return it after OK or Cancel.
    delete m_dialog;
    m_dialog = new QDialog(m_dialogParent);
    m_dialog->setObjectName(QStringLiteral("CellFilterDialog"));
    m_dialog->setWindowTitle(text("Filter\u2026"));
    auto *form = new QFormLayout(m_dialog);
    auto *throttle = new QSpinBox(m_dialog);
    throttle->setObjectName(QStringLiteral("FilterThrottle"));
    throttle->setRange(0, 100);
    throttle->setSuffix(QStringLiteral(" %"));
    auto *rpm = new QSpinBox(m_dialog);
    rpm->setObjectName(QStringLiteral("FilterRpm"));
    rpm->setRange(0, 20000);
    rpm->setSingleStep(100);
    // Shows the filters in force. Thresholds lose their fraction, so 12.5 appears as 12, and the
    // spin boxes clamp to their ranges.
    for (const LogFilter &f : m_options.filters) {
        if (f.channel == LogChannel::ThrottlePct)
            throttle->setValue(int(f.threshold));
        else if (f.channel == LogChannel::Rpm)
            rpm->setValue(int(f.threshold));
    }
    form->addRow(text("Throttle above"), throttle);
    form->addRow(text("Engine speed above (rpm)"), rpm);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, m_dialog);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, m_dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, m_dialog, &QDialog::reject);
    // OK replaces the whole filter list; Cancel leaves it alone. Throttle 30 with engine speed 0
    // gives a single filter, ThrottlePct Greater 30.0.
    connect(m_dialog, &QDialog::accepted, this, [this, throttle, rpm] {
        std::vector<LogFilter> filters;
        if (throttle->value() > 0)
            filters.push_back(
                {LogChannel::ThrottlePct, LogFilter::Greater, double(throttle->value())});
        if (rpm->value() > 0)
            filters.push_back({LogChannel::Rpm, LogFilter::Greater, double(rpm->value())});
        setFilters(filters);
    });
    // open() returns at once, so the result arrives through the accepted signal.
    m_dialog->open();
}

// The compare window's glue and where the set stands: the caption's "*", "not programmed"
// in the status bar and the "Show differences" link beside a Verify error.

#include "app/tformhlav.h"
#include "compare/compare_rows.h"
#include "compare/compare_texts.h"
#include "compare/compare_window.h"
#include "files/param_file.h"
#include "i18n/caption_apply.h"
#include "params/image_rules.h"

#include <QAction>
#include <QLabel>

namespace {
const QLatin1String kCompareLink("compare");
} // namespace

void TFormHlav::MenuCompareClick() {
    TFormCompare *form = ensureCompareWindow();
    // A file changed since it was compared shows no old differences.
    form->checkFile();
    form->show();
    form->raise();
    form->activateWindow();
}

void TFormHlav::ShowDifferencesClick() {
    MenuCompareClick();
    compareWithUnit();
}

TFormCompare *TFormHlav::ensureCompareWindow() {
    if (m_compare)
        return m_compare;
    m_compare = new TFormCompare(m_doc, this);
    m_compare->compareWithUnit = [this] { compareWithUnit(); };
    m_compare->compareWithFile = [this] { compareWithFile(); };
    m_compare->take = [this](const ParamImage &other, const std::vector<ParamDifference> &taken) {
        takeCompared(other, taken);
    };
    return m_compare;
}

void TFormHlav::compareWithUnit() {
    // The unit is compared with the set as the page now shows it, a typed value included.
    m_pages->takeTypedValues();
    m_link->startCompareRead();
    if (m_compare)
        m_compare->setReading(true);
}

void TFormHlav::compareWithFile() {
    // As with the unit: the set as the page shows it, a typed value included.
    m_pages->takeTypedValues();
    const QString filter = m_slots.fileFilter + QStringLiteral(";;") + m_slots.allFilesFilter;
    const QString name = dialogs.openFile(m_compare, m_openDialogFile, filter);
    if (name.isEmpty())
        return;
    // Fields the file lacks keep the set's values, so they do not show as differences.
    ParamFileNotices notices;
    ParamImage loaded;
    const ParamFileLoad result = readFileOverSet(name, kAllGroups, loaded, notices);
    if (!result.opened) {
        dialogs.inform(m_compare, m_slots.fileError);
        return;
    }
    if (result.accepted) {
        // What Open would leave in the window: the same rules hold the loaded values.
        validateImage(loaded);
        if (m_compare)
            m_compare->setOther(loaded, TFormCompare::Source::File, name);
    }
    const QString message = loadMessage(name, result, notices, loaded, m_slots);
    if (!message.isEmpty())
        dialogs.inform(m_compare, message);
}

void TFormHlav::takeCompared(const ParamImage &other, const std::vector<ParamDifference> &taken) {
    m_pages->session().takeCompared(
        ChangeSource::compareTake(static_cast<int>(taken.size())),
        [&](ParamImage &image) { takeDifferences(image, other, taken); });
}

void TFormHlav::compareReadFinished(CommandOutcome outcome, const ParamImage &unit) {
    if (outcome == CommandOutcome::Ok)
        m_standing.unitRead(unit);
    updateStanding();
    if (!m_compare)
        return;
    if (outcome == CommandOutcome::Ok)
        m_compare->setOther(unit, TFormCompare::Source::Unit);
    else
        m_compare->setReading(false); // the message label says why
}

void TFormHlav::commandStarted(RunningCommand) {
    // From its first frame on, what the unit was compared with may be gone.
    if (m_compare)
        m_compare->forgetUnit();
}

void TFormHlav::commandFinished(RunningCommand started, CommandOutcome outcome) {
    m_standing.commandFinished(started, outcome, m_doc.image());
    updateStanding();
    if (started == RunningCommand::Program && outcome == CommandOutcome::Ok &&
        m_recorder.recording()) {
        m_recordedCrc = imageCrc32(m_doc.image());
        m_recorder.setProgrammed(m_recordedCrc);
    }
    // The comparison with the unit went when the command started; one made since (its read
    // ended the command) is newer and stays.
}

void TFormHlav::unitMayHaveChanged() {
    m_standing.forgetUnit();
    if (m_compare)
        m_compare->forgetUnit();
    updateStanding();
}

void TFormHlav::updateStanding() {
    applyTitle();
    if (LabelNotProgrammed)
        LabelNotProgrammed->setVisible(m_standing.notProgrammed(m_doc.image()));
}

void TFormHlav::updateShowDifferences() {
    if (!LabelShowDifferences)
        return;
    const bool verifyError = m_display.messageVisible && m_display.messageError &&
                             m_display.messageText == m_slots.verifyError;
    LabelShowDifferences->setVisible(verifyError && !m_printing);
}

void TFormHlav::retranslateCompare() {
    const CompareTexts &t = compareTexts();
    MenuCompare->setText(t.menuCompare.text());
    applyHint(MenuCompare, t.menuCompareHint.text());
    LabelShowDifferences->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                                      .arg(kCompareLink, t.showDifferences.text().toHtmlEscaped()));
    LabelNotProgrammed->setText(t.notProgrammed.text());
    if (m_compare)
        m_compare->retranslate();
}

// Binding of the page controls to the edit session: change reports, the controls read
// into page values and handed down, the controls written from every change notice, and the
// page state applied.
#include "pages/param_pages.h"

#include "i18n/caption_apply.h"
#include "i18n/captions.h"
#include "i18n/language.h"
#include "i18n/text_slots.h"
#include "mapview/ttab.h"
#include "pages/page_widgets.h"
#include "params/defaults.h"
#include "params/field_table.h"
#include "params/page_state.h"
#include "params/page_values.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace {

// The page controls with a value of their own (number fields, check boxes, radio groups,
// lists); the maps are edited in their sheets.
bool hasControl(const FieldDef &f) {
    // A field takes part in reading, writing and change reports only if it passes this test: it
    // needs a widget name, a place in PageValues and a control other than a sheet.
    return f.objectName != nullptr && f.value.valid() && f.control != ControlKind::Sheet;
}

bool isCompensation(const FieldDef &f) {
    // A half-open range with one byte per channel: with an offset of AdrbKompenz the field belongs
    // to the first channel, and AdrbKompenz + kChannelCount is already outside.
    return f.offset >= AdrbKompenz && f.offset < AdrbKompenz + kChannelCount;
}

QColor labelColour(LabelColour c) {
    switch (c) {
    case LabelColour::Red:
        return QColor(255, 0, 0);
    case LabelColour::Yellow:
        return QColor(255, 255, 0);
    case LabelColour::Green:
        return QColor(0, 255, 0);
    case LabelColour::Magenta:
        return QColor(255, 0, 255);
    case LabelColour::Aqua:
        return QColor(0, 255, 255);
    case LabelColour::ButtonFace:
        break;
    }
    // The face colour ends up here as an invalid QColor, which paintBackground takes as the order
    // to go back to the normal background.
    return QColor();
}

QColor highlightColour(Highlight h) {
    switch (h) {
    case Highlight::Red:
        return QColor(255, 0, 0);
    case Highlight::White:
        return QColor(Qt::white);
    case Highlight::None:
        break;
    }
    // Having no highlight is given as an invalid colour, just as in labelColour.
    return QColor();
}

// A coloured background, or the normal one for an invalid colour.
void paintBackground(QWidget *w, const QColor &colour) {
    if (!w)
        return;
    // The auto-fill flag doubles as the mark that a widget is coloured. Nothing is done when that
    // mark and the colour already fit, which matters because every live reply comes through here
    // for each label.
    if (colour.isValid() == w->autoFillBackground() &&
        (!colour.isValid() || w->palette().color(QPalette::Window) == colour))
        return;
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, colour.isValid() ? colour : QPalette().color(QPalette::Window));
    w->setPalette(pal);
    w->setAutoFillBackground(colour.isValid());
}

void setShown(QWidget *w, bool shown) {
    // Compares with isHidden, not isVisible: a widget on a page that is not in front is invisible
    // without having been hidden, and isVisible would report it as needing a change each time.
    if (w && w->isHidden() == shown)
        w->setVisible(shown);
}

void setEnabledIf(QWidget *w, bool enabled) {
    if (w && w->isEnabled() != enabled)
        w->setEnabled(enabled);
}

// An entry left unset in the state leaves that property of the widget alone, so a rule can, say,
// set the highlight without deciding on visibility.
void applyControlState(QWidget *w, const ControlState &s) {
    if (!w)
        return;
    if (s.enabled)
        setEnabledIf(w, *s.enabled);
    if (s.visible)
        setShown(w, *s.visible);
    if (s.arrows) {
        if (auto *spin = qobject_cast<QSpinBox *>(w)) {
            const auto symbols =
                *s.arrows ? QAbstractSpinBox::UpDownArrows : QAbstractSpinBox::NoButtons;
            if (spin->buttonSymbols() != symbols)
                spin->setButtonSymbols(symbols);
        }
    }
    if (s.highlight)
        paintBackground(w, highlightColour(*s.highlight));
}

} // namespace

// The order matters. The widgets must exist before the editors can replace their placeholders and
// before connectBinding looks them up by name; texts and values are filled in at the end. The
// document and the host are held by reference and must outlive the pages.
ParamPages::ParamPages(ParamDocument &document, ParamPagesHost &host, const TextSlots *textSlots,
                       QObject *parent)
    : QObject(parent), m_doc(document), m_host(host), m_slots(textSlots),
      m_w(std::make_unique<PageWidgets>()), m_session(std::make_unique<EditSession>(document)) {
    m_w->build();
    // The data error label stays hidden until a monitor view says otherwise.
    m_view.LabelEeDataErr.visible = false;
    PageMaps &maps = m_session->maps();
    m_w->installEditor("TabTps", maps.tps());
    m_w->installEditor("TabAdvance", maps.advance());
    m_w->installEditor("TabServo", maps.servo());
    connectBinding();
    connect(m_session.get(), &EditSession::changed, this, &ParamPages::documentChanged);
    refreshTexts();
    showValues();
}

ParamPages::~ParamPages() {
    // The window may outlive the pages with their widgets, or destroy them first.
    for (const char *name : {"TabTps", "TabAdvance", "TabServo"})
        delete m_w->get<TTab>(name); // they drive the models that die with us
    // onStep is a plain function holding this object's pointer, not a Qt connection, so it is not
    // dropped when the object dies. Spin boxes that live on in the window would call into a dead
    // object.
    for (const FieldDef &f : fieldTable())
        if (f.control == ControlKind::Number)
            if (auto *s = static_cast<UpDownSpin *>(m_w->get<QSpinBox>(f.objectName)))
                s->onStep = nullptr;
    // A root with a parent belongs to the window and is left to it. One that was never handed over
    // is deleted here, and one already destroyed reads as null.
    for (const QPointer<QWidget> &root : m_w->roots)
        if (root && !root->parent())
            delete root.data();
}

QTabWidget *ParamPages::pageControl() const {
    return m_w->pageControl;
}
QWidget *ParamPages::monitorPanel() const {
    return m_w->monitorPanel;
}
QCheckBox *ParamPages::progHned() const {
    return m_w->progHned;
}
int ParamPages::activePage() const {
    return m_session->activePage();
}
void ParamPages::setActivePage(int page) {
    // Requests outside the pages and for the hidden output page are ignored. A real change of tab
    // runs the currentChanged handler from connectBinding, so the page being left is committed on
    // this way too.
    if (page >= 0 && page < kPageCount && page != PagePwrOut)
        m_w->pageControl->setCurrentIndex(page);
}
bool ParamPages::programAfterChange() const {
    return m_w->progHned->isChecked();
}
// Service mode bears on the controls of more than one page, so the states of all pages are worked
// out again, not just those of the page in front.
void ParamPages::setServiceMode(bool on) {
    m_session->setServiceMode(on);
    UpdateAllPageStates();
}
namespace {
// The model arrays in mapCurvesOverlaid and setMapCurvesOverlaid are indexed in step with this
// list, so all three must keep the same order.
const char *const kEditorNames[] = {"TabTps", "TabAdvance", "TabServo"};
} // namespace

QMap<QString, int> ParamPages::mapCurvesOverlaid() const {
    QMap<QString, int> choices;
    const PageEditors editors = m_session->maps().editors();
    const TabModel *models[] = {editors.tps, editors.advance, editors.servo};
    for (int i = 0; i < 3; ++i)
        choices.insert(QLatin1String(kEditorNames[i]), models[i]->view().curvesOverlaid ? 1 : 0);
    return choices;
}

void ParamPages::setMapCurvesOverlaid(const QMap<QString, int> &choices) {
    PageMaps &maps = m_session->maps();
    TabModel *models[] = {&maps.tps(), &maps.advance(), &maps.servo()};
    for (int i = 0; i < 3; ++i) {
        // A map missing from the choices counts as 0, that is, not overlaid. An empty QMap
        // therefore resets all three.
        const bool overlaid = choices.value(QLatin1String(kEditorNames[i]), 0) != 0;
        if (models[i]->view().curvesOverlaid != overlaid) {
            models[i]->view().curvesOverlaid = overlaid;
            // Changing the view's flag does not redraw by itself, so the notice is sent by hand,
            // and only for a map whose choice differs.
            models[i]->doc().ContentsChanged(kNoticeRepaint | kNoticeGeometry);
        }
    }
}

TabModel &ParamPages::tpsEditor() {
    return m_session->maps().tps();
}
TabModel &ParamPages::advanceEditor() {
    return m_session->maps().advance();
}
TabModel &ParamPages::servoEditor() {
    return m_session->maps().servo();
}

// Connects user actions only. The signals chosen for boxes, radio groups and lists stay silent
// when code sets a value; the checks of m_refreshing guard further against a page write being
// reported back as a change.
void ParamPages::connectBinding() {
    for (const FieldDef &f : fieldTable()) {
        if (!hasControl(f))
            continue;
        switch (f.control) {
        case ControlKind::Number: {
            // UpDownSpin has no meta-object of its own, so qobject_cast can find it only as a
            // QSpinBox. The static cast holds because PageWidgets::spin makes each number control.
            auto *s = static_cast<UpDownSpin *>(m_w->get<QSpinBox>(f.objectName));
            // Steps are reported as deferred, so that a run of clicks can be gathered by the
            // session instead of each click being its own commit.
            s->onStep = [this, s] {
                if (!m_refreshing)
                    reportFrom(s, SourceUpDown, ChangeKind::Deferred);
            };
            // Fires when the focus leaves the edit. The Enter key does not come this way, as
            // eventFilter consumes it.
            connect(s, &QSpinBox::editingFinished, this, [this, s] {
                if (!m_refreshing)
                    reportFrom(s, SourceEdit, ChangeKind::Immediate);
            });
            s->installEventFilter(this);
            break;
        }
        case ControlKind::Check: {
            auto *c = m_w->get<QCheckBox>(f.objectName);
            // Uses clicked and not toggled, since toggled would also fire when writePage sets the
            // box.
            connect(c, &QCheckBox::clicked, this, [this, c] {
                if (!m_refreshing)
                    reportFrom(c, SourceCheckBox, ChangeKind::Immediate);
            });
            c->installEventFilter(this);
            break;
        }
        case ControlKind::Radio: {
            auto *g = m_w->get<QGroupBox>(f.objectName);
            connect(m_w->radioButtons.value(g), &QButtonGroup::idClicked, this, [this, g] {
                if (!m_refreshing)
                    reportFrom(g, SourceRadio, ChangeKind::Immediate);
            });
            // The keyboard focus is on a single radio button, never on the group box, so the
            // filter for Enter has to sit on each button.
            for (QAbstractButton *rb : m_w->radioButtons.value(g)->buttons())
                rb->installEventFilter(this);
            break;
        }
        // List fields come here and are connected by name below, because the bike and synchro
        // lists need ComboBoxBikeChange instead of a plain report.
        default:
            break;
        }
    }
    auto *nasobek = m_w->get<QComboBox>("ComboBoxNasobekPalcu");
    // activated comes only from the user's choice, also when the same item is picked again;
    // setCurrentIndex does not cause it.
    connect(nasobek, QOverload<int>::of(&QComboBox::activated), this, [this, nasobek] {
        if (!m_refreshing)
            reportFrom(nasobek, SourceEdit, ChangeKind::Immediate);
    });
    for (const char *n : {"ComboBoxBike", "ComboBoxSynchro"}) {
        auto *combo = m_w->get<QComboBox>(n);
        connect(combo, QOverload<int>::of(&QComboBox::activated), this, [this] {
            if (!m_refreshing)
                ComboBoxBikeChange();
        });
    }
    for (const char *n : {"ComboBoxNasobekPalcu", "ComboBoxBike", "ComboBoxSynchro"})
        m_w->get<QWidget>(n)->installEventFilter(this);

    // This box is not in the field table, but its change is reported like that of a field, under
    // its own object name.
    connect(m_w->progHned, &QCheckBox::clicked, this, [this] {
        if (!m_refreshing)
            reportFrom(m_w->progHned, SourceCheckBox, ChangeKind::Immediate);
    });
    connect(m_w->get<QPushButton>("BitBtnTps0"), &QPushButton::clicked, this,
            [this] { BitBtnTps0Click(); });
    connect(m_w->get<QPushButton>("BitBtnTps100"), &QPushButton::clicked, this,
            [this] { BitBtnTps100Click(); });
    for (const char *n : {"ButtonTestIgn1", "ButtonTestIgn2", "ButtonTestIgn3", "ButtonTestIgn4",
                          "ButtonTestRpm", "ButtonTestServoPlus", "ButtonTestServoMinus",
                          "ButtonTestPOut1", "ButtonTestPOut2", "ButtonCalibDwell"}) {
        auto *b = m_w->get<QPushButton>(n);
        connect(b, &QPushButton::clicked, this, [this, b] { ButtonTestClick(b); });
    }
    // PageControl1Change: a change still pending on the page being left is committed
    // from that page, then the newly active page shows its values.
    connect(m_w->pageControl, &QTabWidget::currentChanged, this, [this](int page) {
        // Both calls must come before setActivePage: commit() reads the page that activePage()
        // names, and until then that is still the page being left. The other way round, the new
        // page would be read and the typed text on the old one missed.
        commitIf(m_session->takePending());
        takeTypedValues();
        m_session->setActivePage(page);
        writePage(page, m_session->values());
    });
}

bool ParamPages::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter confirms the control and moves on; it never reaches the control.
            QObject *source = watched;
            // Turns the typed text into the position before the focus moves on, so the report
            // below finds the new value.
            if (auto *spin = qobject_cast<QSpinBox *>(watched))
                spin->interpretText();
            // The report has to name the field. That is the group box around the button, not the
            // button, whose name ends in an index.
            if (auto *rb = qobject_cast<QRadioButton *>(watched))
                source = rb->parentWidget();
            if (auto *w = qobject_cast<QWidget *>(watched)) {
                QWidget *next = w->nextInFocusChain();
                // Walks the focus chain to the next control that Tab could reach, skipping the
                // widget's own children, such as the edit inside a spin box, and anything hidden
                // or disabled. Coming round to the start ends the walk and leaves the focus where
                // it is.
                while (next && next != w &&
                       (w->isAncestorOf(next) || !(next->focusPolicy() & Qt::TabFocus) ||
                        !next->isVisible() || !next->isEnabled()))
                    next = next->nextInFocusChain();
                if (next && next != w)
                    next->setFocus(Qt::TabFocusReason);
            }
            if (!m_refreshing)
                reportFrom(source, SourceEnter, ChangeKind::Immediate);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// ---- Change reports and commits --------------------------------------------------------

void ParamPages::reportFrom(QObject *source, int code, ChangeKind kind) {
    // The code is kept in a member because ReportChange takes no code of its own and uses the last
    // one set here.
    m_sourceCode = code;
    ReportChange(source, kind);
}

// Only notes who changed and how. The session decides whether a commit is due now, and answers
// with no source if it is not, in which case commitIf does nothing.
void ParamPages::ReportChange(QObject *source, ChangeKind kind) {
    const QString field = source ? source->objectName() : QString();
    // A run of up-down clicks hands its value down with it: a map edit meanwhile takes it.
    std::optional<std::int32_t> value;
    // An immediate change needs no value here, as the commit that follows reads the whole page.
    if (kind == ChangeKind::Deferred)
        if (auto *spin = qobject_cast<QSpinBox *>(source))
            value = spin->value();
    commitIf(m_session->report(field, m_sourceCode, kind, value));
}

void ParamPages::CheckPendingChange() {
    commitIf(m_session->takeDue());
}

void ParamPages::commitIf(const std::optional<ChangeSource> &source) {
    if (source)
        commit(*source);
}

void ParamPages::commit(const ChangeSource &source,
                        const std::function<void(PageValues &)> &extra) {
    // The number is kept because the commit can set off documentChanged, which may switch to
    // another page. The page written back must be the one that was read.
    const int page = activePage();
    m_session->commitPage(readPage(page), source, extra);
    // The page just read shows what the document holds now, a refused entry included.
    writePage(page, m_session->values());
}

// The counterpart of commit() for a command: the page is read, handed down under the action's name
// and then written back from what the session holds.
void ParamPages::readActivePage(const QString &action) {
    const int page = activePage();
    m_session->readForCommand(action, readPage(page));
    writePage(page, m_session->values());
}

void ParamPages::takeTypedValues() {
    for (const FieldDef &f : fieldTable()) {
        // Only the page in front is looked at, since the one being left is dealt with on every
        // change of tab.
        if (f.control != ControlKind::Number || f.page != activePage())
            continue;
        auto *spin = static_cast<UpDownSpin *>(m_w->get<QSpinBox>(f.objectName));
        if (spin->hasTypedText()) {
            // As if the edit had been left: one commit reads every edit of the page.
            reportFrom(spin, SourceEdit, ChangeKind::Immediate);
            // One report is enough: if two edits hold typed text, the commit for the first reads
            // the second as well.
            return;
        }
    }
}

// Gathers all that is still open: first a change waiting in the session, then text typed on the
// page, last the edits begun in the maps.
void ParamPages::takeUnfinishedChange() {
    commitIf(m_session->takePending());
    takeTypedValues();
    m_session->maps().takeUnfinishedEdits();
}

void ParamPages::tick() {
    // Commits first, so the maps get their tick after a change that has come due is in the
    // document.
    commitIf(m_session->tick());
    // A replay's point shows with or without a unit.
    m_session->maps().tick(shownLive(), m_replay ? m_replayPoint : m_connected);
}

void ParamPages::documentChanged(const DocumentChange &change) {
    // Every page is written, so no hidden page ever holds stale values.
    showValues();
    // A negative page means the change asks for no particular page. The values are written first,
    // so the page that comes to the front is already up to date.
    if (change.page >= 0 && change.page != activePage())
        setActivePage(change.page);
}

void ParamPages::showValues() {
    // One set of values serves all the pages, so they cannot show different states of the
    // document.
    const PageValues values = m_session->values();
    for (int page = 0; page < kPageCount; ++page)
        writePage(page, values);
}

// ---- Reading and writing the pages -----------------------------------------------------

int ParamPages::radioIndex(QGroupBox *group) const {
    // Gives -1 when no button is checked, which readPage takes as a value the group cannot show.
    return m_w->radioButtons.value(group)->checkedId();
}

void ParamPages::writeRadio(QGroupBox *group, int index) {
    QButtonGroup *buttons = m_w->radioButtons.value(group);
    if (buttons->checkedId() == index)
        return;
    // A value without a button of its own gives null here, and then no button may stay checked, or
    // the group would show a wrong value.
    if (QAbstractButton *b = buttons->button(index)) {
        b->setChecked(true);
    } else if (QAbstractButton *checked = buttons->checkedButton()) {
        // An exclusive group does not let its checked button be unchecked, so exclusivity is
        // lifted for just that one call.
        buttons->setExclusive(false);
        checked->setChecked(false);
        buttons->setExclusive(true);
    }
}

void ParamPages::writeSpin(QSpinBox *spin, int value) {
    // Out-of-range values show clamped to the control's range, as its up-down would. Text
    // left in the edit that was never taken (empty, or a number outside the range) is
    // replaced by the position's own text.
    if (spin->value() == value &&
        spin->text() == static_cast<const UpDownSpin *>(spin)->positionText())
        return;
    spin->setValue(value); // also rewrites the text when the position stays
}

// Starts from the session's values and overwrites only what the given page shows. Fields of other
// pages, and fields a control cannot express, thus go back as they were.
PageValues ParamPages::readPage(int page) {
    PageValues v = m_session->values();
    for (const FieldDef &f : fieldTable()) {
        if (f.page != page || !hasControl(f))
            continue;
        // A reference into the copy, so a case that leaves without assigning keeps the document's
        // value.
        std::int32_t &value = f.value.of(v);
        switch (f.control) {
        case ControlKind::Number: {
            // Compensation is a factory setting, read from the page in service mode only.
            if (isCompensation(f) && !m_session->serviceMode())
                break;
            // Text typed and not yet confirmed is taken as its up-down takes it: a number
            // of the range becomes the position, other text is refused.
            auto *spin = m_w->get<QSpinBox>(f.objectName);
            spin->interpretText();
            value = spin->value();
            break;
        }
        case ControlKind::Check:
            // A lobe flag is one bit of a byte and is worth its mask when set, so a mask of 4
            // gives 4 and not 1. Other boxes give 1.
            value = m_w->get<QCheckBox>(f.objectName)->isChecked()
                        ? (f.kind == FieldKind::LobeFlag ? f.mask : 1)
                        : 0;
            break;
        case ControlKind::Radio:
            // A value the group does not offer stays as it is.
            if (const int index = radioIndex(m_w->get<QGroupBox>(f.objectName)); index >= 0)
                value = index;
            break;
        case ControlKind::Combo: {
            const int index = m_w->get<QComboBox>(f.objectName)->currentIndex();
            // The list position has to be translated to the stored id. With nothing selected the
            // id is negative and the old value stays.
            if (f.offset == AdrbBike) {
                if (const int id = listIndexToBikeId(index); id >= 0)
                    value = id;
            } else if (f.offset == AdrbGeberMode) {
                value = geberModeOfIndex(index);
            } else if (index >= 0) {
                // For the remaining lists the position is the value. An index of -1, which
                // writePage sets for a value the list does not have, is not stored.
                value = index;
            }
            break;
        }
        default:
            break;
        }
    }
    return v;
}

// The reverse of readPage: puts the given values into the controls of one page, then works out
// which of them are enabled, visible or highlighted.
void ParamPages::writePage(int page, const PageValues &values) {
    // The earlier state is kept and put back instead of plain false, so a write within another
    // write does not lift the guard too soon.
    const bool was = m_refreshing;
    m_refreshing = true;
    const PageValues shown = valuesAsShown(values);
    for (const FieldDef &f : fieldTable()) {
        if (f.page != page || !hasControl(f))
            continue;
        const std::int32_t value = f.value.of(shown);
        switch (f.control) {
        case ControlKind::Number:
            writeSpin(m_w->get<QSpinBox>(f.objectName), value);
            break;
        case ControlKind::Check:
            // Any nonzero value checks the box, which covers both the plain 1 and the mask of a
            // lobe flag.
            m_w->get<QCheckBox>(f.objectName)->setChecked(value != 0);
            break;
        case ControlKind::Radio:
            writeRadio(m_w->get<QGroupBox>(f.objectName), value);
            break;
        case ControlKind::Combo: {
            auto *combo = m_w->get<QComboBox>(f.objectName);
            if (f.offset == AdrbBike)
                combo->setCurrentIndex(bikeIdToListIndex(value));
            else if (f.offset == AdrbGeberMode)
                combo->setCurrentIndex(geberIndexOf(value));
            else
                combo->setCurrentIndex(value >= 0 && value < combo->count() ? value : -1);
            break;
        }
        default:
            break;
        }
    }
    m_refreshing = was;
    // Comes after the values, and for a page in the background too, so it is ready when its tab is
    // chosen.
    UpdatePageState(page);
}

// ---- Enabled, visible and colour rules -------------------------------------------------

void ParamPages::UpdateAllPageStates() {
    for (int p = 0; p < kPageCount; ++p)
        UpdatePageState(p);
}

void ParamPages::UpdatePageState(int page) {
    PageStateInputs in;
    in.serviceMode = m_session->serviceMode();
    in.printing = m_printing;
    in.programAfterChange = programAfterChange();
    // The rules are worked out from the session's values, not from the controls, so text typed but
    // not yet committed has no influence.
    const PageState state = computePageState(page, m_session->values(), in);
    // Runs before the page's own states are applied, so where both concern the same widget the
    // page's rule wins. A name without a widget gives null, which applyControlState ignores.
    updateCommonState();
    for (const auto &[name, control] : state.controls())
        applyControlState(m_w->byName.value(name).data(), control);
}

void ParamPages::updateCommonState() {
    // Starts from settings in the document's image, so the labels follow a changed setting even
    // when no new reply has come from the unit.
    MonitorInputs in = monitorInputsFromImage(m_doc.image().data());
    in.printing = m_printing;
    in.connected = m_connected;
    applyMonitorLabelState(in, shownLive(), shownView());
    copyMonitorView();
}

// ---- Live display ----------------------------------------------------------------------

void ParamPages::showMonitor(const MonitorView &view, const LiveValues &live) {
    // The view and the values are copied, so later refreshes can draw them again without a new
    // reply.
    m_view = view;
    m_live = live;
    // From now on copyMonitorView may replace the placeholders with live texts, until
    // applyPlaceholders clears the flag again.
    m_viewTexts = true;
    UpdatePageState(kNoPage);
}

void ParamPages::showReplay(const MonitorView &view, const LiveValues &live, bool livePoint) {
    // The replay has its own view and values. The live ones in m_view and m_live go on being
    // updated meanwhile, so endReplay can return to them.
    m_replay = true;
    m_replayView = view;
    m_replayLive = live;
    m_replayPoint = livePoint;
    // Every sample moves the point, however fast the replay runs.
    m_session->maps().showLive(m_replayLive, m_replayPoint);
    UpdatePageState(kNoPage);
}

void ParamPages::endReplay() {
    if (!m_replay)
        return;
    m_replay = false;
    m_session->maps().showLive(m_live, m_connected);
    // With a unit connected the live texts come back at once; without one there is nothing current
    // to show, so the read-outs go back to their placeholders.
    if (m_connected)
        UpdatePageState(kNoPage);
    else
        applyPlaceholders();
}

void ParamPages::copyMonitorView() {
    // A replay's texts are always its own; the live ones only once a reply came.
    const bool texts = m_replay || m_viewTexts;
    // Runs over what the view lists, not over the widgets, so a label without an entry there is
    // untouched, and an entry without a widget is skipped.
    for (const LiveLabel *l : shownView().labels()) {
        auto *label = m_w->get<QLabel>(l->objectName);
        if (!label)
            continue;
        // Until the next reply the labels keep their placeholders.
        if (texts && !l->text.isEmpty() && label->text() != l->text)
            label->setText(l->text);
        // A placeholder carries no warning colour of a value it does not show.
        paintBackground(label, texts ? labelColour(l->colour) : QColor());
        setEnabledIf(label, l->enabled);
        bool visible = l->visible;
        // The view's own wish and the service mode must both allow a test label; either alone can
        // hide it.
        if (label->objectName().startsWith(QLatin1String("LabelTest")))
            visible = visible && m_session->serviceMode();
        else if (label->objectName() == QLatin1String("LabelPocetProgramovani") ||
                 label->objectName() == QLatin1String("LabelMonSnimac2"))
            visible = visible && !m_printing; // printed pages show neither
        setShown(label, visible);
    }
    for (const LiveGauge *g : shownView().gauges()) {
        auto *gauge = m_w->get<QProgressBar>(g->objectName);
        if (!gauge)
            continue;
        // The maximum goes first, because a progress bar ignores a value above its present
        // maximum: 80 would be lost on a gauge still ending at 50.
        if (gauge->maximum() != g->maximum)
            gauge->setMaximum(g->maximum);
        // Values beyond the ends are drawn at the end, such as 120 of 100 as 100 and the -1 of a
        // missing reading as 0. While placeholders are shown the bar stands empty.
        const int value = texts ? qBound(0, g->value, g->maximum) : 0;
        if (gauge->value() != value)
            gauge->setValue(value);
        setShown(gauge, g->visible);
    }
}

void ParamPages::setConnected(bool connected) {
    // Only the step from connected to not connected counts. A repeated call with false changes
    // nothing, and a new connection leaves the placeholders until the first reply arrives.
    const bool lost = m_connected && !connected;
    m_connected = connected;
    if (!lost)
        return;
    // The last values are no longer live: the read-outs show their placeholders and the map
    // editors lose their live point until the unit answers again.
    m_live.rpm = 0;
    m_live.throttle = -1;
    m_live.intakePressure = -1;
    m_live.programmedDataError = false;
    // A replay keeps showing; the placeholders come when it ends.
    if (!m_replay)
        applyPlaceholders();
}

void ParamPages::applyPlaceholders() {
    // Without text slots no placeholder is written at all, and the labels keep what they show.
    if (!m_slots)
        return;
    const TextSlots &t = *m_slots;
    auto setText = [this](const char *name, const QString &text) {
        if (auto *label = m_w->get<QLabel>(name))
            label->setText(text);
    };
    for (const auto &p : liveLabelPlaceholders(t))
        setText(p.first, p.second);
    // The read-outs whose placeholders are the same in every language, or are built here.
    setText("LabelRpm", QStringLiteral("RPM = --- "));
    setText("LabelNapeti", QStringLiteral("U = --- [V]"));
    // The sensor type last received decides whether the label stands for pressure or throttle. It
    // is not reset when the connection is lost, so the kind stays right.
    setText("LabelTpsMon", m_live.sensorType == MonitorSensorIap ? QStringLiteral("IAP= --- [kPa]")
                                                                 : QStringLiteral("TP= --- [%]"));
    setText("LabelMonInput1In", t.input + QStringLiteral(" 1: ---"));
    setText("LabelMonInput2In", t.input + QStringLiteral(" 2: ---"));
    setText("LabelCalibratedValue", t.calibratedValue + QStringLiteral("---"));
    for (int i = 1; i <= kMonitorTestCount; ++i)
        setText(QByteArray("LabelTest" + QByteArray::number(i)).constData(),
                QStringLiteral("Test%1 = --- ").arg(i));
    // Cleared before the copy, so that copyMonitorView does not write the old live texts back over
    // the placeholders, removes the warning colours and sets the gauges to 0. Callers come here
    // only when no replay is running, since a replay would count as having texts.
    m_viewTexts = false;
    copyMonitorView();
}

void ParamPages::updateBaseAdvLabel() {
    // Green while the engine runs below the first rpm point of the advance map.
    const int firstRpm = m_doc.image()[AdrbRpmAdv] * kRpmPerUnit;
    // The comparison is strict: at exactly the first rpm point the label has its normal
    // background.
    paintBackground(m_w->get<QLabel>("LabelBaseAdv"),
                    shownLive().rpm < firstRpm ? QColor(0, 255, 0) : QColor());
}

void ParamPages::setIdentification(const QString &name, const QString &date, const QString &time) {
    m_w->get<QLabel>("LabelVerze1")->setText(name);
    m_w->get<QLabel>("LabelVerze2")->setText(date);
    m_w->get<QLabel>("LabelVerze3")->setText(time);
}

// Printing hides some read-outs and is an input to the state rules of each page, so all pages are
// worked out anew both when it begins and when it ends.
void ParamPages::setPrinting(bool printing) {
    m_printing = printing;
    UpdateAllPageStates();
}

// ---- Languages -------------------------------------------------------------------------

void ParamPages::refreshTexts() {
    for (QWidget *root : {static_cast<QWidget *>(m_w->pageControl), m_w->monitorPanel,
                          static_cast<QWidget *>(m_w->progHned)})
        applyCaptions(root, currentLanguage());
    // A switched-off servo curve names the check box that switches it on.
    if (auto *enable = m_w->get<QCheckBox>("CheckBoxServoEnable")) {
        // Taken after applyCaptions above, so the map names the check box by its caption in the
        // new language. The repaint notice is needed because the text is set directly in the view.
        m_session->maps().servo().view().switchedOffText = enable->text();
        m_session->maps().servo().doc().ContentsChanged(kNoticeRepaint);
    }
    // The digit group mark changes with the language, so numbers already on the pages are written
    // again although their values stay.
    for (const FieldDef &f : fieldTable())
        if (f.control == ControlKind::Number)
            static_cast<UpDownSpin *>(m_w->get<QSpinBox>(f.objectName))->showNumberMarks();
    // Placeholders are partly in the chosen language and must be set again. With a unit or a
    // replay the labels hold values, which must not be overwritten.
    if (!m_connected && !m_replay)
        applyPlaceholders();
}

// ---- Handlers --------------------------------------------------------------------------

void ParamPages::ComboBoxBikeChange() {
    // Serves both the bike and the synchro list: whichever was touched, the two choices are read
    // together and taken as one.
    const int id = listIndexToBikeId(m_w->get<QComboBox>("ComboBoxBike")->currentIndex());
    if (id < 0)
        return;
    const int sync = m_w->get<QComboBox>("ComboBoxSynchro")->currentIndex();
    // Holds the two choices by value, because the lists may be rewritten from the document while
    // the host runs its command. Without a selected synchro method the byte in the image stays as
    // it is.
    const ParamDocument::Edit chosen = [id, sync](ParamImage &image) {
        image[AdrbBike] = static_cast<std::uint8_t>(id);
        if (sync >= 0)
            image[AdrbSynchro] = static_cast<std::uint8_t>(sync);
    };
    // Any motorcycle but the special setting is offered fresh defaults. Declining them
    // still takes the bike's trigger geometry onto the pages as they are; only Cancel takes
    // the choice back.
    ParamPagesHost::NewAnswer answer = ParamPagesHost::NewAnswer::Declined;
    // The special setting is not asked about and goes on as if declined, so it takes the second
    // way in the edit below.
    if (id != kBikeSpecial)
        answer = m_host.runNewCommand(chosen);
    if (answer == ParamPagesHost::NewAnswer::Cancelled) {
        // The lists still show the choice that was taken back, so the page is written again from
        // the session, where nothing has changed.
        writePage(PageBike, m_session->values());
        return;
    }
    const bool fresh = answer == ParamPagesHost::NewAnswer::Accepted;
    const int page = activePage();
    m_session->commitEdit(
        EditOrigin::Page,
        ChangeSource::control(SourceBike, EditSession::kWindowSource, EditSession::kActionFinalise),
        [&](ParamImage &image) {
            // On an accepted offer the host already had the choice through runNewCommand, so only
            // the document's preset is applied here.
            if (fresh) {
                m_doc.applyBikePreset(image);
                return;
            }
            // The preset call is given no bike id, just the image, so the choice has to be in
            // there before it runs.
            chosen(image);
            // Without the New, the groups of the last New or Open say nothing about this
            // choice: the preset is the Bike page's, so the other pages keep their values.
            applyBikePreset(image, GroupSelection::only(GroupBike));
        });
    writePage(page, m_session->values());
}

// Stores the present sensor voltage as one end of the calibration: row 0 is the closed throttle,
// row 1 the fully open one. The page is read along with it, so numbers typed but not yet confirmed
// are not lost when it is written back.
void ParamPages::setTpsCalibration(int row, int code, const char *source) {
    const int page = activePage();
    m_session->commitTpsCalibration(
        row, static_cast<std::uint16_t>(m_live.tpsVoltage), readPage(page),
        ChangeSource::control(code, QString::fromLatin1(source), EditSession::kActionFinalise));
    writePage(page, m_session->values());
}

void ParamPages::BitBtnTps0Click() {
    setTpsCalibration(0, SourceTps0, "BitBtnTps0");
}

void ParamPages::BitBtnTps100Click() {
    setTpsCalibration(1, SourceTps100, "BitBtnTps100");
}

// Translates a button to the byte and bit the host is to set: ButtonTestRpm gives byte 1, bit 2
// and ButtonTestServoPlus byte 2, bit 0. The names must match those connected in connectBinding.
void ParamPages::ButtonTestClick(QObject *sender) {
    struct TestBit {
        const char *name;
        int byteIndex;
        int bit;
    };
    static const TestBit bits[] = {{"ButtonTestIgn1", 0, 0},      {"ButtonTestIgn2", 0, 1},
                                   {"ButtonTestIgn3", 0, 2},      {"ButtonTestIgn4", 0, 3},
                                   {"ButtonCalibDwell", 0, 4},    {"ButtonTestPOut1", 1, 0},
                                   {"ButtonTestPOut2", 1, 1},     {"ButtonTestRpm", 1, 2},
                                   {"ButtonTestServoPlus", 2, 0}, {"ButtonTestServoMinus", 2, 1}};
    // A null sender or a name not in the table matches no entry, so no test is started.
    for (const TestBit &b : bits)
        if (sender && sender->objectName() == QLatin1String(b.name))
            m_host.pressTestButton(b.byteIndex, b.bit);
}

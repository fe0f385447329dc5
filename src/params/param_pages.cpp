// Binding of the page controls to the parameter image: change reports, commit, refresh,
// reading and writing the pages and the enabled/visible/colour rules.
#include "params/param_pages.h"

#include "params/param_pages_p.h"

#include "i18n/caption_apply.h"
#include "i18n/captions.h"
#include "i18n/language.h"
#include "i18n/text_slots.h"
#include "mapedit/tab_model.h"
#include "mapedit/ttab.h"
#include "params/defaults.h"
#include "params/history.h"
#include "params/image_rules.h"
#include "params/page_sheets.h"
#include "params/page_values.h"
#include "params/param_groups.h"
#include "params/sheet_transfer.h"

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

using Field = std::int32_t *(*)(PageValues &);

// One row ties an edit's object name to the page it sits on and to one page value. Field returns
// the address of the value, so ReadPage stores and WritePage loads through the same row;
// EditKorAdv2, for example, reaches cylinderCorrection[1]. connectBinding casts the named widget
// to UpDownSpin and uses it without a check, so a row must name an existing edit of that class.
struct SpinBinding {
    const char *name;
    int page;
    Field field;
};

// Every edit of the pages and the page value it shows.
const SpinBinding kSpins[] = {
    {"EditOmez2", ParamPages::PageMisc, [](PageValues &v) { return &v.limiter; }},
    {"EditClutchTime", ParamPages::PageMisc, [](PageValues &v) { return &v.clutchTime; }},
    {"EditClutchPause", ParamPages::PageMisc, [](PageValues &v) { return &v.clutchPause; }},
    {"EditRetard", ParamPages::PageMisc, [](PageValues &v) { return &v.retard; }},
    {"EditPocSynchro", ParamPages::PageMisc, [](PageValues &v) { return &v.revsWithoutIgnition; }},
    {"EditDwellTime", ParamPages::PageMisc, [](PageValues &v) { return &v.dwellTime; }},
    {"EditDwellCor", ParamPages::PageMisc, [](PageValues &v) { return &v.dwellCorrection; }},
    {"EditDwellDyn", ParamPages::PageMisc, [](PageValues &v) { return &v.dwellDynamic; }},
    {"EditDwellMaxTime", ParamPages::PageMisc, [](PageValues &v) { return &v.dwellMaxTime; }},
    {"EditDwellMaxRPMLobe", ParamPages::PageMisc, [](PageValues &v) { return &v.dwellMaxRpmLobe; }},
    {"EditPilotLight", ParamPages::PageMisc, [](PageValues &v) { return &v.gearShiftLight; }},
    {"EditKorAdv1", ParamPages::PageMisc, [](PageValues &v) { return &v.cylinderCorrection[0]; }},
    {"EditKorAdv2", ParamPages::PageMisc, [](PageValues &v) { return &v.cylinderCorrection[1]; }},
    {"EditKorAdv3", ParamPages::PageMisc, [](PageValues &v) { return &v.cylinderCorrection[2]; }},
    {"EditKorAdv4", ParamPages::PageMisc, [](PageValues &v) { return &v.cylinderCorrection[3]; }},
    {"EditKompenz1", ParamPages::PageMisc, [](PageValues &v) { return &v.compensation[0]; }},
    {"EditKompenz2", ParamPages::PageMisc, [](PageValues &v) { return &v.compensation[1]; }},
    {"EditKompenz3", ParamPages::PageMisc, [](PageValues &v) { return &v.compensation[2]; }},
    {"EditKompenz4", ParamPages::PageMisc, [](PageValues &v) { return &v.compensation[3]; }},
    {"EditRpmPulsu", ParamPages::PageBike, [](PageValues &v) { return &v.tachoPulses; }},
    {"EditRpmKorekce", ParamPages::PageBike, [](PageValues &v) { return &v.tachoCorrection; }},
    {"EditPocPalcu", ParamPages::PageBike, [](PageValues &v) { return &v.lobes; }},
    {"EditPocKanalu", ParamPages::PageBike, [](PageValues &v) { return &v.channels; }},
    {"EditPalec1Zac", ParamPages::PageBike, [](PageValues &v) { return &v.maxAdvLobe[0]; }},
    {"EditPalec2Zac", ParamPages::PageBike, [](PageValues &v) { return &v.maxAdvLobe[1]; }},
    {"EditPalec3Zac", ParamPages::PageBike, [](PageValues &v) { return &v.maxAdvLobe[2]; }},
    {"EditPalec4Zac", ParamPages::PageBike, [](PageValues &v) { return &v.maxAdvLobe[3]; }},
    {"EditPalec1End", ParamPages::PageBike, [](PageValues &v) { return &v.startAdvLobe[0]; }},
    {"EditPalec2End", ParamPages::PageBike, [](PageValues &v) { return &v.startAdvLobe[1]; }},
    {"EditPalec3End", ParamPages::PageBike, [](PageValues &v) { return &v.startAdvLobe[2]; }},
    {"EditPalec4End", ParamPages::PageBike, [](PageValues &v) { return &v.startAdvLobe[3]; }},
    {"EditBaseAdv", ParamPages::PageAdvance, [](PageValues &v) { return &v.baseAdvance; }},
    {"EditServoHyster", ParamPages::PageServo, [](PageValues &v) { return &v.servoHysteresis; }},
    {"EditServoNo", ParamPages::PageServo, [](PageValues &v) { return &v.servoOff; }},
    {"EditTestRpm", ParamPages::PageTest, [](PageValues &v) { return &v.testRpm; }},
    {"EditTestServo", ParamPages::PageTest, [](PageValues &v) { return &v.testServoTime; }},
};

// Works like SpinBinding, but a ticked box stores checkedValue and an unticked one stores 0. In
// the other direction WritePage ticks the box for any value other than 0.
struct CheckBinding {
    const char *name;
    int page;
    Field field;
    std::int32_t checkedValue; // the page value of a ticked box
};

// The lobe boxes store their descriptor bit itself, 0x40 for the second edge and 0x80 for the
// second pick-up, where the other boxes store 1. Code that reads these values must test for
// non-zero and not compare with 1.
const CheckBinding kChecks[] = {
    {"CheckBoxZakazCteni", ParamPages::PageMisc, [](PageValues &v) { return &v.noReading; }, 1},
    {"CheckBoxInNeutralSs", ParamPages::PageMisc, [](PageValues &v) { return &v.inNeutralSs; }, 1},
    {"CheckBoxZamenaPickup", ParamPages::PageBike,
     [](PageValues &v) { return &v.pickupsInterchange; }, 1},
    {"CheckBoxNehlidaPalec", ParamPages::PageBike, [](PageValues &v) { return &v.noLobeCheck; }, 1},
    {"CheckBoxPredPalec", ParamPages::PageBike, [](PageValues &v) { return &v.sparkBeforeLobe; },
     1},
    {"CheckBoxSpecStart", ParamPages::PageBike, [](PageValues &v) { return &v.specialStart; }, 1},
    {"CheckBoxPalec1ZacH2", ParamPages::PageBike,
     [](PageValues &v) { return &v.maxAdvSecondEdge[0]; }, kLobeSecondEdge},
    {"CheckBoxPalec2ZacH2", ParamPages::PageBike,
     [](PageValues &v) { return &v.maxAdvSecondEdge[1]; }, kLobeSecondEdge},
    {"CheckBoxPalec3ZacH2", ParamPages::PageBike,
     [](PageValues &v) { return &v.maxAdvSecondEdge[2]; }, kLobeSecondEdge},
    {"CheckBoxPalec4ZacH2", ParamPages::PageBike,
     [](PageValues &v) { return &v.maxAdvSecondEdge[3]; }, kLobeSecondEdge},
    {"CheckBoxPalec1EndH2", ParamPages::PageBike,
     [](PageValues &v) { return &v.startAdvSecondEdge[0]; }, kLobeSecondEdge},
    {"CheckBoxPalec2EndH2", ParamPages::PageBike,
     [](PageValues &v) { return &v.startAdvSecondEdge[1]; }, kLobeSecondEdge},
    {"CheckBoxPalec3EndH2", ParamPages::PageBike,
     [](PageValues &v) { return &v.startAdvSecondEdge[2]; }, kLobeSecondEdge},
    {"CheckBoxPalec4EndH2", ParamPages::PageBike,
     [](PageValues &v) { return &v.startAdvSecondEdge[3]; }, kLobeSecondEdge},
    {"CheckBoxPalec1ZacP2", ParamPages::PageBike,
     [](PageValues &v) { return &v.maxAdvSecondPickup[0]; }, kLobeSecondPickup},
    {"CheckBoxPalec2ZacP2", ParamPages::PageBike,
     [](PageValues &v) { return &v.maxAdvSecondPickup[1]; }, kLobeSecondPickup},
    {"CheckBoxPalec3ZacP2", ParamPages::PageBike,
     [](PageValues &v) { return &v.maxAdvSecondPickup[2]; }, kLobeSecondPickup},
    {"CheckBoxPalec4ZacP2", ParamPages::PageBike,
     [](PageValues &v) { return &v.maxAdvSecondPickup[3]; }, kLobeSecondPickup},
    {"CheckBoxPalec1EndP2", ParamPages::PageBike,
     [](PageValues &v) { return &v.startAdvSecondPickup[0]; }, kLobeSecondPickup},
    {"CheckBoxPalec2EndP2", ParamPages::PageBike,
     [](PageValues &v) { return &v.startAdvSecondPickup[1]; }, kLobeSecondPickup},
    {"CheckBoxPalec3EndP2", ParamPages::PageBike,
     [](PageValues &v) { return &v.startAdvSecondPickup[2]; }, kLobeSecondPickup},
    {"CheckBoxPalec4EndP2", ParamPages::PageBike,
     [](PageValues &v) { return &v.startAdvSecondPickup[3]; }, kLobeSecondPickup},
    {"CheckBoxServoEnable", ParamPages::PageServo, [](PageValues &v) { return &v.servoEnable; }, 1},
    {"CheckBoxServoProcenta", ParamPages::PageServo, [](PageValues &v) { return &v.servoPercent; },
     1},
};

// The name is that of the group box, not of a button. The value is the id of the checked button in
// the QButtonGroup which radioButtons holds for that box.
struct RadioBinding {
    const char *name;
    int page;
    Field field;
};

const RadioBinding kRadios[] = {
    {"RadioGroupDwell", ParamPages::PageMisc, [](PageValues &v) { return &v.dwellMode; }},
    {"RadioGroupTpsIap", ParamPages::PageMisc, [](PageValues &v) { return &v.sensor; }},
    {"RadioGroupInput1", ParamPages::PageMisc, [](PageValues &v) { return &v.input1; }},
    {"RadioGroupInput2", ParamPages::PageMisc, [](PageValues &v) { return &v.input2; }},
    {"RadioGroupPickup1Polarita", ParamPages::PageBike,
     [](PageValues &v) { return &v.pickup1Polarity; }},
    {"RadioGroupPickup2Polarita", ParamPages::PageBike,
     [](PageValues &v) { return &v.pickup2Polarity; }},
};

// WritePage ticks these boxes together under kSyncMoreLobes, where ReadPage forces the second edge
// for all channels.
const char *const kSecondEdgeBoxes[] = {
    "CheckBoxPalec1ZacH2", "CheckBoxPalec2ZacH2", "CheckBoxPalec3ZacH2", "CheckBoxPalec4ZacH2",
    "CheckBoxPalec1EndH2", "CheckBoxPalec2EndH2", "CheckBoxPalec3EndH2", "CheckBoxPalec4EndH2"};
const char *const kSecondPickupBoxes[] = {
    "CheckBoxPalec1ZacP2", "CheckBoxPalec2ZacP2", "CheckBoxPalec3ZacP2", "CheckBoxPalec4ZacP2",
    "CheckBoxPalec1EndP2", "CheckBoxPalec2EndP2", "CheckBoxPalec3EndP2", "CheckBoxPalec4EndP2"};

// Dwell modes (image field 27) and the times the two fixed modes imply.
constexpr int kDwellShort = 0;
constexpr int kDwellLong = 1;
constexpr int kDwellManual = 2;
constexpr int kDwellAuto = 3;
constexpr int kDwellShortTime = 1000; // us
constexpr int kDwellLongTime = 3000;  // us

// Synchronization methods with their own rules.
constexpr int kSyncOneLobe = 0;
constexpr int kSyncHarley = 7;
constexpr int kSyncMoreLobes = 8;

// Methods that show the second pick-up box of each lobe together with its heading LabelSnimac2.
bool secondPickupMethod(int m) {
    return m == 0 || m == 4 || m == 9;
}
// Adds methods 6, 11 and 12 to the set above. For these three the polarity of pick-up 2 can be
// chosen while the boxes for each lobe stay hidden.
bool secondPickupSignalMethod(int m) {
    return m == 0 || m == 4 || m == 6 || m == 9 || m == 11 || m == 12;
}

// The 11 characters compared are exactly the prefix "EditKompenz", so the names ending in 1 to 4
// all match.
bool isCompensation(const char *name) {
    return qstrncmp(name, "EditKompenz", 11) == 0;
}

constexpr int kSensorTypeIap = 2; // the unit's sensor type for intake pressure

// Mode 1 is the first entry of the list and mode 0 the last: modes 0, 1, 2, 3 give the indexes 3,
// 0, 1, 2. ReadPage goes back with (index + 1) mod 4, so both formulas have to change together.
constexpr int kGeberModes = 4; // ComboBoxNasobekPalcu index = (mode + 3) mod 4

// The source name of changes made by the window itself.
const QString kWindowSource = QStringLiteral("FormHlav");
const QString kActionFinalise = QStringLiteral("FormFinalise");

// ButtonFace yields an invalid QColor, which paintBackground takes as the request for the normal
// background.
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
    return QColor();
}

// A coloured background, or the normal one for an invalid colour.
void paintBackground(QWidget *w, const QColor &colour) {
    if (!w)
        return;
    // autoFillBackground doubles as the record of whether the widget is coloured now. When that
    // and the colour already match, the palette is left alone, because the state rules run again
    // for each monitor reply and would otherwise cause needless palette changes and repaints.
    if (colour.isValid() == w->autoFillBackground() &&
        (!colour.isValid() || w->palette().color(QPalette::Window) == colour))
        return;
    QPalette pal = w->palette();
    // A default-constructed QPalette carries the application's colours, so the normal window
    // colour comes back whatever was painted before.
    pal.setColor(QPalette::Window, colour.isValid() ? colour : QPalette().color(QPalette::Window));
    w->setPalette(pal);
    w->setAutoFillBackground(colour.isValid());
}

// Compares with isHidden, the widget's own flag. isVisible would also be false for a control on a
// tab that is not in front, and the test would then misjudge most pages. A null widget is ignored.
void setShown(QWidget *w, bool shown) {
    if (w && w->isHidden() == shown)
        w->setVisible(shown);
}

// isEnabled is also false when a parent is disabled, so a child of a disabled box is not given its
// own disabled flag here. Callers therefore set the enclosing box first and its children
// afterwards; in the reverse order a child could come up enabled together with its box.
void setEnabledIf(QWidget *w, bool enabled) {
    if (w && w->isEnabled() != enabled)
        w->setEnabled(enabled);
}

} // namespace

// The map editors' 3D view starts with the colour gradient one step below the finest.
constexpr int kEditorGraphQuality = 4;

// Builds the widgets first, since the editors and the bindings look them up by name. The shared
// page values are reset before the sheets are added, because the reset would wipe the sheet
// pointers stored in them. The sensor, map and servo percent bytes of the image shape the sheets,
// so the image must already hold its start values.
ParamPages::ParamPages(const ParamPagesContext &context, ParamPagesHost &host, QObject *parent)
    : QObject(parent), m_ctx(context), m_host(host), m_w(std::make_unique<PageWidgets>()) {
    m_w->build();
    m_view.LabelEeDataErr.visible = false;
    PageValues &v = *m_ctx.pageValues;
    v = PageValues{};
    const ParamImage &image = *m_ctx.image;
    m_tpsModel = std::make_unique<TabModel>(kTpsEditorOptions);
    v.tpsSheet = addTpsSensorSheet(*m_tpsModel);
    m_advanceModel = std::make_unique<TabModel>(kAdvanceEditorOptions);
    v.advanceSheet = addAdvanceSheet(*m_advanceModel, image[AdrbSensor], image[AdrbAdvMapa]);
    m_servoModel = std::make_unique<TabModel>(kServoEditorOptions);
    v.servoSheet = addServoSheet(*m_servoModel, image[AdrbServoPercent] != 0);
    // The three editors share one autoscroll flag. Their callbacks capture this object, so an
    // editor must not call them after the pages are gone.
    for (TabModel *model : {m_tpsModel.get(), m_advanceModel.get(), m_servoModel.get()}) {
        model->autoscroll = &m_autoscroll;
        model->tabEvent = [this](TabModel &editor) { TabEvent(editor); };
        model->referenceValues = [this](TabModel &editor) { referenceValues(editor); };
        model->g3.quality = kEditorGraphQuality;
    }
    m_w->installEditor("TabTps", *m_tpsModel);
    m_w->installEditor("TabAdvance", *m_advanceModel);
    m_w->installEditor("TabServo", *m_servoModel);
    connectBinding();
    refreshTexts();
}

ParamPages::~ParamPages() {
    // The window may outlive the pages with their widgets, or destroy them first.
    for (const char *name : {"TabTps", "TabAdvance", "TabServo"})
        delete m_w->get<TTab>(name); // they drive the models that die with us
    // onStep is a plain callback that captures this object. Unlike the connect() calls with this
    // as context, it is not dropped when the object dies, so it has to be cleared by hand. The
    // lookup may find no widget if the window was destroyed first.
    for (const SpinBinding &b : kSpins)
        if (auto *s = static_cast<UpDownSpin *>(m_w->get<QSpinBox>(b.name)))
            s->onStep = nullptr;
    // A root that was given a parent belongs to that parent and is deleted by it. A root without
    // one is deleted here, and a pointer to a root already destroyed has become null.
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
    return m_currentPage;
}
// Ignores numbers outside the pages and the Power Out page, which is never shown. m_currentPage is
// not set here: it follows from the currentChanged handler, which first deals with changes still
// open on the page being left.
void ParamPages::setActivePage(int page) {
    if (page >= 0 && page < PageCount && page != PagePwrOut)
        m_w->pageControl->setCurrentIndex(page);
}

// Connects clicked, idClicked and activated, which Qt emits for user actions and not for
// setChecked or setCurrentIndex. The m_refreshing test additionally keeps out anything a control
// reports while a page is being written, which would start a commit in the middle of the refresh.
void ParamPages::connectBinding() {
    for (const SpinBinding &b : kSpins) {
        auto *s = static_cast<UpDownSpin *>(m_w->get<QSpinBox>(b.name));
        // Steps of the up-down are deferred, so a run of quick steps ends in one commit, and so at
        // most one history entry, once the steps have stopped for kDeferredTicks ticks.
        s->onStep = [this, s] {
            if (!m_refreshing)
                reportFrom(s, SourceUpDown, ChangeKind::Deferred);
        };
        connect(s, &QSpinBox::editingFinished, this, [this, s] {
            if (!m_refreshing)
                reportFrom(s, SourceEdit, ChangeKind::Immediate);
        });
        s->installEventFilter(this);
    }
    for (const CheckBinding &b : kChecks) {
        auto *c = m_w->get<QCheckBox>(b.name);
        connect(c, &QCheckBox::clicked, this, [this, c] {
            if (!m_refreshing)
                reportFrom(c, SourceCheckBox, ChangeKind::Immediate);
        });
        c->installEventFilter(this);
    }
    for (const RadioBinding &b : kRadios) {
        auto *g = m_w->get<QGroupBox>(b.name);
        connect(m_w->radioButtons.value(g), &QButtonGroup::idClicked, this, [this, g] {
            if (!m_refreshing)
                reportFrom(g, SourceRadio, ChangeKind::Immediate);
        });
        // Key events go to the focused button and not to the group box, so the filter for Enter is
        // installed on each button.
        for (QAbstractButton *rb : m_w->radioButtons.value(g)->buttons())
            rb->installEventFilter(this);
    }
    auto *nasobek = m_w->get<QComboBox>("ComboBoxNasobekPalcu");
    connect(nasobek, QOverload<int>::of(&QComboBox::activated), this, [this, nasobek] {
        if (!m_refreshing)
            reportFrom(nasobek, SourceEdit, ChangeKind::Immediate);
    });
    // These two lists do not take the common reportFrom route, because choosing a motorcycle can
    // first run New and load a preset.
    for (const char *n : {"ComboBoxBike", "ComboBoxSynchro"}) {
        auto *combo = m_w->get<QComboBox>(n);
        connect(combo, QOverload<int>::of(&QComboBox::activated), this, [this] {
            if (!m_refreshing)
                ComboBoxBikeChange();
        });
    }
    for (const char *n : {"ComboBoxNasobekPalcu", "ComboBoxBike", "ComboBoxSynchro"})
        m_w->get<QWidget>(n)->installEventFilter(this);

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
        // The tab control has already switched, but m_currentPage still names the page being left.
        // The commit therefore reads that page's controls and records its history entry on that
        // page.
        if (m_pendingSource)
            ReportChange(m_pendingSource, ChangeKind::Immediate);
        // Looks for typed text on m_currentPage, so it too has to run before the new number is
        // stored.
        takeTypedValues();
        m_currentPage = page;
        // During a refresh all pages are being written anyway, so writing this one is left out.
        if (m_busy)
            return;
        m_busy = true;
        WritePage(page);
        m_busy = false;
    });
}

// Handles Enter in a fixed order: take the typed text, move the focus, then report the change.
// Other keys and events go on to the control untouched.
bool ParamPages::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter confirms the control and moves on; it never reaches the control.
            QObject *source = watched;
            // The spin box never sees the key, so it would not turn its text into a value by
            // itself.
            if (auto *spin = qobject_cast<QSpinBox *>(watched))
                spin->interpretText();
            // The report must name the group box, as a click does. With the button as source,
            // ReportChange would take it for a different control.
            if (auto *rb = qobject_cast<QRadioButton *>(watched))
                source = rb->parentWidget();
            if (auto *w = qobject_cast<QWidget *>(watched)) {
                // The focus chain is a ring, so the search ends when it comes back to the start.
                // Skipped are children of the control itself, such as the line edit inside a spin
                // box, and widgets that are hidden, disabled or do not accept Tab focus.
                QWidget *next = w->nextInFocusChain();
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

// ---- Change reports and commit ---------------------------------------------------------

void ParamPages::reportFrom(QObject *source, int code, ChangeKind kind) {
    m_sourceCode = code;
    ReportChange(source, kind);
}

// Decides whether a change is committed now or waits. A first deferred report sets the deadline,
// and further ones from the same control push it back. An immediate report commits at once. A
// report from a second control also commits at once: the single commit reads the whole page, so it
// carries the waiting change of the first control as well, logged under the second control's name
// and code.
void ParamPages::ReportChange(QObject *source, ChangeKind kind) {
    if (m_pendingSource && m_pendingSource != source)
        kind = ChangeKind::Immediate;
    const bool nothingPending = m_pendingSource.isNull();
    m_pendingSource = source;
    // When the kind differs from the waiting one, the else branch sets None, and anything other
    // than Deferred commits below. With Deferred waiting, an Immediate report thus leads to None
    // and a commit; with nothing waiting, Immediate is stored as it is and commits too.
    if (kind == m_pendingKind || nothingPending) {
        m_deadline = m_tickTotal + kDeferredTicks;
        m_pendingKind = kind;
    } else {
        m_pendingKind = ChangeKind::None;
    }
    if (m_pendingKind != ChangeKind::Deferred) {
        // The pointer is null when the control has been destroyed in the meantime; then there is
        // nothing to name or to commit.
        if (m_pendingSource) {
            m_host.setChangeSource(m_sourceCode, m_pendingSource->objectName(), kActionFinalise);
            // Cleared before Commit, after the name has been taken. Commit writes controls and
            // emits signals, and a report arriving from there must find nothing waiting, or the
            // same change would be committed twice.
            m_pendingSource = nullptr;
            m_pendingKind = ChangeKind::None;
            Commit();
        }
        m_pendingSource = nullptr;
        m_pendingKind = ChangeKind::None;
        m_deadline = 0;
    }
}

// Reporting the waiting control again as Immediate is what triggers its commit. m_sourceCode still
// holds the code of the last report, so the log gets the right source.
void ParamPages::CheckPendingChange() {
    if (m_pendingSource && m_tickTotal >= m_deadline)
        ReportChange(m_pendingSource, ChangeKind::Immediate);
}

// The time base of the pages: deferred changes and the editors' own timing both count these calls.
// A change that falls due is committed first, so the editors below already work with the committed
// values.
void ParamPages::tick() {
    ++m_tickTotal;
    CheckPendingChange();
    const PageValues &v = *m_ctx.pageValues;
    constexpr int kNoThrottle = 100; // % fed when the unit reports no TPS
    for (TabModel *model : {m_tpsModel.get(), m_advanceModel.get(), m_servoModel.get()}) {
        // Passes base advance and limiter to all three editors. The marker counts in hundreds of
        // rpm, so a limiter of 12000 becomes 120.
        if (m_markersChanged) {
            model->baseValue = v.baseAdvance;
            model->markerB = v.limiter / 100;
            model->ContentsChanged();
        }
        model->liveRpm = m_live.rpm;
        // Throttle arrives in tenths of a percent, so 455 gives 45. A negative value means no
        // reading and is shown as 100.
        model->liveTps = m_live.throttle < 0 ? kNoThrottle : m_live.throttle / 10;
        model->liveIap = m_live.intakePressure;
        model->UpdateLivePoint();
        // The editor's own timing (spin repeat, closing a run of steps) hangs on our tick.
        model->Tick();
    }
    // Reset after the loop and not inside it, so that the second and third editor get the new
    // values as well.
    m_markersChanged = false;
}

// Carries the data from the controls to the page values, from there into the image, and then runs
// the log step. Only the active page is read; the other pages contribute the page values they
// already had. The image is not validated here and the history stays untouched, both of which
// Commit adds.
void ParamPages::readActivePageIntoImage() {
    ReadPage(activePage());
    pageValuesToImage(*m_ctx.pageValues, *m_ctx.image, serviceMode());
    m_host.eventLogStep();
}

void ParamPages::takeTypedValues() {
    for (const SpinBinding &b : kSpins) {
        auto *spin = static_cast<UpDownSpin *>(m_w->get<QSpinBox>(b.name));
        if (b.page == m_currentPage && spin->hasTypedText()) {
            // As if the edit had been left: one commit reads every edit of the page.
            reportFrom(spin, SourceEdit, ChangeKind::Immediate);
            // One report is enough even when several edits hold typed text, since the commit it
            // starts reads all edits of the page.
            return;
        }
    }
}

// Runs in a fixed order: read, validate, refresh, history. Validation may alter bytes, so the
// refresh has to follow it for the controls to show the values that really apply, and the history
// gets the validated image. While m_busy is set the controls are being written, so the image is
// taken as it stands and the page is not read.
void ParamPages::Commit() {
    if (!m_busy)
        readActivePageIntoImage();
    validateImage(*m_ctx.image);
    Refresh();
    historyStep();
    emit committed();
}

// Fills the page values, the editors and the controls from the image. m_busy stops a nested call
// and also keeps a Commit started from inside from reading half-written controls.
void ParamPages::Refresh() {
    if (m_busy)
        return;
    m_busy = true;
    imageToPageValues(*m_ctx.image, *m_ctx.pageValues);
    for (TabModel *model : {m_tpsModel.get(), m_advanceModel.get(), m_servoModel.get()})
        model->ContentsChanged(); // the transfer refilled their sheets
    // The editors' base advance and limiter markers follow the new page values at the next
    // tick (New, Open, Read, Undo), or the next map edit would write the old ones back.
    m_markersChanged = true;
    // Every page is written, so no hidden page ever holds stale values.
    WriteAllPages();
    m_busy = false;
}

// When the history reports no new entry, nothing is announced and Program is not started, even
// with "Programming after change" ticked.
void ParamPages::historyStep() {
    if (!m_ctx.history->step(*m_ctx.image, activePage()))
        return;
    emit historyChanged();
    if (m_w->progHned->isChecked())
        m_host.startProgram();
}

bool ParamPages::undo() {
    auto r = m_ctx.history->undo();
    if (!r)
        return false;
    restore(r->image, r->page);
    return true;
}

bool ParamPages::redo() {
    auto r = m_ctx.history->redo();
    if (!r)
        return false;
    restore(r->image, r->page);
    return true;
}

// Puts a history image back without validating it or recording a new entry. Like a new edit it
// starts Program when the box is ticked.
void ParamPages::restore(const ParamImage &image, int page) {
    *m_ctx.image = image;
    // The controls must show the restored image before the page is switched. The switch runs the
    // currentChanged handler, which can commit a waiting change by reading the controls, and old
    // values there would overwrite the restored ones.
    Refresh();
    if (activePage() != page)
        setActivePage(page);
    Refresh();
    emit historyChanged();
    if (m_w->progHned->isChecked())
        m_host.startProgram();
}

// Called when an editor has closed a change. Commit reads the active page's controls back into the
// page values, so whatever the editor changed outside its cells has to reach the controls first;
// otherwise the old base advance or servo switch would be read and undo the edit.
void ParamPages::TabEvent(TabModel &editor) {
    PageValues &v = *m_ctx.pageValues;
    if (&editor == m_advanceModel.get()) {
        v.baseAdvance = editor.baseValue;
        WritePage(PageAdvance);
    } else if (&editor == m_servoModel.get() && v.servoSheet) {
        v.servoEnable = v.servoSheet->enabled ? 1 : 0;
        WritePage(PageServo);
    }
    // An editor without a current sheet is logged with an empty title.
    const QString title = editor.sheet ? editor.sheet->title : QString();
    m_host.setChangeSource(editor.changeFlags, title, QStringLiteral("TabEvent"));
    Commit();
}

void ParamPages::referenceValues(TabModel &editor) {
    // The user dragged the base advance or the limiter marker in a graph.
    PageValues &v = *m_ctx.pageValues;
    // Reverses the division in tick: marker 120 becomes a limiter of 12000 rpm.
    const std::int32_t limiter = editor.markerB * 100;
    // Flags a real difference so that the next tick hands the new values to the other editors too.
    // Nothing is committed here; the two pages are written so that a later read of them finds the
    // dragged values.
    if (v.baseAdvance != editor.baseValue || v.limiter != limiter)
        m_markersChanged = true;
    v.baseAdvance = editor.baseValue;
    v.limiter = limiter;
    WritePage(PageMisc);
    WritePage(PageAdvance);
}

// ---- Reading and writing the pages -----------------------------------------------------

int ParamPages::radioIndex(QGroupBox *group) const {
    // Returns -1 when no button is checked. ReadPage then leaves the page value as it is.
    return m_w->radioButtons.value(group)->checkedId();
}

void ParamPages::writeRadio(QGroupBox *group, int index) {
    QButtonGroup *buttons = m_w->radioButtons.value(group);
    if (buttons->checkedId() == index)
        return;
    if (QAbstractButton *b = buttons->button(index)) {
        b->setChecked(true);
    } else if (QAbstractButton *checked = buttons->checkedButton()) {
        // An exclusive group does not let its checked button be unchecked, so exclusivity is
        // lifted for a moment. This is the way to show a value for which the group has no button.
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

// Copies the controls of one page into the page values and applies the rules that tie values
// together. The image is not written here; pageValuesToImage does that afterwards.
void ParamPages::ReadPage(int page) {
    PageValues &v = *m_ctx.pageValues;
    // Kept before the check boxes are read, because that loop overwrites servoPercent and the
    // servo case needs both states to notice a switch.
    const int previousPercent = v.servoPercent;
    for (const SpinBinding &b : kSpins) {
        // Compensation is a factory setting, read from the page in service mode only.
        if (b.page != page || (isCompensation(b.name) && !serviceMode()))
            continue;
        // Text typed and not yet confirmed is taken as its up-down takes it: a number of
        // the range becomes the position, other text is refused and the position shows.
        auto *spin = m_w->get<QSpinBox>(b.name);
        spin->interpretText();
        *b.field(v) = spin->value();
    }
    for (const CheckBinding &b : kChecks)
        if (b.page == page)
            *b.field(v) = m_w->get<QCheckBox>(b.name)->isChecked() ? b.checkedValue : 0;
    for (const RadioBinding &b : kRadios) {
        if (b.page != page)
            continue;
        const int index = radioIndex(m_w->get<QGroupBox>(b.name));
        if (index >= 0)
            *b.field(v) = index;
    }
    switch (page) {
    case PageMisc: {
        // The fixed modes ignore the edit and imply their time, 1000 us for short and 3000 us for
        // long. The edit is updated as well so that it does not keep another number, and
        // m_refreshing marks this write as not coming from the user.
        if (v.dwellMode == kDwellShort || v.dwellMode == kDwellLong) {
            v.dwellTime = v.dwellMode == kDwellShort ? kDwellShortTime : kDwellLongTime;
            const bool was = m_refreshing;
            m_refreshing = true;
            writeSpin(m_w->get<QSpinBox>("EditDwellTime"), v.dwellTime);
            m_refreshing = was;
        }
        // Any sensor choice other than none is stored as 1, so a button with id 2 also gives 1.
        if (v.sensor != 0)
            v.sensor = 1;
        m_markersChanged = true; // limiter and gear shift light live here
        break;
    }
    case PageBike: {
        // A negative id means the list position stands for no motorcycle, and the bike already
        // stored is kept.
        const int id = listIndexToBikeId(m_w->get<QComboBox>("ComboBoxBike")->currentIndex());
        if (id >= 0)
            v.bike = id;
        // A value the lists do not offer stays as it is.
        if (const int sync = m_w->get<QComboBox>("ComboBoxSynchro")->currentIndex(); sync >= 0)
            v.syncMethod = sync;
        v.geberMode =
            (m_w->get<QComboBox>("ComboBoxNasobekPalcu")->currentIndex() + 1) % kGeberModes;
        // Under this method the second edge is fixed for all four channels, whatever the boxes
        // say. WritePage ticks the boxes to match.
        if (v.syncMethod == kSyncMoreLobes)
            for (int c = 0; c < kChannelCount; ++c)
                v.maxAdvSecondEdge[c] = v.startAdvSecondEdge[c] = kLobeSecondEdge;
        // These two options exist only for the special setting with the one-lobe method, and
        // UpdatePageState hides their boxes otherwise. Value and box are both cleared, so a hidden
        // tick cannot come back with the next read.
        if (!(v.bike == kBikeSpecial && v.syncMethod == kSyncOneLobe)) {
            v.noLobeCheck = v.sparkBeforeLobe = 0;
            m_w->get<QCheckBox>("CheckBoxNehlidaPalec")->setChecked(false);
            m_w->get<QCheckBox>("CheckBoxPredPalec")->setChecked(false);
        }
        break;
    }
    case PageAdvance:
        // The advance editor keeps its own copy of the base advance. It is updated at once,
        // because TabEvent would later copy an outdated one back into the page values.
        m_advanceModel->baseValue = v.baseAdvance;
        m_advanceModel->ContentsChanged();
        break;
    case PageServo:
        if (v.servoSheet) {
            // Switching "Percent" converts the whole curve to the other unit.
            if ((v.servoPercent != 0) != (previousPercent != 0))
                convertServoUnits(*v.servoSheet, v.servoPercent != 0);
            // The sheet's own flag has to follow the box, since TabEvent takes servoEnable from
            // the sheet.
            v.servoSheet->enabled = v.servoEnable;
            m_servoModel->ContentsChanged();
        }
        break;
    default:
        break;
    }
}

// Shows the page values in the controls of one page and then applies its state rules. The previous
// m_refreshing is restored instead of being set to false, so that a call made while another write
// is running does not reopen the reports too early.
void ParamPages::WritePage(int page) {
    const bool was = m_refreshing;
    m_refreshing = true;
    PageValues &v = *m_ctx.pageValues;
    for (const SpinBinding &b : kSpins)
        if (b.page == page)
            writeSpin(m_w->get<QSpinBox>(b.name), *b.field(v));
    for (const CheckBinding &b : kChecks)
        if (b.page == page)
            m_w->get<QCheckBox>(b.name)->setChecked(*b.field(v) != 0);
    for (const RadioBinding &b : kRadios)
        if (b.page == page)
            writeRadio(m_w->get<QGroupBox>(b.name), *b.field(v));
    if (page == PageBike) {
        m_w->get<QComboBox>("ComboBoxBike")->setCurrentIndex(bikeIdToListIndex(v.bike));
        auto *sync = m_w->get<QComboBox>("ComboBoxSynchro");
        // A method the list does not offer shows as no selection. ReadPage skips an index of -1,
        // so the stored method survives a commit.
        sync->setCurrentIndex(v.syncMethod >= 0 && v.syncMethod < sync->count() ? v.syncMethod
                                                                                : -1);
        // Adding kGeberModes - 1 steps back by one without going negative: mode 0 gives (0 + 3)
        // mod 4 = 3 and mode 2 gives 5 mod 4 = 1.
        m_w->get<QComboBox>("ComboBoxNasobekPalcu")
            ->setCurrentIndex(((v.geberMode % kGeberModes) + kGeberModes - 1) % kGeberModes);
        if (v.syncMethod == kSyncMoreLobes)
            for (const char *n : kSecondEdgeBoxes)
                m_w->get<QCheckBox>(n)->setChecked(true);
    }
    m_refreshing = was;
    // Runs last because the rules read the page values and also some of the boxes written above.
    UpdatePageState(page);
}

void ParamPages::WriteAllPages() {
    for (int p = 0; p < PageCount; ++p)
        WritePage(p);
}

// ---- Enabled, visible and colour rules -------------------------------------------------

void ParamPages::setUpDownVisible(const char *editName, bool visible) {
    auto *s = m_w->get<QSpinBox>(editName);
    const auto symbols =
        visible && !m_printing ? QAbstractSpinBox::UpDownArrows : QAbstractSpinBox::NoButtons;
    if (s->buttonSymbols() != symbols)
        s->setButtonSymbols(symbols);
}

void ParamPages::UpdateAllPageStates() {
    for (int p = 0; p < PageCount; ++p)
        UpdatePageState(p);
}

// Works out which controls of a page are shown, enabled and coloured. The rules mostly read the
// page values and not the controls, so after an edit the values must be read before the states
// follow.
void ParamPages::UpdatePageState(int page) {
    const PageValues &v = *m_ctx.pageValues;
    // Limits the count to 1 to 4, the number of control sets on the pages: 0 counts as 1 and 9 as
    // 4.
    const int channels = v.channels < 1 ? 1 : (v.channels > 4 ? 4 : v.channels);
    auto w = [this](const char *n) { return m_w->get<QWidget>(n); };

    if (page == PageMisc) {
        auto *noRead = m_w->get<QCheckBox>("CheckBoxZakazCteni");
        paintBackground(noRead, noRead->isChecked() ? QColor(255, 0, 0) : QColor());

        // The clutch times matter as soon as either input has one of the two clutch master
        // functions.
        const bool clutch = v.input1 == InputClutchMaster || v.input1 == InputClutchMasterInv ||
                            v.input2 == InputClutchMaster || v.input2 == InputClutchMasterInv;
        for (const char *n :
             {"EditClutchTime", "EditClutchPause", "LabelClutchTime", "LabelClutchPause"})
            setEnabledIf(w(n), clutch);
        setUpDownVisible("EditClutchTime", clutch);
        setUpDownVisible("EditClutchPause", clutch);

        const bool retard = v.input1 == InputRetard || v.input2 == InputRetard;
        // The retard controls stay hidden in all cases, and just their enabled state follows the
        // inputs.
        for (const char *n : {"EditRetard", "LabelRetard"}) {
            setShown(w(n), false);
            setEnabledIf(w(n), retard);
        }

        for (const char *n : {"RadioGroupInput1", "RadioGroupInput2"})
            setEnabledIf(w(n), v.inNeutralSs == 0);
        QButtonGroup *in1 = m_w->radioButtons.value(m_w->get<QGroupBox>("RadioGroupInput1"));
        QButtonGroup *in2 = m_w->radioButtons.value(m_w->get<QGroupBox>("RadioGroupInput2"));
        // One index serves both groups, so they are expected to have the same number of buttons
        // with ids from 0. Input 1 shows the codes 0 to 2 and input 2 shows 0 to 4.
        for (int i = 0; i < in1->buttons().size(); ++i) {
            setShown(in1->button(i), i <= kInput1MaxCode);
            setShown(in2->button(i), i <= kInput2MaxCode);
        }

        // Starts at 2 because the first output is there for any channel count. With two channels,
        // the edits 1 and 2 show and 3 and 4 are hidden.
        for (int c = 2; c <= kChannelCount; ++c) {
            const QByteArray name = "EditKorAdv" + QByteArray::number(c);
            setShown(w(name.constData()), channels >= c);
            setUpDownVisible(name.constData(), true);
        }
        setUpDownVisible("EditKorAdv1", true);

        const bool special = v.bike == kBikeSpecial;
        const bool service = serviceMode();
        // Two separate conditions apply: service mode shows the compensation, and the special
        // setting makes it editable. ReadPage takes these edits in service mode only, which
        // matches what is shown.
        setEnabledIf(w("LabelKompenz"), special);
        setShown(w("LabelKompenz"), service);
        for (int c = 1; c <= kChannelCount; ++c) {
            const QByteArray name = "EditKompenz" + QByteArray::number(c);
            setEnabledIf(w(name.constData()), special);
            setShown(w(name.constData()), service && channels >= c);
            setUpDownVisible(name.constData(), true);
        }

        // Short and long show none of these edits. Manual shows the time, auto the correction, and
        // both of them the dynamic and maximum time. A mode outside 0 to 3 would show time and
        // correction together.
        const int mode = v.dwellMode;
        const bool fixed = mode == kDwellShort || mode == kDwellLong;
        const bool time = !fixed && mode != kDwellAuto;
        const bool cor = !fixed && mode != kDwellManual;
        const bool rest = !fixed;
        for (const char *n : {"EditDwellTime", "LabelDwellTime"})
            setShown(w(n), time);
        for (const char *n : {"EditDwellCor", "LabelDwellCor"})
            setShown(w(n), cor);
        for (const char *n :
             {"EditDwellDyn", "LabelDwellDyn", "EditDwellMaxTime", "LabelDwellMaxTime"})
            setShown(w(n), rest);
        for (const char *n :
             {"EditOmez2", "EditPocSynchro", "EditPilotLight", "EditDwellTime", "EditDwellCor",
              "EditDwellDyn", "EditDwellMaxTime", "EditDwellMaxRPMLobe"})
            setUpDownVisible(n, true);

        for (const char *n : {"TabTps", "BitBtnTps0", "BitBtnTps100"})
            setShown(w(n), v.sensor != 0);
    } else if (page == PageBike) {
        const bool special = v.bike == kBikeSpecial;
        const int m = v.syncMethod;
        auto *group = w("GroupBoxSpecial");
        // The group comes before the controls named below. For a control inside a box that is
        // still disabled, setEnabledIf could not tell its own state from that of the box.
        setEnabledIf(group, special);
        paintBackground(group, m_printing ? QColor(Qt::white) : QColor());
        setShown(w("LabelPocetProgramovani"), !m_printing);
        for (const char *n :
             {"LabelSynchro", "ComboBoxNasobekPalcu", "EditPocKanalu", "LabelPocKanalu",
              "LabelPocPalcu", "LabelLobe", "LabelHrana2", "LabelSnimac2"})
            setEnabledIf(w(n), special);
        // With the one-lobe method there is no lobe number to choose, so the lobe edits are
        // disabled even for the special setting.
        const bool lobes = special && m != kSyncOneLobe;
        setEnabledIf(w("EditPocPalcu"), lobes);
        setUpDownVisible("EditPocPalcu", lobes && m != kSyncHarley);
        setUpDownVisible("EditPocKanalu", special && m != kSyncHarley);
        const bool pickup2 = secondPickupMethod(m);
        // Under kSyncMoreLobes the edge is forced, so the edge and pick-up boxes cannot be
        // changed.
        const bool bits = special && m != kSyncMoreLobes;
        for (int c = 1; c <= kChannelCount; ++c) {
            const QByteArray n = QByteArray::number(c);
            auto *box = w(QByteArray("GroupBoxPalec" + n).constData());
            setEnabledIf(box, special);
            setShown(box, m != kSyncHarley && channels >= c);
            for (const char *end : {"Zac", "End"}) {
                // Builds the shared part of the object names: channel 2 with "End" gives
                // "Palec2End", and from it EditPalec2End and CheckBoxPalec2EndH2. Renaming one of
                // these controls breaks the lookup without a compile error.
                const QByteArray base = "Palec" + n + end;
                setEnabledIf(w(QByteArray("Label" + base).constData()), special);
                setEnabledIf(w(QByteArray("Edit" + base).constData()), lobes);
                setUpDownVisible(QByteArray("Edit" + base).constData(), lobes);
                setEnabledIf(w(QByteArray("CheckBox" + base + "H2").constData()), bits);
                auto *p2 = w(QByteArray("CheckBox" + base + "P2").constData());
                setEnabledIf(p2, bits);
                setShown(p2, pickup2);
            }
        }
        setShown(w("LabelSnimac2"), pickup2);
        setShown(w("RadioGroupPickup2Polarita"), secondPickupSignalMethod(m));
        setShown(w("CheckBoxNehlidaPalec"), special && m == kSyncOneLobe);
        setShown(w("CheckBoxPredPalec"), special && m == kSyncOneLobe);
        setShown(w("CheckBoxSpecStart"), special);
        setUpDownVisible("EditRpmPulsu", true);
        setUpDownVisible("EditRpmKorekce", true);
    } else if (page == PageAdvance) {
        setUpDownVisible("EditBaseAdv", true);
    } else if (page == PageServo) {
        setUpDownVisible("EditServoHyster", true);
        setUpDownVisible("EditServoNo", true);
    } else if (page == PageTest) {
        setUpDownVisible("EditTestRpm", true);
        setUpDownVisible("EditTestServo", true);
        const bool service = serviceMode();
        setShown(w("GroupCalibDwell"), service);
        for (int i = 1; i <= 8; ++i)
            setShown(w(QByteArray("LabelTest" + QByteArray::number(i)).constData()), service);
    }
    updateCommonState();
}

// Applies the rules that hold whichever page was updated. The monitor labels depend on parameters
// as well as on live values, so they are worked out again from the image and the last reply; an
// edit then shows there without waiting for the next reply.
void ParamPages::updateCommonState() {
    for (int p = 0; p < PageCount; ++p)
        paintBackground(m_w->pageControl->widget(p), m_printing ? QColor(Qt::white) : QColor());
    paintBackground(m_w->monitorPanel, m_printing ? QColor(Qt::white) : QColor());
    setShown(m_w->progHned, !m_printing);
    paintBackground(m_w->progHned, m_w->progHned->isChecked() ? QColor(255, 0, 0) : QColor());

    MonitorInputs in = monitorInputsFromImage(m_ctx.image->data());
    in.printing = m_printing;
    in.connected = m_connected;
    applyMonitorLabelState(in, m_live, m_view);
    copyMonitorView();
    setShown(m_w->get<QWidget>("CGaugeRpm"), !m_printing);
}

// ---- Live display ----------------------------------------------------------------------

void ParamPages::showMonitor(const MonitorView &view, const LiveValues &live) {
    m_view = view;
    m_live = live;
    m_viewTexts = true;
    updateCommonState();
}

// Copies the prepared view to the labels and gauges. While m_viewTexts is false, the enabled and
// visible states are still copied, but texts stay, colours are normal and gauges stand at 0.
void ParamPages::copyMonitorView() {
    for (const LiveLabel *l : m_view.labels()) {
        auto *label = m_w->get<QLabel>(l->objectName);
        if (!label)
            continue;
        // Until the next reply the labels keep their placeholders.
        if (m_viewTexts && !l->text.isEmpty() && label->text() != l->text)
            label->setText(l->text);
        // A placeholder carries no warning colour of a value it does not show.
        paintBackground(label, m_viewTexts ? labelColour(l->colour) : QColor());
        setEnabledIf(label, l->enabled);
        bool visible = l->visible;
        // The view's own wish to show a label is narrowed further here: test values also need
        // service mode.
        if (label->objectName().startsWith(QLatin1String("LabelTest")))
            visible = visible && serviceMode();
        else if (label->objectName() == QLatin1String("LabelPocetProgramovani") ||
                 label->objectName() == QLatin1String("LabelMonSnimac2"))
            visible = visible && !m_printing; // printed pages show neither
        setShown(label, visible);
    }
    for (const LiveGauge *g : m_view.gauges()) {
        auto *gauge = m_w->get<QProgressBar>(g->objectName);
        if (!gauge)
            continue;
        // The maximum is set before the value, because QProgressBar ignores a value outside its
        // range.
        if (gauge->maximum() != g->maximum)
            gauge->setMaximum(g->maximum);
        const int value = m_viewTexts ? qBound(0, g->value, g->maximum) : 0;
        if (gauge->value() != value)
            gauge->setValue(value);
        setShown(gauge, g->visible);
    }
}

// Acts only on the change from connected to not connected. On connecting, the placeholders remain
// until showMonitor delivers values.
void ParamPages::setConnected(bool connected) {
    const bool lost = m_connected && !connected;
    m_connected = connected;
    if (!lost)
        return;
    // The last values are no longer live: the read-outs show their placeholders and the map
    // editors lose their live point until the unit answers again.
    m_live.rpm = 0;
    // -1 marks the throttle as not measured; tick then feeds the editors 100.
    m_live.throttle = -1;
    m_live.intakePressure = -1;
    m_live.programmedDataError = false;
    applyPlaceholders();
}

void ParamPages::applyPlaceholders() {
    if (!m_ctx.textSlots)
        return;
    const TextSlots &t = *m_ctx.textSlots;
    auto setText = [this](const char *name, const QString &text) {
        if (auto *label = m_w->get<QLabel>(name))
            label->setText(text);
    };
    for (const auto &p : liveLabelPlaceholders(t))
        setText(p.first, p.second);
    // The read-outs whose placeholders are the same in every language, or are built here.
    setText("LabelRpm", QStringLiteral("RPM = --- "));
    setText("LabelNapeti", QStringLiteral("U = --- [V]"));
    setText("LabelTpsMon", m_live.sensorType == kSensorTypeIap ? QStringLiteral("IAP= --- [kPa]")
                                                               : QStringLiteral("TP= --- [%]"));
    setText("LabelMonInput1In", t.input + QStringLiteral(" 1: ---"));
    setText("LabelMonInput2In", t.input + QStringLiteral(" 2: ---"));
    setText("LabelCalibratedValue", t.calibratedValue + QStringLiteral("---"));
    for (int i = 1; i <= kMonitorTestCount; ++i)
        setText(QByteArray("LabelTest" + QByteArray::number(i)).constData(),
                QStringLiteral("Test%1 = --- ").arg(i));
    // Must be cleared before the copy below, which would otherwise write the last texts of the
    // view over the placeholders just set.
    m_viewTexts = false;
    copyMonitorView();
}

void ParamPages::updateBaseAdvLabel() {
    // Green while the engine runs below the first rpm point of the advance map.
    const int firstRpm = (*m_ctx.image)[AdrbRpmAdv] * 100;
    paintBackground(m_w->get<QLabel>("LabelBaseAdv"),
                    m_live.rpm < firstRpm ? QColor(0, 255, 0) : QColor());
}

void ParamPages::setIdentification(const QString &name, const QString &date, const QString &time) {
    m_w->get<QLabel>("LabelVerze1")->setText(name);
    m_w->get<QLabel>("LabelVerze2")->setText(date);
    m_w->get<QLabel>("LabelVerze3")->setText(time);
}

// The state rules of all pages read m_printing, so running them again gives the printed look, with
// white backgrounds and no arrows. A call with false brings the normal look back the same way.
void ParamPages::setPrinting(bool printing) {
    m_printing = printing;
    UpdateAllPageStates();
}

// ---- Languages -------------------------------------------------------------------------

void ParamPages::refreshTexts() {
    for (QWidget *root : {static_cast<QWidget *>(m_w->pageControl), m_w->monitorPanel,
                          static_cast<QWidget *>(m_w->progHned)})
        applyCaptions(root, currentLanguage());
    for (const SpinBinding &b : kSpins)
        static_cast<UpDownSpin *>(m_w->get<QSpinBox>(b.name))->showNumberMarks();
    // While the unit is connected the read-outs hold live values, which placeholders would wipe
    // out.
    if (!m_connected)
        applyPlaceholders();
}

// ---- Handlers --------------------------------------------------------------------------

void ParamPages::ComboBoxBikeChange() {
    ParamImage &image = *m_ctx.image;
    const int previousBike = image[AdrbBike];
    const int previousSync = image[AdrbSynchro];
    const int id = listIndexToBikeId(m_w->get<QComboBox>("ComboBoxBike")->currentIndex());
    if (id < 0)
        return;
    image[AdrbBike] = static_cast<std::uint8_t>(id);
    if (const int sync = m_w->get<QComboBox>("ComboBoxSynchro")->currentIndex(); sync >= 0)
        image[AdrbSynchro] = static_cast<std::uint8_t>(sync);
    if (id != kBikeSpecial && !m_host.runNewCommand()) {
        // Declined: the choice is taken back and nothing changes.
        image[AdrbBike] = static_cast<std::uint8_t>(previousBike);
        // Both bytes are put back, since the two were written together; the refresh then returns
        // the lists to the old choice.
        image[AdrbSynchro] = static_cast<std::uint8_t>(previousSync);
        Refresh();
        return;
    }
    // Touches just the groups selected in m_ctx.groups, and has to come before the refresh so that
    // the controls show the preset when Commit reads them.
    applyBikePreset(image, *m_ctx.groups);
    Refresh();
    m_sourceCode = SourceBike;
    m_host.setChangeSource(SourceBike, kWindowSource, kActionFinalise);
    // The controls now show the new image; the commit reads them back unchanged.
    Commit();
}

void ParamPages::setTpsCalibration(int row, int code, const char *source) {
    // The calibration lives in the TPS sensor sheet: cell (0, 0) at 0 %, (0, 1) at 100 %.
    PageValues &v = *m_ctx.pageValues;
    const auto millivolts = static_cast<std::uint16_t>(m_live.tpsVoltage);
    // Row 0 is the voltage at 0 % and row 1 the one at 100 %. With a sheet, the value goes through
    // the page values and Commit carries it into the image; without one, it is written to the
    // image word directly.
    if (v.tpsSheet)
        v.tpsSheet->cell(0, row) = millivolts;
    else
        setU16(*m_ctx.image, row == 0 ? AdrwTpsLow : AdrwTpsHigh, millivolts);
    m_host.setChangeSource(code, QString::fromLatin1(source), kActionFinalise);
    Commit();
}

void ParamPages::BitBtnTps0Click() {
    setTpsCalibration(0, SourceTps0, "BitBtnTps0");
}

void ParamPages::BitBtnTps100Click() {
    setTpsCalibration(1, SourceTps100, "BitBtnTps100");
}

// Finds the button by its object name and passes on its byte and bit; ButtonTestRpm, for example,
// is byte 1, bit 2. A button missing from the table does nothing, so a new one needs a row here as
// well as an entry in connectBinding.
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
    for (const TestBit &b : bits)
        if (sender && sender->objectName() == QLatin1String(b.name))
            m_host.pressTestButton(b.byteIndex, b.bit);
}

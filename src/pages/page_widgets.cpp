// Construction of the six pages, the live read-out panel and their controls.
#include "pages/page_widgets.h"

#include "i18n/language.h"
#include "link/monitor.h"
#include "mapview/ttab.h"
#include "params/field_table.h"
#include "params/page_numbers.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "params/defaults.h"

namespace {

// Sizes of the map editor places.
constexpr int kTpsEditorLeft = 405;
constexpr int kTpsEditorTop = 10;
// Wide and high enough for the calibration's graph beside its table.
constexpr int kTpsEditorWidth = 360;
constexpr int kTpsEditorHeight = 170;
constexpr int kAdvanceControlsHeight = 35;
constexpr int kServoControlsHeight = 30;
// Columns of the channel boxes and their headers.
constexpr int kChannelBoxMargin = 8;
constexpr int kGroupFrameInset = 10; // a group box's frame before its layout margin
// These three widths are used by both the header grid and every channel box's grid in buildBike,
// so a change here moves headers and boxes together. A width changed in only one of the two places
// would put the headings beside their columns.
constexpr int kLobeLabelWidth = 130;
constexpr int kLobeEditWidth = 72;
constexpr int kLobeFlagWidth = 80;

} // namespace

// Focus is sorted by hand: the Tab key gives it in the usual way, mousePressEvent gives it for a
// press on the spin box itself, and eventFilter for a press on the line edit inside.
UpDownSpin::UpDownSpin() {
    // Leaves out click and wheel focus, which a spin box has by default. With click focus Qt would
    // move the focus on a press on the arrows too, ending the edit of whichever control had it.
    setFocusPolicy(Qt::TabFocus);
    // The edit inside hands its focus to the spin box, which takes no click focus (the arrows
    // must not take it); a press on the text gives it here.
    lineEdit()->installEventFilter(this);
}

// The callback runs after the base step, so value() already holds the new position when onStep
// reads it. It runs once per call, whatever the number of steps, and may be left empty.
void UpDownSpin::stepBy(int steps) {
    QSpinBox::stepBy(steps);
    if (onStep)
        onStep();
}

void UpDownSpin::showNumberMarks() {
    // The spin box rewrites its text from the position on a locale change.
    QEvent change(QEvent::LocaleChange);
    // sendEvent delivers at once, so the event can live on the stack. The rewrite goes through
    // textFromValue, which asks for the digit group mark anew and so picks up the language chosen
    // since.
    QCoreApplication::sendEvent(this, &change);
}

// Intermediate text may stay in the edit while typing goes on, whereas Invalid makes the edit
// refuse the keystroke. The range is asked for on each call, so a later setRange takes effect here
// too.
QValidator::State UpDownSpin::validate(QString &input, int &) const {
    switch (readTypedNumber(input, digitGroupMark(), minimum(), maximum())) {
    case TypedNumber::Acceptable:
        return QValidator::Acceptable;
    case TypedNumber::Intermediate:
        return QValidator::Intermediate;
    case TypedNumber::Invalid:
        break;
    }
    return QValidator::Invalid;
}

// Qt calls this when editing ends on text that is not acceptable. As the text is left alone it
// stays unacceptable, and the spin box keeps its previous value.
void UpDownSpin::fixup(QString &) const {
    // Text that is not a number of the range is refused as it stands: never guessed at by
    // dropping marks.
}

// The present value goes in as the starting point, so when the parser stores no number the
// position stays where it was instead of falling to 0.
int UpDownSpin::valueFromText(const QString &text) const {
    int v = value();
    readTypedNumber(text, digitGroupMark(), minimum(), maximum(), &v);
    return v;
}

// hasTypedText and writeSpin compare the edit's text with this string, so both directions must use
// the same mark: valueFromText reads with the mark that is written here.
QString UpDownSpin::textFromValue(int v) const {
    return groupedNumber(v, digitGroupMark());
}

void UpDownSpin::mousePressEvent(QMouseEvent *event) {
    QStyleOptionSpinBox opt;
    initStyleOption(&opt);
    // The style decides where the arrows are drawn, so it is asked for the part under the pointer
    // instead of comparing with fixed coordinates.
    const QStyle::SubControl hit =
        style()->hitTestComplexControl(QStyle::CC_SpinBox, &opt, event->position().toPoint(), this);
    // Everything but the two arrows counts as a press on the control and takes the focus. A press
    // on an arrow leaves it with the control that has it, so that control's editingFinished does
    // not fire.
    if (hit != QStyle::SC_SpinBoxUp && hit != QStyle::SC_SpinBoxDown)
        setFocus(Qt::MouseFocusReason);
    // The base class still gets the press in both cases, since it is what steps the value when an
    // arrow was hit.
    QSpinBox::mousePressEvent(event);
}

bool UpDownSpin::eventFilter(QObject *watched, QEvent *event) {
    // A disabled spin box must not take the focus, and one that already has it needs no second
    // call. The press is not swallowed: the base result is returned, so the line edit can still
    // place its cursor.
    if (watched == lineEdit() && !hasFocus() && isEnabled() &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick))
        setFocus(Qt::MouseFocusReason);
    return QSpinBox::eventFilter(watched, event);
}

PageWidgets::PageWidgets() = default;

// The single way a control gets both its objectName and its entry in byName. No parent is given
// here: the widget gets one when the caller puts it into a layout or a tab. A name used twice
// would replace the earlier entry, and get() would then find the later widget alone.
template <typename T> T *PageWidgets::add(T *widget, const char *name) {
    widget->setObjectName(QString::fromLatin1(name));
    byName.insert(QString::fromLatin1(name), widget);
    return widget;
}

// Every number field is made here, which is why ParamPages may cast a found QSpinBox to
// UpDownSpin.
UpDownSpin *PageWidgets::spin(const char *name) {
    auto *s = add(new UpDownSpin, name);
    // The range and step of the field it edits.
    if (const FieldDef *field = fieldByControl(name)) {
        // A name without an entry in the field table skips this and keeps the spin box's default
        // range of 0 to 99 with a step of 1.
        s->setRange(field->min, field->max);
        s->setSingleStep(field->step);
    }
    // Without tracking, value() does not follow half-typed digits: typing 120 does not pass
    // through 1 and 12. The number is taken when editing ends or interpretText is called.
    s->setKeyboardTracking(false);
    s->setAlignment(Qt::AlignRight);
    s->setMinimumWidth(72);
    return s;
}

QLabel *PageWidgets::label(const char *name) {
    return add(new QLabel, name);
}

QCheckBox *PageWidgets::check(const char *name) {
    return add(new QCheckBox, name);
}

// Builds a framed set of exclusive radio buttons that fills its columns from top to bottom. The
// columns argument must be at least 1, as it is a divisor.
QGroupBox *PageWidgets::radioGroup(const char *name, int items, int columns) {
    auto *box = add(new QGroupBox, name);
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(6, 2, 6, 2);
    grid->setVerticalSpacing(0);
    auto *buttons = new QButtonGroup(box);
    buttons->setObjectName(QString::fromLatin1(name) + QLatin1String("Buttons"));
    // Rounds up, so a last column may be short. For 4 items in 2 columns this gives (4 + 1) / 2 =
    // 2 rows: items 0 and 1 stand in the first column, items 2 and 3 in the second.
    const int rows = (items + columns - 1) / columns;
    for (int i = 0; i < items; ++i) {
        auto *b = new QRadioButton(box);
        // The buttons are named after the group with their index added, such as RadioGroupDwell0,
        // and are entered in byName by hand because add() takes a fixed name.
        b->setObjectName(QString::fromLatin1(name) + QString::number(i));
        byName.insert(b->objectName(), b);
        // The id is the item's index, so checkedId() is directly the value ParamPages reads from
        // the field and button(value) the one it checks.
        buttons->addButton(b, i);
        grid->addWidget(b, i % rows, i / rows);
    }
    // The button group is a child of the box and is deleted with it, so this entry must not be
    // used after the box is gone.
    radioButtons.insert(box, buttons);
    return box;
}

QPushButton *PageWidgets::button(const char *name) {
    return add(new QPushButton, name);
}

// Holds a place in the layout until installEditor swaps it for a map editor. This is needed
// because the pages are built before the editors' models are handed over.
QWidget *PageWidgets::editorPlace(const char *name) {
    auto *frame = add(new QFrame, name);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Sunken);
    return frame;
}

// Must run after build(), which makes the placeholder. For an unknown name nothing happens.
void PageWidgets::installEditor(const char *name, TabModel &model) {
    QWidget *place = get(name);
    if (place == nullptr)
        return;
    auto *editor = new TTab(model);
    // Taking over the name lets get<TTab>(name) find the editor, which the ParamPages destructor
    // relies on.
    editor->setObjectName(QString::fromLatin1(name));
    // The size limits come from the placeholder, so a size fixed while building a page, such as
    // 360 by 170 for TabTps, holds for the editor too.
    editor->setMinimumSize(place->minimumSize());
    editor->setMaximumSize(place->maximumSize());
    editor->setSizePolicy(place->sizePolicy());
    QWidget *parent = place->parentWidget();
    QLayout *layout = parent != nullptr ? parent->layout() : nullptr;
    // The place may sit in a nested layout, as TabTps does inside the third column of its page, so
    // the search goes down recursively. replaceWidget hands back the layout item of the old
    // widget, and the caller has to delete it.
    if (layout != nullptr)
        delete layout->replaceWidget(place, editor, Qt::FindChildrenRecursively);
    // Replaces the placeholder's entry under the same name. The placeholder goes last, because its
    // sizes, policy and parent are read above.
    byName.insert(QString::fromLatin1(name), editor);
    delete place;
}

// The range of 0 to 100 is just a start: copyMonitorView sets the maximum from the live view
// before it sets a value.
QProgressBar *PageWidgets::gauge(const char *name) {
    auto *g = add(new QProgressBar, name);
    g->setTextVisible(true);
    g->setRange(0, 100);
    g->setValue(0);
    return g;
}

namespace {

// The layout is returned without a parent. The caller's addLayout takes ownership, along with the
// widgets in it.
QHBoxLayout *row(std::initializer_list<QWidget *> widgets, bool stretch = true) {
    auto *l = new QHBoxLayout;
    for (QWidget *w : widgets)
        l->addWidget(w);
    if (stretch)
        l->addStretch(1);
    return l;
}

// Label in column 0, editor in column 1 of a form grid.
void formRow(QGridLayout *grid, int r, QWidget *label, QWidget *field) {
    grid->addWidget(label, r, 0);
    grid->addWidget(field, r, 1);
}

} // namespace

void PageWidgets::buildMisc(QWidget *page) {
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(8, kTpsEditorTop, 8, 8);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(4);

    // Column 0: the plain values.
    auto *values = new QGridLayout;
    values->setVerticalSpacing(3);
    values->setHorizontalSpacing(8);
    // Counts the rows as they are filled, so a field can be put in between without renumbering the
    // rest. The dwell radio group takes one row across both columns.
    int r = 0;
    formRow(values, r++, label("LabelOmez2"), spin("EditOmez2"));
    formRow(values, r++, label("LabelPocSynchro"), spin("EditPocSynchro"));
    formRow(values, r++, label("LabelPilotLight"), spin("EditPilotLight"));
    formRow(values, r++, label("LabelClutchTime"), spin("EditClutchTime"));
    formRow(values, r++, label("LabelClutchPause"), spin("EditClutchPause"));
    formRow(values, r++, label("LabelRetard"), spin("EditRetard"));
    values->addWidget(radioGroup("RadioGroupDwell", 4, 2), r++, 0, 1, 2);
    formRow(values, r++, label("LabelDwellTime"), spin("EditDwellTime"));
    formRow(values, r++, label("LabelDwellCor"), spin("EditDwellCor"));
    formRow(values, r++, label("LabelDwellDyn"), spin("EditDwellDyn"));
    formRow(values, r++, label("LabelDwellMaxTime"), spin("EditDwellMaxTime"));
    formRow(values, r++, label("LabelDwellMaxRPMLobe"), spin("EditDwellMaxRPMLobe"));
    // After the last field r is 12, one row past it. The stretch there takes the spare height, so
    // the fields stay together at the top.
    values->setRowStretch(r, 1);
    grid->addLayout(values, 0, 0, 2, 1);

    // Column 1: per-cylinder values, sensor and the read-protection flag.
    auto *mid = new QVBoxLayout;
    mid->setSpacing(3);
    mid->addWidget(label("LabelKorAdv"));
    auto *kor = new QHBoxLayout;
    for (const char *n : {"EditKorAdv1", "EditKorAdv2", "EditKorAdv3", "EditKorAdv4"})
        kor->addWidget(spin(n));
    kor->addStretch(1);
    mid->addLayout(kor);
    mid->addWidget(label("LabelKompenz"));
    auto *komp = new QHBoxLayout;
    for (const char *n : {"EditKompenz1", "EditKompenz2", "EditKompenz3", "EditKompenz4"})
        komp->addWidget(spin(n));
    komp->addStretch(1);
    mid->addLayout(komp);
    mid->addWidget(radioGroup("RadioGroupTpsIap", 2, 2));
    mid->addWidget(check("CheckBoxZakazCteni"));
    mid->addWidget(check("CheckBoxInNeutralSs"));
    auto *inputs = new QHBoxLayout;
    // With one column the rows equal the item count, so each input function has its own line. Top
    // alignment keeps the boxes from being stretched in height.
    inputs->addWidget(radioGroup("RadioGroupInput1", kInputFunctionCount, 1), 0, Qt::AlignTop);
    inputs->addWidget(radioGroup("RadioGroupInput2", kInputFunctionCount, 1), 0, Qt::AlignTop);
    mid->addLayout(inputs);
    mid->addStretch(1);
    grid->addLayout(mid, 0, 1, 2, 1);

    // Column 2: the TPS sensor editor place, its buttons and the input read-outs.
    auto *right = new QVBoxLayout;
    right->setSpacing(3);
    QWidget *tps = editorPlace("TabTps");
    // The size is set on the placeholder but meant for the editor: installEditor copies the limits
    // over.
    tps->setFixedSize(kTpsEditorWidth, kTpsEditorHeight);
    right->addWidget(tps);
    right->addLayout(row({button("BitBtnTps0"), button("BitBtnTps100")}));
    for (const char *n : {"LabelMonInput1In", "LabelMonInput2In", "LabelBlocking1",
                          "LabelClutchMon", "LabelKillSwitch"})
        right->addWidget(label(n));
    right->addStretch(1);
    grid->addLayout(right, 0, 2, 2, 1);
    grid->setColumnStretch(1, 1);
    Q_UNUSED(kTpsEditorLeft);
}

void PageWidgets::buildBike(QWidget *page) {
    auto *outer = new QHBoxLayout(page);
    outer->setContentsMargins(8, 8, 8, 8);

    auto *left = new QVBoxLayout;
    left->setSpacing(4);
    left->addWidget(label("LabelBike"));
    auto *bike = add(new QComboBox, "ComboBoxBike");
    bike->setMaxVisibleItems(kBikeCount);
    // The list position is not the bike's stored id. ParamPages translates with listIndexToBikeId
    // and bikeIdToListIndex, so the items must be added in the order those functions expect.
    for (int i = 0; i < kBikeCount; ++i)
        bike->addItem(bikeListText(i));
    left->addWidget(bike);

    auto *rpm = add(new QGroupBox, "GroupBoxRpm");
    auto *rpmGrid = new QGridLayout(rpm);
    formRow(rpmGrid, 0, label("LabelRpmPulsu"), spin("EditRpmPulsu"));
    formRow(rpmGrid, 1, label("LabelRpmKorekce"), spin("EditRpmKorekce"));
    left->addWidget(rpm);
    left->addLayout(row({radioGroup("RadioGroupPickup1Polarita", 3, 1),
                         radioGroup("RadioGroupPickup2Polarita", 3, 1)}));
    for (const char *n :
         {"CheckBoxZamenaPickup", "CheckBoxNehlidaPalec", "CheckBoxPredPalec", "CheckBoxSpecStart"})
        left->addWidget(check(n));
    left->addStretch(1);
    left->addWidget(label("LabelPocetProgramovani"));
    for (const char *n : {"LabelVerze1", "LabelVerze2", "LabelVerze3"})
        left->addWidget(label(n));
    outer->addLayout(left);

    auto *special = add(new QGroupBox, "GroupBoxSpecial");
    special->setAutoFillBackground(true);
    auto *sp = new QGridLayout(special);
    sp->setVerticalSpacing(4);
    sp->addWidget(label("LabelSynchro"), 0, 0);
    auto *sync = add(new QComboBox, "ComboBoxSynchro");
    // Unlike the bike list, the position in this list is stored as the value itself, so the order
    // of the texts is part of the data format.
    for (int i = 0; i < kSyncMethodCount; ++i)
        sync->addItem(syncMethodText(i));
    sp->addWidget(sync, 0, 1, 1, 3);
    sp->addWidget(label("LabelPocPalcu"), 1, 0);
    sp->addWidget(spin("EditPocPalcu"), 1, 1);
    sp->addWidget(label("LabelPocKanalu"), 2, 0);
    sp->addWidget(spin("EditPocKanalu"), 2, 1);
    auto *geber = add(new QComboBox, "ComboBoxNasobekPalcu");
    // The order of these texts matters: geberModeOfIndex and geberIndexOf translate between the
    // position in this list and the stored mode.
    geber->addItems({QStringLiteral("1 ignition per revolution"),
                     QStringLiteral("2 ignitions per revolution"),
                     QStringLiteral("3 ignitions per revolution"),
                     QStringLiteral("1 ignition per 2 revolutions (camshaft)")});
    sp->addWidget(geber, 3, 0, 1, 4);

    // Column headers above the channel boxes, in the boxes' column widths.
    auto *heads = new QGridLayout;
    // The boxes stand inset by their frame and their margin, so the headings start at 8 + 10 = 18
    // pixels to stand above the same columns.
    heads->setContentsMargins(kChannelBoxMargin + kGroupFrameInset, 0, kChannelBoxMargin, 0);
    heads->setColumnMinimumWidth(0, kLobeLabelWidth);
    heads->setColumnMinimumWidth(1, kLobeEditWidth);
    heads->setColumnMinimumWidth(2, kLobeFlagWidth);
    heads->setColumnMinimumWidth(3, kLobeFlagWidth);
    heads->setColumnStretch(4, 1);
    heads->addWidget(label("LabelLobe"), 0, 1, Qt::AlignHCenter);
    heads->addWidget(label("LabelHrana2"), 0, 2, Qt::AlignHCenter);
    heads->addWidget(label("LabelSnimac2"), 0, 3, Qt::AlignHCenter);
    sp->addLayout(heads, 4, 0, 1, 4);

    auto *channels = new QVBoxLayout;
    channels->setSpacing(2);
    for (int c = 1; c <= kChannelCount; ++c) {
        const QByteArray n = QByteArray::number(c);
        // Control names are put together from the channel number, which starts at 1. The temporary
        // byte array lives until the call ends, and add() makes its own string of it.
        auto *box = add(new QGroupBox, QByteArray("GroupBoxPalec" + n).constData());
        auto *g = new QGridLayout(box);
        g->setContentsMargins(kChannelBoxMargin, 2, kChannelBoxMargin, 2);
        g->setVerticalSpacing(1);
        g->setColumnMinimumWidth(0, kLobeLabelWidth);
        g->setColumnMinimumWidth(2, kLobeFlagWidth);
        g->setColumnMinimumWidth(3, kLobeFlagWidth);
        g->setColumnStretch(4, 1);
        int r = 0;
        for (const char *end : {"Zac", "End"}) {
            // Gives the stem shared by the controls of one end: for channel 1 and Zac that is
            // Palec1Zac, hence EditPalec1Zac, CheckBoxPalec1ZacH2 and CheckBoxPalec1ZacP2. The
            // names must match the field table, where spin() looks up the range.
            const QByteArray base = "Palec" + n + end;
            g->addWidget(label(QByteArray("Label" + base).constData()), r, 0);
            auto *lobe = spin(QByteArray("Edit" + base).constData());
            lobe->setFixedWidth(kLobeEditWidth);
            g->addWidget(lobe, r, 1);
            g->addWidget(check(QByteArray("CheckBox" + base + "H2").constData()), r, 2,
                         Qt::AlignHCenter);
            g->addWidget(check(QByteArray("CheckBox" + base + "P2").constData()), r, 3,
                         Qt::AlignHCenter);
            ++r;
        }
        channels->addWidget(box);
    }
    sp->addLayout(channels, 5, 0, 1, 4);
    sp->setRowStretch(6, 1);
    outer->addWidget(special, 1);
}

void PageWidgets::buildAdvance(QWidget *page) {
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto *top = new QWidget;
    top->setFixedHeight(kAdvanceControlsHeight);
    auto *h = new QHBoxLayout(top);
    h->setContentsMargins(8, 4, 8, 4);
    h->addWidget(label("LabelBaseAdv"));
    h->addWidget(spin("EditBaseAdv"));
    h->addStretch(1);
    v->addWidget(top);
    // The bar above has a fixed height, so with the only stretch in this layout the map takes all
    // the remaining height.
    v->addWidget(editorPlace("TabAdvance"), 1);
}

void PageWidgets::buildServo(QWidget *page) {
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto *top = new QWidget;
    top->setFixedHeight(kServoControlsHeight);
    auto *h = new QHBoxLayout(top);
    h->setContentsMargins(8, 2, 8, 2);
    h->addWidget(check("CheckBoxServoEnable"));
    h->addWidget(check("CheckBoxServoProcenta"));
    h->addSpacing(12);
    h->addWidget(label("LabelServoHyster"));
    h->addWidget(spin("EditServoHyster"));
    h->addSpacing(12);
    h->addWidget(label("LabelServoNo"));
    h->addWidget(spin("EditServoNo"));
    h->addStretch(1);
    v->addWidget(top);
    // As on the advance page, the map gets all the height the fixed bar leaves.
    v->addWidget(editorPlace("TabServo"), 1);
}

void PageWidgets::buildTest(QWidget *page) {
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(8, 8, 8, 8);

    auto *ign = add(new QGroupBox, "GroupBoxTestIgn");
    auto *ignL = new QVBoxLayout(ign);
    for (const char *n : {"ButtonTestIgn1", "ButtonTestIgn2", "ButtonTestIgn3", "ButtonTestIgn4"})
        ignL->addWidget(button(n));
    grid->addWidget(ign, 0, 0, 2, 1, Qt::AlignTop);

    auto *rpm = add(new QGroupBox, "GroupBoxTestRpm");
    auto *rpmL = new QVBoxLayout(rpm);
    rpmL->addWidget(button("ButtonTestRpm"));
    rpmL->addWidget(spin("EditTestRpm"));
    grid->addWidget(rpm, 0, 1, Qt::AlignTop);

    auto *servo = add(new QGroupBox, "GroupBoxTestServo");
    auto *servoL = new QVBoxLayout(servo);
    servoL->addWidget(button("ButtonTestServoPlus"));
    servoL->addWidget(button("ButtonTestServoMinus"));
    servoL->addLayout(row({label("LabelTestServo"), spin("EditTestServo")}));
    grid->addWidget(servo, 0, 2, Qt::AlignTop);

    auto *smes = add(new QGroupBox, "GroupBoxTestSmes");
    auto *smesL = new QVBoxLayout(smes);
    smesL->addWidget(button("ButtonTestPOut1"));
    smesL->addWidget(button("ButtonTestPOut2"));
    grid->addWidget(smes, 1, 1, Qt::AlignTop);

    auto *calib = add(new QGroupBox, "GroupCalibDwell");
    auto *calibL = new QVBoxLayout(calib);
    calibL->addWidget(button("ButtonCalibDwell"));
    calibL->addWidget(label("LabelCalibratedValue"));
    calibL->addWidget(label("LabelDwellCalibError"));
    grid->addWidget(calib, 1, 2, Qt::AlignTop);

    auto *tests = new QGridLayout;
    for (int i = 1; i <= kMonitorTestCount; ++i) {
        // Four labels to a column, filled downwards: test 1 goes to row 0, column 0, test 4 to row
        // 3, column 0 and test 5 to row 0, column 1.
        tests->addWidget(label(QByteArray("LabelTest" + QByteArray::number(i)).constData()),
                         (i - 1) % 4, (i - 1) / 4);
    }
    grid->addLayout(tests, 2, 0, 1, 3);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(3, 1);
}

void PageWidgets::buildMonitor(QWidget *panel) {
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setVerticalSpacing(1);
    grid->addWidget(label("LabelRpm"), 0, 0);
    grid->addWidget(gauge("CGaugeRpm"), 1, 0);
    grid->addWidget(label("LabelTpsMon"), 2, 0);
    grid->addWidget(gauge("CGaugeTps"), 3, 0);
    grid->addWidget(label("LabelNapeti"), 4, 0);
    // The channels fill column 1 from row 0 down. LabelEeDataErr spans columns 1 to 3 in row 4, so
    // a fifth channel would land on the same cell.
    for (int c = 1; c <= kChannelCount; ++c)
        grid->addWidget(label(QByteArray("LabelAdvance" + QByteArray::number(c)).constData()),
                        c - 1, 1);
    grid->addWidget(label("LabelDwell"), 0, 2);
    grid->addWidget(label("LabelDwellOpt"), 1, 2);
    grid->addWidget(label("LabelMonSnimac1"), 2, 2);
    grid->addWidget(label("LabelMonSnimac2"), 3, 2);
    grid->addWidget(label("LabelPriveraPoz"), 0, 3);
    grid->addWidget(label("LabelPriveraMer"), 1, 3);
    grid->addWidget(label("LabelEeDataErr"), 4, 1, 1, 3);
    grid->setColumnStretch(4, 1);
    // The minimum width keeps the columns from shifting whenever a live text gets shorter or
    // longer. get() is used unchecked, so each name must have been added above.
    for (const char *n :
         {"LabelRpm", "LabelNapeti", "LabelTpsMon", "LabelAdvance1", "LabelAdvance2",
          "LabelAdvance3", "LabelAdvance4", "LabelDwell", "LabelDwellOpt", "LabelMonSnimac1",
          "LabelMonSnimac2", "LabelPriveraPoz", "LabelPriveraMer"})
        get<QLabel>(n)->setMinimumWidth(170);
}

// Must run once before the other public parts are used. The three top widgets are made without a
// parent, and the window that takes them over becomes their owner.
void PageWidgets::build() {
    pageControl = add(new QTabWidget, "PageControl1");
    struct PageDef {
        const char *name;
        void (PageWidgets::*fill)(QWidget *);
    };
    // The position in this list is the tab index and also the page number that ParamPages passes
    // around, so the order must agree with the page constants and the field table.
    const PageDef defs[] = {{"TabSheetRuzne", &PageWidgets::buildMisc},
                            {"TabSheetBike", &PageWidgets::buildBike},
                            {"TabSheetAdvance", &PageWidgets::buildAdvance},
                            {"TabSheetPwrOut", nullptr},
                            {"TabSheetServo", &PageWidgets::buildServo},
                            {"TabSheet_Ladeni", &PageWidgets::buildTest}};
    for (const PageDef &d : defs) {
        auto *page = add(new QWidget, d.name);
        page->setAutoFillBackground(true);
        // A page without a fill function is left empty but still takes its index.
        if (d.fill)
            (this->*d.fill)(page);
        // The object name serves as the tab's title until ParamPages::refreshTexts applies the
        // captions.
        pageControl->addTab(page, QString::fromLatin1(d.name));
    }
    // Index 3 is TabSheetPwrOut. The tab is hidden, not left out, so that the pages after it keep
    // their numbers.
    pageControl->setTabVisible(3, false);

    monitorPanel = add(new QWidget, "PanelMonitor");
    buildMonitor(monitorPanel);
    progHned = check("CheckBoxProgHned");
    progHned->setAutoFillBackground(true);
    // Tracked by QPointer, so the ParamPages destructor can tell which of them the window has
    // already destroyed.
    roots = {pageControl, monitorPanel, progHned};
}

/*
 * Turns the differences between two parameter images into rows of readable text, and copies chosen
 * differences from one image into the other. compareRows takes what parameterDifferences reports,
 * finds each field by the difference's name and index, and has fillMapRow word map values and
 * fieldTexts word everything else. Names and units come mainly from the captions of the controls
 * that edit the fields, so they follow the requested language, with the field's own name as the
 * fallback. takeDifferences resolves name and index by the same lookup, so a difference listed in
 * a row leads back to the same field when it is taken.
 */
#include "compare/compare_rows.h"

#include "compare/compare_texts.h"
#include "i18n/captions.h"
#include "i18n/text_slots.h"
#include "params/defaults.h"
#include "params/field_table.h"
#include "params/page_numbers.h"
#include "session/page_sheets.h"

#include <algorithm>
#include <array>
#include <functional>

#include <QStringList>

namespace {

// The tab pages in ParamGroup order.
const char *const kPageTabs[] = {"TabSheetRuzne",  "TabSheetBike",  "TabSheetAdvance",
                                 "TabSheetPwrOut", "TabSheetServo", "TabSheet_Ladeni"};

// Labels whose bracketed unit also names the values of fields that show none of their own.
const char *const kRpmUnitLabel = "LabelOmez2";
const char *const kDegreeUnitLabel = "LabelBaseAdv";
const char *const kMillivoltUnit = "mV";
const char *const kPercentUnit = "%";
const QLatin1String kCaptionJoin(": ");
const QLatin1String kPartJoin(", ");

QString captionText(const char *objectName, int language, CaptionKind kind = CaptionKind::Caption,
                    int item = -1) {
    const CaptionEntry *e = findCaption(objectName, kind, item);
    // An empty result means "no caption": bracketUnit then yields no unit, and fieldTexts falls
    // back to another text or to the field's own name.
    if (!e)
        return {};
    QString text = e->text.text(language);
    // Mnemonic marks belong to menus and buttons, not to a name in a list.
    text.remove(QLatin1Char('&'));
    return text;
}

// A label's caption without its bracketed unit: "Limiter [rpm]" is "Limiter".
QString plainCaption(const char *objectName, int language) {
    QString text = captionText(objectName, language);
    const int bracket = text.lastIndexOf(QLatin1String(" ["));
    // The text must also end in "]", so a bracket in the middle of a caption stays part of the
    // name. A caption with nothing before its bracket is kept whole rather than cut to an empty
    // name.
    if (bracket > 0 && text.endsWith(QLatin1Char(']')))
        text.truncate(bracket);
    return text.trimmed();
}

// The unit in a label's brackets: "Limiter [rpm]" gives "rpm".
QString bracketUnit(const char *objectName, int language) {
    const QString text = captionText(objectName, language);
    const int open = text.lastIndexOf(QLatin1Char('['));
    if (open < 0 || !text.endsWith(QLatin1Char(']')))
        return {};
    // The 2 takes off both brackets: in "Limiter [rpm]" the "[" is at 8 and the size is 13, so 13
    // - 8 - 2 = 3 characters are taken from position 9.
    return text.mid(open + 1, text.size() - open - 2);
}

QString itemText(const char *objectName, int index, int language) {
    // All items sit in one string, one to a line. Empty lines are dropped before counting, so a
    // trailing line break adds no item, but an empty line in the middle would move the later items
    // down by one index.
    const QStringList items = captionText(objectName, language, CaptionKind::Items)
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (index >= 0 && index < items.size())
        return items[index];
    // A value without an item is shown as its number, so an unexpected stored value still appears
    // in the comparison.
    return QString::number(index);
}

// An empty unit leaves the bare number. Units other than the degree sign are set off by a space,
// so 50 with "%" reads "50 %".
QString number(std::int32_t value, const QString &unit, int language) {
    QString text = groupedNumber(value, digitGroupMark(language));
    // Degrees follow the number as the pages' advance read-outs write them: "12°".
    if (unit == QStringLiteral("\u00B0"))
        text += unit;
    else if (!unit.isEmpty())
        text += QLatin1Char(' ') + unit;
    return text;
}

// What a number field is called and the unit its values show in.
struct NumberCaption {
    QString name;
    QString unit;
};

// Builds caption names from the control's name. The special prefixes and names must be tested
// before the general label lookup at the end, which would return a label's own caption without the
// channel or group box it belongs to.
NumberCaption numberCaption(const FieldDef &f, int language) {
    const QString control = QString::fromLatin1(f.objectName);
    const QByteArray base = control.mid(4).toLatin1(); // "EditOmez2" -> "Omez2"
    const QByteArray label = "Label" + base;
    // Per-channel values: one caption above four edits.
    for (const char *shared : {"KorAdv", "Kompenz"}) {
        if (base.startsWith(shared)) {
            const QByteArray sharedLabel = QByteArray("Label") + shared;
            // What follows the shared prefix is the channel: "KorAdv1" leaves "1", which is put
            // after the caption of "LabelKorAdv".
            const QString channel = base.mid(int(qstrlen(shared)));
            const QString unit =
                base.startsWith("KorAdv") ? bracketUnit(kDegreeUnitLabel, language) : QString();
            return {plainCaption(sharedLabel.constData(), language) + QLatin1Char(' ') + channel,
                    unit};
        }
    }
    // A lobe of a channel: "Channel 1: Maximum advance".
    if (base.startsWith("Palec")) {
        // The character after "Palec" picks the group box, so "Palec1Zac" is named by
        // "GroupBoxPalec1" followed by its own label "LabelPalec1Zac".
        const QByteArray box = "GroupBoxPalec" + base.mid(5, 1);
        return {captionText(box.constData(), language) + kCaptionJoin +
                    plainCaption(label.constData(), language),
                {}};
    }
    if (base == "RpmPulsu" || base == "RpmKorekce")
        return {captionText("GroupBoxRpm", language) + kCaptionJoin +
                    plainCaption(label.constData(), language),
                bracketUnit(label.constData(), language)};
    if (base == "TestRpm")
        return {captionText("GroupBoxTestRpm", language), bracketUnit(kRpmUnitLabel, language)};
    if (base == "TestServo")
        return {captionText("GroupBoxTestServo", language) + kCaptionJoin +
                    plainCaption(label.constData(), language),
                bracketUnit(label.constData(), language)};
    if (findCaption(label.constData(), CaptionKind::Caption))
        return {plainCaption(label.constData(), language),
                bracketUnit(label.constData(), language)};
    // With no label to go by, the field's own name is used and its values show no unit.
    return {QString::fromLatin1(f.name), {}};
}

QString yesNo(std::int32_t value, int language) {
    // Filled for all languages on the first call and kept for the life of the program; the
    // language service marks the initialisation of a local static as thread-safe, so later calls
    // only index it.
    static const std::array<TextSlots, kLanguageCount> perLanguage = [] {
        std::array<TextSlots, kLanguageCount> all;
        for (int l = 0; l < kLanguageCount; ++l)
            all[size_t(l)].refill(l);
        return all;
    }();
    // An out-of-range language is moved to the nearest valid one, since it indexes the array
    // directly.
    const TextSlots &s = perLanguage[size_t(std::clamp(language, 0, kLanguageCount - 1))];
    return value != 0 ? s.yes : s.no;
}

// Name and value texts of a plain (non-map) field.
struct FieldTexts {
    QString name;
    QString a;
    QString b;
};

FieldTexts fieldTexts(const FieldDef &f, std::int32_t a, std::int32_t b, int language) {
    const CompareTexts &t = compareTexts();
    // The control name may be null; the Sheet and None cases below do without it.
    const QString control = QString::fromLatin1(f.objectName ? f.objectName : "");
    // Both values go through one function, so the two columns always share a format. It is called
    // at once, which lets the lambdas below hold references to locals of their case.
    const auto both = [&](const std::function<QString(std::int32_t)> &show) {
        return std::make_pair(show(a), show(b));
    };
    FieldTexts out;
    std::pair<QString, QString> values;
    switch (f.control) {
    case ControlKind::Number: {
        const NumberCaption c = numberCaption(f, language);
        out.name = c.name;
        values = both([&](std::int32_t v) { return number(v, c.unit, language); });
        break;
    }
    case ControlKind::Check: {
        if (f.kind == FieldKind::LobeFlag) {
            // "Channel 1: Maximum advance, 2nd Edge": the flag's column header.
            const QByteArray base = control.mid(8).toLatin1(); // "CheckBoxPalec1ZacH2"
            // Swaps the check box for the edit of the same lobe: "Palec1ZacH2" has 11 characters,
            // so 4 are taken from position 5, giving "1Zac" and the control "EditPalec1Zac". The
            // dropped ending "H2" selects the column caption below.
            const QByteArray lobe = "EditPalec" + base.mid(5, base.size() - 7);
            const FieldDef *edit = fieldByControl(lobe.constData());
            const char *column = base.endsWith("H2") ? "LabelHrana2" : "LabelSnimac2";
            out.name = (edit ? numberCaption(*edit, language).name : QString()) + kPartJoin +
                       captionText(column, language);
        } else {
            out.name = captionText(f.objectName, language);
        }
        values = both([&](std::int32_t v) { return yesNo(v, language); });
        break;
    }
    case ControlKind::Radio: {
        out.name = captionText(f.objectName, language);
        if (control.startsWith(QLatin1String("RadioGroupPickup")))
            out.name += QLatin1Char(' ') + control.mid(16, 1); // which pick-up
        values = both([&](std::int32_t v) { return itemText(f.objectName, v, language); });
        break;
    }
    case ControlKind::Combo:
        // Each combo turns its stored value into a list position in its own way: the bike through
        // bikeIdToListIndex, the synchro value directly, and the remaining one through
        // geberIndexOf. The offset tells them apart.
        if (f.offset == AdrbBike) {
            out.name = captionText("LabelBike", language);
            values = both([&](std::int32_t v) {
                const int index = bikeIdToListIndex(v);
                // An id that is not in the bike list is shown as the number itself.
                if (index < 0)
                    return QString::number(v);
                const QString translated =
                    captionText("ComboBoxBike", language, CaptionKind::Item, index);
                return translated.isEmpty() ? bikeListText(index) : translated;
            });
        } else if (f.offset == AdrbSynchro) {
            out.name = captionText("LabelSynchro", language);
            values = both([&](std::int32_t v) {
                QString item = captionText("ComboBoxSynchro", language, CaptionKind::Item, v);
                if (item.isEmpty())
                    item = syncMethodText(v);
                return item.isEmpty() ? QString::number(v) : item;
            });
        } else {
            out.name = t.ignitionsPerRev.text(language);
            values = both(
                [&](std::int32_t v) { return itemText(f.objectName, geberIndexOf(v), language); });
        }
        break;
    case ControlKind::Sheet:
        if (f.kind == FieldKind::Word) {
            out.name = (f.offset == AdrwTpsLow ? t.tpsLow : t.tpsHigh).text(language);
            values = both([&](std::int32_t v) {
                return number(v, QString::fromLatin1(kMillivoltUnit), language);
            });
        } else { // ADV_MAPA
            out.name = t.loadAxis.text(language);
            values = both([&](std::int32_t v) { return yesNo(v, language); });
        }
        break;
    case ControlKind::None:
        break;
    }
    // Catches both a field without a control and a caption that could not be found, so a row is
    // not left nameless.
    if (out.name.isEmpty())
        out.name = QString::fromLatin1(f.name);
    out.a = values.first;
    out.b = values.second;
    return out;
}

// The map field holding value `index` of a name's values, and the index within it.
std::pair<const FieldDef *, int> mapField(const std::vector<const FieldDef *> &fields, int index) {
    // Treats the fields as one run of values laid end to end. With two fields of 100 values each,
    // index 130 passes the first and gives the second with index 30.
    for (const FieldDef *f : fields) {
        if (index < f->count)
            return {f, index};
        index -= f->count;
    }
    return {nullptr, 0};
}

// The pointer leads into the container behind fieldsByName(), so it relies on that container
// outliving the call; the caller does not own it. Null means no field has this name.
const std::vector<const FieldDef *> *fieldsOf(const QString &name) {
    for (const auto &[n, fields] : fieldsByName())
        if (n == name)
            return &fields;
    return nullptr;
}

QString rpmText(const ParamImage &image, int axisOffset, int column, int language) {
    return number(image[size_t(axisOffset + column)] * kRpmPerUnit,
                  bracketUnit(kRpmUnitLabel, language), language);
}

QString servoUnit(const ParamImage &image) {
    return QString::fromLatin1(image[AdrbServoPercent] ? kPercentUnit : kMillivoltUnit);
}

// Needs row.difference to be set already, as both value texts are made from it. The point's
// position is worded from the axis values of `image` alone, even where `other` has a different
// axis.
void fillMapRow(CompareRow &row, const FieldDef &f, int index, const ParamImage &image,
                const ParamImage &other, int language) {
    const CompareTexts &t = compareTexts();
    const QString page = groupCaption(f.page, language);
    const QString rpmPoint = t.rpmPoint.text(language).arg(index + 1);
    QString unit;
    QString otherUnit;
    QString where;
    switch (f.offset) {
    case AdrbAdvance: {
        // The map is stored row by row, load rows of kAdvanceRpmCount values each: index
        // kAdvanceRpmCount + 3 is row 1, column 3.
        const int r = index / kAdvanceRpmCount;
        const int c = index % kAdvanceRpmCount;
        row.gridRow = r;
        row.gridColumn = c;
        where = rpmText(image, AdrbRpmAdv, c, language) + kPartJoin +
                number(advanceLoadPercent(r), QString::fromLatin1(kPercentUnit), language);
        unit = bracketUnit(kDegreeUnitLabel, language);
        break;
    }
    case AdrbRpmAdv:
    case AdrbServoRpm:
        row.gridRow = 0;
        row.gridColumn = index;
        where = rpmPoint;
        unit = bracketUnit(kRpmUnitLabel, language);
        break;
    case AdrbServoMv:
        row.gridRow = 0;
        row.gridColumn = index;
        where = rpmText(image, AdrbServoRpm, index, language);
        unit = servoUnit(image);
        // The other set may keep its curve in the other unit.
        otherUnit = servoUnit(other);
        break;
    default:
        where = QString::number(index + 1);
        break;
    }
    row.name = page + kCaptionJoin + where;
    row.imageText = number(row.difference.a, unit, language);
    // An empty otherUnit means both sets use the same unit; only the servo curve fills it in.
    row.otherText = number(row.difference.b, otherUnit.isEmpty() ? unit : otherUnit, language);
}

} // namespace

QString groupCaption(int group, int language) {
    if (group < 0 || group >= int(std::size(kPageTabs)))
        return {};
    return captionText(kPageTabs[group], language);
}

// Rows first, then columns, matching the gridRow and gridColumn that fillMapRow sets. Any name
// other than the two tested gets the single row of a servo curve.
MapShape mapShape(const QString &mapName) {
    if (mapName == QLatin1String("ADVANCE"))
        return {kAdvanceLoadCount, kAdvanceRpmCount};
    if (mapName == QLatin1String("RPM_ADV"))
        return {1, kAdvanceRpmCount};
    return {1, kServoPointCount};
}

std::vector<CompareRow> compareRows(const ParamImage &image, const ParamImage &other,
                                    int language) {
    std::vector<CompareRow> rows;
    // A difference that cannot be traced to a field is skipped, so there may be fewer rows than
    // differences and a row's position is no index into the differences.
    for (const ParamDifference &d : parameterDifferences(image, other)) {
        const std::vector<const FieldDef *> *fields = fieldsOf(d.name);
        if (!fields || fields->empty())
            continue;
        CompareRow row;
        row.difference = d;
        if (d.map) {
            const auto [f, index] = mapField(*fields, d.index);
            if (!f)
                continue;
            row.group = f->page;
            fillMapRow(row, *f, index, image, other, language);
        } else {
            // For a plain field the index picks one of the fields that share the name, not a value
            // within a field.
            if (d.index >= int(fields->size()))
                continue;
            const FieldDef &f = *(*fields)[size_t(d.index)];
            row.group = f.page;
            const FieldTexts texts = fieldTexts(f, d.a, d.b, language);
            row.name = texts.name;
            row.imageText = texts.a;
            row.otherText = texts.b;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// Changes `image` in place and leaves fields outside `taken` alone, apart from what a field's
// store touches. The values are read from `other` at this moment, not from the a and b kept in the
// difference.
void takeDifferences(ParamImage &image, const ParamImage &other,
                     const std::vector<ParamDifference> &taken) {
    for (const ParamDifference &d : taken) {
        const std::vector<const FieldDef *> *fields = fieldsOf(d.name);
        if (!fields)
            continue;
        if (d.map) {
            const auto [f, index] = mapField(*fields, d.index);
            // A map value is a single element at the field's offset plus its index, so it is
            // copied as stored, without conversion.
            if (f)
                image[size_t(f->offset + index)] = other[size_t(f->offset + index)];
        } else if (d.index >= 0 && d.index < int(fields->size())) {
            const FieldDef &f = *(*fields)[size_t(d.index)];
            // Through the field's own conversion: a lobe's flag keeps the other bits.
            f.store(f.toDisplay(other), image);
        }
    }
}

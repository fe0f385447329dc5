/*
 * Writes a parameter image as JSON or CSV and reads the JSON form back. Both writers take names,
 * values and row shapes from namedValues and keep its order. The import runs in stages, each of
 * which can end it with a message: size and syntax, repeated names, format and version, unknown
 * names, the values themselves, and last a check that validateImage leaves the finished image
 * unchanged. A Reader carries the message and the byte offset it concerns, so the offset has to be
 * set or cleared before a check that may fail.
 */
#include "files/param_export.h"

#include "files/json_keys.h"
#include "files/param_file.h"
#include "params/image_rules.h"
#include "params/named_values.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// exportJson writes these names and importJson looks them up, so a change here alters both sides
// at once, while files already exported keep the former spelling.
const char kFormatKey[] = "format";
const char kFormatName[] = "korvalent-parameters";
const char kVersionKey[] = "version";
const char kParametersKey[] = "parameters";
const char kCalibrationKey[] = "calibration";

// A single value becomes a bare number unless it belongs to a map, which stays an array even with
// one cell. With several columns each row becomes an inner array: six values in three columns give
// two arrays of three.
QJsonValue jsonOf(const NamedValues &n) {
    if (!n.map && n.values.size() == 1)
        return n.values.front();
    QJsonArray all;
    if (n.columns > 1) {
        // The number of values must be a multiple of `columns`, or the last row would read past
        // the end.
        for (size_t i = 0; i < n.values.size(); i += size_t(n.columns)) {
            QJsonArray row;
            for (int c = 0; c < n.columns; ++c)
                row.append(n.values[i + size_t(c)]);
            all.append(row);
        }
    } else {
        for (std::int32_t v : n.values)
            all.append(v);
    }
    return all;
}

// What a single field accepts in display units: a number field its control's range and
// step; others any value their bytes can hold.
struct Accepted {
    // Both bounds are inclusive.
    std::int32_t min;
    std::int32_t max;
    // Values must be multiples of this, counted from zero and not from `min`; 1 lets every whole
    // number through.
    std::int32_t step;
};

Accepted accepted(const FieldDef &f) {
    switch (f.kind) {
    case FieldKind::Byte:
        if (f.control == ControlKind::Number)
            return {f.min, f.max, f.scale};
        if (f.control == ControlKind::Check)
            return {0, 1, 1};
        // The range of a full byte in display units, byte times scale less bias: scale 1 and bias
        // 40 give -40 to 215.
        return {-f.bias, 255 * f.scale - f.bias, f.scale};
    case FieldKind::Word:
        return {0, 0xFFFF, 1};
    case FieldKind::LobeNumber:
        return {f.min, f.max, 1};
    case FieldKind::LobeFlag:
        // Range and step together leave just two values, off and the mask itself: with mask 4 only
        // 0 and 4 pass.
        return {0, f.mask, f.mask};
    // importJson takes the range of map cells from mapUnits, not from here.
    case FieldKind::Map:
        break;
    }
    return {0, 255, 1};
}

// The longest name a message repeats from the file; a longer one is cut.
constexpr qsizetype kMaxShownName = 40;

// A name from the file as a message shows it: control and format characters as \u escapes,
// so that the file cannot move or recolour the terminal that shows the message, and a long
// name cut with its length said.
QString shownName(const QString &name) {
    // Without the quotes a message about an empty name would begin with a bare colon.
    if (name.isEmpty())
        return QStringLiteral("\"\"");
    QString shown;
    qsizetype i = 0;
    // The limit counts the text as shown, so an escaped character uses six of the forty places,
    // and the last one added may run slightly over.
    for (; i < name.size() && shown.size() < kMaxShownName; ++i) {
        const QChar c = name[i];
        // A complete surrogate pair is copied as one character; a lone half goes on to the escape
        // below.
        if (c.isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            shown += c;
            shown += name[++i];
            continue;
        }
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Other_Format ||
            category == QChar::Other_Surrogate)
            shown += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    if (i < name.size())
        shown += QStringLiteral("... (%1 characters)").arg(name.size());
    return shown;
}

// Checks JSON values for importJson and holds the error message. A failing check returns false, so
// the caller can leave at once. The JSON text is held by reference and must outlive the reader.
class Reader {
public:
    Reader(const QByteArray &json, QString *error) : m_json(json), m_error(error) {}

    // Where the next failure is: the byte offset of the name it concerns, or none.
    void at(std::optional<qsizetype> offset) { m_at = offset; }
    // A name that is not in the map clears the position, so the message then appears without one
    // rather than with the place of an earlier name.
    void at(const std::map<QString, qsizetype> &names, const QString &name) {
        const auto it = names.find(name);
        m_at = it != names.end() ? std::optional<qsizetype>(it->second) : std::nullopt;
    }

    bool fail(const QString &text) {
        // The first message stands; a later failure does not overwrite it. A null `m_error` means
        // the caller wants no text, and the result is still false.
        if (m_error && m_error->isEmpty())
            *m_error =
                m_at ? QStringLiteral("%1 (%2)").arg(text, jsonPosition(m_json, *m_at)) : text;
        return false;
    }

    // A whole number inside [min, max] on the step.
    bool number(const QJsonValue &v, const QString &where, const Accepted &a, std::int32_t *out) {
        if (!v.isDouble())
            return fail(QStringLiteral("%1: expected a number").arg(where));
        const double d = v.toDouble();
        // The whole-number and range tests work on the double, before the cast below, because
        // converting a double that does not fit 32 bits is undefined.
        if (d != std::floor(d))
            return fail(QStringLiteral("%1: %2 is not a whole number").arg(where).arg(d));
        if (d < a.min || d > a.max)
            return fail(QStringLiteral("%1: %2 is outside %3 to %4")
                            .arg(where)
                            .arg(d)
                            .arg(a.min)
                            .arg(a.max));
        const auto n = static_cast<std::int32_t>(d);
        // With step 5, 15 passes and 17 is refused; negative multiples pass as well, since -10 % 5
        // is 0.
        if (a.step > 1 && n % a.step != 0)
            return fail(
                QStringLiteral("%1: %2 is not a multiple of %3").arg(where).arg(n).arg(a.step));
        *out = n;
        return true;
    }

    // `count` values, flat or as rows of `columns`.
    bool values(const QJsonValue &v, const QString &name, int count, int columns,
                std::vector<QJsonValue> &out) {
        // One value may stand bare or in an array of one; the array form goes on to the size test
        // at the end.
        if (count == 1 && !v.isArray()) {
            out = {v};
            return true;
        }
        if (!v.isArray())
            return fail(QStringLiteral("%1: expected an array of %2 values").arg(name).arg(count));
        const QJsonArray a = v.toArray();
        if (columns > 1) {
            // Twelve values in four columns must come as three arrays of four. They are flattened
            // row by row, so row r, column c lands at index r * columns + c, which element() turns
            // back into both indexes for messages.
            const int rows = count / columns;
            if (a.size() != rows)
                return fail(QStringLiteral("%1: expected %2 rows, found %3")
                                .arg(name)
                                .arg(rows)
                                .arg(a.size()));
            for (int r = 0; r < rows; ++r) {
                if (!a[r].isArray() || a[r].toArray().size() != columns)
                    return fail(QStringLiteral("%1: row %2 must hold %3 values")
                                    .arg(name)
                                    .arg(r)
                                    .arg(columns));
                for (const QJsonValue &x : a[r].toArray())
                    out.push_back(x);
            }
            return true;
        }
        if (a.size() != count)
            return fail(QStringLiteral("%1: expected %2 values, found %3")
                            .arg(name)
                            .arg(count)
                            .arg(a.size()));
        for (const QJsonValue &x : a)
            out.push_back(x);
        return true;
    }

private:
    const QByteArray &m_json;
    QString *m_error;
    // Stays set until the next call of `at`, so code that turns to another subject must set or
    // clear it first.
    std::optional<qsizetype> m_at;
};

// What the parser missed, said as what it expected where its own words are vague.
// `where` is the character the parser could not take.
QString parseProblem(const QJsonParseError &parse, const QByteArray &json, qsizetype where) {
    // Goes back over white space to the last character before the trouble, because the parser's
    // error code alone does not tell whether a name or a separator was due. The result is -1, and
    // `previous` 0, when nothing stands before it.
    qsizetype before = std::min(where, json.size()) - 1;
    while (before >= 0 && QChar::isSpace(uchar(json[before])))
        --before;
    const char previous = before >= 0 ? json[before] : 0;
    switch (parse.error) {
    case QJsonParseError::UnterminatedObject:
        // After an opening brace or a comma a name has to follow; after anything else the object
        // must go on or close.
        if (previous == '{' || previous == ',')
            return QStringLiteral("expected a name in quotes");
        return QStringLiteral("expected \",\" or \"}\"");
    case QJsonParseError::UnterminatedArray:
    case QJsonParseError::MissingValueSeparator:
        return QStringLiteral("expected \",\" or \"]\"");
    case QJsonParseError::MissingNameSeparator:
        return QStringLiteral("expected \":\" after the name");
    case QJsonParseError::MissingObject:
        return QStringLiteral("expected a name after \",\"");
    default:
        return parse.errorString();
    }
}

// What a top-level value is, for the message that refuses it.
QString kindOfValue(const QByteArray &json, qsizetype offset) {
    // importJson calls this only for text that is not an object, so `{` needs no case. Digits and
    // the minus sign fall to the default.
    switch (offset < json.size() ? json[offset] : 0) {
    case '[':
        return QStringLiteral("an array");
    case '"':
        return QStringLiteral("a string");
    case 't':
    case 'f':
        return QStringLiteral("a truth value");
    case 'n':
        return QStringLiteral("null");
    default:
        return QStringLiteral("a number");
    }
}

// Names one value in a message, by the same indexes a reader would count in the file. With four
// columns, index 6 is shown as NAME[1][2]; a single value keeps the bare name.
QString element(const QString &name, size_t i, size_t count, int columns) {
    if (count == 1)
        return name;
    if (columns > 1)
        return QStringLiteral("%1[%2][%3]")
            .arg(name)
            .arg(i / size_t(columns))
            .arg(i % size_t(columns));
    return QStringLiteral("%1[%2]").arg(name).arg(i);
}

} // namespace

// Lays out the text by hand, one parameter to a line. Names go between the quotes unescaped, so
// the table's names must be plain ASCII without quotes or backslashes. The calibration member is
// written only when a value is given.
QByteArray exportJson(const ParamImage &image, std::optional<int> calibration) {
    QJsonObject parameters;
    // QJsonObject sorts its keys; the table's order is kept by writing the text ourselves.
    QByteArray body;
    const std::vector<NamedValues> all = namedValues(image);
    for (size_t i = 0; i < all.size(); ++i) {
        // QJsonDocument writes only objects and arrays, so each value is wrapped in an array
        // first: 7 is written as [7] and cut back to 7.
        QJsonArray one{jsonOf(all[i])};
        QByteArray value = QJsonDocument(one).toJson(QJsonDocument::Compact);
        value = value.mid(1, value.size() - 2); // strip the wrapping [ ]
        body += "    \"" + all[i].name.toLatin1() + "\": " + value;
        // JSON allows no comma after the last member.
        body += i + 1 < all.size() ? ",\n" : "\n";
    }
    QByteArray text = "{\n  \"" + QByteArray(kFormatKey) + "\": \"" + kFormatName + "\",\n  \"" +
                      kVersionKey + "\": " + QByteArray::number(kParamFileVersion) + ",\n  \"" +
                      kParametersKey + "\": {\n" + body + "  }";
    if (calibration)
        text += ",\n  \"" + QByteArray(kCalibrationKey) + "\": " + QByteArray::number(*calibration);
    return text + "\n}\n";
}

// Gives one line per name, or one per row when the values form several rows, and only then adds
// the row number. Two rows of three become NAME[0],1,2,3 and NAME[1],4,5,6. There is no heading
// line.
QByteArray exportCsv(const ParamImage &image) {
    QByteArray text;
    for (const NamedValues &n : namedValues(image)) {
        const size_t rows = n.columns > 1 ? n.values.size() / size_t(n.columns) : 1;
        const size_t perLine = n.columns > 1 ? size_t(n.columns) : n.values.size();
        for (size_t r = 0; r < rows; ++r) {
            text += n.name.toLatin1();
            if (rows > 1)
                text += '[' + QByteArray::number(qulonglong(r)) + ']';
            for (size_t c = 0; c < perLine; ++c)
                text += ',' + QByteArray::number(n.values[r * perLine + c]);
            text += '\n';
        }
    }
    return text;
}

// Gives a result only when every check has passed. The values are built up in a local result, so a
// failure halfway hands no partly filled image to the caller. Every parameter of the table must be
// present, whereas version and calibration may be left out.
std::optional<ImportedParameters> importJson(const QByteArray &json, QString *error) {
    // Text left from an earlier call would keep Reader::fail from storing the new reason.
    if (error)
        error->clear();
    Reader reader(json, error);
    // Tested before parsing, so an oversized text costs no parsing work.
    if (json.size() > kMaxImportSize) {
        reader.fail(QStringLiteral("the file is larger than %1 bytes").arg(kMaxImportSize));
        return std::nullopt;
    }
    // Where the value begins: after white space and a byte order mark, which JSON allows.
    qsizetype first = json.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (first < json.size() && QChar::isSpace(uchar(json[first])))
        ++first;
    if (first == json.size()) {
        reader.fail(QStringLiteral("the file is empty"));
        return std::nullopt;
    }
    QJsonParseError parse{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parse);
    // A lone string, number or truth value is JSON too, but QJsonDocument takes only objects
    // and arrays: such a file is told what it is rather than where the parser gave up.
    const bool scalar = parse.error != QJsonParseError::NoError && json[first] != '{' &&
                        json[first] != '[' &&
                        QJsonDocument::fromJson("[" + json.mid(first) + "]").isArray();
    if (parse.error != QJsonParseError::NoError && !scalar) {
        // The parser stops just past the character it cannot take (at it, for text after
        // the end): point at that character, or at the end when the text stops short.
        qsizetype where = std::min<qsizetype>(parse.offset, json.size());
        if (parse.error != QJsonParseError::GarbageAtEnd && where < json.size()) {
            where = std::max<qsizetype>(where - 1, 0);
            // The step back may land on white space; going on to the character before it gives the
            // message something visible to point at.
            while (where > 0 && QChar::isSpace(uchar(json[where])))
                --where;
        }
        const QString at =
            where >= json.size()
                ? QStringLiteral("the end of the file (%1)").arg(jsonPosition(json, where))
                : QStringLiteral("%1 (byte %2)").arg(jsonPosition(json, where)).arg(where);
        reader.fail(QStringLiteral("not JSON: %1 at %2").arg(parseProblem(parse, json, where), at));
        return std::nullopt;
    }
    // Arrays end here, and so do lone scalars, whose failed parse left a document that is no
    // object.
    if (!doc.isObject()) {
        reader.at(first);
        reader.fail(QStringLiteral("expected an object of the form {\"%1\": \"%2\", ...}, found %3")
                        .arg(QLatin1String(kFormatKey), QLatin1String(kFormatName),
                             kindOfValue(json, first)));
        return std::nullopt;
    }
    // Equal names in one object: QJsonDocument kept only the last, so this is the only place
    // that sees them.
    const JsonKeyScan names = scanJsonKeys(json, QLatin1String(kParametersKey));
    // The message names both places itself, so no position is set for it.
    if (names.duplicate) {
        const JsonDuplicateName &d = *names.duplicate;
        reader.fail(
            QStringLiteral("%1: given twice, at %2 and at %3")
                .arg(shownName(d.name), jsonPosition(json, d.first), jsonPosition(json, d.second)));
        return std::nullopt;
    }

    const QJsonObject top = doc.object();
    reader.at(names.top, QLatin1String(kFormatKey));
    // A missing format, or one that is not text, reads as an empty string and is refused like a
    // wrong name.
    if (top.value(QLatin1String(kFormatKey)).toString() != QLatin1String(kFormatName)) {
        reader.fail(QStringLiteral("%1: expected \"%2\"")
                        .arg(QLatin1String(kFormatKey), QLatin1String(kFormatName)));
        return std::nullopt;
    }
    // A file without a version is read as the current one; any other version may mean
    // other names or units, so it is not guessed at.
    const QJsonValue version = top.value(QLatin1String(kVersionKey));
    reader.at(names.top, QLatin1String(kVersionKey));
    if (!version.isUndefined() && !version.isDouble()) {
        reader.fail(QStringLiteral("%1: expected the number %2")
                        .arg(QLatin1String(kVersionKey))
                        .arg(kParamFileVersion));
        return std::nullopt;
    }
    // Compared as a double, so a version with a fraction is refused rather than cut to a whole
    // number.
    if (!version.isUndefined() && version.toDouble() != kParamFileVersion) {
        reader.fail(QStringLiteral("%1: %2 is not a version this program reads, only %3")
                        .arg(QLatin1String(kVersionKey))
                        .arg(version.toDouble())
                        .arg(kParamFileVersion));
        return std::nullopt;
    }
    const QJsonValue params = top.value(QLatin1String(kParametersKey));
    reader.at(names.top, QLatin1String(kParametersKey));
    // A missing member is undefined, hence no object, and is refused here as well.
    if (!params.isObject()) {
        reader.fail(QStringLiteral("%1: expected an object of named values")
                        .arg(QLatin1String(kParametersKey)));
        return std::nullopt;
    }
    const QJsonObject given = params.toObject();
    const auto byName = fieldsByName();
    // The first unknown name in the order of the file.
    std::optional<std::pair<qsizetype, QString>> unknown;
    // `names.section` is sorted by name, not by place, so the smallest offset is kept to find the
    // first one in the file. This runs before the values are read, so a misspelt name is reported
    // as unknown and not as the right name missing.
    for (const auto &[name, offset] : names.section) {
        const bool known = std::any_of(byName.begin(), byName.end(),
                                       [&name = name](const auto &n) { return n.first == name; });
        if (!known && (!unknown || offset < unknown->first))
            unknown = std::make_pair(offset, name);
    }
    if (unknown) {
        reader.at(unknown->first);
        reader.fail(QStringLiteral("%1: unknown parameter").arg(shownName(unknown->second)));
        return std::nullopt;
    }
    reader.at(std::nullopt);

    ImportedParameters result;
    // The servo curve's unit follows SERVO_PERCENT, so that one is taken first.
    ParamImage &image = result.image;
    // Which parameter each byte came from, for the validation's verdict below.
    struct Origin {
        // The value as messages show it, with its indexes.
        QString element;
        // The bare parameter name, the key for finding its place in `names.section`.
        QString name;
    };
    std::map<int, Origin> origin;
    // Pass 0 takes only the parameter whose first field lies at AdrbServoPercent and pass 1 takes
    // the rest. By then the image holds the imported percent setting when mapUnits reads it; in a
    // single pass the units could follow the image's initial content.
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto &[name, fields] : byName) {
            const bool servoPercent = fields.front()->offset == AdrbServoPercent;
            if ((pass == 0) != servoPercent)
                continue;
            // No default is filled in for an absent parameter. It has no place in the file, so the
            // position is cleared.
            if (!given.contains(name)) {
                reader.at(std::nullopt);
                reader.fail(QStringLiteral("%1: missing").arg(name));
                return std::nullopt;
            }
            reader.at(names.section, name);
            int count = 0;
            int columns = 1;
            // One name may cover several fields, whose values follow one another in the file's
            // array: a map adds its number of cells, any other field adds one.
            for (const FieldDef *f : fields) {
                count += f->kind == FieldKind::Map ? f->count : 1;
                if (f->kind == FieldKind::Map)
                    columns = mapUnits(*f, image).columns;
            }
            const bool flat = count == 1 && fields.front()->kind != FieldKind::Map;
            std::vector<QJsonValue> values;
            if (!reader.values(given.value(name), name, flat ? 1 : count, columns, values))
                return std::nullopt;
            // Runs on across all fields of the name. Reader::values has already checked the count,
            // so it stays inside `values`.
            size_t i = 0;
            for (const FieldDef *f : fields) {
                if (f->kind == FieldKind::Map) {
                    const MapUnits u = mapUnits(*f, image);
                    // A signed map takes its bytes as they are, so -5 is stored as 251. Otherwise
                    // one step of the byte is worth `perUnit`: with 20 the range is 0 to 5100 in
                    // steps of 20, and 300 is stored as 15.
                    const Accepted a = u.signedByte ? Accepted{-128, 127, 1}
                                                    : Accepted{0, 255 * u.perUnit, u.perUnit};
                    for (int k = 0; k < f->count; ++k, ++i) {
                        std::int32_t v = 0;
                        if (!reader.number(values[i], element(name, i, values.size(), columns), a,
                                           &v))
                            return std::nullopt;
                        // The step test has made sure that `v` is a multiple of `perUnit`, so the
                        // division loses nothing.
                        image[size_t(f->offset + k)] = static_cast<std::uint8_t>(
                            u.signedByte ? static_cast<std::uint8_t>(static_cast<std::int8_t>(v))
                                         : v / u.perUnit);
                        origin[f->offset + k] = {element(name, i, values.size(), columns), name};
                    }
                } else {
                    std::int32_t v = 0;
                    if (!reader.number(values[i], element(name, i, values.size(), 1), accepted(*f),
                                       &v))
                        return std::nullopt;
                    f->store(v, image);
                    // Recorded under the field's own offset only; a later field with the same
                    // offset replaces the entry.
                    origin[f->offset] = {element(name, i, values.size(), 1), name};
                    ++i;
                }
            }
        }
    }

    // Calibration is optional; when it is absent, `result.calibration` stays as constructed.
    const QJsonValue calibration = top.value(QLatin1String(kCalibrationKey));
    if (!calibration.isUndefined()) {
        reader.at(names.top, QLatin1String(kCalibrationKey));
        std::int32_t v = 0;
        if (!reader.number(calibration, QLatin1String(kCalibrationKey),
                           Accepted{0, kCalibCoefMax, 1}, &v))
            return std::nullopt;
        result.calibration = v;
    }

    // A set the unit's rules would change is not what the file says: refuse it.
    ParamImage validated = image;
    // Works on the copy, so that comparing it with `image` shows which bytes the rules changed.
    validateImage(validated);
    // Goes up from byte 0 and reports the first difference. The parameter named is the one that
    // would be altered, though the conflict may come from another, which is why the message speaks
    // of the combination. A byte without a recorded origin is named by its number.
    for (int b = 0; b < kImageSize; ++b) {
        if (validated[size_t(b)] != image[size_t(b)]) {
            const auto o = origin.find(b);
            if (o != origin.end())
                reader.at(names.section, o->second.name);
            else
                reader.at(std::nullopt);
            reader.fail(
                QStringLiteral("%1: the combination with the other parameters is not valid")
                    .arg(o != origin.end() ? o->second.element : QStringLiteral("byte %1").arg(b)));
            return std::nullopt;
        }
    }
    return result;
}

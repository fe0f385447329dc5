/*
 * Converts between the parameter image and text that names each parameter, in display units. Both
 * exports walk namedValues, which supplies names, order and units. importJson goes the other way
 * from fieldsByName: it checks the document's frame, then the set of names, then each value
 * through Reader, and builds a fresh image from them. It hands that image out only after
 * validateImage leaves a copy of it unchanged. The first failure ends the import, and its message
 * is the one the caller sees.
 */
#include "files/param_export.h"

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

// importJson compares against the same constants that exportJson writes, so a changed format or
// parameters word makes it refuse files exported before the change.
const char kFormatKey[] = "format";
const char kFormatName[] = "korvalent-parameters";
const char kVersionKey[] = "version";
const char kParametersKey[] = "parameters";
const char kCalibrationKey[] = "calibration";

QJsonValue jsonOf(const NamedValues &n) {
    // A map stays an array even with one value, so its shape does not depend on its length.
    if (!n.map && n.values.size() == 1)
        return n.values.front();
    QJsonArray all;
    if (n.columns > 1) {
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
    std::int32_t min;
    std::int32_t max;
    std::int32_t step;
};

// The limits have to mirror what storing the value in its bytes can represent, since
// Reader::number is the only range check a single value gets before it is stored.
Accepted accepted(const FieldDef &f) {
    switch (f.kind) {
    case FieldKind::Byte:
        if (f.control == ControlKind::Number)
            return {f.min, f.max, f.scale};
        if (f.control == ControlKind::Check)
            return {0, 1, 1};
        // These are the display values of stored bytes 0 and 255. With scale 1 and bias 100 the
        // range is -100 to 155.
        return {-f.bias, 255 * f.scale - f.bias, f.scale};
    case FieldKind::Word:
        return {0, 0xFFFF, 1};
    case FieldKind::LobeNumber:
        return {f.min, f.max, 1};
    case FieldKind::LobeFlag:
        // Range and step are both the mask, so only two values pass: with mask 64, 0 and 64 are
        // accepted and 1 is refused.
        return {0, f.mask, f.mask};
    case FieldKind::Map:
        // importJson builds the limits of a map from mapUnits instead, because its unit can depend
        // on another parameter.
        break;
    }
    return {0, 255, 1};
}

class Reader {
public:
    explicit Reader(QString *error) : m_error(error) {}

    bool fail(const QString &text) {
        // Keeps the first message and ignores later ones, which is why importJson clears the text
        // before it starts. The pointer may be null; the result is false either way.
        if (m_error && m_error->isEmpty())
            *m_error = text;
        return false;
    }

    // A whole number inside [min, max] on the step.
    bool number(const QJsonValue &v, const QString &where, const Accepted &a, std::int32_t *out) {
        // A number in quotes is a string in JSON and is refused here.
        if (!v.isDouble())
            return fail(QStringLiteral("%1: expected a number").arg(where));
        const double d = v.toDouble();
        if (d != std::floor(d))
            return fail(QStringLiteral("%1: %2 is not a whole number").arg(where).arg(d));
        // The range is tested on the double, before the cast, because converting a double that
        // does not fit an int32 is undefined.
        if (d < a.min || d > a.max)
            return fail(QStringLiteral("%1: %2 is outside %3 to %4")
                            .arg(where)
                            .arg(d)
                            .arg(a.min)
                            .arg(a.max));
        const auto n = static_cast<std::int32_t>(d);
        if (a.step > 1 && n % a.step != 0)
            return fail(
                QStringLiteral("%1: %2 is not a multiple of %3").arg(where).arg(n).arg(a.step));
        *out = n;
        return true;
    }

    // `count` values, flat or as rows of `columns`.
    bool values(const QJsonValue &v, const QString &name, int count, int columns,
                std::vector<QJsonValue> &out) {
        // A single value may stand bare, as the export writes it, or as an array of one, which
        // passes the size check further down.
        if (count == 1 && !v.isArray()) {
            out = {v};
            return true;
        }
        if (!v.isArray())
            return fail(QStringLiteral("%1: expected an array of %2 values").arg(name).arg(count));
        const QJsonArray a = v.toArray();
        if (columns > 1) {
            // Rows are counted first, then each row's length, so the flattened list holds exactly
            // rows times columns values and the caller can index it without further checks.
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
    QString *m_error;
};

// Names a value the way the file shows it, for messages: with 10 columns, index 23 of a map
// becomes NAME[2][3]. A parameter with one value keeps its plain name.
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

QByteArray exportJson(const ParamImage &image, std::optional<int> calibration) {
    QJsonObject parameters;
    // QJsonObject sorts its keys; the table's order is kept by writing the text ourselves.
    QByteArray body;
    const std::vector<NamedValues> all = namedValues(image);
    for (size_t i = 0; i < all.size(); ++i) {
        // The value is wrapped in an array because a JSON document written by QJsonDocument has an
        // array or object at its top. The number 20 becomes "[20]" and is cut back to "20"; a map
        // loses only the outermost pair of brackets.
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

QByteArray exportCsv(const ParamImage &image) {
    QByteArray text;
    for (const NamedValues &n : namedValues(image)) {
        // A map of 30 values in 10 columns gives three lines, NAME[0] to NAME[2]. Anything with
        // one column goes on a single line without an index.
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

std::optional<ImportedParameters> importJson(const QByteArray &json, QString *error) {
    if (error)
        error->clear();
    Reader reader(error);
    // Tested before parsing, so an oversized text never reaches the JSON parser.
    if (json.size() > kMaxImportSize) {
        reader.fail(QStringLiteral("the file is larger than %1 bytes").arg(kMaxImportSize));
        return std::nullopt;
    }
    QJsonParseError parse{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parse);
    if (parse.error != QJsonParseError::NoError || !doc.isObject()) {
        reader.fail(
            QStringLiteral("not JSON (%1 at byte %2)").arg(parse.errorString()).arg(parse.offset));
        return std::nullopt;
    }
    const QJsonObject top = doc.object();
    // A missing key or a value that is not a string reads as an empty string here, so both are
    // refused like a wrong name.
    if (top.value(QLatin1String(kFormatKey)).toString() != QLatin1String(kFormatName)) {
        reader.fail(QStringLiteral("%1: expected \"%2\"")
                        .arg(QLatin1String(kFormatKey), QLatin1String(kFormatName)));
        return std::nullopt;
    }
    const QJsonValue params = top.value(QLatin1String(kParametersKey));
    if (!params.isObject()) {
        reader.fail(QStringLiteral("%1: expected an object of named values")
                        .arg(QLatin1String(kParametersKey)));
        return std::nullopt;
    }
    const QJsonObject given = params.toObject();
    const auto names = fieldsByName();
    // Unknown names are looked for before missing ones, so a misspelt parameter is reported under
    // the spelling in the file and not as the absence of the right one.
    for (auto it = given.begin(); it != given.end(); ++it) {
        const bool known = std::any_of(names.begin(), names.end(),
                                       [&it](const auto &n) { return n.first == it.key(); });
        if (!known) {
            reader.fail(QStringLiteral("%1: unknown parameter").arg(it.key()));
            return std::nullopt;
        }
    }

    ImportedParameters result;
    // The servo curve's unit follows SERVO_PERCENT, so that one is taken first.
    ParamImage &image = result.image;
    // Which parameter each byte came from, for the validation's verdict below.
    std::map<int, QString> origin;
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto &[name, fields] : names) {
            const bool servoPercent = fields.front()->offset == AdrbServoPercent;
            // Pass 0 lets only the percent switch through and pass 1 everything else, so each name
            // is handled once and mapUnits below already finds the switch in the image.
            if ((pass == 0) != servoPercent)
                continue;
            if (!given.contains(name)) {
                reader.fail(QStringLiteral("%1: missing").arg(name));
                return std::nullopt;
            }
            // Counts the values expected under this name: a map brings all its cells, any other
            // field one. Two single fields sharing a name therefore need an array of two.
            int count = 0;
            int columns = 1;
            for (const FieldDef *f : fields) {
                count += f->kind == FieldKind::Map ? f->count : 1;
                if (f->kind == FieldKind::Map)
                    columns = mapUnits(*f, image).columns;
            }
            const bool flat = count == 1 && fields.front()->kind != FieldKind::Map;
            std::vector<QJsonValue> values;
            if (!reader.values(given.value(name), name, flat ? 1 : count, columns, values))
                return std::nullopt;
            size_t i = 0;
            for (const FieldDef *f : fields) {
                if (f->kind == FieldKind::Map) {
                    const MapUnits u = mapUnits(*f, image);
                    // A signed map stores the value as it is, in two's complement: -5 becomes byte
                    // 251. Otherwise the byte counts units: at 20 per unit the range is 0 to 5100,
                    // and 5000 is stored as 250. The step check has already ensured that the
                    // division leaves no remainder.
                    const Accepted a = u.signedByte ? Accepted{-128, 127, 1}
                                                    : Accepted{0, 255 * u.perUnit, u.perUnit};
                    for (int k = 0; k < f->count; ++k, ++i) {
                        std::int32_t v = 0;
                        if (!reader.number(values[i], element(name, i, values.size(), columns), a,
                                           &v))
                            return std::nullopt;
                        image[size_t(f->offset + k)] = static_cast<std::uint8_t>(
                            u.signedByte ? static_cast<std::uint8_t>(static_cast<std::int8_t>(v))
                                         : v / u.perUnit);
                        origin[f->offset + k] = element(name, i, values.size(), columns);
                    }
                } else {
                    std::int32_t v = 0;
                    if (!reader.number(values[i], element(name, i, values.size(), 1), accepted(*f),
                                       &v))
                        return std::nullopt;
                    f->store(v, image);
                    // When fields share an offset, the last one stored gives the byte its name in
                    // the final message.
                    origin[f->offset] = element(name, i, values.size(), 1);
                    ++i;
                }
            }
        }
    }

    const QJsonValue calibration = top.value(QLatin1String(kCalibrationKey));
    // Only an absent key counts as undefined. A null is present, so it goes on to the number check
    // and is refused.
    if (!calibration.isUndefined()) {
        std::int32_t v = 0;
        if (!reader.number(calibration, QLatin1String(kCalibrationKey),
                           Accepted{0, kCalibCoefMax, 1}, &v))
            return std::nullopt;
        result.calibration = v;
    }

    // A set the unit's rules would change is not what the file says: refuse it.
    ParamImage validated = image;
    // Validation may alter the image it is given, so it works on a copy and the result keeps the
    // file's values. The first byte that differs decides which parameter the message names; a byte
    // without a recorded origin is named by its number.
    validateImage(validated);
    for (int b = 0; b < kImageSize; ++b) {
        if (validated[size_t(b)] != image[size_t(b)]) {
            const auto o = origin.find(b);
            reader.fail(QStringLiteral("%1: the combination with the other parameters is not valid")
                            .arg(o != origin.end() ? o->second : QStringLiteral("byte %1").arg(b)));
            return std::nullopt;
        }
    }
    return result;
}

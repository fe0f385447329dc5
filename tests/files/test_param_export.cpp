/*
 * Checks the export of a parameter image to JSON and CSV, the import of JSON, the comparison of
 * two images and the calibration number in a parameter file. A valid sample image is exported,
 * then either imported again or damaged in one place to see that the import refuses it with a
 * useful message. Round trips are compared through the formatted parameter file, which covers
 * image and calibration together. Damage is done in two ways: on the parsed JSON where only the
 * value matters, and on the exported text where line and column matter.
 */
#include "files/param_export.h"
#include "files/param_file.h"
#include "params/defaults.h"
#include "params/image_rules.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// A set as the program makes it: a preset's defaults with a few values and cells changed.
ParamImage sampleImage() {
    ParamImage image{};
    // The reset is given the bike only through the image, so this byte must be set first. The
    // edits follow the reset, which would otherwise overwrite them.
    image[AdrbBike] = kBikeStartup;
    GroupSelection groups;
    resetToDefaults(image, groups, kAllGroups);
    image[AdrbLimiter] = 123;
    image[AdrbCorrAdvance + 1] = kSignedBias - 7;
    image[AdrbLobeMaxAdv] |= kLobeSecondEdge;
    // The values run from -5 to 44, and a negative one is stored in two's complement: cell 0 is
    // -5, the byte 251, and cell 1 is 37 - 5 = 32.
    for (int i = 0; i < kAdvanceCellCount; ++i)
        image[AdrbAdvance + i] = static_cast<std::uint8_t>((i * 37) % 50 - 5);
    // Runs after the last edit, so that the image handed out has been through the rules with its
    // changed cells.
    validateImage(image);
    return image;
}

// The export of `image` with one parameter replaced.
QByteArray withParameter(const ParamImage &image, const char *name, const QJsonValue &value) {
    // Going through QJsonObject sorts the names and lays the text out anew, so results from here
    // don't suit checks of a position in the file. An undefined value removes the parameter.
    QJsonObject top = QJsonDocument::fromJson(exportJson(image, std::nullopt)).object();
    QJsonObject params = top.value(QStringLiteral("parameters")).toObject();
    if (value.isUndefined())
        params.remove(QLatin1String(name));
    else
        params.insert(QLatin1String(name), value);
    // The object taken out above is a copy, so the changed one has to be put back.
    top.insert(QStringLiteral("parameters"), params);
    return QJsonDocument(top).toJson();
}

} // namespace

TEST(ParamExport, JsonRoundTripGivesTheSameFileByteForByte) {
    ParamImage image = sampleImage();
    // Servo percent off and on, each without and with a calibration, makes four round trips. The
    // image is validated again after the switch because that byte has changed.
    for (const bool percent : {false, true}) {
        image[AdrbServoPercent] = percent;
        validateImage(image);
        for (const std::optional<int> calibration :
             {std::optional<int>(), std::optional<int>(23)}) {
            const QByteArray json = exportJson(image, calibration);
            QString error;
            const std::optional<ImportedParameters> back = importJson(json, &error);
            ASSERT_TRUE(back) << error.toStdString();
            EXPECT_EQ(formatParameterFile(back->image, back->calibration),
                      formatParameterFile(image, calibration));
        }
    }
}

// The JSON fuzz target starts from these sets (one per bike preset, and the start-up set
// with a TPS sensor and a calibration); one it refuses would never reach its round trip.
TEST(ParamExport, FuzzSeedSetsImportAndRoundTrip) {
    const QDir seeds(QStringLiteral(KV_TEST_DATA_DIR "/../../fuzz/seeds/param_json"));
    const QStringList sets =
        seeds.entryList({QStringLiteral("bike_*.json"), QStringLiteral("tps_*.json")});
    // Without this check a wrong path would give an empty list, and the loop below would pass
    // without testing anything.
    EXPECT_GE(sets.size(), kBikeCount - 1); // every preset but "Special setting"
    for (const QString &name : sets) {
        SCOPED_TRACE(name.toStdString());
        QFile file(seeds.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QString error;
        const std::optional<ImportedParameters> set = importJson(file.readAll(), &error);
        ASSERT_TRUE(set) << error.toStdString();
        // The set is exported and imported a second time; comparing the two results shows that the
        // export loses nothing the first import took in.
        const std::optional<ImportedParameters> again =
            importJson(exportJson(set->image, set->calibration), &error);
        ASSERT_TRUE(again) << error.toStdString();
        EXPECT_EQ(formatParameterFile(again->image, again->calibration),
                  formatParameterFile(set->image, set->calibration));
    }
}

TEST(ParamExport, ValuesAreInDisplayUnitsAndMapsAreRows) {
    const ParamImage image = sampleImage();
    const QJsonObject p = QJsonDocument::fromJson(exportJson(image, std::nullopt))
                              .object()
                              .value("parameters")
                              .toObject();
    EXPECT_EQ(p.value("LIMITER").toInt(), image[AdrbLimiter] * kRpmPerUnit);
    EXPECT_EQ(p.value("TPS").toArray().size(), 2);
    EXPECT_EQ(p.value("CORR_ADVANCE").toArray().size(), kChannelCount);
    const QJsonArray advance = p.value("ADVANCE").toArray();
    ASSERT_EQ(advance.size(), kAdvanceLoadCount);
    // The map is stored row after row, so row 2, column 3 is cell 2 * kAdvanceRpmCount + 3. The
    // cast turns a stored 251 back into -5.
    EXPECT_EQ(advance[2].toArray()[3].toInt(),
              static_cast<std::int8_t>(image[AdrbAdvance + 2 * kAdvanceRpmCount + 3]));
    EXPECT_EQ(p.value("RPM_ADV").toArray()[0].toInt(), image[AdrbRpmAdv] * kRpmPerUnit);

    // The CSV uses display units too, and rows count from 0, so ADVANCE[9] is the last of the ten
    // load rows.
    const QByteArray csv = exportCsv(image);
    EXPECT_TRUE(
        csv.contains("\nLIMITER," + QByteArray::number(image[AdrbLimiter] * kRpmPerUnit) + "\n"));
    EXPECT_TRUE(csv.contains("\nADVANCE[9],"));
}

TEST(ParamExport, BadInputIsRefusedNamingTheParameter) {
    const ParamImage image = sampleImage();
    QJsonArray shortRows = QJsonDocument::fromJson(exportJson(image, std::nullopt))
                               .object()
                               .value("parameters")
                               .toObject()
                               .value("ADVANCE")
                               .toArray();
    // Leaves nine of the ten rows, each still well formed, so that only the row count is wrong.
    shortRows.removeLast();
    QJsonArray falling;
    // Falls in steps of 1000 down to 1000, so each value is a multiple of 100 and the order is
    // what is wrong.
    for (int i = 0; i < kAdvanceRpmCount; ++i)
        falling.append((kAdvanceRpmCount - i) * 1000);
    struct Case {
        QByteArray json;
        const char *mentions;
    };
    // Each case expects a part of the message, so that further text around it is allowed. The
    // LIMITER cases differ in kind: 12050 falls between two steps of 100, "12000" is text, and
    // 12000.5 has a fraction.
    const Case cases[] = {
        {"not json", "not JSON"},
        {"{\"format\": \"other\"}", "format"},
        {withParameter(image, "FUEL_MAP", 3), "FUEL_MAP: unknown"},
        {withParameter(image, "LIMITER", QJsonValue(QJsonValue::Undefined)), "LIMITER: missing"},
        {withParameter(image, "LIMITER", 30000), "LIMITER: 30000 is outside"},
        {withParameter(image, "LIMITER", 900), "LIMITER: 900 is outside"},
        {withParameter(image, "LIMITER", 12050), "LIMITER: 12050 is not a multiple of 100"},
        {withParameter(image, "LIMITER", "12000"), "LIMITER: expected a number"},
        {withParameter(image, "LIMITER", 12000.5), "LIMITER: 12000.5 is not a whole number"},
        {withParameter(image, "TPS", 500), "TPS: expected an array of 2"},
        {withParameter(image, "ADVANCE", shortRows), "ADVANCE: expected 10 rows"},
        {withParameter(image, "RPM_ADV", falling), "RPM_ADV"},
    };
    for (const Case &c : cases) {
        QString error;
        EXPECT_FALSE(importJson(c.json, &error)) << c.mentions;
        EXPECT_TRUE(error.contains(QLatin1String(c.mentions))) << error.toStdString();
    }
}

// The export of `image` with `text` in place of the first `from`.
QByteArray exportWith(const ParamImage &image, const QByteArray &from, const QByteArray &text) {
    // Edits the exported text itself, so everything before the change keeps its line and column.
    // If the text to replace isn't found, the exporter's layout has changed and the EXPECT reports
    // it.
    QByteArray json = exportJson(image, std::nullopt);
    const qsizetype at = json.indexOf(from);
    EXPECT_GE(at, 0) << from.toStdString();
    return json.replace(at, from.size(), text);
}

TEST(ParamExport, ImportMessagesSayWhatIsWrongAndWhere) {
    const ParamImage image = sampleImage();
    // Must match the exported text exactly, including the space after the colon, since it is
    // searched for byte by byte.
    const QByteArray limiter = "\"LIMITER\": " + QByteArray::number(image[AdrbLimiter] * 100);
    const QByteArray longName(500 * 1024, 'A');
    // Several fragments can be asked of one message, which leaves out the line numbers that depend
    // on the export's layout.
    struct Case {
        const char *what;
        QByteArray json;
        std::vector<const char *> mentions;
    };
    const Case cases[] = {
        {"top-level array", "[1, 2]", {"expected an object", "found an array", "line 1, column 1"}},
        {"top-level number", "\n  42", {"found a number", "line 2, column 3"}},
        {"empty file", " \n", {"the file is empty"}},
        {"parse error",
         "{\n  \"format\": \"korvalent-parameters\",\n  \"version\": 80,,\n}",
         {"not JSON: expected a name in quotes at line 3, column 17 (byte 54)"}},
        {"missing comma",
         exportWith(image, limiter, limiter + "\n    \"RETARD2\": 1"),
         {"not JSON: expected \",\" or \"}\" at line "}},
        {"missing colon",
         "{\"format\" \"x\"}",
         {"expected \":\" after the name at line 1, column 11"}},
        {"unterminated string",
         "{\"format\":\n \"korvalent-",
         {"not JSON: ", "at the end of the file (line 2, column 13)"}},
        {"version 99",
         exportWith(image, "\"version\": 80", "\"version\": 99"),
         {"version: 99 is not a version this program reads, only 80", "line 3, column 3"}},
        {"version as text",
         exportWith(image, "\"version\": 80", "\"version\": \"80\""),
         {"version: expected the number 80"}},
        {"duplicate parameter",
         exportWith(image, limiter, limiter + ",\n    \"LIMITER\": 12000"),
         {"LIMITER: given twice, at line ", " and at line "}},
        {"duplicate written with an escape",
         exportWith(image, limiter, limiter + ", \"LIMIT\\u0045R\": 12000"),
         {"LIMITER: given twice"}},
        {"duplicate top-level name",
         exportWith(image, "\"version\": 80", "\"version\": 80, \"version\": 80"),
         {"version: given twice, at line 3, column 3 and at line 3, column 18"}},
        {"duplicate in an object of no interest",
         exportWith(image, "\"version\": 80", "\"version\": 80, \"note\": {\"a\": 1, \"a\": 2}"),
         {"a: given twice"}},
        {"long unknown name",
         exportWith(image, limiter, limiter + ", \"" + longName + "\": 1"),
         {"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA... (512000 characters): unknown parameter"}},
        {"unknown name with control characters",
         exportWith(image, limiter, limiter + ", \"X\\u001b[2J\\u202e\": 1"),
         {"X\\u001b[2J\\u202e: unknown parameter"}},
        {"first unknown name in the file's order",
         exportWith(image, limiter, "\"ZZZ\": 1, " + limiter + ", \"AAA\": 1"),
         {"ZZZ: unknown parameter (line "}},
        {"value out of range",
         exportWith(image, limiter, "\"LIMITER\": 30000"),
         {"LIMITER: 30000 is outside", "(line "}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        EXPECT_FALSE(importJson(c.json, &error));
        for (const char *m : c.mentions)
            EXPECT_TRUE(error.contains(QString::fromUtf8(m))) << error.left(300).toStdString();
        // Holds for the 512000 character name as well: text taken from the file must not make the
        // message grow with it.
        EXPECT_LT(error.size(), 200) << error.left(300).toStdString();
        // 0x1b starts terminal control sequences and 0x202e reverses the direction of text, so a
        // message may show them only in escaped form.
        EXPECT_FALSE(error.contains(QChar(0x1b)) || error.contains(QChar(0x202e)));
    }

    // Equal names in different objects are no duplicate, and a file without a version is
    // read as the current one.
    QString error;
    // The replacement also takes the version away, so this file has both a repeated name and no
    // version.
    QByteArray json = exportWith(image, "\"version\": 80,", "\"LIMITER\": 1,");
    EXPECT_TRUE(importJson(json, &error)) << error.toStdString();
    json = exportWith(image, "\"version\": 80,", "");
    EXPECT_TRUE(importJson(json, &error)) << error.toStdString();
}

TEST(ParamExport, DifferencesNameTheValueAndTheMapCell) {
    const ParamImage a = sampleImage();
    ParamImage b = a;
    b[AdrbLimiter] = static_cast<std::uint8_t>(a[AdrbLimiter] - 5);
    // Row 3, column 4 of the map. Adding 2 to the byte also works across zero: 255, which is -1,
    // becomes 1.
    b[AdrbAdvance + 3 * kAdvanceRpmCount + 4] += 2;
    setU16(b, AdrwTpsHigh, static_cast<std::uint16_t>(getU16(a, AdrwTpsHigh) + 10));
    const std::vector<ParamDifference> d = parameterDifferences(a, b);
    // The differences come in the order TPS, LIMITER, ADVANCE, not in the order of the edits
    // above.
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[0].name, QStringLiteral("TPS"));
    EXPECT_EQ(d[0].index, 1);
    EXPECT_EQ(d[1].name, QStringLiteral("LIMITER"));
    // Differences are in display units: 5 less in the byte is 500 less here.
    EXPECT_EQ(d[1].b - d[1].a, -5 * kRpmPerUnit);
    EXPECT_EQ(d[2].name, QStringLiteral("ADVANCE"));
    EXPECT_EQ(d[2].row, 3);
    EXPECT_EQ(d[2].column, 4);
    EXPECT_TRUE(parameterDifferences(a, a).empty());
}

TEST(ParamFile, CalibrationCoefficientIsTheLastNumberAfterItsKey) {
    const ParamImage image = sampleImage();
    EXPECT_EQ(readCalibrationCoefficient(formatParameterFile(image, 42)), 42);
    EXPECT_EQ(readCalibrationCoefficient(formatParameterFile(image, std::nullopt)), std::nullopt);
    // With the key given twice, the later value counts.
    EXPECT_EQ(readCalibrationCoefficient("Mon_Calib_Coef 3\nMon_Calib_Coef 9"), 9);
    EXPECT_EQ(readCalibrationCoefficient("Mon_Calib_Coef 999"), std::nullopt);
    // This is 2^32 + 10 and the next one is 10 - 2^32. Cut to 32 bits both would read as a
    // plausible 10, so they must be refused before any narrowing.
    EXPECT_EQ(readCalibrationCoefficient("Mon_Calib_Coef 4294967306"), std::nullopt);
    EXPECT_EQ(readCalibrationCoefficient("Mon_Calib_Coef -4294967286"), std::nullopt);
}

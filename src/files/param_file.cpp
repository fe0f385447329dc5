#include "files/param_file.h"

#include "files/atomic_file.h"
#include "files/number_scan.h"
#include "i18n/text_slots.h"
#include "params/defaults.h"
#include "params/field_table.h"
#include "params/param_groups.h"

#include <QFile>

#include <cstdio>
#include <vector>

const char kParamFileSignature[] = "QUENTARO_KEY";

namespace {

// The text after the version on the signature line; it holds no key word.
const char kSignatureTail[] = "ZTQ71/Korvalent";
// Continuation lines of a multi-line record start with this many blanks.
constexpr int kContinuationIndent = 12;
// Padded keys are filled with blanks to a multiple of this width, at least kMinKeyWidth.
constexpr int kKeyWidthStep = 6;
constexpr int kMinKeyWidth = 12;

// Versions the reader takes besides the current one.
constexpr int kVersionSameBody = 88;
constexpr int kOlderVersions[] = {75, 54, 48};
constexpr int kOldestVersion = 48;

// The servo curve's values are written in millivolts; the image keeps units of 20 mV.
constexpr int kServoMillivoltsPerUnit = 20;

// Values older files lack, set after their defaults.
constexpr quint8 kOldPilotLight = 90; // 9000 rpm
constexpr quint8 kOldGeberMode = 1;

enum class Kind {
    Byte,  // one value: image byte x scale - bias
    Word,  // one value: 16-bit little-endian word
    Lobe,  // three values: lobe number, "2nd Edge", "2nd Pick-up"
    Break, // writer only: a new line indented to the values
};

struct Field {
    Kind kind;
    int offset = 0;
    int scale = 1;
    int bias = 0;              // the writer subtracts it, the reader adds it back
    bool signedFormat = false; // "%5d " rather than "%5u "
    int maxStored = 255;       // the reader limits the stored byte to this
};

Field byteField(int offset, bool signedFormat, int scale = 1, int bias = 0) {
    return Field{Kind::Byte, offset, scale, bias, signedFormat, 255};
}
// A byte written in the units the page shows it in (the field table's scale and bias).
Field shownField(int offset, bool signedFormat) {
    const FieldDef *f = fieldAt(offset);
    return byteField(offset, signedFormat, f ? f->scale : 1, f ? f->bias : 0);
}
Field breakField() {
    return Field{Kind::Break};
}

struct Record {
    const char *key;     // the word the reader recognises
    const char *written; // the literal text the writer puts before the values, or
                         // nullptr for a padded key: "\n", the key, blanks to the width
    std::vector<Field> fields;
    bool read = true; // written for information only when false
};

// Records in the order the writer writes them.
const std::vector<Record> &records() {
    static const std::vector<Record> table = [] {
        std::vector<Record> t;
        auto bytes = [](int first, int count, bool signedFormat, int scale = 1) {
            std::vector<Field> f;
            for (int i = 0; i < count; ++i)
                f.push_back(byteField(first + i, signedFormat, scale));
            return f;
        };
        auto shown = [](int first, int count, bool signedFormat) {
            std::vector<Field> f;
            for (int i = 0; i < count; ++i)
                f.push_back(shownField(first + i, signedFormat));
            return f;
        };

        Record bike{"BIKE", "\nBIKE        ", {}};
        bike.fields = {byteField(AdrbBike, false),     breakField(),
                       byteField(AdrbSynchro, false),  byteField(AdrbLobes, false),
                       byteField(AdrbChannels, false), breakField()};
        for (int i = 0; i < kChannelCount; ++i) {
            bike.fields.push_back(Field{Kind::Lobe, AdrbLobeMaxAdv + i});
            bike.fields.push_back(breakField());
            bike.fields.push_back(Field{Kind::Lobe, AdrbLobeStartAdv + i});
            bike.fields.push_back(breakField());
        }
        bike.fields.push_back(breakField());
        bike.fields.push_back(byteField(AdrbRevsWithoutIgnition, false));
        for (int i = 0; i < kChannelCount; ++i)
            bike.fields.push_back(byteField(AdrbKompenz + i, false));
        t.push_back(bike);

        t.push_back({"CORR_ADVANCE", nullptr, shown(AdrbCorrAdvance, kChannelCount, true)});
        t.push_back({"GEBER_MODE", "\nGEBER_MODE  ", {byteField(AdrbGeberMode, false)}});
        t.push_back({"INPUT",
                     nullptr,
                     {byteField(AdrbPickup1Polarity, true), byteField(AdrbPickup2Polarity, true),
                      byteField(AdrbInput1, false), byteField(AdrbInput2, true),
                      byteField(AdrbInNeutralSs, true)}});
        t.push_back({"PICKUPS_INTERCHANGE",
                     "\nPICKUPS_INTERCHANGE     ",
                     {byteField(AdrbPickupsInterchange, false)}});
        t.push_back({"NO_LOBE_CHECK", "\nNO_LOBE_CHECK     ", {byteField(AdrbNoLobeCheck, false)}});
        t.push_back(
            {"SPARK_BEFORE_LOBE", "\nSPARK_BEFORE_LOBE ", {byteField(AdrbSparkBeforeLobe, false)}});
        t.push_back(
            {"SPECIAL_START", "\nSPECIAL_START     ", {byteField(AdrbSpecialStart, false)}});
        t.push_back({"BASE_ADV", "\nBASE_ADV    ", {byteField(AdrbBaseAdv, false)}});
        t.push_back({"LIMITER", "\nLIMITER     ", {byteField(AdrbLimiter, false)}});
        t.push_back({"PILOT_LIGHT", "\nPILOT_LIGHT   ", {shownField(AdrbPilotLight, true)}});
        t.push_back({"CLUTCH", "\nCLUTCH      ", shown(AdrbClutchTime, 2, false)});
        t.push_back({"TPS",
                     "\n\nTPS         ",
                     {Field{Kind::Word, AdrwTpsLow}, Field{Kind::Word, AdrwTpsHigh}}});
        t.push_back({"RETARD", nullptr, {byteField(AdrbRetard, true)}});
        t.push_back({"RPM",
                     "\nRPM         ",
                     {byteField(AdrbTachoPulses, false), shownField(AdrbTachoCorrection, true)}});
        t.push_back({"DWELL", "\nDWELL        ", bytes(AdrbDwellMode, 6, true)});
        t.push_back({"ADV_MAPA", nullptr, {byteField(AdrbAdvMapa, true)}});
        // The load sensor is 0 (none) or 1 (TPS); larger values from a file mean TPS.
        Field sensor = byteField(AdrbSensor, true);
        sensor.maxStored = 1;
        t.push_back({"TPSIAP_SENSOR", nullptr, {sensor}});
        t.push_back({"RPM_ADV", "\n\nRPM_ADV     ",
                     bytes(AdrbRpmAdv, kAdvanceRpmCount, false, kRpmPerUnit)});

        Record advance{"ADVANCE", "\n\nADVANCE     ", {}};
        for (int i = 0; i < kAdvanceCellCount; ++i) {
            advance.fields.push_back(byteField(AdrbAdvance + i, false));
            if ((i + 1) % kAdvanceRpmCount == 0)
                advance.fields.push_back(breakField());
        }
        t.push_back(advance);

        t.push_back({"SERVO_ENABLE", nullptr, {byteField(AdrbServoEnable, true)}});
        t.push_back({"SERVO_PERCENT", nullptr, {byteField(AdrbServoPercent, true)}});
        t.push_back({"SERVO_HYSTER", nullptr, {shownField(AdrbServoHyster, true)}});
        t.push_back({"SERVO_NO", nullptr, {byteField(AdrbServoNo, true)}});
        t.push_back({"SERVO_RPM", "\nSERVO_RPM   ",
                     bytes(AdrbServoRpm, kServoPointCount, false, kRpmPerUnit)});
        // Percent values are written in millivolts like voltages, so the factor does not
        // depend on the mode byte.
        t.push_back({"SERVO_MV", "\nSERVO_MV    ",
                     bytes(AdrbServoMv, kServoPointCount, false, kServoMillivoltsPerUnit)});
        t.push_back({"TEST_OUT",
                     "\n\nTEST_OUT     ",
                     {shownField(AdrbTestRpm, true), shownField(AdrbTestServo, true)},
                     false});
        return t;
    }();
    return table;
}

// Keys of older files that the writer no longer writes.
const char kKeyExcitation[] = "EXCITATION";
const char kKeyTpsMapa[] = "TPS_MAPA";
// Records the writer puts last, with their own value forms.
const char kNoReadingKey[] = "\nNO_READING  ";
const char kCalibCoefKey[] = "\nMon_Calib_Coef  ";
const char kKeyNoReading[] = "NO_READING";

QByteArray paddedKey(const char *key) {
    const int length = int(qstrlen(key));
    const int width = std::max(kKeyWidthStep * ((length - 2) / kKeyWidthStep + 1), kMinKeyWidth);
    QByteArray out = QByteArray("\n") + key;
    if (length < width)
        out += QByteArray(width - length, ' ');
    return out;
}

void appendNumber(QByteArray &out, long value, bool signedFormat) {
    char text[32];
    if (signedFormat)
        std::snprintf(text, sizeof text, "%5ld ", value);
    else
        std::snprintf(text, sizeof text, "%5lu ", static_cast<unsigned long>(value));
    out += text;
}

void writeField(QByteArray &out, const Field &f, const ParamImage &image) {
    switch (f.kind) {
    case Kind::Byte:
        appendNumber(out, long(image[size_t(f.offset)]) * f.scale - f.bias, f.signedFormat);
        break;
    case Kind::Word:
        appendNumber(out, getU16(image, f.offset), false);
        break;
    case Kind::Lobe: {
        const quint8 d = image[size_t(f.offset)];
        appendNumber(out, d & kLobeNumberMask, false);
        appendNumber(out, (d & kLobeSecondEdge) ? 1 : 0, false);
        appendNumber(out, (d & kLobeSecondPickup) ? 1 : 0, false);
        break;
    }
    case Kind::Break:
        out += '\n';
        out += QByteArray(kContinuationIndent, ' ');
        break;
    }
}

// ---- reading ----

class Reader {
public:
    Reader(const QByteArray &text, ParamImage &image, int page, const ParamFileNoticeFn &notify)
        : m_scan(text), m_image(image), m_groups(GroupSelection::only(page)), m_notify(notify) {}

    int run() {
        const int version = findSignature();
        if (version == 0)
            return 0;
        readBody();
        return version;
    }

private:
    void notify(ParamFileNotice n) {
        if (m_notify)
            m_notify(n);
    }

    void store(int offset, int group, quint8 value) {
        if (m_groups.has(group))
            m_image[size_t(offset)] = value;
    }

    // The signature and its version; 0 when no accepted signature is found.
    int findSignature() {
        while (!m_scan.atEnd()) {
            if (m_scan.next() != kParamFileSignature)
                continue;
            const std::optional<quint32> version = m_scan.nextNumber();
            if (version && *version == quint32(kParamFileVersion))
                return kParamFileVersion;
            // Every other version starts from the defaults of the selected groups.
            loadDefaults(m_image, m_groups);
            applyBikePreset(m_image, m_groups);
            if (version && *version == quint32(kVersionSameBody))
                return kVersionSameBody;
            if (version && isOlderVersion(*version)) {
                notify(ParamFileNotice::OlderVersion);
                applyOlderVersionValues(int(*version));
                return int(*version);
            }
            notify(ParamFileNotice::UnmatchedVersion);
        }
        return 0;
    }

    static bool isOlderVersion(quint32 v) {
        for (int older : kOlderVersions)
            if (v == quint32(older))
                return true;
        return false;
    }

    void applyOlderVersionValues(int version) {
        store(AdrbPilotLight, GroupPowerOut, kOldPilotLight);
        for (int o = AdrbPickupsInterchange; o <= AdrbSpecialStart; ++o)
            store(o, GroupBike, 0);
        store(AdrbServoNo, GroupServo, 0);
        if (version == kOldestVersion) {
            store(AdrbGeberMode, GroupBike, kOldGeberMode);
            store(AdrbInput1, GroupMisc, InputBlocking);
            store(AdrbInput2, GroupMisc, InputClutchMaster);
            store(AdrbInNeutralSs, GroupMisc, 0);
        }
    }

    void readBody() {
        while (!m_scan.atEnd()) {
            const QByteArray word = m_scan.next();
            if (const Record *r = findRecord(word))
                readRecord(*r);
            else if (word == kKeyNoReading)
                readByte(byteField(AdrbNoReading, false));
            else if (word == kKeyExcitation)
                readByte(byteField(AdrbDwellMode, false));
            else if (word == kKeyTpsMapa)
                readTpsMapa();
            // Anything else, numbers included, is skipped.
        }
    }

    static const Record *findRecord(const QByteArray &word) {
        for (const Record &r : records())
            if (r.read && word == r.key)
                return &r;
        return nullptr;
    }

    // Reads the values of a record in order; a missing value ends the record, so the
    // word that stands there is looked at as a key.
    void readRecord(const Record &r) {
        for (const Field &f : r.fields) {
            bool complete = true;
            switch (f.kind) {
            case Kind::Byte:
                complete = readByte(f);
                break;
            case Kind::Word:
                complete = readWord(f);
                break;
            case Kind::Lobe:
                complete = readLobe(f);
                break;
            case Kind::Break:
                break;
            }
            if (!complete)
                return;
        }
    }

    bool readByte(const Field &f) {
        const std::optional<quint32> v = m_scan.nextNumber();
        if (!v)
            return false;
        quint8 stored = quint8(*v / quint32(f.scale) + quint32(f.bias));
        stored = std::min<quint8>(stored, quint8(f.maxStored));
        store(f.offset, readerGroup(f.offset), stored);
        return true;
    }

    bool readWord(const Field &f) {
        const std::optional<quint32> v = m_scan.nextNumber();
        if (!v)
            return false;
        if (m_groups.has(readerGroup(f.offset)))
            setU16(m_image, f.offset, quint16(*v));
        return true;
    }

    bool readLobe(const Field &f) {
        const int group = readerGroup(f.offset);
        const std::optional<quint32> lobe = m_scan.nextNumber();
        if (!lobe)
            return false;
        store(f.offset, group, quint8(*lobe & kLobeNumberMask));
        const std::optional<quint32> edge = m_scan.nextNumber();
        if (!edge)
            return false;
        if (*edge != 0)
            store(f.offset, group, m_image[size_t(f.offset)] | kLobeSecondEdge);
        const std::optional<quint32> pickup = m_scan.nextNumber();
        if (!pickup)
            return false;
        if (*pickup != 0)
            store(f.offset, group, m_image[size_t(f.offset)] | kLobeSecondPickup);
        return true;
    }

    // Older files set the load axis use and the sensor together.
    void readTpsMapa() {
        const std::optional<quint32> v = m_scan.nextNumber();
        if (!v)
            return;
        const quint8 value = std::min<quint8>(quint8(*v), 1);
        store(AdrbAdvMapa, GroupAdvanceMap, value);
        store(AdrbSensor, GroupAdvanceMap, value);
    }

    TokenScanner m_scan;
    ParamImage &m_image;
    GroupSelection m_groups;
    const ParamFileNoticeFn &m_notify;
};

} // namespace

QByteArray formatParameterFile(const ParamImage &image, std::optional<int> calibCoef) {
    QByteArray out;
    out.reserve(4096);
    char version[16];
    std::snprintf(version, sizeof version, "%3u ", unsigned(kParamFileVersion));
    out += kParamFileSignature;
    out += "  ";
    out += version;
    out += kSignatureTail;
    out += "\n\n";

    for (const Record &r : records()) {
        out += r.written ? QByteArray(r.written) : paddedKey(r.key);
        for (const Field &f : r.fields)
            writeField(out, f, image);
    }
    out += kNoReadingKey;
    out += image[kReadProhibitOffset] ? "    1" : "    0";
    out += kCalibCoefKey;
    if (calibCoef)
        out += QByteArray::number(*calibCoef);
    return out;
}

std::optional<int> readCalibrationCoefficient(const QByteArray &text) {
    const QByteArray key = QByteArray(kCalibCoefKey).trimmed();
    TokenScanner scan(text);
    std::optional<int> found;
    while (!scan.atEnd()) {
        if (scan.next() != key)
            continue;
        // The key stands alone when the file was saved without a unit.
        if (const std::optional<quint32> n = scan.nextNumber(); n && *n <= kCalibCoefMax)
            found = static_cast<int>(*n);
    }
    return found;
}

bool writeParameterFile(const QString &path, const ParamImage &image, std::optional<int> calibCoef,
                        QString *error) {
    return writeFileAtomically(path, formatParameterFile(image, calibCoef), error);
}

bool writeParameterFile(const QString &path, const ParamImage &image, std::optional<int> calibCoef,
                        FileWriteError *error) {
    return writeFileAtomically(path, formatParameterFile(image, calibCoef), error);
}

int readParameterFile(const QByteArray &text, ParamImage &image, int page,
                      const ParamFileNoticeFn &notify) {
    return Reader(text, image, page, notify).run();
}

ParamFileLoad loadParameterFile(const QString &path, ParamImage &image, int page,
                                const ParamFileNoticeFn &notify) {
    ParamFileLoad load;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return load;
    load.opened = true;
    const QByteArray text = file.read(kMaxParamFileSize);

    // Work on a copy: a file that is refused must not leave defaults in the image.
    ParamImage work = image;
    readParameterFile(text, work, page, notify);
    GroupSelection groups;
    resetToDefaults(work, groups, page);
    load.version = readParameterFile(text, work, page, ParamFileNoticeFn());
    load.accepted = load.version != 0;
    if (load.accepted)
        image = work;
    return load;
}

QString noticeText(ParamFileNotice notice, const TextSlots &texts) {
    return notice == ParamFileNotice::OlderVersion ? texts.olderFile : texts.fileVersion;
}

void ParamFileNotices::add(ParamFileNotice notice) {
    if (notice == ParamFileNotice::OlderVersion)
        ++olderVersion;
    else
        ++unmatchedVersion;
}

QString ParamFileNotices::text(const TextSlots &texts) const {
    QStringList parts;
    const std::pair<ParamFileNotice, int> kinds[] = {
        {ParamFileNotice::UnmatchedVersion, unmatchedVersion},
        {ParamFileNotice::OlderVersion, olderVersion}};
    for (const auto &[notice, count] : kinds) {
        if (count == 0)
            continue;
        QString line = noticeText(notice, texts);
        if (count > 1)
            line += QStringLiteral(" (%1\u00D7)").arg(count);
        parts << line;
    }
    return parts.join(QStringLiteral("\n\n"));
}

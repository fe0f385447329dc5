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

// Records the writer puts last, with their own value forms.
const char kNoReadingKey[] = "\nNO_READING  ";
const char kCalibCoefKey[] = "\nMon_Calib_Coef  ";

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

// Keys of older files that the writer no longer writes, and the records the writer puts
// last with their own value forms, as the reader takes them.
enum class ValueKind {
    Byte,       // image byte = value / scale + bias
    Word,       // low 16 bits
    LobeNumber, // bits 0-5 of a descriptor; clears bits 6 and 7
    LobeFlag,   // a non-zero value sets the bit
    TpsMapa,    // the load axis use and the sensor together, at most 1
};

// One value of a record as the reader takes it, with the values the field holds.
struct ReaderValue {
    ValueKind kind = ValueKind::Byte;
    Field field;
    quint8 bit = 0; // LobeFlag
    qint64 min = 0; // in the file's units
    qint64 max = 0;
    int group() const {
        return kind == ValueKind::TpsMapa ? int(GroupAdvanceMap) : readerGroup(field.offset);
    }
};

struct ReaderRecord {
    QByteArray key;
    std::vector<ReaderValue> values;
};

// The stored bytes a field takes without being changed by the window: the range of its
// edit where it has one, else any byte.
std::pair<qint64, qint64> storedRange(int offset) {
    const FieldDef *f = fieldAt(offset);
    if (!f || f->control != ControlKind::Number || f->kind != FieldKind::Byte)
        return {0, 255};
    qint64 lo = (qint64(f->min) + f->bias + f->scale - 1) / f->scale;
    // The geometry a preset sets may be 0 where the preset leaves it to the technician.
    if (f->defaultsGroup == kNoGroup)
        lo = 0;
    const qint64 hi = (qint64(f->max) + f->bias) / f->scale;
    return {std::max<qint64>(lo, 0), std::min<qint64>(hi, 255)};
}

ReaderValue byteValue(const Field &f) {
    ReaderValue v;
    v.field = f;
    const auto [lo, hi] = storedRange(f.offset);
    // The file's numbers: stored x scale - bias; a number between two steps reads as the
    // lower one.
    v.min = lo * f.scale - f.bias;
    v.max = hi * f.scale - f.bias + (f.scale - 1);
    return v;
}

ReaderRecord readerRecord(const Record &r) {
    ReaderRecord out{r.key, {}};
    for (const Field &f : r.fields) {
        switch (f.kind) {
        case Kind::Byte:
            out.values.push_back(byteValue(f));
            break;
        case Kind::Word: {
            ReaderValue v;
            v.kind = ValueKind::Word;
            v.field = f;
            v.max = 0xFFFF;
            out.values.push_back(v);
            break;
        }
        case Kind::Lobe: {
            // Presets leave the lobes of unused channels at 0; any number of the six bits
            // is one the unit's descriptor holds.
            ReaderValue number;
            number.kind = ValueKind::LobeNumber;
            number.field = f;
            number.max = kLobeNumberMask;
            out.values.push_back(number);
            for (quint8 bit : {kLobeSecondEdge, kLobeSecondPickup}) {
                ReaderValue flag;
                flag.kind = ValueKind::LobeFlag;
                flag.field = f;
                flag.bit = bit;
                flag.max = 1;
                out.values.push_back(flag);
            }
            break;
        }
        case Kind::Break:
            break;
        }
    }
    return out;
}

const char kKeyExcitation[] = "EXCITATION";
const char kKeyTpsMapa[] = "TPS_MAPA";
const char kKeyNoReading[] = "NO_READING";

const std::vector<ReaderRecord> &readerRecords() {
    static const std::vector<ReaderRecord> table = [] {
        std::vector<ReaderRecord> t;
        for (const Record &r : records())
            if (r.read)
                t.push_back(readerRecord(r));
        t.push_back({kKeyNoReading, {byteValue(byteField(AdrbNoReading, false))}});
        t.push_back({kKeyExcitation, {byteValue(byteField(AdrbDwellMode, false))}});
        ReaderValue tpsMapa = byteValue(byteField(AdrbAdvMapa, false));
        tpsMapa.kind = ValueKind::TpsMapa;
        t.push_back({kKeyTpsMapa, {tpsMapa}});
        return t;
    }();
    return table;
}

const ReaderRecord *findReaderRecord(const QByteArray &word) {
    for (const ReaderRecord &r : readerRecords())
        if (word == r.key)
            return &r;
    return nullptr;
}

// Records older versions do not have: their fields get the values the older-version rules
// set, or their defaults.
bool missingByNature(const QByteArray &key, int version) {
    if (version == kParamFileVersion || version == kVersionSameBody)
        return false;
    static const char *const kNewer[] = {
        "PILOT_LIGHT", "PICKUPS_INTERCHANGE", "NO_LOBE_CHECK", "SPARK_BEFORE_LOBE", "SPECIAL_START",
        "SERVO_NO",    kKeyNoReading};
    for (const char *k : kNewer)
        if (key == k)
            return true;
    return version == kOldestVersion && (key == "GEBER_MODE" || key == "INPUT");
}

// How much of a word a message quotes: a file of digits must not make a message of megabytes.
constexpr int kQuotedWordLength = 24;

QByteArray quoted(const QByteArray &word) {
    QByteArray q = word.left(kQuotedWordLength);
    for (char &c : q)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F)
            c = '?';
    if (word.size() > kQuotedWordLength)
        q += "...";
    return q;
}

class Reader {
public:
    Reader(const QByteArray &text, ParamImage &image, int page, const ParamFileNoticeFn &notify,
           std::bitset<kImageSize> *stored)
        : m_scan(text), m_image(image), m_groups(GroupSelection::only(page)), m_notify(notify),
          m_stored(stored) {}

    int run(ParamFileDamage *damage) {
        const int version = findSignature();
        if (version == 0)
            return 0;
        readBody();
        if (damage)
            *damage = report(version);
        return version;
    }

private:
    // What became of each value of a record, over all its occurrences.
    struct ValueState {
        bool seen = false; // stored by some occurrence; its last reading holds
        FileDamageKind kind = FileDamageKind::Missing;
        bool damaged = false;
        int line = 0;
        QByteArray word;
    };
    struct RecordState {
        bool present = false;
        std::vector<ValueState> values;
    };

    void notify(ParamFileNotice n) {
        if (m_notify)
            m_notify(n);
    }

    void store(int offset, int group, quint8 value) {
        if (m_groups.has(group))
            m_image[size_t(offset)] = value;
    }
    // A record's value: also marked as stored by the file.
    void storeRead(int offset, int group, quint8 value) {
        if (!m_groups.has(group))
            return;
        m_image[size_t(offset)] = value;
        if (m_stored)
            m_stored->set(size_t(offset));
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
        const std::vector<ReaderRecord> &table = readerRecords();
        m_states.assign(table.size(), RecordState{});
        for (size_t i = 0; i < table.size(); ++i)
            m_states[i].values.resize(table[i].values.size());
        while (!m_scan.atEnd()) {
            const QByteArray word = m_scan.next();
            if (const ReaderRecord *r = findReaderRecord(word))
                readRecord(*r, m_states[size_t(r - table.data())]);
            // Anything else, numbers included, is skipped.
        }
    }

    // Reads the values of a record in order; a missing value ends the record, so the
    // word that stands there is looked at as a key.
    void readRecord(const ReaderRecord &r, RecordState &state) {
        state.present = true;
        for (size_t i = 0; i < r.values.size(); ++i) {
            const ReaderValue &v = r.values[i];
            const int line = m_scan.line();
            const QByteArray word = m_scan.peek();
            const std::optional<ScannedNumber> n = m_scan.nextScanned();
            if (!n) {
                // The values from here on keep what an earlier occurrence stored; those
                // that none stored are missing.
                const bool notNumber =
                    !word.isEmpty() && !findReaderRecord(word) && word != kParamFileSignature;
                for (size_t k = i; k < r.values.size(); ++k) {
                    ValueState &s = state.values[k];
                    if (s.seen)
                        continue;
                    s.damaged = true;
                    s.kind =
                        notNumber && k == i ? FileDamageKind::NotNumber : FileDamageKind::Missing;
                    s.line = line;
                    s.word = notNumber && k == i ? quoted(word) : QByteArray();
                }
                return;
            }
            storeValue(v, n->value);
            ValueState &s = state.values[i];
            s.seen = true;
            s.damaged = false;
            s.line = line;
            s.word = quoted(word);
            if (!n->fits() || n->exact < v.min || n->exact > v.max) {
                s.damaged = true;
                s.kind = FileDamageKind::OutOfRange;
            } else if (m_scan.lastWordEndsText()) {
                s.damaged = true;
                s.kind = FileDamageKind::CutOff;
            }
        }
    }

    void storeValue(const ReaderValue &v, quint32 value) {
        const int offset = v.field.offset;
        const int group = v.group();
        switch (v.kind) {
        case ValueKind::Byte: {
            quint8 stored = quint8(value / quint32(v.field.scale) + quint32(v.field.bias));
            stored = std::min<quint8>(stored, quint8(v.field.maxStored));
            storeRead(offset, group, stored);
            break;
        }
        case ValueKind::Word:
            if (m_groups.has(group)) {
                setU16(m_image, offset, quint16(value));
                if (m_stored) {
                    m_stored->set(size_t(offset));
                    m_stored->set(size_t(offset) + 1);
                }
            }
            break;
        case ValueKind::LobeNumber:
            storeRead(offset, group, quint8(value & kLobeNumberMask));
            break;
        case ValueKind::LobeFlag:
            if (value != 0)
                storeRead(offset, group, m_image[size_t(offset)] | v.bit);
            break;
        case ValueKind::TpsMapa: {
            // Older files set the load axis use and the sensor together.
            const quint8 limited = std::min<quint8>(quint8(value), 1);
            storeRead(AdrbAdvMapa, GroupAdvanceMap, limited);
            storeRead(AdrbSensor, GroupAdvanceMap, limited);
            break;
        }
        }
    }

    bool present(const char *key) const {
        const std::vector<ReaderRecord> &table = readerRecords();
        for (size_t i = 0; i < table.size(); ++i)
            if (table[i].key == key)
                return m_states[i].present;
        return false;
    }

    // A record the file may leave out: it came in another form in older files, or the
    // file's version has none.
    bool mayBeAbsent(const QByteArray &key, int version) const {
        if (key == kKeyExcitation || key == kKeyTpsMapa)
            return true;
        if ((key == "ADV_MAPA" || key == "TPSIAP_SENSOR") && present(kKeyTpsMapa))
            return true;
        if (key == "DWELL" && version != kParamFileVersion && version != kVersionSameBody &&
            present(kKeyExcitation))
            return true;
        return missingByNature(key, version);
    }

    ParamFileDamage report(int version) const {
        ParamFileDamage out;
        const std::vector<ReaderRecord> &table = readerRecords();
        for (size_t i = 0; i < table.size(); ++i) {
            const ReaderRecord &r = table[i];
            const RecordState &state = m_states[i];
            if (!state.present && mayBeAbsent(r.key, version))
                continue;
            const int count = int(r.values.size());
            for (int k = 0; k < count; ++k) {
                const ValueState &s = state.values[size_t(k)];
                if (!s.damaged && state.present)
                    continue;
                if (!m_groups.has(r.values[size_t(k)].group()))
                    continue;
                const FileDamageKind kind = state.present ? s.kind : FileDamageKind::Missing;
                // Consecutive values missing at one place make one run.
                if (kind == FileDamageKind::Missing && !out.empty() && out.back().key == r.key &&
                    out.back().kind == kind && out.back().last == k - 1 &&
                    out.back().line == s.line) {
                    out.back().last = k;
                    continue;
                }
                FileDamage d;
                d.kind = kind;
                d.key = r.key;
                d.first = d.last = k;
                d.valueCount = count;
                d.line = state.present ? s.line : 0;
                d.word = s.word;
                d.min = r.values[size_t(k)].min;
                d.max = r.values[size_t(k)].max;
                out.push_back(d);
            }
        }
        return out;
    }

    TokenScanner m_scan;
    ParamImage &m_image;
    GroupSelection m_groups;
    const ParamFileNoticeFn &m_notify;
    std::bitset<kImageSize> *m_stored;
    std::vector<RecordState> m_states;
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
        // Taken as written: a wrapped "4294967306" or "-246" is no coefficient of 10.
        if (const std::optional<ScannedNumber> n = scan.nextScanned();
            n && n->exact >= 0 && n->exact <= kCalibCoefMax)
            found = static_cast<int>(n->exact);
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
                      const ParamFileNoticeFn &notify, ParamFileDamage *damage,
                      std::bitset<kImageSize> *stored) {
    return Reader(text, image, page, notify, stored).run(damage);
}

ParamFileLoad loadParameterFile(const QString &path, ParamImage &image, int page,
                                const ParamFileNoticeFn &notify) {
    ParamFileLoad load;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return load;
    load.opened = true;
    const QByteArray text = file.read(kMaxParamFileSize);
    load.tooLarge = !file.atEnd();

    // Work on a copy: a file that is refused must not leave defaults in the image.
    ParamImage work = image;
    readParameterFile(text, work, page, notify);
    GroupSelection groups;
    resetToDefaults(work, groups, page);
    load.version =
        readParameterFile(text, work, page, ParamFileNoticeFn(), &load.damage, &load.stored);
    load.accepted = load.version != 0;
    if (load.accepted)
        image = work;
    else
        load.damage.clear();
    return load;
}

std::vector<qint64> recordValues(const QByteArray &key, const ParamImage &image) {
    std::vector<qint64> out;
    const ReaderRecord *r = findReaderRecord(key);
    if (!r)
        return out;
    for (const ReaderValue &v : r->values) {
        const int offset = v.field.offset;
        const quint8 byte = image[size_t(offset)];
        switch (v.kind) {
        case ValueKind::Byte:
        case ValueKind::TpsMapa:
            out.push_back(qint64(byte) * v.field.scale - v.field.bias);
            break;
        case ValueKind::Word:
            out.push_back(getU16(image, offset));
            break;
        case ValueKind::LobeNumber:
            out.push_back(byte & kLobeNumberMask);
            break;
        case ValueKind::LobeFlag:
            out.push_back((byte & v.bit) ? 1 : 0);
            break;
        }
    }
    return out;
}

namespace {

// The values a damaged run holds now; a long run shows its first few.
constexpr int kShownValues = 6;

QString valuesNow(const FileDamage &d, const ParamImage &image) {
    const std::vector<qint64> values = recordValues(d.key, image);
    QStringList parts;
    for (int k = d.first; k <= d.last && k < int(values.size()); ++k) {
        if (parts.size() == kShownValues) {
            parts << QStringLiteral("...");
            break;
        }
        parts << QString::number(values[size_t(k)]);
    }
    return parts.join(QLatin1Char(' '));
}

} // namespace

QString damageText(const FileDamage &d, const ParamImage &image, const TextSlots &texts) {
    QString where = QString::fromLatin1(d.key);
    if (d.valueCount > 1 && !(d.first == 0 && d.last == d.valueCount - 1))
        where = d.first == d.last ? texts.damageValue.arg(where).arg(d.first + 1)
                                  : texts.damageValues.arg(where).arg(d.first + 1).arg(d.last + 1);
    if (d.line > 0)
        where = texts.damageLine.arg(where).arg(d.line);
    const QString word = QString::fromLatin1(d.word);
    const QString now = valuesNow(d, image);
    switch (d.kind) {
    case FileDamageKind::Missing:
        return texts.damageMissing.arg(where, now);
    case FileDamageKind::NotNumber:
        return texts.damageNotNumber.arg(where, word, now);
    case FileDamageKind::OutOfRange:
        return texts.damageOutOfRange.arg(where, word, QString::number(d.min),
                                          QString::number(d.max), now);
    case FileDamageKind::CutOff:
        return texts.damageCutOff.arg(where, word, now);
    }
    return where;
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

QString loadMessage(const QString &path, const ParamFileLoad &load, const ParamFileNotices &notices,
                    const ParamImage &image, const TextSlots &texts) {
    if (!load.opened)
        return texts.fileError;
    QStringList parts;
    if (!notices.empty())
        parts << notices.text(texts);
    if (!load.accepted) {
        // Without any signature the file is none of ours; with only unknown versions the
        // notice has said why, and either way the set stays as it was.
        if (notices.unmatchedVersion == 0)
            parts << texts.notParamFile;
        parts << texts.nothingChanged;
    } else if (!load.damage.empty() || load.tooLarge) {
        QStringList lines;
        if (load.tooLarge)
            lines << texts.fileTooLarge.arg(kMaxParamFileSize / (1024 * 1024));
        const int shown = std::min<int>(int(load.damage.size()), kMaxDamageLines);
        for (int i = 0; i < shown; ++i)
            lines << damageText(load.damage[size_t(i)], image, texts);
        if (int(load.damage.size()) > shown)
            lines << texts.damageMore.arg(int(load.damage.size()) - shown);
        parts << texts.damagedFile + QLatin1Char('\n') + lines.join(QLatin1Char('\n'));
    }
    if (parts.isEmpty())
        return QString();
    return path + QStringLiteral("\n\n") + parts.join(QStringLiteral("\n\n"));
}

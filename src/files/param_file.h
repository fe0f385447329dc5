#pragma once
// The parameter file (.qtr): the parameter image as keyed lines of decimal numbers in
// display-friendly units. The writer produces version 80 byte for byte; the reader also
// takes versions 88, 75, 54 and 48, skips every word it does not know, and can load the
// fields of one parameter group only ("Open for actual page").

#include "files/atomic_file.h"
#include "params/param_image.h"

#include <QByteArray>
#include <QString>

#include <bitset>
#include <functional>
#include <optional>
#include <vector>

struct TextSlots;

// The version the writer produces and the signature word that precedes it.
constexpr int kParamFileVersion = 80;
extern const char kParamFileSignature[]; // "QUENTARO_KEY"

// The whole file for `image`. `calibCoef` is the dwell calibration coefficient of the
// connected unit; without one the Mon_Calib_Coef key stands alone at the end.
QByteArray formatParameterFile(const ParamImage &image, std::optional<int> calibCoef);

// Replaces `path` atomically with the file for `image`; on failure the previous file stays
// intact and `error` gets the reason.
bool writeParameterFile(const QString &path, const ParamImage &image, std::optional<int> calibCoef,
                        QString *error = nullptr);
// The same, telling the folder and the system's reason of a failure.
bool writeParameterFile(const QString &path, const ParamImage &image, std::optional<int> calibCoef,
                        FileWriteError *error);

// The unit's dwell calibration coefficient a file was saved with (the value after its
// Mon_Calib_Coef key, the last one when there are several), or nothing.
std::optional<int> readCalibrationCoefficient(const QByteArray &text);
// The coefficient is one byte of the unit's monitor reply.
constexpr int kCalibCoefMax = 255;

// Notices the reader gives while scanning the signature (only when messages are shown).
enum class ParamFileNotice {
    OlderVersion,    // version 75, 54 or 48: some fields keep their defaults
    UnmatchedVersion // a version the reader does not know; the scan goes on
};
using ParamFileNoticeFn = std::function<void(ParamFileNotice)>;

// What a value of a record in the file was found to be, when it is not simply a value in
// range. The reader still stores what its rules store; this says what was wrong with it.
enum class FileDamageKind {
    Missing,    // the record, or values at its end, are not in the file
    NotNumber,  // a word that is no number stands where the value belongs
    OutOfRange, // a number beyond what the field holds, or beyond 32 bits
    CutOff      // the last word of a file that ends without a newline: maybe cut in half
};

// One damaged run of values of a record (the last occurrence of the record counts).
struct FileDamage {
    FileDamageKind kind = FileDamageKind::Missing;
    QByteArray key;     // the record's key
    int first = 0;      // the values affected, from 0, in the record's order
    int last = 0;       //
    int valueCount = 1; // values the record holds
    int line = 0;       // the line of the word, or where the record stopped; 0: no record
    QByteArray word;    // the word as it stands (shortened when long), for the three others
    qint64 min = 0;     // OutOfRange: the values the field takes, in the file's units
    qint64 max = 0;
};
using ParamFileDamage = std::vector<FileDamage>;

// One pass of the reader over `text` into `image`, storing only the fields of the groups
// of `page` (-1 all, 0-5 one page). Versions other than 80 first load the defaults (general
// defaults, then the preset of the image's bike) for the selected groups. Returns the
// version of the signature that was accepted, or 0 when there was none (then nothing was
// read). `notify` (may be empty) gets the notices; pass an empty function to read silently.
// `damage`, when given, gets what was missing or damaged among the fields of the selected
// groups (for the file's version: older versions lack some fields by nature); `stored`, when
// given, marks every byte a record of the file stored.
int readParameterFile(const QByteArray &text, ParamImage &image, int page,
                      const ParamFileNoticeFn &notify, ParamFileDamage *damage = nullptr,
                      std::bitset<kImageSize> *stored = nullptr);

// The values the writer writes for a record's key in `image`, in the record's order (the
// value a damaged field holds now); empty for an unknown key.
std::vector<qint64> recordValues(const QByteArray &key, const ParamImage &image);

// One line for a damaged run: where it is, what was wrong and what the field holds now in
// `image`, in the language of `texts`.
QString damageText(const FileDamage &damage, const ParamImage &image, const TextSlots &texts);

// Bound on the size of a parameter file that is read (a real file has about 3 KB).
constexpr qint64 kMaxParamFileSize = 4 * 1024 * 1024;

// Outcome of loading a file.
struct ParamFileLoad {
    bool opened = false;            // the file could be opened; otherwise report "Open file error!"
    bool accepted = false;          // a known signature was found and the image was replaced
    int version = 0;                // the accepted version, 0 without one
    bool tooLarge = false;          // only the first kMaxParamFileSize bytes were read
    ParamFileDamage damage;         // what was missing or damaged (accepted loads)
    std::bitset<kImageSize> stored; // the bytes the file's records stored
};

// Load parameter file: reads `path` once with notices, resets the selected groups to their
// defaults, reads it again silently and, when a known signature was found, replaces
// `image` with the result. A file without one leaves `image` exactly as it was.
// The caller commits and refreshes after an accepted load.
ParamFileLoad loadParameterFile(const QString &path, ParamImage &image, int page,
                                const ParamFileNoticeFn &notify);

// The message box text of a notice, from the window's text slots.
QString noticeText(ParamFileNotice notice, const TextSlots &texts);

// The notices of one load, gathered so that the user gets one message per load: a damaged
// file may hold many signatures of unknown versions.
struct ParamFileNotices {
    int olderVersion = 0;
    int unmatchedVersion = 0;
    void add(ParamFileNotice notice);
    bool empty() const { return olderVersion == 0 && unmatchedVersion == 0; }
    // One text for the message box: each kind once, a repeated one with its count.
    QString text(const TextSlots &texts) const;
};

// Damaged runs listed one per line in a message; the rest is counted.
constexpr int kMaxDamageLines = 12;

// The one message of a load of `path`, or an empty text when there is nothing to say: the
// version notices, then either that nothing was loaded (no parameter file) or the fields
// that were missing or damaged and what they hold now in `image`. Names the file.
QString loadMessage(const QString &path, const ParamFileLoad &load, const ParamFileNotices &notices,
                    const ParamImage &image, const TextSlots &texts);

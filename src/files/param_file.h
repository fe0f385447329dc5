#pragma once
// The parameter file (.qtr): the parameter image as keyed lines of decimal numbers in
// display-friendly units. The writer produces version 80 byte for byte; the reader also
// takes versions 88, 75, 54 and 48, skips every word it does not know, and can load the
// fields of one parameter group only ("Open for actual page").

#include "files/atomic_file.h"
#include "params/param_image.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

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

// One pass of the reader over `text` into `image`, storing only the fields of the groups
// of `page` (-1 all, 0-5 one page). Versions other than 80 first load the defaults (general
// defaults, then the preset of the image's bike) for the selected groups. Returns the
// version of the signature that was accepted, or 0 when there was none (then nothing was
// read). `notify` (may be empty) gets the notices; pass an empty function to read silently.
int readParameterFile(const QByteArray &text, ParamImage &image, int page,
                      const ParamFileNoticeFn &notify);

// Outcome of loading a file.
struct ParamFileLoad {
    bool opened = false;   // the file could be opened; otherwise report "Open file error!"
    bool accepted = false; // a known signature was found and the image was replaced
    int version = 0;       // the accepted version, 0 without one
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

// Bound on the size of a parameter file that is read (a real file has about 3 KB).
constexpr qint64 kMaxParamFileSize = 4 * 1024 * 1024;

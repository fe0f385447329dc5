/*
 * Checks the service log, a file of text headers each followed by a raw parameter image, from both
 * ends. The writing tests drive an EventLog through steps and notices and compare the file with
 * records built by hand, watching the counter and the pending action, source and number. The
 * finding tests build a log in memory with the same formatting functions, search it for text in a
 * header and take the image that follows. An image may contain any byte, so the search relies on
 * its fixed size and not on line ends.
 */
#include "files/event_log.h"
#include "sample_image.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Single-digit day, month, hour, minute and second show that the header does not pad with zeros.
const QDateTime kTime(QDate(2026, 3, 7), QTime(9, 5, 3));

// Spells out the header by hand instead of calling formatRecord, so a change in the format makes
// the comparison fail.
QByteArray header(int counter, const char *action, const char *source, int sourceInt) {
    return QByteArray("<LOG TIME=7.3.2026 9:5:3 (") + QByteArray::number(counter) +
           ")  ACTION=" + action + "  SOURCE=" + source +
           " SOURC_INT=" + QByteArray::number(sourceInt) + ">\n";
}

// The explicit length matters: an image may hold zero bytes, and all kImageSize of them belong in
// the record.
QByteArray imageBytes(const ParamImage &image) {
    return QByteArray(reinterpret_cast<const char *>(image.data()), kImageSize);
}

class EventLogTest : public ::testing::Test {
protected:
    QString path() const { return dir.filePath(QStringLiteral("QTR_ZTQ71_v80.log")); }
    QTemporaryDir dir;
};

TEST_F(EventLogTest, FirstRecordHasSeparatorsAndUnchangedStepsSkipNumbers) {
    EventLog log(path());
    log.setServiceMode(true);
    ParamImage image{}; // unchanged since start, still logged the first time

    log.action = QStringLiteral("FormFinalise");
    log.source = QStringLiteral("EditOmez2");
    log.sourceInt = 101;
    log.logStep(image, kTime);
    // A written record resets the action to "cleared" and the number to 0 but leaves the source,
    // which is why the next record names EditOmez2 again.
    EXPECT_EQ(log.action, QStringLiteral("cleared"));
    EXPECT_EQ(log.sourceInt, 0);
    EXPECT_EQ(log.source, QStringLiteral("EditOmez2"));

    log.logStep(image, kTime); // nothing changed: no record, but the counter moves
    image[7] = 0x0A;
    log.sourceInt = -2;
    log.logStep(image, kTime);
    // The three steps took numbers 0, 1 and 2. The middle one wrote nothing, so the file shows 0
    // and then 2.
    EXPECT_EQ(log.recordCounter(), 3);

    const QByteArray separator = "//" + QByteArray(74, '-') + "\n";
    const QByteArray end = "\n</LOG>\n\n\n\n\n";
    // The separator lines come once, at the start of the file, and not before the second record.
    EXPECT_EQ(readAll(path()), separator + separator + separator +
                                   header(0, "FormFinalise", "EditOmez2", 101) +
                                   imageBytes(ParamImage{}) + end +
                                   header(2, "cleared", "EditOmez2", -2) + imageBytes(image) + end);
}

TEST_F(EventLogTest, NothingIsWrittenOutsideServiceModeOrWhenTheFileCannotOpen) {
    EventLog off(path());
    off.action = QStringLiteral("MenuSave");
    off.logStep(sampleImage(), kTime);
    EXPECT_FALSE(QFile::exists(path()));
    // Outside service mode the step does not even move the counter, unlike an unchanged step in
    // service mode.
    EXPECT_EQ(off.recordCounter(), 0);

    EventLog blocked(dir.filePath(QStringLiteral("no/such/folder/x.log")));
    blocked.setServiceMode(true);
    blocked.action = QStringLiteral("MenuSave");
    blocked.logStep(sampleImage(), kTime);
    // When the file cannot be opened the counter stays and the action remains pending.
    EXPECT_EQ(blocked.recordCounter(), 0);
    EXPECT_EQ(blocked.action, QStringLiteral("MenuSave"));
}

// A log of three records: a commit, then two opens with different images.
QByteArray threeRecordLog(const ParamImage &opened, const ParamImage &openedLater) {
    QByteArray log = EventLog::separatorLines();
    log += EventLog::formatRecord(ParamImage{}, kTime, 0, "FormFinalise", "EditOmez2", 1);
    log += EventLog::formatRecord(opened, kTime, 1, "cleared", "EditOmez2", -2);
    log += EventLog::formatRecord(openedLater, kTime, 4, "cleared", "EditOmez2", -2);
    return log;
}

TEST(EventLogFind, FindsTheFirstOccurrenceWhateverTheChunkSize) {
    ParamImage opened = sampleImage();
    opened[0] = '\n'; // raw bytes may hold line feeds
    ParamImage later = sampleImage();
    later[1] = 99;
    QByteArray data = threeRecordLog(opened, later);
    QBuffer buffer(&data);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));

    // The small sizes split the searched text, the header's line feed and the image across reads;
    // 65536 takes the whole log in one.
    for (int chunk : {1, 3, 7, 64, 301, 65536}) {
        SCOPED_TRACE(chunk);
        // Records 1 and 4 both contain this text and the first one wins. It must be found again in
        // every round, so a search starts at the beginning wherever the last one left the buffer.
        LogFindResult r = findLogRecord(buffer, "SOURC_INT=-2", chunk);
        EXPECT_TRUE(r.found);
        EXPECT_EQ(r.image, imageBytes(opened));
        // The counter in brackets picks out the last record, whose image differs.
        r = findLogRecord(buffer, "(4)", chunk);
        EXPECT_EQ(r.image, imageBytes(later));
        EXPECT_FALSE(findLogRecord(buffer, "SOURC_INT=-3", chunk).found);
    }
}

TEST(EventLogFind, TruncatedTailLoadsOnlyTheBytesPresent) {
    QByteArray data = threeRecordLog(sampleImage(), sampleImage());
    // The searched text with its ">" and line feed is 14 bytes long, so start is the first image
    // byte, and the cut leaves 50 of them.
    const int start = data.indexOf("SOURC_INT=-2>\n") + 14;
    data.truncate(start + 50);
    QBuffer buffer(&data);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));

    const LogFindResult r = findLogRecord(buffer, "SOURC_INT=-2");
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.image.size(), 50);
    ParamImage image;
    // The filler shows which bytes applyFoundImage leaves alone: offsets 0 to 49 are replaced and
    // those from 50 on keep 0xEE.
    image.fill(0xEE);
    applyFoundImage(r, image);
    for (int i = 0; i < kImageSize; ++i)
        EXPECT_EQ(image[size_t(i)], i < 50 ? sampleImage()[size_t(i)] : 0xEE) << i;

    // No line feed after the occurrence: not found, and the image stays.
    QByteArray noLf = "abc SOURC_INT=-2";
    QBuffer tail(&noLf);
    ASSERT_TRUE(tail.open(QIODevice::ReadOnly));
    const LogFindResult none = findLogRecord(tail, "SOURC_INT=-2");
    EXPECT_FALSE(none.found);
    applyFoundImage(none, image);
    EXPECT_EQ(image[0], sampleImage()[0]);
}

} // namespace

TEST_F(EventLogTest, ANoticeIsAlwaysARecordAndKeepsThePendingSource) {
    EventLog log(path());
    log.setServiceMode(true);
    ParamImage image{};
    // The first step is logged although the image is unchanged, so the notice that follows gets
    // number 1 and the counter ends at 2.
    log.logStep(image);
    log.action = QStringLiteral("MenuSave");
    log.source = QStringLiteral("EditOmez2");
    log.sourceInt = 3;
    log.logNotice(image, QStringLiteral("PortLendingUnavailable"), QStringLiteral("/run/x"));
    EXPECT_EQ(log.recordCounter(), 2);
    EXPECT_EQ(log.action, "MenuSave");
    EXPECT_EQ(log.source, "EditOmez2");
    EXPECT_EQ(log.sourceInt, 3);
    const QByteArray text = readAll(path());
    EXPECT_EQ(text.count("<LOG TIME="), 2) << "unchanged image, still a record";
    // The notice carries its own action and source with number 0, not the pending 3.
    EXPECT_TRUE(text.contains("(1)  ACTION=PortLendingUnavailable  SOURCE=/run/x SOURC_INT=0>"));

    // Outside service mode nothing is written.
    log.setServiceMode(false);
    log.logNotice(image, QStringLiteral("X"), QString());
    EXPECT_EQ(readAll(path()).count("<LOG TIME="), 2);
}

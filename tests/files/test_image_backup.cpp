#include "files/image_backup.h"
#include "sample_image.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(ImageBackup, TwentyLinesOfTenWithABlankLineAfterEachHundred) {
    ParamImage image{};
    // Values run from 50 to 249, so they fit a byte and show both two-digit and three-digit
    // columns.
    for (int i = 0; i < kImageSize; ++i)
        image[size_t(i)] = std::uint8_t(i + 50);
    const QList<QByteArray> lines = formatImageBackup(image).split('\n');
    ASSERT_EQ(lines.size(), 23); // 20 value lines, 2 blank lines, and nothing after the last "\n"
    // Each number is right-aligned in five characters and followed by one space, including the
    // last of the line.
    EXPECT_EQ(lines[0], "   50    51    52    53    54    55    56    57    58    59 ");
    EXPECT_EQ(lines[10], "");
    EXPECT_EQ(lines[11], "  150   151   152   153   154   155   156   157   158   159 ");
    EXPECT_EQ(lines[20], "  240   241   242   243   244   245   246   247   248   249 ");
    EXPECT_EQ(lines[21], "");
    EXPECT_EQ(lines[22], "");
}

TEST(ImageBackup, FileRoundTripsTheWholeImage) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("_Korvalent_v80ini"));
    ASSERT_TRUE(writeImageBackupFile(path, sampleImage()));
    ParamImage image{};
    EXPECT_EQ(readImageBackupFile(path, image), kImageSize);
    EXPECT_EQ(image, sampleImage());

    ParamImage untouched = sampleImage();
    // A missing file gives -1, distinct from the 0 of a file without values, and leaves the image
    // as it was.
    EXPECT_EQ(readImageBackupFile(dir.filePath(QStringLiteral("none")), untouched), -1);
    EXPECT_EQ(untouched, sampleImage());
}

TEST(ImageBackup, ReadsUpToTwoHundredValuesAndOnlyWhatIsThere) {
    struct Case {
        QByteArray text;
        int count;
        std::vector<std::pair<int, int>> expected; // offset, byte
    };
    QByteArray longText;
    for (int i = 0; i < 250; ++i)
        longText += QByteArray::number(i) + ' ';
    const Case cases[] = {
        {"1 2 3", 3, {{0, 1}, {1, 2}, {2, 3}, {3, 0xEE}}},
        {"256 511 -1", 3, {{0, 0}, {1, 255}, {2, 255}}}, // truncated to 8 bits
        {"7 x 9", 1, {{0, 7}, {1, 0xEE}, {2, 0xEE}}},    // stops at a word that is no number
        // A number beyond 32 bits is no byte of any wrap: reading stops there too.
        {"7 99999999999999999999 9", 1, {{0, 7}, {1, 0xEE}, {2, 0xEE}}},
        {"4294967295 4294967296", 1, {{0, 255}, {1, 0xEE}}},
        {"", 0, {{0, 0xEE}}},
        {longText, 200, {{199, 199}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.left(20).constData());
        ParamImage image;
        image.fill(0xEE);
        EXPECT_EQ(parseImageBackup(c.text, image), c.count);
        for (const auto &[offset, byte] : c.expected)
            EXPECT_EQ(image[size_t(offset)], byte) << "offset " << offset;
    }
}

// A backup of 50 MB of digits, as a broken disk or a stray copy may leave it: read in
// bounded memory, and no byte is taken from it.
TEST(ImageBackup, AHugeFileOfDigitsSetsNothing) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("_Korvalent_v80ini"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const QByteArray block(1024 * 1024, '9');
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(f.write(block), block.size());
    f.close();
    ParamImage image = sampleImage();
    EXPECT_EQ(readImageBackupFile(path, image), 0);
    EXPECT_EQ(image, sampleImage());
}

} // namespace

// kv-md2pdf: turns the manual's Markdown chapters into one A4 PDF with Qt alone
// (QTextDocument reads the Markdown, QPdfWriter writes the pages).
//
//   kv-md2pdf --output manual.pdf --title TEXT [--subtitle TEXT] [--version-line TEXT]
//             [--cover PICTURE] [--images DIR]... [--contents TEXT]
//             [--page-label "Page %1 of %2"] [--footer TEXT] CHAPTER.md...
//
// Every chapter starts on a new page with its level-1 heading; level-1 and level-2
// headings are numbered and listed in the table of contents. A page end never leaves a
// heading without its text, a picture without its caption, a short example or a table
// row in two halves, a paragraph's first or last line alone, a box (a caution, a note)
// apart from the block before it, or a chapter's last sentences alone on a page.
// Pictures are looked up by their relative path in the --images folders, then beside
// the chapter; a picture that cannot be found stops the build, so the manual never
// ships with a hole in it.

#include <QAbstractTextDocumentLayout>
#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextStream>
#include <QTextTable>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

namespace {

// Page geometry in millimetres.
constexpr double kPageWidthMm = 210.0;
constexpr double kPageHeightMm = 297.0;
constexpr double kMarginSideMm = 20.0;
constexpr double kMarginTopMm = 22.0;
constexpr double kMarginBottomMm = 24.0;
constexpr double kHeaderGapMm = 8.0; // running header above the body
constexpr double kFooterGapMm = 10.0;
constexpr int kPdfResolution = 300;

const QColor kHeadingColour(28, 44, 76);
const QColor kRuleColour(150, 160, 180);
const QColor kCodeBackground(242, 243, 245);
const QColor kNoteBackground(255, 248, 220);
const QColor kTableHeaderBackground(226, 231, 240);
const QColor kTableBorder(160, 165, 175);
const QColor kGreyText(90, 90, 90);

const char *const kBodyFont = "DejaVu Sans";
const char *const kMonoFont = "DejaVu Sans Mono";
constexpr double kBodyPointSize = 9.5;
constexpr double kCodePointSize = 8.5;
constexpr double kHeadingPointSize[] = {0, 19, 13.5, 11};
// A heading this close to the bottom of a page goes to the next page with its text.
constexpr double kHeadingKeepMm = 30.0;
// A code block up to this share of a page is kept on one page.
constexpr double kCodeKeepShare = 0.4;
// A paragraph never leaves fewer lines than this alone on either side of a page end.
constexpr int kKeepLines = 2;
// A paragraph or box up to this share of a page moves whole to keep its lines or its
// neighbour with it; a longer one breaks where it falls.
constexpr double kKeepBlockShare = 0.5;
// The last page of a chapter holds at least this share of a page, unless the text before
// it cannot follow (a table, a picture, a code example, a heading's first text).
constexpr double kChapterTailShare = 0.2;
// Page breaks are settled one at a time; a manual needs a few dozen.
constexpr int kMaxBreakPasses = 400;

void fail(const QString &message) {
    std::fprintf(stderr, "kv-md2pdf: %s\n", qPrintable(message));
    std::exit(1);
}

struct Options {
    QString output;
    QString title;
    QString subtitle;
    QString versionLine;
    QString cover;
    QString contents;
    QString pageLabel;
    QString footer;
    QStringList imageDirs;
    QStringList chapters;
};

Options parseOptions(const QCoreApplication &app) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Builds an A4 PDF manual from Markdown chapters."));
    parser.addHelpOption();
    const QCommandLineOption output(QStringLiteral("output"), QStringLiteral("PDF to write."),
                                    QStringLiteral("file"));
    const QCommandLineOption title(QStringLiteral("title"),
                                   QStringLiteral("Title (also the PDF's title)."),
                                   QStringLiteral("text"));
    const QCommandLineOption subtitle(QStringLiteral("subtitle"),
                                      QStringLiteral("Subtitle of the title page."),
                                      QStringLiteral("text"));
    const QCommandLineOption version(QStringLiteral("version-line"),
                                     QStringLiteral("Version line of the title page."),
                                     QStringLiteral("text"));
    const QCommandLineOption cover(QStringLiteral("cover"),
                                   QStringLiteral("Picture on the title page."),
                                   QStringLiteral("file"));
    const QCommandLineOption images(QStringLiteral("images"),
                                    QStringLiteral("Folder searched for pictures (repeatable)."),
                                    QStringLiteral("dir"));
    const QCommandLineOption contents(QStringLiteral("contents"),
                                      QStringLiteral("Heading of the table of contents."),
                                      QStringLiteral("text"), QStringLiteral("Contents"));
    const QCommandLineOption pageLabel(QStringLiteral("page-label"),
                                       QStringLiteral("Page number text, %1 page, %2 pages."),
                                       QStringLiteral("text"), QStringLiteral("Page %1 of %2"));
    const QCommandLineOption footer(QStringLiteral("footer"),
                                    QStringLiteral("Text at the left of every footer."),
                                    QStringLiteral("text"));
    parser.addOptions(
        {output, title, subtitle, version, cover, images, contents, pageLabel, footer});
    parser.addPositionalArgument(QStringLiteral("chapters"),
                                 QStringLiteral("Markdown files, in order."));
    parser.process(app);

    Options o;
    o.output = parser.value(output);
    o.title = parser.value(title);
    o.subtitle = parser.value(subtitle);
    o.versionLine = parser.value(version);
    o.cover = parser.value(cover);
    o.contents = parser.value(contents);
    o.pageLabel = parser.value(pageLabel);
    o.footer = parser.value(footer);
    o.imageDirs = parser.values(images);
    o.chapters = parser.positionalArguments();
    if (o.output.isEmpty() || o.title.isEmpty() || o.chapters.isEmpty())
        fail(QStringLiteral("--output, --title and at least one chapter are required"));
    return o;
}

QString readText(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    return QString::fromUtf8(file.readAll());
}

// The page in layout units (pixels at the layout's resolution).
struct PageGeometry {
    double dpi = 96;
    double px(double mm) const { return mm / 25.4 * dpi; }
    // Font size for text drawn straight on the PDF painter, whose world transform already
    // scales layout units to the PDF's resolution.
    double painterPoints(double points) const { return points * dpi / kPdfResolution; }
    QSizeF page() const { return {px(kPageWidthMm), px(kPageHeightMm)}; }
    QRectF body() const {
        return QRectF(px(kMarginSideMm), px(kMarginTopMm), px(kPageWidthMm - 2 * kMarginSideMm),
                      px(kPageHeightMm - kMarginTopMm - kMarginBottomMm));
    }
};

QFont bodyFont() {
    QFont font(QString::fromLatin1(kBodyFont));
    font.setPointSizeF(kBodyPointSize);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

// Applies `format` over every fragment of a block. The Markdown reader sizes headings by
// a size adjustment, which would win over a point size: it is dropped.
void setCharFormatOfBlock(const QTextBlock &block, const QTextCharFormat &format) {
    struct Piece {
        int position;
        int length;
        QTextCharFormat format;
    };
    std::vector<Piece> pieces;
    for (auto it = block.begin(); !it.atEnd(); ++it)
        pieces.push_back(
            {it.fragment().position(), it.fragment().length(), it.fragment().charFormat()});
    for (const Piece &piece : pieces) {
        QTextCursor cursor(block);
        cursor.setPosition(piece.position);
        cursor.setPosition(piece.position + piece.length, QTextCursor::KeepAnchor);
        QTextCharFormat merged = piece.format;
        merged.clearProperty(QTextFormat::FontSizeAdjustment);
        merged.merge(format);
        cursor.setCharFormat(merged);
    }
    QTextCursor cursor(block);
    QTextCharFormat blockChars = block.charFormat();
    blockChars.clearProperty(QTextFormat::FontSizeAdjustment);
    blockChars.merge(format);
    cursor.setBlockCharFormat(blockChars);
}

bool blockIsOnlyImage(const QTextBlock &block) {
    bool image = false;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        if (f.charFormat().isImageFormat())
            image = true;
        else if (!f.text().trimmed().isEmpty())
            return false;
    }
    return image;
}

struct Heading {
    int level = 0;
    QString text; // with its number
    // Follows the heading when later steps insert text before it (split tables, moved
    // pictures), where a stored position would point at an earlier block.
    QTextCursor at;
};

class Manual {
public:
    Manual(const Options &options, const PageGeometry &geometry)
        : m_options(options), m_geometry(geometry) {}

    void load() {
        QString markdown;
        for (const QString &chapter : m_options.chapters) {
            markdown += readText(chapter);
            markdown += QStringLiteral("\n\n");
            m_searchDirs << QFileInfo(chapter).absolutePath();
        }
        m_searchDirs = m_options.imageDirs + m_searchDirs;
        m_doc.setDefaultFont(bodyFont());
        m_doc.setDocumentMargin(0);
        m_doc.setIndentWidth(m_geometry.px(6));
        // "25 000 rpm" stays on one line.
        static const QRegularExpression digitGroups(QStringLiteral("(\\d) (\\d{3})(?!\\d)"));
        for (int pass = 0; pass < 2; ++pass) // "1 000 000": the second group overlaps the first
            markdown.replace(digitGroups, QStringLiteral("\\1\u00A0\\2"));
        // "30 %", "20 000 µs": no line break between a number and its unit either.
        static const QRegularExpression unit(
            QStringLiteral("(\\d) (%|°|µs|ms|mV|V|rpm|tr/min|U/min|ot/min)(?![\\w/])"));
        markdown.replace(unit, QStringLiteral("\\1\u00A0\\2"));
        // French guillemets keep their inner spaces: « Mémorisation » never breaks inside.
        markdown.replace(QStringLiteral("\u00AB "), QStringLiteral("\u00AB\u00A0"));
        markdown.replace(QStringLiteral(" \u00BB"), QStringLiteral("\u00A0\u00BB"));
        m_doc.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
        m_doc.setPageSize(m_geometry.body().size());
        styleBlocks();
        styleTables();
        embedImages();
        numberHeadings();
        settlePageBreaks();
        settle();
    }

    void write() {
        QTextDocument contents;
        const int contentsPages = buildContents(contents);
        const int firstBodyPage = 1 + contentsPages; // 0-based index of the first chapter
        const int total = firstBodyPage + m_doc.pageCount();
        fillContentsNumbers(contents, firstBodyPage);

        QPdfWriter writer(m_options.output);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(kPdfResolution);
        writer.setTitle(m_options.title);
        writer.setCreator(QStringLiteral("Korvalent manual builder (Qt %1)").arg(qVersion()));
        QPainter painter(&writer);
        if (!painter.isActive())
            fail(QStringLiteral("cannot write %1").arg(m_options.output));
        const double scale = writer.resolution() / m_geometry.dpi;
        painter.scale(scale, scale);

        drawTitlePage(painter);
        for (int i = 0; i < contentsPages; ++i) {
            writer.newPage();
            drawBodyPage(painter, contents, i, m_options.contents, 1 + i, total);
        }
        const std::vector<QString> chapterOfPage = runningHeaders();
        for (int i = 0; i < m_doc.pageCount(); ++i) {
            writer.newPage();
            drawBodyPage(painter, m_doc, i, chapterOfPage[size_t(i)], firstBodyPage + i, total);
        }
        painter.end();
        std::printf("%s: %d pages\n", qPrintable(m_options.output), total);
    }

private:
    // Fonts, colours and spacing of every top-level block, and a page break before each
    // chapter.
    void styleBlocks() {
        bool first = true;
        for (QTextBlock block = m_doc.begin(); block.isValid(); block = block.next()) {
            QTextCursor cursor(block);
            QTextBlockFormat format = block.blockFormat();
            const int level = format.headingLevel();
            if (level >= 1 && level <= 3) {
                QTextCharFormat chars;
                chars.setFontPointSize(kHeadingPointSize[level]);
                chars.setFontWeight(QFont::Bold);
                chars.setForeground(kHeadingColour);
                setCharFormatOfBlock(block, chars);
                format.setTopMargin(m_geometry.px(level == 1 ? 0 : level == 2 ? 6 : 4));
                format.setBottomMargin(m_geometry.px(level == 1 ? 5 : 2));
                if (level == 1 && !first)
                    format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            } else if (format.hasProperty(QTextFormat::BlockCodeFence) ||
                       format.nonBreakableLines()) {
                QTextCharFormat chars;
                QFont mono(QString::fromLatin1(kMonoFont));
                mono.setStyleHint(QFont::Monospace);
                chars.setFont(mono);
                chars.setFontPointSize(kCodePointSize);
                setCharFormatOfBlock(block, chars);
                format.setBackground(kCodeBackground);
                format.setLeftMargin(m_geometry.px(3));
                format.setTopMargin(0);
                format.setBottomMargin(0);
                if (!block.previous().isValid() ||
                    !block.previous().blockFormat().hasProperty(QTextFormat::BlockCodeFence))
                    format.setTopMargin(m_geometry.px(1.5));
                if (!block.next().isValid() ||
                    !block.next().blockFormat().hasProperty(QTextFormat::BlockCodeFence))
                    format.setBottomMargin(m_geometry.px(2.5));
            } else if (format.hasProperty(QTextFormat::BlockQuoteLevel)) {
                format.setBackground(kNoteBackground);
                format.setLeftMargin(m_geometry.px(4));
                format.setRightMargin(m_geometry.px(4));
                format.setTopMargin(m_geometry.px(1.5));
                format.setBottomMargin(m_geometry.px(2.5));
            } else if (cursor.currentTable() != nullptr) {
                format.setLineHeight(108, QTextBlockFormat::ProportionalHeight);
                format.setBottomMargin(0);
            } else if (blockIsOnlyImage(block)) {
                format.setAlignment(Qt::AlignHCenter);
                format.setTopMargin(m_geometry.px(2));
                format.setBottomMargin(m_geometry.px(1));
            } else {
                format.setLineHeight(118, QTextBlockFormat::ProportionalHeight);
                format.setBottomMargin(m_geometry.px(2));
            }
            if (level == 0 && block.textList() != nullptr)
                format.setBottomMargin(m_geometry.px(1));
            cursor.setBlockFormat(format);
            first = false;
        }
    }

    // Every table spans the body with thin borders and a shaded header row that repeats
    // on each page the table runs over.
    void styleTables() {
        const auto frames = m_doc.rootFrame()->childFrames();
        for (QTextFrame *frame : frames) {
            auto *table = qobject_cast<QTextTable *>(frame);
            if (table == nullptr)
                continue;
            QTextTableFormat format = table->format();
            format.setBorder(1);
            format.setBorderBrush(kTableBorder);
            format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            format.setBorderCollapse(true);
            format.setCellPadding(m_geometry.px(1.2));
            format.setCellSpacing(0);
            format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
            format.setHeaderRowCount(1);
            format.setTopMargin(m_geometry.px(1.5));
            format.setBottomMargin(m_geometry.px(3));
            table->setFormat(format);
            dropEmptyLeadingBlocks(table);
            for (int column = 0; column < table->columns(); ++column) {
                QTextTableCell cell = table->cellAt(0, column);
                QTextCharFormat cellFormat = cell.format();
                cellFormat.setBackground(kTableHeaderBackground);
                cell.setFormat(cellFormat);
                QTextCursor cursor = cell.firstCursorPosition();
                cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
                QTextCharFormat bold;
                bold.setFontWeight(QFont::Bold);
                cursor.mergeCharFormat(bold);
            }
        }
    }

    // Qt 6.4's Markdown reader opens the first cell of a table with an empty paragraph,
    // which would make the header row two lines high.
    static void dropEmptyLeadingBlocks(QTextTable *table) {
        for (int row = 0; row < table->rows(); ++row) {
            for (int column = 0; column < table->columns(); ++column) {
                const QTextTableCell cell = table->cellAt(row, column);
                QTextCursor cursor = cell.firstCursorPosition();
                if (cursor.block().length() == 1 &&
                    cursor.block().position() + 1 <= cell.lastCursorPosition().position())
                    cursor.deleteChar();
            }
        }
    }

    std::optional<QString> findPicture(const QString &name) const {
        if (QFileInfo(name).isAbsolute())
            return QFileInfo::exists(name) ? std::optional<QString>(name) : std::nullopt;
        for (const QString &dir : m_searchDirs) {
            const QString path = dir + QLatin1Char('/') + name;
            if (QFileInfo::exists(path))
                return path;
        }
        return std::nullopt;
    }

    // Loads every picture into the document and fits it to the body.
    void embedImages() {
        const QRectF body = m_geometry.body();
        for (QTextBlock block = m_doc.begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (!fragment.charFormat().isImageFormat())
                    continue;
                QTextImageFormat format = fragment.charFormat().toImageFormat();
                const QString name = format.name();
                const std::optional<QString> path = findPicture(name);
                if (!path)
                    fail(QStringLiteral("picture %1 not found (looked in %2)")
                             .arg(name, m_searchDirs.join(QStringLiteral(", "))));
                QImage image(*path);
                if (image.isNull())
                    fail(QStringLiteral("picture %1 cannot be read").arg(*path));
                m_doc.addResource(QTextDocument::ImageResource, QUrl(name), image);
                // Shots are taken at one device pixel per layout pixel; shrink what is
                // wider than the body or taller than most of a page.
                double w = image.width();
                double h = image.height();
                const double fit = std::min({1.0, body.width() / w, body.height() * 0.8 / h});
                format.setWidth(std::floor(w * fit));
                format.setHeight(std::floor(h * fit));
                QTextCursor cursor(&m_doc);
                cursor.setPosition(fragment.position());
                cursor.setPosition(fragment.position() + fragment.length(),
                                   QTextCursor::KeepAnchor);
                cursor.setCharFormat(format);
            }
        }
    }

    // "3 " before a chapter heading and "3.2 " before a section heading.
    void numberHeadings() {
        int chapter = 0;
        int section = 0;
        for (QTextBlock block = m_doc.begin(); block.isValid(); block = block.next()) {
            const int level = block.blockFormat().headingLevel();
            if (level != 1 && level != 2)
                continue;
            QString number;
            if (level == 1) {
                ++chapter;
                section = 0;
                number = QString::number(chapter);
            } else {
                ++section;
                number = QStringLiteral("%1.%2").arg(chapter).arg(section);
            }
            QTextCursor cursor(block);
            cursor.insertText(number + QStringLiteral("  "));
            m_headings.push_back({level, block.text(), QTextCursor(block)});
        }
    }

    int pageOf(double y) const { return int(y / m_geometry.body().height()); }

    int headingPage(const QTextBlock &block) const {
        return pageOf(m_doc.documentLayout()->blockBoundingRect(block).top() + 1);
    }

    // The layout works in steps on a timer; geometry is only true once it has finished.
    void settle() const { (void)m_doc.documentLayout()->documentSize(); }

    // One change of the page breaks: where in the document it goes, and what it does.
    struct Fix {
        int position = std::numeric_limits<int>::max();
        std::function<void()> apply;
        // Of the fixes offered, the one nearest the start of the document is kept.
        void offer(int at, std::function<void()> change) {
            if (at < position) {
                position = at;
                apply = std::move(change);
            }
        }
    };

    // Page breaks by the rules below: every pass looks at the whole layout and makes the
    // fix nearest the start. A break moves only what follows it, so what was settled
    // above it stays settled; no break is left standing that an earlier one made needless.
    void settlePageBreaks() {
        for (int pass = 0; pass < kMaxBreakPasses; ++pass) {
            settle();
            Fix fix;
            keepHeadingsAndPicturesWithText(fix);
            keepCodeTogether(fix);
            keepTableRowsWhole(fix);
            keepLinesTogether(fix);
            keepBoxesWithTheirBlock(fix);
            keepChapterEndsFull(fix);
            if (!fix.apply)
                return;
            fix.apply();
        }
        std::fprintf(stderr, "kv-md2pdf: page breaks still moving after %d passes\n",
                     kMaxBreakPasses);
    }

    // A heading goes to the next page when it would stand alone at the bottom of one, and
    // a picture when its caption would be cut off from it.
    void keepHeadingsAndPicturesWithText(Fix &fix) const {
        QAbstractTextDocumentLayout *layout = m_doc.documentLayout();
        const double pageHeight = m_geometry.body().height();
        for (QTextBlock block = m_doc.begin(); block.isValid(); block = block.next()) {
            const int level = block.blockFormat().headingLevel();
            const bool image = blockIsOnlyImage(block);
            if ((level < 2 && !image) ||
                block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
                continue;
            const QRectF r = layout->blockBoundingRect(block);
            const int page = pageOf(r.top() + 1);
            bool breakBefore = false;
            if (level >= 2) {
                const double left = (page + 1) * pageHeight - r.bottom();
                breakBefore = left < m_geometry.px(kHeadingKeepMm);
            }
            const QTextBlock next = block.next();
            if (!breakBefore && next.isValid() && QTextCursor(next).currentTable() == nullptr) {
                const QRectF n = layout->blockBoundingRect(next);
                breakBefore = pageOf(n.bottom() - 1) != page && page == pageOf(r.bottom() - 1);
            }
            if (breakBefore && r.top() > page * pageHeight + 1) {
                fix.offer(block.position(), [block] { breakBeforeBlock(block); });
                return;
            }
        }
    }

    static bool isCode(const QTextBlock &block) {
        return block.isValid() && block.blockFormat().hasProperty(QTextFormat::BlockCodeFence);
    }

    // A short code block (a command and its output) that would run over a page end starts
    // the next page instead: an example read in two halves is easily misread. A long one
    // is left to break where it falls.
    void keepCodeTogether(Fix &fix) const {
        QAbstractTextDocumentLayout *layout = m_doc.documentLayout();
        const double pageHeight = m_geometry.body().height();
        for (QTextBlock block = m_doc.begin(); block.isValid(); block = block.next()) {
            if (!isCode(block) || isCode(block.previous()))
                continue;
            QTextBlock last = block;
            while (isCode(last.next()))
                last = last.next();
            // The sentence that introduces the example ("…:") goes with it.
            QTextBlock first = block;
            const QTextBlock before = block.previous();
            if (before.isValid() && before.blockFormat().headingLevel() == 0 &&
                before.text().trimmed().endsWith(QLatin1Char(':')))
                first = before;
            const double top = layout->blockBoundingRect(first).top();
            const double bottom = layout->blockBoundingRect(last).bottom();
            const int page = pageOf(top + 1);
            if (page != pageOf(bottom - 1) && bottom - top < pageHeight * kCodeKeepShare &&
                top > page * pageHeight + 1 &&
                !(first.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)) {
                fix.offer(first.position(), [first] { breakBeforeBlock(first); });
                return;
            }
            block = last;
        }
    }

    static bool isBox(const QTextBlock &block) {
        return block.isValid() && block.blockFormat().hasProperty(QTextFormat::BlockQuoteLevel);
    }

    static bool inTable(const QTextBlock &block) {
        return QTextCursor(block).currentTable() != nullptr;
    }

    // Paragraphs, list items and boxes: text that may move to the next page as a whole.
    static bool isRunningText(const QTextBlock &block) {
        return block.isValid() && !inTable(block) && !isCode(block) &&
               block.blockFormat().headingLevel() == 0 && !blockIsOnlyImage(block) &&
               !block.text().trimmed().isEmpty();
    }

    static bool breaksBefore(const QTextBlock &block) {
        return block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
    }

    // Where the block's text starts. When its first line did not fit on a page, the layout
    // moves the line to the next page but leaves the block where it began.
    double textTop(const QTextBlock &block) const {
        const double top = m_doc.documentLayout()->blockBoundingRect(block).top();
        const QTextLayout *lines = block.layout();
        return lines != nullptr && lines->lineCount() > 0 ? top + lines->lineAt(0).y() : top;
    }

    // The block starts somewhere below the top of its page, so a break before it moves it.
    bool movable(const QTextBlock &block) const {
        const double top = textTop(block);
        return !breaksBefore(block) && top > pageOf(top + 1) * m_geometry.body().height() + 1;
    }

    // The block with the headings right before it, which go wherever it goes.
    static QTextBlock withHeadings(QTextBlock block) {
        while (block.previous().isValid() && !inTable(block.previous()) &&
               block.previous().blockFormat().headingLevel() > 0)
            block = block.previous();
        return block;
    }

    // Offers to start the next page with `block` and its headings; false when they start
    // a page already, so nothing would move.
    bool offerNextPage(Fix &fix, const QTextBlock &block) const {
        const QTextBlock first = withHeadings(block);
        if (!movable(first))
            return false;
        fix.offer(first.position(), [first] { breakBeforeBlock(first); });
        return true;
    }

    // A paragraph that runs over a page end and would leave a single line behind at the
    // bottom, or carry a single line over to the top of the next page, starts that page.
    void keepLinesTogether(Fix &fix) const {
        QAbstractTextDocumentLayout *layout = m_doc.documentLayout();
        const double pageHeight = m_geometry.body().height();
        for (QTextBlock block = m_doc.begin(); block.isValid(); block = block.next()) {
            const QTextLayout *lines = block.layout();
            if (!isRunningText(block) || isBox(block) || lines == nullptr || lines->lineCount() < 2)
                continue;
            const QRectF r = layout->blockBoundingRect(block);
            const int page = pageOf(r.top() + 1);
            if (page == pageOf(r.bottom() - 1) || r.height() > pageHeight * kKeepBlockShare)
                continue;
            int before = 0; // lines on the block's first page
            while (before < lines->lineCount() &&
                   pageOf(r.top() + lines->lineAt(before).y() + 1) == page)
                ++before;
            const int after = lines->lineCount() - before;
            if ((before < kKeepLines || after < kKeepLines) && offerNextPage(fix, block))
                return;
        }
    }

    // A box (a caution, a note) belongs to the block before it: it never starts a page
    // apart from that block, nor runs over a page end. The block goes to the next page
    // with it; when that block is a table, its last row goes along.
    void keepBoxesWithTheirBlock(Fix &fix) {
        QAbstractTextDocumentLayout *layout = m_doc.documentLayout();
        const double pageHeight = m_geometry.body().height();
        for (QTextBlock block = m_doc.begin(); block.isValid(); block = block.next()) {
            if (!isBox(block) || isBox(block.previous()))
                continue;
            QTextBlock last = block;
            while (isBox(last.next()))
                last = last.next();
            const QTextBlock before = block.previous();
            const double top = textTop(block);
            const double bottom = layout->blockBoundingRect(last).bottom();
            const int page = pageOf(top + 1);
            const bool split = pageOf(bottom - 1) != page;
            block = last;
            if (!before.isValid() || bottom - top > pageHeight * kKeepBlockShare)
                continue;
            const bool apart = pageOf(layout->blockBoundingRect(before).bottom() - 1) != page;
            if (!split && !apart)
                continue;
            if (QTextTable *table = QTextCursor(before).currentTable()) {
                const int rows = table->rows();
                if (rows > 2) {
                    fix.offer(table->cellAt(rows - 1, 0).firstPosition(),
                              [this, table, rows] { splitTable(table, rows - 1); });
                    return;
                }
                QTextTableFormat format = table->format();
                if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
                    continue;
                format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
                fix.offer(table->firstPosition(), [table, format] { table->setFormat(format); });
                return;
            }
            if (offerNextPage(fix, before))
                return;
        }
    }

    // A chapter does not end on a page that holds only its last sentence or two (and a
    // box): the text before them follows, a block at a time, while it is running text
    // from the lower half of the page before.
    void keepChapterEndsFull(Fix &fix) const {
        QAbstractTextDocumentLayout *layout = m_doc.documentLayout();
        const double pageHeight = m_geometry.body().height();
        std::vector<QTextBlock> ends;
        for (QTextBlock block = m_doc.begin(); block.isValid(); block = block.next()) {
            if (block.blockFormat().headingLevel() == 1 && block.previous().isValid())
                ends.push_back(block.previous());
            if (!block.next().isValid())
                ends.push_back(block);
        }
        for (const QTextBlock &end : ends) {
            const double bottom = layout->blockBoundingRect(end).bottom();
            const int page = pageOf(bottom - 1);
            const double pageTop = page * pageHeight;
            if (page == 0 || bottom - pageTop >= pageHeight * kChapterTailShare)
                continue;
            // The first block that starts before the last page, and the one that starts it.
            QTextBlock candidate = end;
            QTextBlock pageStart;
            bool stop = false;
            while (candidate.isValid() && textTop(candidate) >= pageTop - 0.5) {
                // The chapter starts on its last page, or a table holds the page start.
                stop = candidate.blockFormat().headingLevel() == 1 || inTable(candidate);
                if (stop)
                    break;
                pageStart = candidate;
                candidate = candidate.previous();
            }
            if (stop || !pageStart.isValid() || !isRunningText(candidate))
                continue;
            candidate = withHeadings(candidate);
            if (!movable(candidate) || textTop(candidate) < pageTop - pageHeight / 2)
                continue;
            fix.offer(candidate.position(), [candidate, pageStart] {
                // The page now starts earlier: a break at its old start (a heading sent
                // after its text, a paragraph kept whole) would leave the moved text alone.
                if (breaksBefore(pageStart)) {
                    QTextBlockFormat format = pageStart.blockFormat();
                    format.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
                    QTextCursor(pageStart).setBlockFormat(format);
                }
                breakBeforeBlock(candidate);
            });
            return;
        }
    }

    static void breakBeforeBlock(const QTextBlock &block) {
        QTextBlockFormat format;
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        QTextCursor(block).mergeBlockFormat(format);
    }

    // A table row that would run over a page end starts the next page instead: the table
    // is split before it, and the second part, with a copy of the header row, begins a
    // new page. (Qt breaks a row's cells line by line, each on its own.)
    void keepTableRowsWhole(Fix &fix) {
        QAbstractTextDocumentLayout *layout = m_doc.documentLayout();
        const double pageHeight = m_geometry.body().height();
        const auto frames = m_doc.rootFrame()->childFrames();
        for (QTextFrame *frame : frames) {
            auto *table = qobject_cast<QTextTable *>(frame);
            if (table == nullptr)
                continue;
            for (int row = 1; row < table->rows(); ++row) {
                double top = 1e12;
                double bottom = -1e12;
                for (int column = 0; column < table->columns(); ++column) {
                    const QTextTableCell cell = table->cellAt(row, column);
                    const QTextBlock first = cell.firstCursorPosition().block();
                    const QTextBlock last = cell.lastCursorPosition().block();
                    top = std::min(top, layout->blockBoundingRect(first).top());
                    bottom = std::max(bottom, layout->blockBoundingRect(last).bottom());
                }
                if (pageOf(top + 1) == pageOf(bottom - 1) || bottom - top > pageHeight / 2)
                    continue;
                if (row == 1) {
                    // Only the header would stay behind: the whole table moves on.
                    QTextTableFormat format = table->format();
                    if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
                        continue;
                    format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
                    fix.offer(table->firstPosition(),
                              [table, format] { table->setFormat(format); });
                } else {
                    fix.offer(table->cellAt(row, 0).firstPosition(),
                              [this, table, row] { splitTable(table, row); });
                }
                return;
            }
        }
    }

    // Moves the rows from `row` on into a new table right after `table`, on a new page.
    void splitTable(QTextTable *table, int row) {
        QTextCursor cursor(&m_doc);
        cursor.setPosition(table->lastPosition() + 1);
        QTextTableFormat format = table->format();
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        const int rows = table->rows() - row + 1;
        QTextTable *rest = cursor.insertTable(rows, table->columns(), format);
        auto copyRow = [&](int from, int to) {
            for (int column = 0; column < table->columns(); ++column) {
                const QTextTableCell source = table->cellAt(from, column);
                QTextCursor selection = source.firstCursorPosition();
                selection.setPosition(source.lastCursorPosition().position(),
                                      QTextCursor::KeepAnchor);
                QTextTableCell target = rest->cellAt(to, column);
                target.setFormat(source.format());
                target.firstCursorPosition().insertFragment(selection.selection());
            }
        };
        copyRow(0, 0);
        for (int from = row; from < table->rows(); ++from)
            copyRow(from, from - row + 1);
        table->removeRows(row, table->rows() - row);
    }

    // The contents: one line per chapter and section, page number at the right edge.
    int buildContents(QTextDocument &contents) const {
        const QRectF body = m_geometry.body();
        contents.setDefaultFont(bodyFont());
        contents.setDocumentMargin(0);
        contents.setPageSize(body.size());
        QTextCursor cursor(&contents);
        QTextBlockFormat titleFormat;
        titleFormat.setBottomMargin(m_geometry.px(6));
        QTextCharFormat titleChars;
        titleChars.setFont(bodyFont());
        titleChars.setFontPointSize(kHeadingPointSize[1]);
        titleChars.setFontWeight(QFont::Bold);
        titleChars.setForeground(kHeadingColour);
        cursor.setBlockFormat(titleFormat);
        cursor.setCharFormat(titleChars);
        cursor.insertText(m_options.contents);
        for (const Heading &heading : m_headings) {
            QTextBlockFormat line;
            const double indent = heading.level == 1 ? 0 : m_geometry.px(7);
            line.setTabPositions(
                {QTextOption::Tab(body.width() - indent - 2, QTextOption::RightTab)});
            line.setLeftMargin(indent);
            line.setTopMargin(heading.level == 1 ? m_geometry.px(2.5) : 0);
            QTextCharFormat chars;
            chars.setFont(bodyFont());
            chars.setFontWeight(heading.level == 1 ? QFont::Bold : QFont::Normal);
            cursor.insertBlock(line, chars);
            cursor.insertText(heading.text + QStringLiteral("\t000"));
        }
        return contents.pageCount();
    }

    void fillContentsNumbers(QTextDocument &contents, int firstBodyPage) const {
        QTextBlock line = contents.begin().next();
        for (const Heading &heading : m_headings) {
            const QTextBlock block = heading.at.block();
            const int page = headingPage(block);
            QTextCursor cursor(line);
            cursor.movePosition(QTextCursor::EndOfBlock);
            cursor.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor, 3);
            cursor.insertText(QString::number(firstBodyPage + page + 1));
            line = line.next();
        }
    }

    // The chapter in force on each page, for the running header.
    std::vector<QString> runningHeaders() const {
        std::vector<QString> result(size_t(m_doc.pageCount()));
        for (const Heading &heading : m_headings) {
            if (heading.level != 1)
                continue;
            const int page = headingPage(heading.at.block());
            for (size_t i = size_t(std::max(0, page)); i < result.size(); ++i)
                result[i] = heading.text;
        }
        return result;
    }

    void drawTitlePage(QPainter &painter) const {
        const QRectF body = m_geometry.body();
        double y = body.top() + m_geometry.px(30);
        QFont font = bodyFont();
        font.setPointSizeF(m_geometry.painterPoints(30));
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(kHeadingColour);
        QRectF titleRect(body.left(), y, body.width(), m_geometry.px(40));
        QRectF used;
        painter.drawText(titleRect, Qt::AlignLeft | Qt::TextWordWrap, m_options.title, &used);
        y = used.bottom() + m_geometry.px(4);
        painter.setPen(QPen(kHeadingColour, m_geometry.px(0.8)));
        painter.drawLine(QPointF(body.left(), y), QPointF(body.right(), y));
        y += m_geometry.px(6);
        font.setPointSizeF(m_geometry.painterPoints(14));
        font.setBold(false);
        painter.setFont(font);
        painter.setPen(Qt::black);
        if (!m_options.subtitle.isEmpty()) {
            painter.drawText(QRectF(body.left(), y, body.width(), m_geometry.px(30)),
                             Qt::AlignLeft | Qt::TextWordWrap, m_options.subtitle, &used);
            y = used.bottom() + m_geometry.px(3);
        }
        font.setPointSizeF(m_geometry.painterPoints(11));
        painter.setFont(font);
        painter.setPen(kGreyText);
        if (!m_options.versionLine.isEmpty()) {
            painter.drawText(QRectF(body.left(), y, body.width(), m_geometry.px(10)), Qt::AlignLeft,
                             m_options.versionLine, &used);
            y = used.bottom();
        }
        if (!m_options.cover.isEmpty()) {
            const std::optional<QString> path = findPicture(m_options.cover);
            QImage cover = path ? QImage(*path) : QImage();
            if (cover.isNull())
                fail(QStringLiteral("cover picture %1 not found").arg(m_options.cover));
            y += m_geometry.px(18);
            const double room = body.bottom() - y;
            const double fit = std::min({1.0, body.width() / cover.width(), room / cover.height()});
            const QSizeF size(cover.width() * fit, cover.height() * fit);
            const QRectF target(body.left() + (body.width() - size.width()) / 2, y, size.width(),
                                size.height());
            painter.drawImage(target, cover);
            painter.setPen(QPen(kRuleColour, m_geometry.px(0.2)));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(target);
        }
    }

    void drawBodyPage(QPainter &painter, const QTextDocument &doc, int page, const QString &header,
                      int number, int total) const {
        const QRectF body = m_geometry.body();
        QFont small = bodyFont();
        small.setPointSizeF(m_geometry.painterPoints(8));
        painter.setFont(small);
        painter.setPen(kGreyText);
        // Running header: the chapter, with a thin rule below.
        const double headerBase = body.top() - m_geometry.px(kHeaderGapMm);
        if (!header.isEmpty()) {
            painter.drawText(
                QRectF(body.left(), headerBase - m_geometry.px(5), body.width(), m_geometry.px(5)),
                Qt::AlignLeft | Qt::AlignBottom, header);
            painter.setPen(QPen(kRuleColour, m_geometry.px(0.2)));
            painter.drawLine(QPointF(body.left(), headerBase + m_geometry.px(1)),
                             QPointF(body.right(), headerBase + m_geometry.px(1)));
        }
        // Footer: the manual's name at the left, the page number at the right.
        const QRectF footer(body.left(), body.bottom() + m_geometry.px(kFooterGapMm), body.width(),
                            m_geometry.px(5));
        painter.setPen(kGreyText);
        painter.drawText(footer, Qt::AlignLeft | Qt::AlignTop, m_options.footer);
        painter.drawText(footer, Qt::AlignRight | Qt::AlignTop,
                         m_options.pageLabel.arg(number + 1).arg(total));

        painter.save();
        painter.translate(body.left(), body.top() - page * body.height());
        QAbstractTextDocumentLayout::PaintContext context;
        // Half a pixel less at the bottom: an image that starts the next page must not show
        // its first row here.
        context.clip = QRectF(0, page * body.height(), body.width(), body.height() - 0.5);
        painter.setClipRect(context.clip);
        context.palette.setColor(QPalette::Text, Qt::black);
        doc.documentLayout()->draw(&painter, context);
        painter.restore();
    }

    const Options &m_options;
    PageGeometry m_geometry;
    QTextDocument m_doc;
    QStringList m_searchDirs;
    std::vector<Heading> m_headings;
};

// A build step needs no runtime folder; Qt's note about its absence is noise in the log.
void quietHandler(QtMsgType type, const QMessageLogContext &, const QString &message) {
    if (type == QtDebugMsg || message.contains(QLatin1String("XDG_RUNTIME_DIR")))
        return;
    std::fprintf(stderr, "kv-md2pdf: %s\n", qPrintable(message));
}

} // namespace

int main(int argc, char *argv[]) {
    // A build step: no display needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietHandler);
    QGuiApplication app(argc, argv);
    const Options options = parseOptions(app);
    PageGeometry geometry;
    // The layout runs at the screen's resolution; the painter scales it to the PDF's.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        geometry.dpi = screen->logicalDotsPerInchY();
    Manual manual(options, geometry);
    manual.load();
    manual.write();
    return 0;
}

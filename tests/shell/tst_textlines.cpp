/*
 * Checks a text file read by lines, searched for whole words and saved again, against results
 * worked out apart from it. Most cases write bytes to a file, open it as TextLines and read from
 * that or pass it on to WordSearch or SavedText. The expected lines come from splitting the whole
 * text in memory, and the file search is held against WordSearch::findIn on a single line. Some
 * inputs run to millions of bytes, so that lines and hits lie far into the file. The last case
 * reads through LineReader directly, in pieces down to one byte.
 */
#include "FileBytes.h"
#include "TestEnv.h"
#include "printing/LineReader.h"
#include "printing/SavedText.h"
#include "printing/TextLines.h"
#include "printing/WordSearch.h"

#include <QBuffer>
#include <QFile>
#include <QTest>

namespace
{

// The lines a text box shows for the whole file read at once, CR LF taken as one line end.
QStringList linesOfWholeText(const QByteArray& bytes)
{
    // Only LF splits, so a CR without LF stays in its line. A text that ends with a line end gives
    // a last empty line, and an empty text gives one empty line, not none.
    return QString::fromUtf8(bytes).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
}

// A line longer than the pieces the file is read in.
const QByteArray LongLine = QByteArray(3 * 1024 * 1024 + 17, 'x') + " needle " + QByteArray(1000, 'y');

} // namespace

class tst_textlines : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void linesAreTheWholeTextsLines_data();
    void linesAreTheWholeTextsLines();
    void readsAnyStretchOfLines();
    void aDeletedFileStaysReadable();
    void aMissingFileHasNoLines();
    void wholeWordsInALine_data();
    void wholeWordsInALine();
    void searchReadsOnThroughTheFile();
    void searchFindsWhatTheLineRuleFinds_data();
    void searchFindsWhatTheLineRuleFinds();
    void saveGivesTheBoxTextWithCrLf_data();
    void saveGivesTheBoxTextWithCrLf();
    void readerTellsTheLastLine();
};

void tst_textlines::linesAreTheWholeTextsLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    // Five lines: the form feed stays in the fourth, and the final CR LF opens an empty fifth.
    QTest::newRow("CR LF, ending with one") << QByteArray("one\r\ntwo\r\n\r\nfour\f\r\n");
    QTest::newRow("LF only") << QByteArray("one\ntwo\n");
    QTest::newRow("no line end at the end") << QByteArray("one\r\ntwo");
    QTest::newRow("a CR that ends no line") << QByteArray("a\rb\r\nc\r");
    // Just the CR next to the LF belongs to the line end: the lines are "a\r" and "b".
    QTest::newRow("CR CR LF") << QByteArray("a\r\r\nb");
    QTest::newRow("only line ends") << QByteArray("\r\n\n\r\n");
    QTest::newRow("UTF-8 text") << QByteArray("Caf\xc3\xa9 \xe2\x82\xb9 12.50\r\nna\xc3\xafve\r\n");
    QTest::newRow("a line longer than a piece read") << QByteArray("first\r\n" + LongLine + "\r\nlast");
}

void tst_textlines::linesAreTheWholeTextsLines()
{
    QFETCH(QByteArray, bytes);
    TestEnv env;
    TextLines lines;
    QVERIFY(lines.open(FileBytes::write(env.file(QStringLiteral("REP001.Prn")), bytes)));
    const QStringList expected = linesOfWholeText(bytes);
    QCOMPARE(lines.count(), expected.size());
    QCOMPARE(lines.read(0, lines.count()), expected);
    // Asking for five lines from the last one gives that one: a stretch past the end is cut short,
    // not refused.
    QCOMPARE(lines.read(lines.count() - 1, 5), QStringList{expected.last()});
}

void tst_textlines::readsAnyStretchOfLines()
{
    TestEnv env;
    QByteArray bytes;
    QStringList expected;
    // Each line starts with its own index and takes 28 bytes, 8400000 in all, so a read that
    // starts at the wrong place shows which line it got.
    for (int i = 0; i < 300000; ++i) { // several pieces of the file
        const QString line = QStringLiteral("%1 line of the report").arg(i, 7, 10, QLatin1Char('0'));
        bytes += line.toUtf8() + "\r\n";
        expected << line;
    }
    expected << QString();
    TextLines lines;
    QVERIFY(lines.open(FileBytes::write(env.file(QStringLiteral("REP001.Prn")), bytes)));
    QCOMPARE(lines.count(), 300001);
    // From 299990 just 11 lines are left, up to the empty one at 300000, and mid() cuts the
    // expected list the same way.
    for (const qsizetype first : {qsizetype(0), qsizetype(1), qsizetype(123456), qsizetype(299990)})
        QCOMPARE(lines.read(first, 40), expected.mid(first, 40));
    QCOMPARE(lines.read(300000, 1), QStringList{QString()});
    QVERIFY(lines.read(300001, 1).isEmpty());
    QVERIFY(lines.read(-1, 1).isEmpty());
    QVERIFY(lines.read(5, 0).isEmpty());
}

void tst_textlines::aDeletedFileStaysReadable()
{
    TestEnv env;
    const QString path = FileBytes::write(env.file(QStringLiteral("REP001.Prn")), "one\r\ntwo\r\n");
    TextLines lines;
    QVERIFY(lines.open(path));
    // The name is removed before the first read, so TextLines has to answer from what it took hold
    // of in open() and not open the path again.
    QVERIFY(QFile::remove(path));
    QCOMPARE(lines.read(1, 1), QStringList{"two"});
}

void tst_textlines::aMissingFileHasNoLines()
{
    TestEnv env;
    TextLines lines;
    QVERIFY(!lines.open(env.file(QStringLiteral("missing.Prn"))));
    // No lines at all after a failed open, where an empty file has one empty line. The search must
    // cope with a start of {0, 0} that does not exist.
    QCOMPARE(lines.count(), 0);
    QVERIFY(lines.read(0, 10).isEmpty());
    QVERIFY(!WordSearch::find(lines, QStringLiteral("a"), {0, 0}));
}

void tst_textlines::wholeWordsInALine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("found");
    QTest::newRow("case not regarded") << "C1    The Cat Returns"
                                       << "cAT" << 0 << 10;
    QTest::newRow("part of a word is no hit") << "Categorical cats"
                                              << "cat" << 0 << -1;
    QTest::newRow("after a part of a word") << "cats cat"
                                            << "cat" << 0 << 5;
    QTest::newRow("bounded by punctuation") << "(cat)."
                                            << "cat" << 0 << 1;
    // A digit on either side makes the hit part of a longer word, so the places 0 and 6 are passed
    // over and 10 is found.
    QTest::newRow("a digit joins the word") << "cat1 2cat cat"
                                            << "cat" << 0 << 10;
    QTest::newRow("from after the hit") << "cat cat"
                                        << "cat" << 1 << 4;
    // The place given as from can itself be the hit, and the end of the line bounds a word as a
    // blank does.
    QTest::newRow("at the end of the line") << "a cat"
                                            << "cat" << 2 << 2;
    QTest::newRow("from beyond the end") << "cat"
                                         << "cat" << 4 << -1;
    QTest::newRow("no-break space as a blank") << QStringLiteral("a\u00a0b") << "a b" << 0 << 0;
    QTest::newRow("phrase with blanks") << "Total  12.50 due"
                                        << "12.50" << 0 << 7;
    QTest::newRow("empty word") << "abc"
                                << "" << 0 << -1;
}

void tst_textlines::wholeWordsInALine()
{
    QFETCH(QString, line);
    QFETCH(QString, word);
    QFETCH(int, from);
    QFETCH(int, found);
    QCOMPARE(WordSearch::findIn(line, word, from), qsizetype(found));
}

void tst_textlines::searchReadsOnThroughTheFile()
{
    TestEnv env;
    QByteArray bytes = "needle at the top\r\n";
    // Each of these 200000 lines holds the letters of the word inside "needles", so the search has
    // to turn down a near hit in each before it reaches the long line.
    for (int i = 0; i < 200000; ++i)
        bytes += "a line without the word needles\r\n";
    bytes += LongLine + "\r\n";
    bytes += "the last line holds a NEEDLE"; // no line end after it
    TextLines lines;
    QVERIFY(lines.open(FileBytes::write(env.file(QStringLiteral("REP001.Prn")), bytes)));

    using Place = std::optional<TextPlace>;
    QCOMPARE(WordSearch::find(lines, QStringLiteral("needle"), {0, 0}), Place(TextPlace{0, 0}));
    const qsizetype longLine = 200001;
    QCOMPARE(WordSearch::find(lines, QStringLiteral("needle"), {0, 1}),
             Place(TextPlace{longLine, LongLine.indexOf("needle")}));
    // From one past the hit in the long line the search goes on to the last line, where 22
    // characters stand before NEEDLE.
    QCOMPARE(WordSearch::find(lines, QStringLiteral("needle"), {longLine, LongLine.indexOf("needle") + 1}),
             Place(TextPlace{longLine + 1, 22}));
    QCOMPARE(WordSearch::find(lines, QStringLiteral("needle"), {longLine + 1, 23}), Place());
}

// The search skips plain ASCII lines by their bytes; every line it reads as text answers as the rule does.
void tst_textlines::searchFindsWhatTheLineRuleFinds_data()
{
    // The rows give no expected place, because the function below takes it from
    // WordSearch::findIn.
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("word");
    QTest::newRow("other case") << "Total DUE"
                                << "due";
    // The Kelvin sign folds to k but is not an ASCII byte, so looking for the bytes of "kat" alone
    // would miss this line.
    QTest::newRow("a sign that folds to an ASCII letter") << QStringLiteral("\u212Aat") << "kat";
    QTest::newRow("accented word") << QStringLiteral("CAF\u00c9 menu") << QStringLiteral("caf\u00e9");
    QTest::newRow("no-break space") << QStringLiteral("a\u00a0b") << "a b";
    QTest::newRow("absent") << "nothing here"
                            << "needle";
    QTest::newRow("only inside a word") << "needles"
                                        << "needle";
    QTest::newRow("at the very end") << "x needle"
                                     << "needle";
    QTest::newRow("word longer than the line") << "ne"
                                               << "needle";
    QTest::newRow("punctuation word") << "a -- b"
                                      << "--";
}

void tst_textlines::searchFindsWhatTheLineRuleFinds()
{
    QFETCH(QString, line);
    QFETCH(QString, word);
    TestEnv env;
    TextLines lines;
    QVERIFY(lines.open(
        FileBytes::write(env.file(QStringLiteral("REP001.Prn")), "first\r\n" + line.toUtf8() + "\r\n")));
    const qsizetype at = WordSearch::findIn(line, word, 0);
    const std::optional<TextPlace> found = WordSearch::find(lines, word, {0, 0});
    QCOMPARE(found.has_value(), at >= 0);
    if (found)
        QCOMPARE(*found, (TextPlace{1, at}));
}

void tst_textlines::saveGivesTheBoxTextWithCrLf_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("saved");
    QTest::newRow("CR LF kept") << QByteArray("a\r\nb\f\r\n") << QByteArray("a\r\nb\f\r\n");
    // A last line without a line end gets none on saving.
    QTest::newRow("LF made CR LF") << QByteArray("a\nb") << QByteArray("a\r\nb");
    QTest::newRow("empty") << QByteArray() << QByteArray();
    // The literal is split because b is a hex digit: \xa0b would be read as one escape. The two
    // bytes of the no-break space become one blank.
    QTest::newRow("no-break space saved as a blank") << QByteArray("a\xc2\xa0"
                                                                   "b\r\n")
                                                     << QByteArray("a b\r\n");
    QTest::newRow("long line") << LongLine + "\r\n" << LongLine + "\r\n";
}

void tst_textlines::saveGivesTheBoxTextWithCrLf()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, saved);
    TestEnv env;
    TextLines lines;
    QVERIFY(lines.open(FileBytes::write(env.file(QStringLiteral("REP001.Prn")), bytes)));
    const QString target = env.file(QStringLiteral("saved.txt"));
    QVERIFY(SavedText::write(lines, target));
    QCOMPARE(FileBytes::read(target), saved);

    // A file that cannot be written is reported; nothing is left under its name.
    QVERIFY(!SavedText::write(lines, env.file(QStringLiteral("no/such/folder/saved.txt"))));
}

// Whatever the size of the pieces it reads, a line end split between two of them is found.
void tst_textlines::readerTellsTheLastLine()
{
    // The CR LF pairs start at bytes 3 and 5. Pieces of 1 or 2 bytes split both pairs and pieces
    // of 3 split the second, so the reader cannot judge a CR at the end of a piece before it has
    // the next byte.
    for (const qint64 chunk : {qint64(1), qint64(2), qint64(3), LineReader::DefaultChunk}) {
        // QBuffer works on this array itself, so the array has to outlive the buffer.
        QByteArray bytes("one\r\n\r\ntwo\r");
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        LineReader reader(buffer, chunk);
        QByteArray line;
        for (const QByteArray& expected : {QByteArray("one"), QByteArray()}) {
            QVERIFY(reader.next(line));
            QCOMPARE(line, expected);
            QVERIFY(!reader.wasLast());
        }
        // Text after the last LF is still a line and is the one wasLast() tells of; only the call
        // after it returns false.
        QVERIFY(reader.next(line));
        QCOMPARE(line, QByteArray("two\r")); // a CR ends a line only before LF
        QVERIFY(reader.wasLast());
        QVERIFY(!reader.next(line));
    }
}

QTEST_MAIN(tst_textlines)
#include "tst_textlines.moc"

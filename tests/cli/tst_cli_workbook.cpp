// kadrel-cli export to Excel workbooks and to CSV with a chosen separator, read back by
// openpyxl and Python's csv module and compared with what `table` and `stats` print; files
// that cannot be written leave nothing behind.
#include "cli_archives.h"
#include "cli_fixture.h"
#include "common/export_reader.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using namespace cliarchives;

namespace
{

// A comment of two lines with the characters a spreadsheet reader can trip on, as files store
// it, and as a cell shows it.
const QString StoredComment = QStringLiteral("'Плита; \"верх\", ряд 2'\r'вторая, «низ»'");
// The stored comment has enclosing apostrophes and a CR between its lines. The cell is expected
// without the apostrophes and with LF.
const QString CommentLines = QStringLiteral("Плита; \"верх\", ряд 2\nвторая, «низ»");

// The columns of the record table and of the probe table that hold numbers.
struct TNumberColumns {
    // Records holds 0-based columns of the record table. Probes holds positions within one probe's
    // group of columns.
    QList<int> Records;
    QList<int> Probes;
};

// The default branch covers FX and any other model.
TNumberColumns NumberColumns(TKadrelType model)
{
    switch (model) {
    case devAN:
        return {{2, 3, 4, 10, 11, 12}, {0, 1, 2, 3}};
    case devTL:
        return {{2, 3, 4}, {0, 1, 2}};
    case devEG:
        return {{2, 3, 4, 7, 8}, {0, 1, 2}};
    default:
        return {{2, 3, 4, 6}, {0, 1}};
    }
}

// The record columns are 0…N−1, the comment sits at column N, and the probe groups follow it. This
// count is therefore also the comment's column.
int RecordColumns(TKadrelType model)
{
    return model == devAN ? 13 : model == devTL ? 7 : model == devEG ? 9 : 7;
}

// The width of one probe's group, used with a modulo to find a column's position within its group.
int ProbeColumns(TKadrelType model)
{
    return model == devAN ? 5 : model == devFX ? 2 : 3;
}

// A rectangle of no area: one probe of 1 kN gives an infinite strength.
QByteArray InfiniteTL()
{
    TArchTL record{};
    setHead(record, 90, 3);
    // The lower 16 bits of Geometry are zero, while the upper ones hold 20.
    record.Geometry = 20u << 16;
    setForces(record, {1000});
    return bytesOf(record);
}

QByteArray InfiniteEG()
{
    // W and the other fields not set here stay zero from value-initialization. With one force of
    // 800, this is the EG record the overview above calls infinite.
    TArchEG record{};
    setHead(record, 90, 3);
    record.L = 40;
    record.Age = 28;
    setForces(record, {800});
    return bytesOf(record);
}

// Generated records, the known ones (for AN and FX one without probes, whose value is no
// number) and one of an infinite value where the model can have one.
QByteArray Archive(TKadrelType model)
{
    // Each model gets 6 generated records, the known ones, and one extra record. The third
    // argument to generated differs per model.
    switch (model) {
    case devAN:
        return generated(model, 6, 11) + knownAN();
    case devTL:
        return generated(model, 6, 12) + knownTL() + InfiniteTL();
    case devEG:
        return generated(model, 6, 13) + knownEG() + InfiniteEG();
    default: {
        // The FX record has a head and nothing else, so it has no probes and its value shows as
        // NAN.
        TArchFX empty{};
        setHead(empty, 91, 2);
        return generated(model, 6, 14) + knownFX() + bytesOf(empty);
    }
    }
}

// The lines of `table` (CR LF) or `stats` (LF); the header line of `table` ends with a TAB of
// its own.
QList<QStringList> TabRows(const QByteArray& text)
{
    QList<QStringList> rows;
    // Both LF and CR LF endings are handled by splitting at LF and dropping a trailing CR.
    for (QString line : QString::fromUtf8(text).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        // Only the first row kept loses its trailing TAB. Later rows keep a final empty field when
        // the line ends with a TAB.
        if (rows.isEmpty() && line.endsWith(u'\t'))
            line.chop(1);
        // Empty lines are dropped, including the one after the final newline.
        if (!line.isEmpty())
            rows << line.split(u'\t');
    }
    return rows;
}

bool IsNumberText(const QString& text)
{
    // An optional minus, digits, an optional part after a point or comma, and an optional exponent
    // with an upper-case E. For example, "277,4" and "-1.5E-3" match, while "NAN", "INF", "—" and
    // "B 20" do not, so those are expected as text.
    static const QRegularExpression number(QStringLiteral("^-?\\d+([.,]\\d+)?(E[-+]?\\d+)?$"));
    return number.match(text).hasMatch();
}

// The files of a folder and below it.
QStringList FilesIn(const QString& folder)
{
    QStringList files;
    // Hidden and system files are included so that stray temporary files are seen. The list is
    // sorted so that snapshots compare regardless of the order they were found in.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

// A file size limit for the programs started while it lives, as a full disk imposes one.
class TFileSizeLimit
{
public:
    explicit TFileSizeLimit(rlim_t bytes)
    {
        // Only the soft limit changes: limit copies the old rlim_max. Children started while the
        // object lives inherit the limit.
        getrlimit(RLIMIT_FSIZE, &m_before);
        // With SIGXFSZ ignored, a write past the limit fails with EFBIG ("File too large") instead
        // of killing the writer. An ignored disposition is also kept across exec by the started
        // program.
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_before;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~TFileSizeLimit()
    {
        // The old limit and the old handler are both put back when the scope ends.
        setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, m_handler);
    }
    // Copying is deleted so that the old limit and handler are restored only once.
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
    rlimit m_before{};
    void (*m_handler)(int) = SIG_DFL;
};

} // namespace

class TestCliWorkbook : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString path(const QString& name) const { return m_dir.filePath(name); }

    static QString archiveName(TKadrelType model)
    {
        // Each model's archive is named "mixed" plus the model's extension. initTestCase writes it
        // and the tests read it.
        return QStringLiteral("mixed") + ModelInfo(model)->Extension;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(writeArchives(QDir(m_dir.path())));
        for (TKadrelType model : {devAN, devTL, devEG, devFX}) {
            // Each archive is stored with StoredComment as its comment.
            QVERIFY(writeBytes(path(archiveName(model)),
                               archiveBytes(testInfo(model, SerialA005), Archive(model),
                                            ModelInfo(model)->RecordSize, {StoredComment})));
        }
        QString failure;
        // Asking for a missing file must yield either sheets or a failure text. An empty result
        // with no reason means the reader did not run at all.
        QVERIFY2(!ReadWorkbook(path("none.xlsx"), &failure).isEmpty() || !failure.isEmpty(),
                 "the reader runs");
    }

    void workbookMatchesTables_data()
    {
        QTest::addColumn<TKadrelType>("model");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("locale");
        // 4 models × 2 languages × 2 units give 16 rows. Russian rows run under ru_RU.UTF-8 and
        // English rows under C.
        for (TKadrelType model : {devAN, devTL, devEG, devFX}) {
            for (const char* lang : {"ru", "en"}) {
                for (const char* unit : {"mpa", "kgs"}) {
                    const QString locale =
                        QLatin1String(lang) == "ru" ? "ru_RU.UTF-8" : QStringLiteral("C");
                    QTest::addRow("%s %s %s", ModelInfo(model)->Code, lang, unit)
                        << model << lang << unit << locale;
                }
            }
        }
    }

    // Every cell of the records, the statistics and the identification shows what the tables
    // show; dates, times and numbers are cells of their type; headers are bold and frozen and
    // every column is as wide as its texts.
    void workbookMatchesTables()
    {
        QFETCH(TKadrelType, model);
        QFETCH(QString, lang);
        QFETCH(QString, unit);
        QFETCH(QString, locale);
        const QStringList options = {"--lang", lang, "--unit", unit};
        const QString archive = path(archiveName(model));
        const QString out = path("book.xlsx");
        // The export and the two reference commands run with the same options and locale, so their
        // texts can be compared cell for cell.
        const CliRun run = runCli(
            QStringList{"export", archive, "--to", "xlsx", "--out", out} + options, {}, locale);
        QCOMPARE(run.status, 0);
        QVERIFY2(run.err.isEmpty(), run.err.constData());
        const CliRun table = runCli(QStringList{"table", archive} + options, {}, locale);
        const CliRun stats = runCli(QStringList{"stats", archive} + options, {}, locale);
        QCOMPARE(table.status, 0);
        QCOMPARE(stats.status, 0);

        QString failure;
        const QJsonArray sheets = ReadWorkbook(out, &failure);
        QVERIFY2(sheets.size() == 3, qPrintable(failure));
        // ShownRows is given the locale's decimal sign: a point for C and a comma for Russian.
        const QChar point = locale == "C" ? u'.' : u',';

        // Sheet 1: the record table's columns, the comment, the probes.
        const QJsonObject records = sheets[0].toObject();
        QCOMPARE(records["title"].toString(), lang == "ru" ? "Записи" : "Records");
        const QList<QStringList> expected = TabRows(table.out);
        const QList<QStringList> shown = ShownRows(records, point);
        // The workbook must have exactly as many rows as the table, and its header row must match
        // the table's header.
        QCOMPARE(shown.size(), expected.size());
        QCOMPARE(shown[0], expected[0]);
        const int commentCol = RecordColumns(model);
        const TNumberColumns numbers = NumberColumns(model);
        const QJsonArray rows = records["rows"].toArray();
        int comments = 0;
        for (int r = 1; r < expected.size(); ++r) {
            const QJsonArray cells = rows[r].toArray();
            for (int c = 0; c < expected[r].size(); ++c) {
                const QString where = QStringLiteral("row %1, %2").arg(r).arg(expected[0][c]);
                const QString type = CellType(cells[c]);
                // The comment column is skipped in the text comparison. Its cell must be empty or
                // hold CommentLines, and exactly one row may hold it (checked after the loop).
                if (c == commentCol) {
                    if (type != "empty") {
                        QCOMPARE(cells[c].toObject()["value"].toString(), CommentLines);
                        ++comments;
                    }
                    continue;
                }
                QVERIFY2(shown[r].value(c) == expected[r][c],
                         qPrintable(where + ": " + shown[r].value(c) + " for " + expected[r][c]));
                // For AN the comment sits at column 13 and each probe group is 5 wide: column 14
                // maps to 0, column 18 to 4, and column 19 starts the next probe at 0.
                const int probeCol =
                    c > commentCol ? (c - commentCol - 1) % ProbeColumns(model) : -1;
                const bool numeric = c < commentCol ? numbers.Records.contains(c)
                                                    : numbers.Probes.contains(probeCol);
                // An empty text must be an empty cell, and columns 0 and 1 must be date and time.
                // A numeric column whose text looks like a number must be a number. Everything
                // else, such as NAN, INF or a dash, must be text.
                QString want = QStringLiteral("text");
                if (expected[r][c].isEmpty())
                    want = QStringLiteral("empty");
                else if (c == 0)
                    want = QStringLiteral("date");
                else if (c == 1)
                    want = QStringLiteral("time");
                else if (numeric && IsNumberText(expected[r][c]))
                    want = QStringLiteral("number");
                QVERIFY2(type == want, qPrintable(where + ": " + type + " for " + want));
            }
            // Any cells past the table's width in this row must be empty.
            for (int c = int(expected[r].size()); c < cells.size(); ++c)
                QCOMPARE(CellType(cells[c]), QStringLiteral("empty"));
        }
        QCOMPARE(comments, 1);
        const QStringList shownValues = [&] {
            QStringList all;
            for (const QStringList& row : shown)
                all += row;
            return all;
        }();
        // The TL and EG archives contain the infinite record and must show INF. The AN and FX
        // archives contain a record without probes and must show NAN.
        QVERIFY(shownValues.contains(model == devTL || model == devEG ? "INF" : "NAN"));

        // Sheet 2: the lines of `stats`, the first one the header.
        const QJsonObject statistics = sheets[1].toObject();
        QCOMPARE(statistics["title"].toString(), lang == "ru" ? "Статистика" : "Statistics");
        const QList<QStringList> figures = TabRows(stats.out);
        const QList<QStringList> shownFigures = ShownRows(statistics, point);
        QCOMPARE(shownFigures.size(), figures.size());
        // Only the first two header cells are compared with the stats header.
        QCOMPARE(shownFigures[0].mid(0, 2), figures[0]);
        for (int r = 1; r < figures.size(); ++r) {
            QStringList row = shownFigures[r];
            // Trailing empty cells are trimmed, but no further than the stats row's own width.
            while (row.size() > figures[r].size() && row.back().isEmpty())
                row.removeLast();
            QCOMPARE(row, figures[r]);
            const QString type = CellType(statistics["rows"].toArray()[r].toArray()[1]);
            // The figure's cell must be a number exactly when its text looks like one, so dashes
            // and class texts stay text.
            QCOMPARE(type, IsNumberText(figures[r][1]) ? "number" : "text");
        }

        // Sheet 3: the identification, as `info` shows it.
        const QJsonObject instrument = sheets[2].toObject();
        const QList<QStringList> identification = ShownRows(instrument, point);
        const QString code = QString::fromLatin1(ModelInfo(model)->Code);
        // QList::value returns an empty default for an index out of range, so a missing row fails
        // the comparison instead of crashing. Row 4 must be a number equal to the model's
        // enumerator value.
        QCOMPARE(identification.value(1).value(1), code);
        QCOMPARE(identification.value(2).value(1), QStringLiteral("A005"));
        const QString name = lang == "ru" ? QStringLiteral("Кадрель-1.") : "Kadrel-1.";
        QVERIFY2(identification.value(3).value(1).startsWith(name) &&
                     identification.value(3).value(1).endsWith(QStringLiteral(" № A005")),
                 qPrintable(identification.value(3).value(1)));
        QCOMPARE(CellType(instrument["rows"].toArray()[4].toArray()[1]), QStringLiteral("number"));
        QCOMPARE(identification.value(4).value(1), QString::number(int(model)));
        QCOMPARE(identification.value(5).value(1), QStringLiteral("01"));
        const TKadrelInfo info = testInfo(model, SerialA005);
        // QByteArray::toHex gives lower-case hex of all sizeof(info) bytes, so the cell must match
        // every byte of the identification, padding included.
        QCOMPARE(identification.value(10).value(1),
                 QString::fromLatin1(
                     QByteArray(reinterpret_cast<const char*>(&info), int(sizeof info)).toHex()));

        for (const QJsonValue& value : sheets) {
            const QJsonObject sheet = value.toObject();
            const QString title = sheet["title"].toString();
            // Every sheet is frozen at A2. Cells of the first row must be null or bold, and cells
            // below it must be null or not bold.
            QCOMPARE(sheet["frozen"].toString(), QStringLiteral("A2"));
            const QJsonArray sheetRows = sheet["rows"].toArray();
            for (const QJsonValue& cell : sheetRows[0].toArray())
                QVERIFY2(cell.isNull() || cell.toObject()["bold"].toBool(), qPrintable(title));
            for (int r = 1; r < sheetRows.size(); ++r) {
                for (const QJsonValue& cell : sheetRows[r].toArray())
                    QVERIFY(cell.isNull() || !cell.toObject()["bold"].toBool());
            }
            // Widths in characters: each column holds its longest line, and is no wider than
            // that and a margin, or the cap for long texts.
            const QList<QStringList> texts = ShownRows(sheet, point);
            const QJsonObject widths = sheet["widths"].toObject();
            // For example, a column whose longest line has 10 characters must be 10 to 16 wide.
            // One of 100 characters must be 60 to 124 wide, because the minimum is capped at 60.
            for (int c = 0; c < texts[0].size(); ++c) {
                qsizetype longest = 0;
                for (const QStringList& row : texts) {
                    for (const QString& line : row.value(c).split(u'\n'))
                        longest = std::max(longest, line.size());
                }
                // Columns with no text have no width to check.
                if (longest == 0)
                    continue;
                QString letter;
                // This converts a 0-based index into a column letter: c = 0 gives A and c = 25
                // gives Z. For c = 26, n = 27 first adds A, then n becomes 1 and adds another A,
                // giving AA.
                for (int n = c + 1; n > 0; n = (n - 1) / 26)
                    letter.prepend(QChar(u'A' + (n - 1) % 26));
                const double width = widths[letter].toDouble();
                QVERIFY2(width >= std::min<double>(double(longest), 60) &&
                             width <= 1.2 * double(longest) + 4,
                         qPrintable(QStringLiteral("%1 column %2: width %3 for %4 characters")
                                        .arg(title, letter)
                                        .arg(width)
                                        .arg(longest)));
            }
        }
    }

    // An archive of no records: its sheets hold their headers and no values.
    void emptyArchive()
    {
        const QString out = path("empty.xlsx");
        const CliRun run =
            runCli({"export", path("empty.kadrel1an"), "--to", "xlsx", "--out", out});
        QCOMPARE(run.status, 0);
        const QJsonArray sheets = ReadWorkbook(out);
        QCOMPARE(sheets.size(), 3);
        // Sheet 1 must hold only its header row.
        QCOMPARE(sheets[0].toObject()["rows"].toArray().size(), 1);
        const QList<QStringList> figures = ShownRows(sheets[1].toObject(), u'.');
        // In the statistics, n is 0 and the mean is a dash. Each row is three cells wide with the
        // last one empty, because ShownRows is compared as returned.
        QCOMPARE(figures.value(1), (QStringList{"n", "0", ""}));
        QCOMPARE(figures.value(3), (QStringList{"Mean", "—", ""}));
    }

    // The report header's filled fields follow the identification after an empty row, with
    // the instrument's name and serial number among them as the report's header block has them.
    void headerRows()
    {
        const QString ini = path("header.ini");
        // The values are quoted in the ini file: one holds a semicolon, and the other a \n escape
        // that must become a line break in the cell.
        QVERIFY(writeBytes(ini, "[ReportHeader]\nOrganization=\"Лаборатория; «7»\"\n"
                                "Notes=\"первая\\nвторая\"\n"));
        const QString out = path("header.xlsx");
        const CliRun run = runCli(
            {"export", path("known.kadrel1an"), "--to", "xlsx", "--out", out, "--header", ini});
        QCOMPARE(run.status, 0);
        const QJsonArray sheets = ReadWorkbook(out);
        QCOMPARE(sheets.size(), 3);
        const QList<QStringList> rows = ShownRows(sheets[2].toObject(), u'.');
        const QList<QStringList> expected = {
            {"", ""},
            {"Organization", "Лаборатория; «7»"},
            {"Instrument", "Kadrel-1.AN № A005"},
            {"Serial number", "A005"},
            {"Notes", "первая\nвторая"},
        };
        // Everything from row 11 on is taken, which follows the rows checked in
        // workbookMatchesTables. Short rows are padded to two cells because empty trailing cells
        // may be missing.
        QList<QStringList> header = rows.mid(11);
        for (QStringList& row : header) {
            while (row.size() < 2)
                row << QString();
        }
        QCOMPARE(header, expected);
    }

    void csvSeparators_data()
    {
        QTest::addColumn<QStringList>("option");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("locale");
        // The row with no option must behave exactly like the explicit comma, which the end of
        // csvSeparators checks byte for byte.
        QTest::newRow("default") << QStringList() << "comma"
                                 << "C";
        QTest::newRow("comma") << QStringList{"--separator", "comma"} << "comma"
                               << "C";
        QTest::newRow("comma, decimal comma") << QStringList{"--separator", "comma"} << "comma"
                                              << "ru_RU.UTF-8";
        QTest::newRow("semicolon, decimal comma")
            << QStringList{"--separator", "semicolon"} << "semicolon"
            << "ru_RU.UTF-8";
        QTest::newRow("tab") << QStringList{"--separator", "tab"} << "tab"
                             << "C";
    }

    // Every field reads back as the table shows it, split at the separator asked for; texts
    // holding the separator, quotes or line breaks come back whole.
    void csvSeparators()
    {
        QFETCH(QStringList, option);
        QFETCH(QString, separator);
        QFETCH(QString, locale);
        const QString archive = path(archiveName(devAN));
        const QString out = path("table.csv");
        const CliRun run = runCli(
            QStringList{"export", archive, "--to", "csv", "--out", out} + option, {}, locale);
        QCOMPARE(run.status, 0);
        // The table is printed under the same locale, so the decimal sign in each field matches
        // the CSV's.
        const CliRun table = runCli({"table", archive}, {}, locale);
        const QList<QStringList> expected = TabRows(table.out);
        const QList<QStringList> rows = ReadCsv(out, separator);
        QCOMPARE(rows.size(), expected.size());
        const int commentCol = RecordColumns(devAN);
        int comments = 0;
        for (int r = 0; r < rows.size(); ++r) {
            // Every row, header included, must have as many fields as the table's header. Trailing
            // empty fields therefore must not be dropped.
            QCOMPARE(rows[r].size(), expected[0].size());
            for (int c = 0; c < expected[r].size(); ++c) {
                if (r > 0 && c == commentCol) {
                    if (!rows[r][c].isEmpty()) {
                        // Inside the CSV the comment's lines are separated by CR LF.
                        QCOMPARE(rows[r][c], QString(CommentLines).replace("\n", "\r\n"));
                        ++comments;
                    }
                    continue;
                }
                QCOMPARE(rows[r][c], expected[r][c]);
            }
        }
        QCOMPARE(comments, 1);
        // Only for the default row, exporting again with an explicit comma to the same file must
        // give identical bytes.
        if (option.isEmpty()) {
            const QByteArray plain = readBytes(out);
            QCOMPARE(
                runCli({"export", archive, "--to", "csv", "--out", out, "--separator", "comma"})
                    .status,
                0);
            QCOMPARE(readBytes(out), plain);
        }
    }

    void separatorInText_data()
    {
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("quoted");
        QTest::newRow("tab between tabs") << "tab"
                                          << "a\tb" << true;
        QTest::newRow("semicolon between semicolons") << "semicolon"
                                                      << "a;b" << true;
        QTest::newRow("semicolon between commas") << "comma"
                                                  << "a;b" << false;
        QTest::newRow("comma between semicolons") << "semicolon"
                                                  << "a,b" << false;
        QTest::newRow("tab between commas") << "comma"
                                            << "a\tb" << false;
    }

    // A comment line holding the separator is quoted; holding another separator, it is not.
    void separatorInText()
    {
        QFETCH(QString, separator);
        QFETCH(QString, line);
        QFETCH(bool, quoted);
        const QString archive = path("one.kadrel1fx");
        // The one-line comment is wrapped in apostrophes, as StoredComment is stored.
        QVERIFY(writeBytes(archive,
                           archiveBytes(testInfo(devFX, SerialA005), knownFX(),
                                        ModelInfo(devFX)->RecordSize, {u'\'' + line + u'\''})));
        const QString out = path("one.csv");
        QCOMPARE(runCli({"export", archive, "--to", "csv", "--out", out, "--separator", separator})
                     .status,
                 0);
        const QList<QStringList> rows = ReadCsv(out, separator);
        QCOMPARE(rows.size(), 2);
        // The field must read back whole. The raw file may hold the line in double quotes only
        // when it contains the chosen separator.
        QCOMPARE(rows[1].value(RecordColumns(devFX)), line);
        QCOMPARE(QString::fromUtf8(readBytes(out)).contains(u'"' + line + u'"'), quoted);
    }

    void usage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // Each case must exit with 1 and one error line, and leave no output file.
        QTest::newRow("unknown separator") << QStringList{"--to", "csv", "--separator", "pipe"};
        QTest::newRow("separator of a workbook")
            << QStringList{"--to", "xlsx", "--separator", "tab"};
        QTest::newRow("unknown format") << QStringList{"--to", "xls"};
    }

    void usage()
    {
        QFETCH(QStringList, arguments);
        const CliRun run = runCli(
            QStringList{"export", path("known.kadrel1an"), "--out", path("usage.out")} + arguments);
        QCOMPARE(run.status, 1);
        QCOMPARE(run.errLines().size(), 1);
        QVERIFY(!QFileInfo::exists(path("usage.out")));
    }

    void writeFailures_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("sizeLimit");
        QTest::addColumn<QString>("reason");
        for (const char* format : {"xlsx", "csv"}) {
            const QString name = QStringLiteral("out.") + format;
            // A size limit of 0 means none. The 32768-byte limit stands in for a full disk, and
            // the export of 2000 records must hit it to give "File too large".
            QTest::addRow("%s, folder is a file", format)
                << format << "plain/" + name << 0 << "Not a directory";
            QTest::addRow("%s, folder missing", format)
                << format << "absent/" + name << 0 << "No such file or directory";
            QTest::addRow("%s, read-only folder", format)
                << format << "locked/" + name << 0 << "Permission denied";
            QTest::addRow("%s, disk full", format) << format << name << 32768 << "File too large";
        }
    }

    // The error names the file and the system's reason; nothing is left in the target's folder
    // or in the temporary folder.
    void writeFailures()
    {
        QFETCH(QString, format);
        QFETCH(QString, target);
        QFETCH(int, sizeLimit);
        QFETCH(QString, reason);
        // A fresh folder for each row holds a file named plain, a read-only folder named locked,
        // and a temp folder.
        QTemporaryDir place;
        QVERIFY(place.isValid());
        const QDir folder(place.path());
        QVERIFY(writeBytes(folder.filePath("plain"), "a file where a folder should be"));
        QVERIFY(folder.mkdir("locked") && folder.mkdir("temp"));
        QFile::setPermissions(folder.filePath("locked"), QFile::ReadOwner | QFile::ExeOwner);
        // Permission bits do not stop root, so that row is skipped when running as root.
        if (target.startsWith("locked/") && ::geteuid() == 0)
            QSKIP("permission bits do not stop root");
        const QString archive = folder.filePath("big.kadrel1an");
        QVERIFY(writeBytes(
            archive, archiveBytes(testInfo(devAN, SerialA005), generated(devAN, 2000, 3), 96)));
        const QString out = folder.filePath(target);
        // Snapshot of every file under the folder, taken before the run, to be compared with the
        // one taken after it.
        const QStringList before = FilesIn(place.path());

        const QByteArray tempBefore = qgetenv("TMPDIR");
        // TMPDIR points into the folder, so any temporary file the export leaves behind is caught
        // by FilesIn. The old value is put back afterwards.
        qputenv("TMPDIR", QFile::encodeName(folder.filePath("temp")));
        CliRun run;
        {
            // The limit exists only for this one run and is removed before the checks. A size of 0
            // maps to RLIM_INFINITY.
            TFileSizeLimit limit(sizeLimit > 0 ? rlim_t(sizeLimit) : RLIM_INFINITY);
            run = runCli({"export", archive, "--to", format, "--out", out});
        }
        qputenv("TMPDIR", tempBefore);

        // Write failures must exit with 4. The single error line must name the target path and
        // contain the system's reason text.
        QCOMPARE(run.status, 4);
        QCOMPARE(run.errLines().size(), 1);
        const QString error = run.errLines().first();
        QVERIFY2(error.startsWith("kadrel-cli: cannot write " + out + ": ") &&
                     error.contains(reason),
                 qPrintable(error));
        QCOMPARE(FilesIn(place.path()), before);
        // Gives write permission back to the locked folder before place is destroyed.
        QFile::setPermissions(folder.filePath("locked"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
};

QTEST_GUILESS_MAIN(TestCliWorkbook)
#include "tst_cli_workbook.moc"

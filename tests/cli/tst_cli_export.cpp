// kadrel-cli export and print: CSV read back by an RFC 4180 parser, JSON read back by
// QJsonDocument, the report formats, the report printed as exported, the report's date in its
// language, and outputs that cannot or must not be written.
#include "cli_archives.h"
#include "cli_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace cliarchives;

namespace
{

// Records of RFC 4180 text: fields separated by commas, records ended by CR LF; a quoted
// field may hold commas, CR, LF and doubled quotes. Anything else fails the parse.
bool parseCsv(const QString& text, QList<QStringList>& records)
{
    // The record gathers the fields of the line being read; the field holds the text of the
    // current field.
    QStringList record;
    QString field;
    int i = 0;
    const int n = int(text.size());
    while (i < n) {
        // A field that opens with a quote runs to its closing quote, and two quotes in a row
        // inside it stand for one quote.
        if (text[i] == u'"') {
            ++i;
            while (true) {
                // Text that ends before the closing quote fails the parse.
                if (i >= n)
                    return false;
                if (text[i] == u'"') {
                    if (i + 1 < n && text[i + 1] == u'"') {
                        field += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                // Inside quotes every character is kept, commas, CR and LF included.
                field += text[i++];
            }
        } else {
            // An unquoted field runs up to a comma or CR; a bare quote or LF inside it fails the
            // parse.
            while (i < n && text[i] != u',' && text[i] != u'\r') {
                if (text[i] == u'"' || text[i] == u'\n')
                    return false;
                field += text[i++];
            }
        }
        // A field must be followed by a comma or by CR LF; anything else fails, such as a lone CR,
        // text after a closing quote, or end of text without CR LF. For example, `a,"b""c"\r\n`
        // gives one record {a, b"c}.
        if (i < n && text[i] == u',') {
            record << field;
            field.clear();
            ++i;
        } else if (i + 1 < n && text[i] == u'\r' && text[i + 1] == u'\n') {
            records << (record << field);
            record.clear();
            field.clear();
            i += 2;
        } else {
            return false;
        }
    }
    // Only text that ends in a comma gets here with an open record, and it fails; empty text
    // passes with no records.
    return record.isEmpty() && field.isEmpty();
}

// The member at `path` ("records/0/mean"); undefined when there is none.
QJsonValue member(const QJsonDocument& document, const QString& path)
{
    // The walk starts at the top-level object. A key that parses as an integer indexes an array,
    // and any other key looks up an object member. A missing step gives Undefined, and every later
    // step stays Undefined.
    QJsonValue value = document.object();
    for (const QString& key : path.split(u'/')) {
        bool isIndex = false;
        const int index = key.toInt(&isIndex);
        value = isIndex ? value.toArray().at(index) : value.toObject().value(key);
    }
    return value;
}

} // namespace

// Each test runs kadrel-cli through runCli on archives written once into a temporary folder, then
// checks the exit status, the standard streams and the files it writes.
class TestCliExport : public QObject
{
    Q_OBJECT

private:
    // Holds the input archives and every output; the folder is removed together with the test
    // object.
    QTemporaryDir m_dir;

    QString path(const QString& name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Writes the archives once, before any test, because every later test reads them from this
        // folder.
        QVERIFY(writeArchives(QDir(m_dir.path())));
    }

    void csvReadsBack_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("expected");

        const QStringList none;
        // The locale is passed to runCli as the program's environment; under ru_RU the same mean
        // is written with a decimal comma, as "27,203".
        QTest::newRow("mean") << "C" << none << "R, MPa"
                              << "27.203";
        QTest::newRow("mean with decimal comma") << "ru_RU.UTF-8" << none << "R, MPa"
                                                 << "27,203";
        // With "--unit kgs" both the column title and the value change: "R, kgs/cm²" and 277.4.
        QTest::newRow("mean in kgf") << "C" << QStringList{"--unit", "kgs"} << "R, kgs/cm²"
                                     << "277.4";
        QTest::newRow("spread") << "C" << none << "E,%"
                                << "8.10";
        QTest::newRow("class") << "C" << none << "Bx"
                               << "B 20";
        QTest::newRow("Russian title") << "C" << QStringList{"--lang", "ru"} << "Материал"
                                       << "Бетон тяжелый";
        // The comment's two lines are joined by CR LF inside one quoted field, which also holds
        // the comma and the doubled quotes; the JSON export of the same comment uses a plain LF.
        QTest::newRow("comment lines") << "C" << none << "Comment"
                                       << "first, \"quoted\" line\r\nsecond";
        QTest::newRow("probe force") << "C" << none << "F, kN(2)"
                                     << "32";
        QTest::newRow("probe slip") << "ru_RU.UTF-8" << none << "Slip, mm(2)"
                                    << "0,5";
        QTest::newRow("probe strength") << "C" << none << "R, MPa(2)"
                                        << "29.41";
        // A probe the record lacks still has its column, with an empty field.
        QTest::newRow("no fourth probe") << "C" << none << "F, kN(4)"
                                         << "";
    }

    void csvReadsBack()
    {
        QFETCH(QString, locale);
        QFETCH(QStringList, options);
        QFETCH(QString, column);
        QFETCH(QString, expected);

        const QString out = path("known.csv");
        const CliRun run = runCli(
            QStringList{"export", path("known.kadrel1an"), "--to", "csv", "--out", out} + options,
            {}, locale);
        QCOMPARE(run.status, 0);
        // With --out given, nothing is written to stdout or stderr.
        QVERIFY(run.out.isEmpty() && run.err.isEmpty());

        const QByteArray bytes = readBytes(out);
        // The file begins with the UTF-8 byte order mark, and only the bytes after it go to the
        // parser.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        QList<QStringList> records;
        QVERIFY(parseCsv(QString::fromUtf8(bytes.mid(3)), records));
        // The known archive holds two records, so the file has three records in all.
        QCOMPARE(records.size(), 3); // the header and two records
        const QStringList& header = records[0];
        // The header must have 13 + 1 + 5 × 5 = 39 columns, and every record must have the same
        // count.
        QCOMPARE(header.size(), 13 + 1 + 5 * 5);
        for (const QStringList& record : records)
            QCOMPARE(record.size(), header.size());
        // Columns are found by their header text, so the check does not depend on the order of the
        // columns.
        const int at = int(header.indexOf(column));
        QVERIFY2(at >= 0, qPrintable(column));
        QCOMPARE(records[1][at], expected);
    }

    void jsonReadsBack_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonValue>("expected");

        const QString an = "known.kadrel1an";
        QTest::newRow("model") << an << "mpa"
                               << "instrument/model" << QJsonValue("AN");
        QTest::newRow("serial number") << an << "mpa"
                                       << "instrument/serialNumber" << QJsonValue("A005");
        QTest::newRow("display name") << an << "mpa"
                                      << "instrument/name" << QJsonValue("Kadrel-1.AN № A005");
        // The expected value is "010102050800" followed by 59 × 2 = 118 zero characters.
        QTest::newRow("identification")
            << an << "mpa"
            << "instrument/identification"
            << QJsonValue(QString::fromLatin1("010102050800") + QString(59 * 2, u'0'));
        QTest::newRow("number") << an << "mpa"
                                << "records/0/num" << QJsonValue(3);
        QTest::newRow("date and time") << an << "mpa"
                                       << "records/0/dateTime" << QJsonValue("2024-01-05T09:07:00");
        QTest::newRow("anchor") << an << "mpa"
                                << "records/0/conditions/anchor" << QJsonValue("24x48");
        QTest::newRow("material type")
            << an << "mpa"
            << "records/0/conditions/materialType" << QJsonValue("heavyConcrete");
        QTest::newRow("material") << an << "mpa"
                                  << "records/0/material/name" << QJsonValue("Бетон тяжелый");
        QTest::newRow("coefficient") << an << "mpa"
                                     << "records/0/material/coefficients/1" << QJsonValue(1);
        // JSON gives the force in newtons (32000) where the CSV column gives kN (32).
        QTest::newRow("force in N") << an << "mpa"
                                    << "records/0/probes/1/force" << QJsonValue(32000);
        QTest::newRow("slip") << an << "mpa"
                              << "records/0/probes/1/slip" << QJsonValue(0.5);
        QTest::newRow("probe strength") << an << "mpa"
                                        << "records/0/probes/1/strength" << QJsonValue(29.41);
        QTest::newRow("mean") << an << "mpa"
                              << "records/0/mean" << QJsonValue(27.203);
        QTest::newRow("mean in kgf") << an << "kgs"
                                     << "records/0/mean" << QJsonValue(277.4);
        QTest::newRow("unit in kgf") << an << "kgs"
                                     << "units/strength" << QJsonValue("kgf/cm²");
        QTest::newRow("spread") << an << "mpa"
                                << "records/0/spread" << QJsonValue(8.1106);
        QTest::newRow("class") << an << "mpa"
                               << "records/0/class" << QJsonValue("B 20");
        QTest::newRow("comment") << an << "mpa"
                                 << "records/0/comment"
                                 << QJsonValue("first, \"quoted\" line\nsecond");
        // The second record has no probes: its mean is JSON null and its probe list is an empty
        // array.
        QTest::newRow("no probes: mean null") << an << "mpa"
                                              << "records/1/mean" << QJsonValue();
        QTest::newRow("no probes: none listed") << an << "mpa"
                                                << "records/1/probes" << QJsonValue(QJsonArray());
        // Undefined, not null: member finds no third record at all.
        QTest::newRow("two records only") << an << "mpa"
                                          << "records/2" << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("TL circle") << "known.kadrel1tl"
                                   << "mpa"
                                   << "records/0/geometry/shape" << QJsonValue("circle");
        QTest::newRow("TL diameter") << "known.kadrel1tl"
                                     << "mpa"
                                     << "records/0/geometry/diameter" << QJsonValue(50);
        QTest::newRow("TL strength") << "known.kadrel1tl"
                                     << "mpa"
                                     << "records/0/mean" << QJsonValue(1.0);
        QTest::newRow("TL object") << "known.kadrel1tl"
                                   << "mpa"
                                   << "records/0/object" << QJsonValue("Плитка");
        // The EG strength stays 500 in kPa even with "--unit mpa", as the unit row below shows.
        QTest::newRow("EG in kPa") << "known.kadrel1eg"
                                   << "mpa"
                                   << "records/0/mean" << QJsonValue(500);
        QTest::newRow("EG unit") << "known.kadrel1eg"
                                 << "mpa"
                                 << "units/strength" << QJsonValue("kPa");
        QTest::newRow("EG size") << "known.kadrel1eg"
                                 << "mpa"
                                 << "records/0/w" << QJsonValue(40);
        QTest::newRow("EG Kt") << "known.kadrel1eg"
                               << "mpa"
                               << "records/0/kt" << QJsonValue(1);
        QTest::newRow("FX mean force") << "known.kadrel1fx"
                                       << "mpa"
                                       << "records/0/mean" << QJsonValue(2.5);
        // The same FX mean is 2.5 in MPa and 254.93 in kgf/cm².
        QTest::newRow("FX mean in kgf") << "known.kadrel1fx"
                                        << "kgs"
                                        << "records/0/mean" << QJsonValue(254.93);
        QTest::newRow("FX spread") << "known.kadrel1fx"
                                   << "mpa"
                                   << "records/0/spread" << QJsonValue(20);
        QTest::newRow("FX diameter") << "known.kadrel1fx"
                                     << "mpa"
                                     << "records/0/diameter" << QJsonValue(12);
        QTest::newRow("FX fastener") << "known.kadrel1fx"
                                     << "mpa"
                                     << "records/0/fastener" << QJsonValue("Дюбель");
    }

    void jsonReadsBack()
    {
        QFETCH(QString, file);
        QFETCH(QString, unit);
        QFETCH(QString, path);
        QFETCH(QJsonValue, expected);

        const QString out = this->path("known.json");
        const CliRun run =
            runCli({"export", this->path(file), "--to", "json", "--out", out, "--unit", unit});
        QCOMPARE(run.status, 0);
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(readBytes(out), &error);
        QCOMPARE(error.error, QJsonParseError::NoError);

        const QJsonValue value = member(document, path);
        // Numbers are compared with a relative tolerance of 5e-5 × max(1, |expected|): the
        // expected 27.203 allows ±0.00136, and the expected 0.5 allows ±5e-5.
        if (expected.isDouble()) {
            QVERIFY2(value.isDouble(), qPrintable(path));
            // Computed values are single-precision; 5 significant digits are what counts.
            QVERIFY2(qAbs(value.toDouble() - expected.toDouble()) <=
                         5e-5 * qMax(1.0, qAbs(expected.toDouble())),
                     qPrintable(QString::number(value.toDouble(), 'g', 10)));
        } else {
            // Other values must match exactly, in type as well, so null and Undefined are told
            // apart.
            QCOMPARE(value, expected);
        }
    }

    void reports_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("begins");

        QTest::newRow("pdf") << "pdf" << QStringList{} << QByteArray("%PDF");
        QTest::newRow("pdf with comments")
            << "pdf" << QStringList{"--comments"} << QByteArray("%PDF");
        // Each format is recognised by its first bytes; txt has an empty prefix, so its check
        // rests on the text checks below.
        QTest::newRow("png") << "png" << QStringList{} << QByteArray("\x89PNG");
        QTest::newRow("html") << "html" << QStringList{"--lang", "ru"} << QByteArray("<");
        QTest::newRow("txt") << "txt" << QStringList{} << QByteArray();
    }

    void reports()
    {
        QFETCH(QString, format);
        QFETCH(QStringList, options);
        QFETCH(QByteArray, begins);

        const QString out = path("report." + format);
        // The old file is removed first so that an earlier row's output cannot pass the check.
        QFile::remove(out);
        const CliRun run = runCli(
            QStringList{"export", path("known.kadrel1an"), "--to", format, "--out", out} + options);
        QCOMPARE(run.status, 0);
        QVERIFY2(run.err.isEmpty(), run.err.constData());
        const QByteArray bytes = readBytes(out);
        QVERIFY(bytes.startsWith(begins));
        // The text formats must show the mean 27.203 and the table heading in the language asked
        // for; "ru" is matched as a whole option.
        if (format == "txt" || format == "html") {
            const QString text = QString::fromUtf8(bytes);
            QVERIFY(text.contains("27.203"));
            QVERIFY(text.contains(options.contains("ru") ? "Измеренные значения прочности"
                                                         : "Measured strength values"));
        }
    }

    // print gives the pages of the export through the printer: the same pages with the same
    // texts, the moment of the date line aside. It refuses to write over its input.
    void printedReport_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::newRow("portrait") << QStringList{};
        QTest::newRow("landscape, Russian") << QStringList{"--comments", "--lang", "ru"};
    }

    void printedReport()
    {
        // Page texts are compared through pdftotext, so the test is skipped where that tool is
        // absent.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext is not installed");
        QFETCH(QStringList, options);
        const QString input = path("known.kadrel1an");
        const CliRun exported = runCli(
            QStringList{"export", input, "--to", "pdf", "--out", path("exported.pdf")} + options);
        QCOMPARE(exported.status, 0);
        const CliRun printed =
            runCli(QStringList{"print", input, "--out", path("printed.pdf")} + options);
        QCOMPARE(printed.status, 0);
        QVERIFY2(printed.err.isEmpty(), printed.err.constData());
        QVERIFY(readBytes(path("printed.pdf")).startsWith("%PDF"));

        auto pageTexts = [](const QString& pdf) {
            QProcess process;
            process.start(QStringLiteral("pdftotext"), {"-raw", "-enc", "UTF-8", pdf, "-"});
            // The call waits at most 60 seconds for pdftotext to finish.
            process.waitForFinished(60000);
            QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n');
            // Lines that begin with "(" are dropped; these are the date lines whose moment of
            // creation differs between the two runs.
            lines.removeIf([](const QString& line) { return line.startsWith(u'('); });
            return lines;
        };
        const QStringList exportedText = pageTexts(path("exported.pdf"));
        QVERIFY(exportedText.join(u'\n').contains("27.203"));
        // The printed pages must give, line for line, the same text as the exported ones.
        QCOMPARE(pageTexts(path("printed.pdf")), exportedText);

        const QByteArray before = readBytes(input);
        // Printing onto its own input must fail with status 4 and leave the archive's bytes as
        // they were.
        const CliRun overInput = runCli({"print", input, "--out", input});
        QCOMPARE(overInput.status, 4);
        QCOMPARE(readBytes(input), before);
    }

    // The report's date line is written as usual in the report's language, whatever the
    // locale the program runs in.
    void reportDate_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("dateLine");

        // Russian form: dd.MM.yyyy, hh:mm:ss. The English form below has a day of one or two
        // digits and a three-letter month.
        const QString russian =
            "^\\( отчет создан \\d\\d\\.\\d\\d\\.\\d{4}, \\d\\d:\\d\\d:\\d\\d\\)$";
        const QString english = "^\\( report created on \\d{1,2} "
                                "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) \\d{4}, "
                                "\\d\\d:\\d\\d:\\d\\d\\)$";
        // Each language is checked under three locales, which gives six rows.
        for (const char* locale : {"C", "en_US.UTF-8", "ru_RU.UTF-8"}) {
            QTest::addRow("Russian, %s", locale) << locale << "ru" << russian;
            QTest::addRow("English, %s", locale) << locale << "en" << english;
        }
    }

    void reportDate()
    {
        QFETCH(QString, locale);
        QFETCH(QString, lang);
        QFETCH(QString, dateLine);

        const QString out = path("dated.txt");
        const CliRun run =
            runCli({"export", path("known.kadrel1an"), "--to", "txt", "--out", out, "--lang", lang},
                   QString(), locale);
        QCOMPARE(run.status, 0);
        // The report's lines end in CR LF, and the date line is the second line.
        const QStringList lines = QString::fromUtf8(readBytes(out)).split("\r\n");
        QVERIFY(lines.size() > 1);
        QVERIFY2(QRegularExpression(dateLine).match(lines[1]).hasMatch(), qPrintable(lines[1]));
    }

    void outputFailures_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");

        // A leading @ marks a path in the test's folder, rewritten before the run.
        QTest::newRow("csv into a missing folder")
            << QStringList{"--to", "csv", "--out", "@none/a.csv"} << 4;
        QTest::newRow("json over its own input")
            << QStringList{"--to", "json", "--out", "@known.kadrel1an"} << 4;
        QTest::newRow("pdf into a missing folder")
            << QStringList{"--to", "pdf", "--out", "@none/a.pdf"} << 4;
        // Asking for a report of an archive with no records gives status 2, not the status 4 of an
        // output that cannot be written.
        QTest::newRow("report of no records")
            << QStringList{"@empty.kadrel1an", "--to", "pdf", "--out", "@empty.pdf"} << 2;
    }

    // Paths starting with @ are in the test's folder; without a file of its own the export
    // reads known.kadrel1an.
    void outputFailures()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        for (QString& argument : arguments) {
            if (argument.startsWith(u'@'))
                argument = path(argument.mid(1));
        }
        // Rows that do not name an archive of their own get known.kadrel1an as the first argument;
        // the empty-archive row keeps its own because its rewritten path ends in .kadrel1an.
        if (!arguments.first().endsWith(".kadrel1an"))
            arguments.prepend(path("known.kadrel1an"));
        // The archive's bytes are kept so the test can show that no row changes it, the row that
        // writes JSON over it included.
        const QByteArray before = readBytes(path("known.kadrel1an"));

        const CliRun run = runCli(QStringList{"export"} + arguments);
        QCOMPARE(run.status, status);
        // Each failure gives exactly one line on stderr, prefixed with the program's name.
        QCOMPARE(run.errLines().size(), 1);
        QVERIFY2(run.err.startsWith("kadrel-cli: "), run.err.constData());
        QCOMPARE(readBytes(path("known.kadrel1an")), before);
        // The empty archive's report must not leave even a partly written file.
        QVERIFY(!QFileInfo::exists(path("empty.pdf")));
    }
};

QTEST_GUILESS_MAIN(TestCliExport)
#include "tst_cli_export.moc"

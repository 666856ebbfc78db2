// kadrel-cli stats: the figures as text in both languages and units, as JSON equal to the
// export's statistics, wrong options, and the agreement with an exact computation in rational
// numbers (exact_statistics.py) on generated archives of every model with records that have
// no value.
#include "cli_archives.h"
#include "cli_fixture.h"

#include "models/driver_factory.h"
#include "models/kadrel_model.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <cstdio>

using namespace cliarchives;

namespace
{

constexpr int GeneratedCount = 2500;

// Records of a generated archive made to hold no value: without probes, every model; an anchor
// slipped out by its whole depth (AN) and a breakaway area of zero (TL, EG).
QByteArray withoutValues(TKadrelType model, QByteArray records)
{
    // Walks the buffer in whole records of the model's size, and any trailing bytes short of a
    // record stay as they are. The index picks the changes: probes are cleared when i % 97 == 5
    // (records 5, 102, 199, …) and the area case is applied when i % 89 == 7 (records 7, 96, 185,
    // …). An index that meets both rules gets both changes.
    const int size = ModelInfo(model)->RecordSize;
    for (int i = 0; i < int(records.size()) / size; ++i) {
        char* raw = records.data() + i * size;
        const bool noProbes = i % 97 == 5;
        const bool noArea = i % 89 == 7;
        switch (model) {
        case devAN: {
            // The cast writes into the byte array's own storage, so the returned copy carries
            // every change. The buffer is taken by value, so the caller's generated bytes stay as
            // they were.
            auto& rec = *reinterpret_cast<TArchAN*>(raw);
            if (noProbes)
                rec.ProbeCount = 0;
            if (noArea)
                rec.Results[0].Slip = (rec.Conditions & 1) ? 48.0f : 35.0f;
            break;
        }
        case devTL:
            if (noProbes)
                reinterpret_cast<TArchTL*>(raw)->ProbeCount = 0;
            if (noArea)
                reinterpret_cast<TArchTL*>(raw)->Geometry = 50u << 16;
            break;
        case devEG:
            if (noProbes)
                reinterpret_cast<TArchEG*>(raw)->ProbeCount = 0;
            if (noArea)
                reinterpret_cast<TArchEG*>(raw)->W = 0;
            break;
        case devFX:
            if (noProbes)
                reinterpret_cast<TArchFX*>(raw)->ProbeCount = 0;
            // FX gets only the case without probes. The other three models also get the area case.
            break;
        // Models not listed pass through unchanged.
        default:
            break;
        }
    }
    return records;
}

// The same name is written by initTestCase and read back by agreesWithExactComputation, so both
// must build it through this function.
QString generatedFile(const QDir& folder, TKadrelType model)
{
    return folder.filePath(QStringLiteral("generated") + ModelInfo(model)->Extension);
}

// The value exactly, as a hexadecimal float ("0x1.b3p+4").
QString exactText(float value)
{
    // %a prints the binary value exactly, and widening float to double loses nothing, so the
    // script sees the stored float bit for bit. 64 characters is ample for one such value.
    char text[64];
    std::snprintf(text, sizeof text, "%a", double(value));
    return QString::fromLatin1(text);
}

QString isoDate(const TKadrelDateTime& at)
{
    // The stored year is taken as an offset from 2000. A field set that is not a real day gives an
    // invalid QDate, and its text is then empty, which storedRecords turns into a JSON null.
    return QDate(at.Year + 2000, at.Month, at.Day).toString(Qt::ISODate);
}

// What the exact computation is given: the archive's records as kadrel-cli opens them, each
// with its stored value written exactly.
QJsonArray storedRecords(const QString& file, TKadrelType model)
{
    // The archive is opened the way kadrel-cli opens it, duplicate removal included, so the count
    // and order of records match what stats works on. A failed load returns an empty array, and
    // the caller's count check then fails.
    const IKadrelPtr driver = CreateModelDriver(model);
    if (!driver->LoadFromFile(file))
        return {};
    driver->RemoveDuplicates();
    // A reference dynamic_cast throws std::bad_cast if the driver is not a TModelDriver, so a
    // mismatch stops the test rather than reading wrong memory.
    auto& records = dynamic_cast<TModelDriver&>(*driver);
    QJsonArray list;
    for (int i = 0; i < records.RecCount(); ++i) {
        const TArchBase& base = records.Archive()[size_t(i)]->Base();
        const QString date = isoDate(base.DateTime);
        // Each entry holds the exact stored value, the ISO date or null, the record number and its
        // position. The position lets the script report where the minimum and maximum lie, in the
        // same index terms the program uses.
        list.append(QJsonObject{{"stored", exactText(records.StoredMean(i))},
                                {"date", date.isEmpty() ? QJsonValue() : QJsonValue(date)},
                                {"num", base.Num},
                                {"index", i}});
    }
    return list;
}

QJsonObject parsed(const QByteArray& json)
{
    // Any parse error gives an empty object. Garbled output then fails on the first compared field
    // instead of being read in part.
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    return error.error == QJsonParseError::NoError ? document.object() : QJsonObject();
}

// Figures of double precision agree to 12 digits; counts, texts and nulls exactly.
bool agree(const QJsonValue& program, const QJsonValue& exact)
{
    // The tolerance is relative, with an absolute floor for values below 1. For example, an exact
    // 250 allows a difference of 2.5e-10, and an exact 0.5 allows 1e-12.
    if (exact.isDouble() && program.isDouble()) {
        const double e = exact.toDouble();
        return std::fabs(program.toDouble() - e) <= 1e-12 * std::max(1.0, std::fabs(e));
    }
    // Texts, nulls, booleans and values of different JSON types compare with ==, so a number
    // against a null fails, and so does an undefined value against anything defined.
    return program == exact;
}

} // namespace

class TestCliStats : public QObject
{
    Q_OBJECT

private:
    // One folder for the whole test object holds the known archives and the generated ones. It is
    // removed when the object is destroyed.
    QTemporaryDir m_dir;

    QString path(const QString& name) const { return m_dir.filePath(name); }

private slots:
    // initTestCase runs once before the test functions, so every function below relies on these
    // files being written.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QDir folder(m_dir.path());
        QVERIFY(writeArchives(folder));
        // The generated archives are built for these four models only. Each is written with serial
        // A005 and the model's record size, and holds GeneratedCount records changed by
        // withoutValues.
        for (TKadrelType model : {devAN, devTL, devEG, devFX}) {
            const QByteArray records =
                withoutValues(model, generated(model, GeneratedCount, 11 + model));
            QVERIFY(writeBytes(
                generatedFile(folder, model),
                archiveBytes(testInfo(model, SerialA005), records, ModelInfo(model)->RecordSize)));
        }
    }

    // Each expected text is compared whole, tabs and newlines included. A dash stands for a figure
    // the data cannot give, such as S and V from a single value.
    void text_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");

        // The known AN archive: one record of 27.203 MPa, one without probes.
        QTest::newRow("model AN") << QStringList{"@known.kadrel1an"} << "C"
                                  << "Values\tR, MPa\n"
                                     "n\t1\n"
                                     "No value\t1\n"
                                     "Mean\t27.203\n"
                                     "Minimum\t27.203\t05.01.2024 09:07, № 3\n"
                                     "Maximum\t27.203\t05.01.2024 09:07, № 3\n"
                                     "Range\t0\n"
                                     "S\t—\n"
                                     "V, %\t—\n"
                                     "Class of mean\tB 20\n";
        // Under ru_RU the decimal sign is a comma. 27.203 MPa shows as 277,4 kgf/cm², and the
        // class "в 30", given with the Cyrillic letter, is echoed with the Latin B. The only value
        // is below the required 392,9, so the count is 1 of 1 and the share is 1,00.
        QTest::newRow("Russian, kgf/cm2, a class required with the Cyrillic letter")
            << QStringList{"@known.kadrel1an", "--lang", "ru", "--unit", "kgs",
                           "--required",       "в 30"}
            << "ru_RU.UTF-8"
            << "Значения\tR, кгс/см²\n"
               "n\t1\n"
               "Без значения\t1\n"
               "Среднее\t277,4\n"
               "Минимум\t277,4\t05.01.2024 09:07, № 3\n"
               "Максимум\t277,4\t05.01.2024 09:07, № 3\n"
               "Размах\t0\n"
               "S\t—\n"
               "V, %\t—\n"
               "Класс среднего\tB 20\n"
               "Требуемое\t392,9\tB 30\n"
               "Ниже требуемого\t1\n"
               "Доля ниже\t1,00\n";
        QTest::newRow("model EG in kPa, a number required")
            << QStringList{"@known.kadrel1eg", "--required", "450"} << "C"
            << "Values\tR, kPa\n"
               "n\t1\n"
               "No value\t0\n"
               "Mean\t500\n"
               "Minimum\t500\t05.01.2024 09:07, № 1\n"
               "Maximum\t500\t05.01.2024 09:07, № 1\n"
               "Range\t0\n"
               "S\t—\n"
               "V, %\t—\n"
               "Required\t450\n"
               "Below required\t0\n"
               "Share below\t0.00\n";
        QTest::newRow("model FX in kgf") << QStringList{"@known.kadrel1fx", "--unit", "kgs"} << "C"
                                         << "Values\tF, kgs\n"
                                            "n\t1\n"
                                            "No value\t0\n"
                                            "Mean\t254.93\n"
                                            "Minimum\t254.93\t05.01.2024 09:07, № 1\n"
                                            "Maximum\t254.93\t05.01.2024 09:07, № 1\n"
                                            "Range\t0\n"
                                            "S\t—\n"
                                            "V, %\t—\n";
        // The known TL record is dated 05.01.2024, before the --from day, so n is 0 and every
        // figure is a dash.
        QTest::newRow("no record in the days asked")
            << QStringList{"@known.kadrel1tl", "--from", "2024-01-06"} << "C"
            << "Values\tR, MPa\n"
               "n\t0\n"
               "No value\t0\n"
               "Mean\t—\n"
               "Minimum\t—\n"
               "Maximum\t—\n"
               "Range\t—\n"
               "S\t—\n"
               "V, %\t—\n";
    }

    // Paths starting with @ are in the test's folder.
    void text()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, locale);
        QFETCH(QString, expected);
        // Arguments starting with @ become paths in m_dir, so the data rows do not depend on the
        // temporary folder's name.
        for (QString& argument : arguments) {
            if (argument.startsWith(u'@'))
                argument = path(argument.mid(1));
        }

        // The run gets no standard input and uses the row's locale. It must exit 0 with nothing on
        // stderr.
        const CliRun run = runCli(QStringList{"stats"} + arguments, {}, locale);
        QCOMPARE(run.status, 0);
        QVERIFY2(run.err.isEmpty(), run.err.constData());
        QCOMPARE(run.outText(), expected);
    }

    void json()
    {
        // --lang ru must not change the JSON: the unit stays "MPa" and the class letter stays
        // Latin.
        const CliRun run = runCli({"stats", path("known.kadrel1an"), "--json", "--lang", "ru"});
        QCOMPARE(run.status, 0);
        const QJsonObject stats = parsed(run.out);
        const QJsonObject least = stats.value("min").toObject();
        QCOMPARE(stats.value("unit").toString(), "MPa");
        QCOMPARE(stats.value("n").toInt(-1), 1);
        QCOMPARE(stats.value("leftOut").toInt(-1), 1);
        // The mean is compared within 5e-4 because it comes from a stored float. The minimum's
        // value must equal the mean exactly, since only one record has a value.
        QVERIFY(qAbs(stats.value("mean").toDouble() - 27.203) < 5e-4);
        QCOMPARE(least.value("value"), stats.value("mean"));
        QCOMPARE(least.value("num").toInt(), 3);
        // The index is the record's position in the archive, not its number: the record numbered 3
        // sits at position 0.
        QCOMPARE(least.value("index").toInt(-1), 0);
        QCOMPARE(stats.value("max").toObject().value("dateTime").toString(), "2024-01-05T09:07:00");
        QCOMPARE(stats.value("range").toDouble(-1), 0.0);
        QCOMPARE(stats.value("meanClass").toString(), "B 20");
        // QJsonObject::value returns an undefined value for a missing key, and isNull is false for
        // that, so this check also requires each key to be present with null.
        for (const char* none : {"s", "v", "required", "below", "belowShare"})
            QVERIFY2(stats.value(none).isNull(), none);

        // A required class of B 25 sets the required object and the below counts, which the first
        // run left null.
        const CliRun required =
            runCli({"stats", path("known.kadrel1an"), "--json", "--required", "B 25"});
        const QJsonObject below = parsed(required.out);
        QCOMPARE(below.value("required").toObject().value("class").toString(), "B 25");
        QCOMPARE(below.value("below").toInt(), 1);
        QCOMPARE(below.value("belowShare").toDouble(), 1.0);
    }

    // The export's statistics are those of every record of the archive it writes.
    void exportHoldsStatistics_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("unit");
        QTest::newRow("AN, kgf/cm2") << "generated.kadrel1an"
                                     << "kgs";
        QTest::newRow("EG, kPa") << "generated.kadrel1eg"
                                 << "mpa";
        QTest::newRow("FX, kgf") << "generated.kadrel1fx"
                                 << "kgs";
    }

    void exportHoldsStatistics()
    {
        QFETCH(QString, file);
        QFETCH(QString, unit);
        // Every data row writes to the same file name, so each export overwrites the previous
        // row's file.
        const QString out = path("statistics.json");
        const CliRun exported =
            runCli({"export", path(file), "--to", "json", "--out", out, "--unit", unit});
        QCOMPARE(exported.status, 0);
        const CliRun stats = runCli({"stats", path(file), "--json", "--unit", unit});
        QCOMPARE(stats.status, 0);

        const QJsonObject archive = parsed(readBytes(out));
        // The whole statistics object must equal the stats --json output key for key. Its unit
        // must also match the unit the export gives for its mean column.
        QCOMPARE(archive.value("statistics").toObject(), parsed(stats.out));
        QCOMPARE(archive.value("statistics").toObject().value("unit"),
                 archive.value("units").toObject().value("mean"));
    }

    // With --statistics the report's text ends with the figures stats prints for the same
    // records, after the whole table; without it the report is the table alone.
    void reportEndsWithStatistics_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("options");
        QTest::newRow("AN, a class, Russian")
            << "generated.kadrel1an" << QStringList{"--required", "B 15", "--lang", "ru"};
        QTest::newRow("TL, a number, kgf/cm2")
            << "generated.kadrel1tl" << QStringList{"--required", "12", "--unit", "kgs"};
        QTest::newRow("FX, no required value") << "generated.kadrel1fx" << QStringList{};
    }

    void reportEndsWithStatistics()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, options);
        const QString plain = path("plain.txt");
        const QString withStatistics = path("statistics.txt");
        QStringList common = options;
        // --required and its value are taken out for the plain export, because an export refuses
        // --required without --statistics (see reportFailures_data).
        const int required = int(common.indexOf("--required"));
        if (required >= 0)
            common.remove(required, 2);

        QCOMPARE(runCli(QStringList{"export", path(file), "--to", "txt", "--out", plain} + common)
                     .status,
                 0);
        QCOMPARE(runCli(QStringList{"export", path(file), "--to", "txt", "--out", withStatistics,
                                    "--statistics"} +
                        options)
                     .status,
                 0);
        const CliRun stats = runCli(QStringList{"stats", path(file)} + options);
        QCOMPARE(stats.status, 0);

        const auto lines = [](const QString& name) {
            QString text = QString::fromUtf8(readBytes(name));
            text.remove(QChar(0xFEFF));
            QStringList split = text.split(QStringLiteral("\r\n"));
            split.removeAt(1); // the second the report was made
            return split;
        };
        QStringList expected = lines(plain);
        // The plain report ends with CR LF, so its last split element is empty. It is removed, and
        // then an empty line, the heading in the report's language and the stats lines are
        // appended.
        QCOMPARE(expected.takeLast(), QString());
        // The language is taken from whether "ru" appears among the options, since only the
        // Russian row passes --lang ru.
        const bool english = !options.contains("ru");
        expected << QString() << (english ? "Statistics" : "Статистика");
        // stats ends its output with LF, which gives a final empty element. The report with
        // statistics must therefore end with CR LF as well.
        expected << stats.outText().split(u'\n');
        QCOMPARE(lines(withStatistics), expected);
    }

    // Argument errors must exit with 1, and a file that cannot be opened with 2. Among the cases,
    // 2024-02-30 is not a day, B 21 is not a class, and TL takes no class.
    void failures_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");

        QTest::newRow("no files") << QStringList{} << 1;
        QTest::newRow("a day that is not a date")
            << QStringList{"@known.kadrel1an", "--from", "2024-02-30"} << 1;
        QTest::newRow("a date in another form")
            << QStringList{"@known.kadrel1an", "--to", "05.01.2024"} << 1;
        QTest::newRow("from after to")
            << QStringList{"@known.kadrel1an", "--from", "2024-02-01", "--to", "2024-01-01"} << 1;
        QTest::newRow("a required text")
            << QStringList{"@known.kadrel1an", "--required", "high"} << 1;
        QTest::newRow("a class that does not exist")
            << QStringList{"@known.kadrel1an", "--required", "B 21"} << 1;
        QTest::newRow("a class for a model without classes")
            << QStringList{"@known.kadrel1tl", "--required", "B 20"} << 1;
        QTest::newRow("a missing file") << QStringList{"@absent.kadrel1an"} << 2;
    }

    // Each case is a refusal that export and print must both make before writing anything.
    void reportFailures_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("a required value without the statistics")
            << QStringList{"--required", "B 20"};
        QTest::newRow("a required text") << QStringList{"--statistics", "--required", "high"};
        QTest::newRow("a class the table lacks")
            << QStringList{"--statistics", "--required", "B 21"};
    }

    // Nothing is written.
    void reportFailures()
    {
        QFETCH(QStringList, arguments);
        const QString out = path("refused.pdf");
        // Print takes no --to, so only export gets "--to pdf". Both runs get the same --out.
        for (const QString command : {"export", "print"}) {
            QStringList call{command, path("known.kadrel1an"), "--out", out};
            if (command == QLatin1String("export"))
                call << "--to"
                     << "pdf";
            const CliRun run = runCli(call + arguments);
            QVERIFY(run.finished);
            QCOMPARE(run.status, 1);
            QCOMPARE(run.errLines().size(), 1);
            // Every row and both commands use the same file name, so a file left behind would also
            // show up in later checks.
            QVERIFY(!QFileInfo::exists(out));
        }
    }

    void failures()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        for (QString& argument : arguments) {
            if (argument.startsWith(u'@'))
                argument = path(argument.mid(1));
        }

        // A failed stats run must print nothing on stdout, exactly one line on stderr, and begin
        // that line with the program's name.
        const CliRun run = runCli(QStringList{"stats"} + arguments);
        QVERIFY(run.finished);
        QCOMPARE(run.status, status);
        QVERIFY(run.out.isEmpty());
        QCOMPARE(run.errLines().size(), 1);
        QVERIFY2(run.err.startsWith("kadrel-cli: "), run.err.constData());
    }

    // Every figure of kadrel-cli stats against the exact computation, for every model and
    // unit, over all records or those of the middle third of the archive's days, with a
    // required number or class.
    void agreesWithExactComputation_data()
    {
        // The model column holds an int, turned back into TKadrelType when used. There are 4 rows
        // per model (2 units, with and without a required number) and 2 rows with a class, 18 rows
        // in all.
        QTest::addColumn<int>("model");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("required");
        QTest::addColumn<bool>("middleDays");

        // The required number for each unit, as the command line takes it: for AN and TL the kgs
        // figure is ten times the MPa one, and for EG and FX it is the other way round.
        const struct {
            TKadrelType model;
            const char* code;
            const char* mpa;
            const char* kgs;
        } models[] = {{devAN, "AN", "25", "250"},
                      {devTL, "TL", "1.5", "15"},
                      {devEG, "EG", "800", "8"},
                      {devFX, "FX", "8", "800"}};
        for (const auto& m : models) {
            for (const char* unit : {"mpa", "kgs"}) {
                QTest::addRow("%s, %s, all", m.code, unit) << int(m.model) << unit << "" << false;
                QTest::addRow("%s, %s, below a number, middle days", m.code, unit)
                    << int(m.model) << unit << (unit == QLatin1String("mpa") ? m.mpa : m.kgs)
                    << true;
            }
        }
        QTest::newRow("AN, mpa, below a class") << int(devAN) << "mpa"
                                                << "B 25" << false;
        QTest::newRow("AN, kgs, below a class, middle days") << int(devAN) << "kgs"
                                                             << "B 22.5" << true;
    }

    void agreesWithExactComputation()
    {
        QFETCH(int, model);
        QFETCH(QString, unit);
        QFETCH(QString, required);
        QFETCH(bool, middleDays);
        // Without python3 on PATH the test fails rather than being skipped.
        const QString python = QStandardPaths::findExecutable("python3");
        QVERIFY2(!python.isEmpty(), "python3 is needed (scripts/install-deps.sh installs it)");

        const QString file = generatedFile(QDir(m_dir.path()), TKadrelType(model));
        const QJsonArray records = storedRecords(file, TKadrelType(model));
        // Equality with GeneratedCount shows that the load succeeded and that duplicate removal
        // dropped nothing, which the index arithmetic below needs.
        QCOMPARE(records.size(), GeneratedCount);
        // The task mirrors the command line, with from and to left null unless the middle days are
        // asked for.
        QJsonObject task{{"model", ModelInfo(model)->Code},
                         {"unit", unit},
                         {"required", required.isEmpty() ? QJsonValue() : QJsonValue(required)},
                         {"from", QJsonValue()},
                         {"to", QJsonValue()},
                         {"records", records}};
        QStringList arguments{"stats", file, "--json", "--unit", unit};
        if (!required.isEmpty())
            arguments << "--required" << required;
        if (middleDays) {
            // Records are listed newest first.
            const QString from = records[2 * GeneratedCount / 3]["date"].toString();
            const QString to = records[GeneratedCount / 3]["date"].toString();
            QVERIFY(from < to);
            task["from"] = from;
            task["to"] = to;
            arguments << "--from" << from << "--to" << to;
        }

        const CliRun run = runCli(arguments);
        QCOMPARE(run.status, 0);
        QProcess exact;
        // EXACT_STATISTICS_SCRIPT must expand to a string literal for QStringLiteral.
        exact.start(python, {QStringLiteral(EXACT_STATISTICS_SCRIPT)});
        QVERIFY(exact.waitForStarted());
        // The task goes in as one compact JSON text on stdin. Closing the write channel gives the
        // script its end of input.
        exact.write(QJsonDocument(task).toJson(QJsonDocument::Compact));
        exact.closeWriteChannel();
        QVERIFY(exact.waitForFinished(120000));
        QVERIFY2(exact.exitCode() == 0, exact.readAllStandardError().constData());

        const QJsonObject program = parsed(run.out);
        const QJsonObject expected = parsed(exact.readAllStandardOutput());
        // These checks make sure the data test something: more than 100 values in the range, and
        // at least one record left out for having no value.
        QVERIFY(expected.value("n").toInt() > 100);
        QVERIFY(expected.value("leftOut").toInt() > 0);
        // Only the script's keys are checked, so a key the program adds beyond them is not
        // compared. Object values such as min and max are compared field by field.
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            const QJsonValue got = program.value(it.key());
            if (it.value().isObject()) {
                const QJsonObject parts = it.value().toObject();
                for (auto part = parts.begin(); part != parts.end(); ++part)
                    QVERIFY2(agree(got.toObject().value(part.key()), part.value()),
                             qPrintable(it.key() + u'.' + part.key()));
            } else {
                // The values are wrapped in arrays because QJsonDocument cannot hold a bare number
                // or null.
                QVERIFY2(agree(got, it.value()),
                         qPrintable(QStringLiteral("%1: %2, exactly %3")
                                        .arg(it.key(), QJsonDocument(QJsonArray{got}).toJson(),
                                             QJsonDocument(QJsonArray{it.value()}).toJson())));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestCliStats)
#include "tst_cli_stats.moc"

// The statistics as they are written: the captions in Russian and English, the values in the
// record table's number forms with the locale's decimal separator, the records of the minimum
// and maximum, a dash for a figure without a value, and the rows that only model AN or a
// required value bring.
#include "models/statistics_text.h"
#include "statistics_fixture.h"

#include <QtTest>

// Lets the `sample` column of QTest hold a TStatSample.
Q_DECLARE_METATYPE(TStatSample)

class TestStatisticsText : public QObject
{
    Q_OBJECT

private slots:
    // `rows` changes the default locale, so it is put back after each row to keep a comma locale
    // from reaching later tests.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void rows_data()
    {
        QTest::addColumn<TStatSample>("sample");
        QTest::addColumn<QString>("required");
        QTest::addColumn<int>("lang");
        QTest::addColumn<bool>("comma");
        QTest::addColumn<QStringList>("rows");

        // S is about 2.1124. The minimum and maximum rows note the number and date of their
        // records; `strengthsOf` dates them to the day of their position.
        const TStatSample an = strengthsOf({27.0f, 29.41f, 25.2f, NAN}, dtMPa);
        // The mean, minimum, maximum and S show at most five significant digits, with trailing
        // zeros dropped: 27.2033 becomes 27.203. V and the share below always show two decimals.
        QTest::newRow("Russian, model AN, a class required, decimal comma")
            << an << "B 20" << int(ruRU) << true
            << QStringList{"Значения\tR, МПа",
                           "n\t3",
                           "Без значения\t1",
                           "Среднее\t27,203",
                           "Минимум\t25,2\t03.01.2024 12:00, № 3",
                           "Максимум\t29,41\t02.01.2024 12:00, № 2",
                           "Размах\t4,21",
                           "S\t2,1124",
                           "V, %\t7,80",
                           "Класс среднего\tB 20",
                           "Требуемое\t25,687\tB 20",
                           "Ниже требуемого\t1",
                           "Доля ниже\t0,33"};
        // All three values lie below 30, so the share is 1.00. A required number has no note,
        // unlike a class.
        QTest::newRow("English, model AN, a number required")
            << an << "30" << int(enUS) << false
            << QStringList{"Values\tR, MPa",
                           "n\t3",
                           "No value\t1",
                           "Mean\t27.203",
                           "Minimum\t25.2\t03.01.2024 12:00, № 3",
                           "Maximum\t29.41\t02.01.2024 12:00, № 2",
                           "Range\t4.21",
                           "S\t2.1124",
                           "V, %\t7.80",
                           "Class of mean\tB 20",
                           "Required\t30",
                           "Below required\t3",
                           "Share below\t1.00"};
        // Without classes and with nothing required, the rows stop at V: there is no class of the
        // mean and no required rows.
        QTest::newRow("a model without classes, nothing required")
            << sampleOf({2, 2.5, 3}) << "" << int(enUS) << false
            << QStringList{"Values\tR, MPa",
                           "n\t3",
                           "No value\t0",
                           "Mean\t2.5",
                           "Minimum\t2\t01.01.2024 12:00, № 1",
                           "Maximum\t3\t03.01.2024 12:00, № 3",
                           "Range\t1",
                           "S\t0.5",
                           "V, %\t20.00"};
        // 1234.5678 is cut to five significant digits, 1234.6. S and V show a dash because one
        // record gives them no value.
        QTest::newRow("one record: no S, no V")
            << sampleOf({1234.5678}) << "" << int(enUS) << false
            << QStringList{"Values\tR, MPa",
                           "n\t1",
                           "No value\t0",
                           "Mean\t1234.6",
                           "Minimum\t1234.6\t01.01.2024 12:00, № 1",
                           "Maximum\t1234.6\t01.01.2024 12:00, № 1",
                           "Range\t0",
                           "S\t—",
                           "V, %\t—"};
        // The language is Russian but the locale is C, so the required value shows a full stop.
        // The separator follows the locale, not the language. Nothing is counted, so the share is
        // a dash.
        QTest::newRow("no records")
            << strengthsOf({NAN, NAN}, dtMPa) << "B 20" << int(ruRU) << false
            << QStringList{"Значения\tR, МПа",
                           "n\t0",
                           "Без значения\t2",
                           "Среднее\t—",
                           "Минимум\t—",
                           "Максимум\t—",
                           "Размах\t—",
                           "S\t—",
                           "V, %\t—",
                           "Класс среднего\t—",
                           "Требуемое\t25.687\tB 20",
                           "Ниже требуемого\t0",
                           "Доля ниже\t—"};
    }

    void rows()
    {
        QFETCH(TStatSample, sample);
        QFETCH(QString, required);
        QFETCH(int, lang);
        QFETCH(bool, comma);
        QFETCH(QStringList, rows);

        // `StatisticsRows` takes its decimal separator from this default locale.
        QLocale::setDefault(comma ? QLocale(QLocale::Russian, QLocale::Russia) : QLocale::c());
        // An empty text parses to no required value. A class is accepted only if the sample has
        // strength classes.
        const TStatistics stats =
            ComputeStatistics(sample, ParseRequired(required, sample.StrengthClasses));
        const QString title = lang == ruRU ? QStringLiteral("R, МПа") : QStringLiteral("R, MPa");
        QStringList written;
        for (const TStatRow& row : StatisticsRows(stats, title, TLang(lang))) {
            // Each caption must be the text that `StatText` gives for the row's Id in that
            // language.
            QCOMPARE(row.Caption, StatText(row.Id, TLang(lang)));
            // The row is written with tabs between its parts, and the note is added only when it
            // is not empty.
            written << row.Caption + u'\t' + row.Value +
                           (row.Note.isEmpty() ? QString() : u'\t' + row.Note);
        }
        QCOMPARE(written, rows);
    }
};

// Runs the tests with a core application, without a display.
QTEST_GUILESS_MAIN(TestStatisticsText)
#include "tst_statistics_text.moc"

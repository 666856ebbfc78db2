// The main window's exports for spreadsheets: Export to Excel and Export to CSV through the
// save dialog, read back by openpyxl and Python's csv module against the tables on show, the
// separator offered by the locale, the overwrite question and files that cannot be written.
#include "window_fixture.h"

#include "app/trans.h"
#include "common/export_reader.h"

#include <QDirIterator>

namespace
{

// The overwrite test compares the recorded questions to this single string, so any change to the
// window's wording of the question breaks that comparison.
const QString OverwriteQuestion = QStringLiteral("Выбранный файл существует. Перезаписать?");

// The number locale of the tables while it lives.
class TLocaleScope
{
public:
    // m_before is default-constructed before this body runs, so it captures the default locale in
    // force before the new one is set; the window started later in csv() then formats its tables
    // with the new locale.
    explicit TLocaleScope(const QLocale& locale) { QLocale::setDefault(locale); }
    // Restoring the earlier default keeps one data row's locale out of the rows and tests that
    // follow.
    ~TLocaleScope() { QLocale::setDefault(m_before); }
    // Copies are deleted so that only one object restores the saved locale.
    TLocaleScope(const TLocaleScope&) = delete;
    TLocaleScope& operator=(const TLocaleScope&) = delete;

private:
    QLocale m_before;
};

// Lists every file, hidden ones included, under folder and all its subfolders. Directories
// themselves are left out by QDir::Files.
QStringList FilesIn(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    // The listing is sorted so two listings of the same folder compare equal whatever order the
    // iterator returns; failures() relies on this to show that nothing was written.
    files.sort();
    return files;
}

// The record table's rows as shown, only its own columns of each row of a sheet or file.
QList<QStringList> Leading(const QList<QStringList>& rows, int columns)
{
    QList<QStringList> leading;
    for (const QStringList& row : rows) {
        // Extra columns that the sheet or file carries beyond the record table are cut off here.
        QStringList cells = row.mid(0, columns);
        // Short rows are padded with empty strings, so a row of 3 cells with columns 5 gets 2
        // empty cells and can still equal the grid's row.
        while (cells.size() < columns)
            cells << QString();
        leading << cells;
    }
    return leading;
}

} // namespace

// Each test slot builds its own TWindowFixture, so no window, file or prompt carries over from one
// data row to the next.
class TestMainWindowExports : public QObject
{
    Q_OBJECT

    static QString openArchive(TWindowFixture& fx, TKadrelType model, int count)
    {
        // Writes count records of model (generated from seed 5, serial A003) and queues the path
        // as the open dialog's answer. The path is queued before Open is triggered so the dialog
        // that Open shows finds it.
        const QString path = fx.file(QStringLiteral("archive") + ModelInfo(model)->Extension);
        WriteArchive(path, model, Records(model, count, 5), "A003");
        fx.Prompts->OpenFiles << path;
        fx.trigger("ActionOpen");
        return path;
    }

private slots:
    // Each row gives the language action to trigger, the only filter the save dialog must be
    // offered, and the status text expected after saving.
    void workbook_data()
    {
        QTest::addColumn<TKadrelType>("model");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("saved");
        QTest::newRow("AN in Russian") << devAN << "smLangRu"
                                       << "Книга Excel|*.xlsx" << QStringLiteral("Файл сохранен");
        QTest::newRow("EG in English") << devEG << "smLangEn"
                                       << "Excel workbook|*.xlsx" << QStringLiteral("File saved");
    }

    // A name typed without an extension gets .xlsx; the workbook's records show what the
    // window's table shows, under its headers in the window's language.
    void workbook()
    {
        QFETCH(TKadrelType, model);
        QFETCH(QString, language);
        QFETCH(QString, filter);
        QFETCH(QString, saved);
        TWindowFixture fx;
        TLoggedMainForm& window = fx.start();
        // The language is switched before the archive is opened, so the workbook's headers come in
        // that language.
        fx.trigger(language.toLatin1().constData());
        openArchive(fx, model, 9);
        // The name is typed without an extension, and the test then reads book.xlsx, which shows
        // that .xlsx was added.
        fx.Prompts->SaveFiles << fx.file("book");

        fx.trigger("ActionExportExcel");

        QCOMPARE(fx.Prompts->Errors, QStringList());
        QCOMPARE(fx.Prompts->SaveFilters, QStringList{filter});
        QCOMPARE(fx.status(), saved);
        const QJsonArray sheets = ReadWorkbook(fx.file("book.xlsx"));
        // The workbook must have exactly three sheets; only the first is compared with the table.
        QCOMPARE(sheets.size(), 3);
        const TStringGrid& basic = window.Tables().BasicCells();
        // The current default locale's decimal point is passed so that numbers read from the sheet
        // are written out the way the table shows them.
        const QList<QStringList> shown =
            ShownRows(sheets[0].toObject(), QLocale().decimalPoint().front());
        QCOMPARE(Leading(shown, basic.ColCount()), AllRows(basic));
        // The cell at row 1, column 3 of the first sheet must be stored as a number rather than as
        // text.
        QCOMPARE(CellType(sheets[0].toObject()["rows"].toArray()[1].toArray()[3]),
                 QStringLiteral("number"));
    }

    // offered is the filter index the window preselects and chosen is the index the scripted
    // dialog returns. In these rows, chosen 0 yields the offered separator, 1 yields comma, and 3
    // yields tab, which is written to a .txt file.
    void csv_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<int>("offered");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("written");
        const QLocale c = QLocale::c();
        const QLocale russian(QLocale::Russian, QLocale::Russia);
        const QLocale german(QLocale::German, QLocale::Germany);
        QTest::newRow("decimal point: comma") << c << 1 << 0 << "comma"
                                              << "table.csv";
        QTest::newRow("Russian: semicolon") << russian << 2 << 0 << "semicolon"
                                            << "table.csv";
        QTest::newRow("German: semicolon") << german << 2 << 0 << "semicolon"
                                           << "table.csv";
        QTest::newRow("Russian, comma chosen") << russian << 2 << 1 << "comma"
                                               << "table.csv";
        QTest::newRow("tab chosen") << c << 1 << 3 << "tab"
                                    << "table.txt";
    }

    // The separator offered follows the locale's decimal separator, the one chosen is used,
    // and every field reads back as the table shows it.
    void csv()
    {
        QFETCH(QLocale, locale);
        QFETCH(int, offered);
        QFETCH(int, chosen);
        QFETCH(QString, separator);
        QFETCH(QString, written);
        TWindowFixture fx;
        // The scope is made before start() so the window is created under this locale.
        TLocaleScope scope(locale);
        TLoggedMainForm& window = fx.start();
        openArchive(fx, devAN, 6);
        fx.Prompts->SaveFiles << fx.file("table");
        // The scripted dialog returns this filter index in place of the one the window offered.
        fx.Prompts->ChosenFilterIndex = chosen;

        fx.trigger("ActionExportCsv");

        QCOMPARE(fx.Prompts->Errors, QStringList());
        // Exactly one save dialog must have been shown, offered the index that matches the
        // locale's decimal separator.
        QCOMPARE(fx.Prompts->OfferedFilterIndexes, QList<int>{offered});
        QCOMPARE(fx.status(), QStringLiteral("Файл сохранен"));
        const TStringGrid& basic = window.Tables().BasicCells();
        // The file is read back under the name the chosen filter implies, split on the row's
        // separator.
        const QList<QStringList> rows = ReadCsv(fx.file(written), separator);
        QCOMPARE(Leading(rows, basic.ColCount()), AllRows(basic));
    }

    // Both commands are covered; only Yes may write, and a closed box counts as a refusal.
    void overwrite_data()
    {
        QTest::addColumn<QByteArray>("action");
        QTest::addColumn<int>("answer");
        QTest::newRow("workbook, yes") << QByteArray("ActionExportExcel") << int(IPrompts::Yes);
        QTest::newRow("workbook, no") << QByteArray("ActionExportExcel") << int(IPrompts::No);
        QTest::newRow("CSV, dismissed") << QByteArray("ActionExportCsv") << int(IPrompts::Closed);
        QTest::newRow("CSV, yes") << QByteArray("ActionExportCsv") << int(IPrompts::Yes);
    }

    void overwrite()
    {
        QFETCH(QByteArray, action);
        QFETCH(int, answer);
        TWindowFixture fx;
        fx.start();
        openArchive(fx, devTL, 4);
        const QString existing = fx.file("existing.dat");
        // Opening for writing creates existing.dat with zero bytes, so a refused export can be
        // told apart from a written one by its size.
        QVERIFY(QFile(existing).open(QIODevice::WriteOnly));
        // The status is taken before the export so the test can show that a refusal leaves it as
        // it was.
        const QString status = fx.status();
        fx.Prompts->SaveFiles << existing;
        fx.Prompts->Answers << IPrompts::TAnswer(answer);

        fx.trigger(action.constData());

        // Exactly one overwrite question must be asked.
        QCOMPARE(fx.Prompts->Questions, QStringList{OverwriteQuestion});
        if (answer == IPrompts::Yes) {
            // A non-empty file shows that the export replaced the empty one under its own .dat
            // name.
            QVERIFY(!FileBytes(existing).isEmpty());
            QCOMPARE(fx.status(), QStringLiteral("Файл сохранен"));
        } else {
            QCOMPARE(FileBytes(existing), QByteArray());
            QCOMPARE(fx.status(), status);
        }
    }

    // failures() creates plain as an empty file, so plain/book.xlsx runs through a file used as a
    // folder; absent is never created.
    void failures_data()
    {
        QTest::addColumn<QByteArray>("action");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("reason");
        QTest::newRow("workbook, folder is a file")
            << QByteArray("ActionExportExcel") << "plain/book.xlsx"
            << "Not a directory";
        QTest::newRow("CSV, folder missing") << QByteArray("ActionExportCsv") << "absent/table.csv"
                                             << "No such file or directory";
    }

    // The error box names the file and the reason (in English, as Qt gives the system's reasons
    // in the window's language); nothing is written and the status stays.
    void failures()
    {
        QFETCH(QByteArray, action);
        QFETCH(QString, target);
        QFETCH(QString, reason);
        TWindowFixture fx;
        fx.start();
        fx.trigger("smLangEn");
        openArchive(fx, devFX, 4);
        QFile plain(fx.file("plain"));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        // Everything under fx.file(QString()) is listed before the export, to compare with the
        // listing taken after it.
        const QStringList before = FilesIn(fx.file(QString()));
        const QString status = fx.status();
        const QString path = fx.file(target);
        fx.Prompts->SaveFiles << path;

        fx.trigger(action.constData());

        // Exactly one error box must have been shown.
        QCOMPARE(fx.Prompts->Errors.size(), 1);
        const QString error = fx.Prompts->Errors.first();
        // The message must start with the fixed prefix, then the path in native separators
        // followed by ": ", and must contain the system's reason; the message is printed if the
        // check fails.
        QVERIFY2(error.startsWith("The file was not written: " + QDir::toNativeSeparators(path) +
                                  ": ") &&
                     error.contains(reason),
                 qPrintable(error));
        // No file was created or removed anywhere under the folder.
        QCOMPARE(FilesIn(fx.file(QString())), before);
        QCOMPARE(fx.status(), status);
    }

    // No archive is opened, so both commands find nothing to export.
    void nothingToExport_data()
    {
        QTest::addColumn<QByteArray>("action");
        QTest::newRow("workbook") << QByteArray("ActionExportExcel");
        QTest::newRow("CSV") << QByteArray("ActionExportCsv");
    }

    void nothingToExport()
    {
        QFETCH(QByteArray, action);
        TWindowFixture fx;
        fx.start();

        fx.trigger(action.constData());

        QCOMPARE(fx.status(), QStringLiteral("Нечего сохранять"));
        // An empty SaveFilters list shows that no save dialog was shown.
        QCOMPARE(fx.Prompts->SaveFilters, QStringList());
    }

    // Both commands are in the File menu, in the window's language.
    void menu()
    {
        TWindowFixture fx;
        fx.start();
        const QList<QAction*> file = fx.menu("mmFile")->actions();
        QVERIFY(file.contains(fx.action("ActionExportExcel")));
        QVERIFY(file.contains(fx.action("ActionExportCsv")));
        // The text is Russian before any language is chosen, then English after smLangEn.
        QCOMPARE(fx.action("ActionExportExcel")->text(), QStringLiteral("Экспорт в Excel..."));
        fx.trigger("smLangEn");
        QCOMPARE(fx.action("ActionExportExcel")->text(), QStringLiteral("Export to Excel..."));
        QCOMPARE(fx.action("ActionExportCsv")->text(), QStringLiteral("Export to CSV..."));
    }
};

// QTEST_MAIN generates main() to run the private slots in order; the .moc include is needed
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestMainWindowExports)
#include "tst_main_window_exports.moc"

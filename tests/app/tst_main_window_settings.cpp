// The main window's settings and languages: the first run, a file holding only some keys,
// the window placement kept between runs, and switching the language there and back.
#include "window_fixture.h"

namespace
{

// Every caption and hint of the window's commands and menus, by object name.
QMap<QString, QString> WindowTexts(const QWidget* window)
{
    QMap<QString, QString> texts;
    // Unnamed actions are skipped so they cannot share the empty key, and each action's text and
    // tooltip are joined with '|', so comparing two maps catches a change in either.
    for (const QAction* action : window->findChildren<QAction*>()) {
        if (!action->objectName().isEmpty())
            texts[action->objectName()] = action->text() + u'|' + action->toolTip();
    }
    for (const QMenu* menu : window->findChildren<QMenu*>())
        texts[menu->objectName()] = menu->title();
    return texts;
}

// The tables an independent driver fills from the records the window shows.
struct TExpectedTables {
    // Both grids are filled by a freshly loaded driver rather than read from the window, so they
    // serve as the reference the window's own tables are compared against.
    TStringGrid Basic;
    TStringGrid Detail;
};

// Saves the archive the window shows, reloads it into a new driver of the shown device type in the
// given language, and fills both grids; detailIndex is zero-based, so the tests that click row 3
// pass 2.
TExpectedTables ExpectedTables(TWindowFixture& fx, TLang lang, int detailIndex)
{
    const IKadrelPtr driver = LoadedDriver(ShownDriver()->GetDevType(),
                                           fx.saveShownArchive(QStringLiteral("shown")), lang);
    TExpectedTables tables;
    driver->UpdateBasicGrid(tables.Basic);
    driver->UpdateDetailGrid(tables.Detail, detailIndex);
    return tables;
}

} // namespace

class TestMainWindowSettings : public QObject
{
    Q_OBJECT

private slots:
    // The stored column is the number expected under the Language key: 0 for Russian and 1 for
    // English.
    void firstRun_data()
    {
        QTest::addColumn<TLang>("language");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("fileMenu");
        QTest::addColumn<QString>("ready");
        QTest::addColumn<QString>("notConnected");
        QTest::newRow("Russian") << ruRU << 0 << "Файл"
                                 << "Готов."
                                 << "Не подключен";
        QTest::newRow("English") << enUS << 1 << "File"
                                 << "Ready."
                                 << "Not connected";
    }

    void firstRun()
    {
        QFETCH(TLang, language);
        QFETCH(int, stored);
        QFETCH(QString, fileMenu);
        QFETCH(QString, ready);
        QFETCH(QString, notConnected);
        TWindowFixture fx;
        // The fixture gives this as its answer when the window asks for a language because no
        // settings file exists yet.
        fx.ChosenLanguage = language;

        TLoggedMainForm& window = fx.start();

        QCOMPARE(fx.LanguageQuestions, 1);
        QCOMPARE(window.Session().Language(), language);
        QCOMPARE(fx.menu("mmFile")->title(), fileMenu);
        // On a first run the unit is MPa, the automatic clock is on and printing comments is off.
        QVERIFY(fx.action("smDimMPa")->isChecked());
        QVERIFY(fx.action("smClockAuto")->isChecked());
        QVERIFY(!fx.action("smPrintComments")->isChecked());
        QCOMPARE(fx.action("smLangEn")->isChecked(), language == enUS);
        QCOMPARE(fx.status(0), ready);
        QCOMPARE(fx.status(1), notConnected);

        // The save dialog starts in the settings folder on the first run.
        const QString archive = fx.file("archive.kadrel1an");
        // An archive is opened first so that Save As has records to save.
        WriteArchive(archive, devAN, Records(devAN, 3, 5));
        fx.Prompts->OpenFiles << archive;
        fx.trigger("ActionOpen");
        fx.trigger("ActionSaveAs");
        // Exactly one folder is offered: the one holding the settings file.
        QCOMPARE(fx.Prompts->SaveFolders, QStringList{QFileInfo(fx.settingsFile()).absolutePath()});

        // Closing the window writes the settings, and the [GUI] section must come before
        // [Settings].
        window.close();
        const QString ini = QString::fromUtf8(FileBytes(fx.settingsFile()));
        QVERIFY(ini.indexOf("[GUI]") >= 0);
        QVERIFY(ini.indexOf("[GUI]") < ini.indexOf("[Settings]"));
        QVERIFY(ini.contains(QStringLiteral("Language=%1").arg(stored)));
        QVERIFY(ini.contains("Dimension=0"));
        QVERIFY(ini.contains("AutoClock=1"));
        QVERIFY(ini.contains("PrintComments=0"));

        // The next run asks nothing and comes back in the same language.
        fx.open();
        // The count is kept by the same fixture across both runs, so it staying at 1 means the
        // second run asked nothing.
        QCOMPARE(fx.LanguageQuestions, 1);
        QCOMPARE(fx.Window->Session().Language(), language);
        QCOMPARE(fx.menu("mmFile")->title(), fileMenu);
    }

    // Missing keys take their defaults; the window keeps its place and size as built.
    void onlyLanguageInFile()
    {
        TWindowFixture fx;
        // The file holds only the language key, so English is used without a question and every
        // other setting falls back to a default.
        fx.writeSettings("[Settings]\r\nLanguage=1\r\n");
        // A window built with default options gives the size that the started window is expected
        // to keep.
        const TMainForm built{TStartupOptions{}};

        TLoggedMainForm& window = fx.start();

        QCOMPARE(fx.LanguageQuestions, 0);
        QCOMPARE(window.Session().Language(), enUS);
        QCOMPARE(fx.menu("mmFile")->title(), QStringLiteral("File"));
        QVERIFY(fx.action("smDimMPa")->isChecked());
        QCOMPARE(int(window.Session().Dimension()), 0);
        // With AutoClock missing from the file the clock is off, whereas a first run without any
        // file writes AutoClock=1.
        QVERIFY(!fx.action("smClockAuto")->isChecked());
        QVERIFY(!fx.action("smPrintComments")->isChecked());
        QCOMPARE(window.size(), built.size());
        QCOMPARE(fx.status(0), QStringLiteral("Ready."));
    }

    void settingsKeptBetweenRuns()
    {
        TWindowFixture fx;
        TLoggedMainForm& first = fx.start();
        fx.trigger("smDimKgs");
        // This flips both options away from their first-run defaults, so the second run can only
        // show them through the saved file.
        fx.action("smClockAuto")->trigger();
        fx.action("smPrintComments")->trigger();
        first.close();

        TLoggedMainForm& second = fx.open();
        QCOMPARE(fx.LanguageQuestions, 1);
        QCOMPARE(int(second.Session().Dimension()), 1);
        QVERIFY(fx.action("smDimKgs")->isChecked());
        QVERIFY(!fx.action("smDimMPa")->isChecked());
        QVERIFY(!fx.action("smClockAuto")->isChecked());
        QVERIFY(fx.action("smPrintComments")->isChecked());
    }

    // A maximised window comes back maximised, with its normal geometry behind it.
    void placementRoundTrip()
    {
        TWindowFixture fx;
        TLoggedMainForm& first = fx.start();
        // The normal geometry is set and waited for before maximising, so the placement saved on
        // close holds a known rectangle.
        const QRect normal(QPoint(30, 40), first.size());
        first.setGeometry(normal);
        QVERIFY(fx.waitFor([&] { return first.geometry() == normal; }));
        first.showMaximized();
        QVERIFY(fx.waitFor([&] { return first.isMaximized(); }));
        first.close();

        TLoggedMainForm& second = fx.open();
        QVERIFY(fx.waitFor([&] { return second.isMaximized(); }));
        // The restored window is maximised but still remembers the rectangle it had before, which
        // showNormal then brings back.
        QCOMPARE(second.normalGeometry(), normal);
        second.showNormal();
        QVERIFY(fx.waitFor([&] { return second.geometry() == normal; }));
    }

    // Captions and grids follow the language and come back exactly; the instrument's name
    // in the status bar stays as it was made.
    void languageThereAndBack()
    {
        TWindowFixture fx;
        fx.addInstrument(devAN, "A001", 5);
        TLoggedMainForm& window = fx.start();
        // Waits until the instrument's archive has been read, so the grids have rows to click.
        QVERIFY(fx.waitForArchives(1));
        fx.clickRow(fx.basicGrid(), 3);
        // The Russian texts are captured before switching, so the switch back can be checked
        // against every caption and hint.
        const QMap<QString, QString> russian = WindowTexts(&window);

        fx.trigger("smLangEn");

        QCOMPARE(window.Session().Language(), enUS);
        QCOMPARE(fx.menu("mmFile")->title(), QStringLiteral("File"));
        QCOMPARE(fx.action("ActionSaveAs")->text(), QStringLiteral("Save as…"));
        QCOMPARE(fx.action("ActionPrint")->toolTip(), QStringLiteral("Print report"));
        QCOMPARE(fx.status(0), QStringLiteral("Language changed - English"));
        // The instrument's name keeps its Russian form after the switch to English.
        QCOMPARE(fx.status(1), QStringLiteral("Кадрель-1.АН № A001"));
        TExpectedTables english = ExpectedTables(fx, enUS, 2);
        QCOMPARE(AllRows(window.Tables().BasicCells()), AllRows(english.Basic));
        QCOMPARE(AllRows(window.Tables().DetailCells()), AllRows(english.Detail));
        // The selected row stays at 3 through the language change.
        QCOMPARE(window.Tables().SelectionTop(), 3);

        fx.trigger("smLangRu");

        QCOMPARE(window.Session().Language(), ruRU);
        // Every caption and hint matches its value from before the round trip, not just the few
        // checked by name.
        QCOMPARE(WindowTexts(&window), russian);
        QCOMPARE(fx.menu("mmFile")->title(), QStringLiteral("Файл"));
        QCOMPARE(fx.action("ActionSaveAs")->text(), QStringLiteral("Сохранить как..."));
        QCOMPARE(fx.status(0), QStringLiteral("Язык изменен - Русский"));
        TExpectedTables russianTables = ExpectedTables(fx, ruRU, 2);
        QCOMPARE(AllRows(window.Tables().BasicCells()), AllRows(russianTables.Basic));
        QCOMPARE(AllRows(window.Tables().DetailCells()), AllRows(russianTables.Detail));
    }

    // The language already in use: the texts stay, the grids are refilled, the message shows.
    void sameLanguageAgain()
    {
        TWindowFixture fx;
        fx.addInstrument(devAN, "A001", 5);
        TLoggedMainForm& window = fx.start();
        QVERIFY(fx.waitForArchives(1));
        const QMap<QString, QString> texts = WindowTexts(&window);
        // Each modelReset on the record grid's model counts as one refill, so exactly one is
        // expected even though the language is unchanged.
        const QSignalSpy refills(fx.basicGrid()->model(), &QAbstractItemModel::modelReset);

        fx.trigger("smLangRu");

        QCOMPARE(WindowTexts(&window), texts);
        QCOMPARE(refills.count(), 1);
        QCOMPARE(fx.status(0), QStringLiteral("Язык изменен - Русский"));
    }
};

// The class is declared in this file, so its moc output is included below and QTEST_MAIN builds
// the test's entry point.
QTEST_MAIN(TestMainWindowSettings)
#include "tst_main_window_settings.moc"

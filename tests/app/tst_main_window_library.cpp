// The main window and the measurement library: what arrives from instruments and files goes in
// (or not, by the option), comments follow, a library that cannot be written never stops the
// window, the settings dialog picks the library, and the Library window searches it and puts
// matches on show.
#include "document/file_types.h"
#include "window_fixture.h"

#include "app/library_settings_dialog.h"
#include "app/library_window.h"
#include "app/trans.h"
#include "app/window_library.h"
#include "common/modal_window.h"
#include "library/library_error.h"
#include "library/library_table_model.h"
#include "library/pg_server.h"
#include "models/comment_text.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace
{

QString Extension(int model)
{
    return FilterExtension(ArchiveSaveFilter, model);
}

} // namespace

class TestMainWindowLibrary : public QObject
{
    Q_OBJECT

    static QString defaultLibrary(const TWindowFixture& fx)
    {
        return fx.configFolder() + "/Library.sqlite";
    }

    // A file of `model` written for the window to open, its records generated from `seed`,
    // the newest `daysBack` days before the generator's.
    static QString writeFile(TWindowFixture& fx, const QString& name, TKadrelType model, int count,
                             quint32 seed, const char* serial = "A003", int daysBack = 0)
    {
        const QString path = fx.file(name + Extension(model));
        WriteArchive(
            path, model,
            Records(model, count, seed, kadrel::sim::DefaultNewestMeasurement().addDays(-daysBack)),
            serial);
        return path;
    }

    static void openFile(TWindowFixture& fx, const QString& path)
    {
        fx.Prompts->OpenFiles << path;
        fx.trigger("ActionOpen");
    }

private slots:
    // Records read completely or in part, opened and merged: each in the library once, with
    // where it came from.
    void addsWhatArrives_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("read") << "read";
        QTest::newRow("read cut off by an unplugged instrument") << "unplugged";
        QTest::newRow("file opened") << "open";
        QTest::newRow("file merged into a read") << "merge";
    }

    void addsWhatArrives()
    {
        QFETCH(QString, how);
        TWindowFixture fx;
        const QString path = writeFile(fx, "site", devAN, 40, 11, "A003");
        KadrelSimulator* instrument = nullptr;
        if (how != "open") {
            instrument = fx.addInstrument(devAN, "A005", 60);
            if (how == "unplugged") {
                kadrel::sim::SimFaults faults;
                faults.hangUpAfter = 8;
                instrument->setFaults(faults);
            }
        }
        TLoggedMainForm& window = fx.start();
        if (how == "unplugged")
            QVERIFY(fx.waitFor([&] { return fx.status() == QStringLiteral("Прибор отключен"); }));
        else if (instrument)
            QVERIFY(fx.waitForArchives(1));
        if (how == "open" || how == "merge") {
            fx.Prompts->Answers << IPrompts::Yes;
            openFile(fx, path);
        }
        window.MainLibrary().Library().Wait();
        const int read = how == "open" ? 0 : how == "unplugged" ? RecordCount(*ShownDriver()) : 60;
        QVERIFY(read > 0 || how == "open");
        QVERIFY(read < 60 || how != "unplugged");

        TLibrary library(TLibraryLocation::Sqlite(defaultLibrary(fx)));
        TLibraryFilter fromInstrument;
        fromInstrument.Serial = *ParseSerialText("A005");
        QCOMPARE(library.Count(fromInstrument), read);
        TLibraryFilter fromFile;
        fromFile.Serial = *ParseSerialText("A003");
        QCOMPARE(library.Count(fromFile), how == "open" || how == "merge" ? 40 : 0);
        if (read > 0) {
            const TLibraryRecord record = library.Find(fromInstrument, 1).front();
            QCOMPARE(record.SourceKind, TSourceKind::InstrumentRead);
            QVERIFY(!record.SourcePath.isEmpty());
        }
        if (how == "open" || how == "merge") {
            const TLibraryRecord record = library.Find(fromFile, 1).front();
            QCOMPARE(record.SourceKind, TSourceKind::File);
            QCOMPARE(record.SourcePath, QFileInfo(path).absoluteFilePath());
        }
        // Opening the same file again adds nothing.
        if (how == "open") {
            openFile(fx, path);
            window.MainLibrary().Library().Wait();
            QCOMPARE(library.Count(TLibraryFilter()), 40);
        }
    }

    // The option, remembered in the settings: off, nothing goes in.
    void optionRemembered_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<bool>("adds");
        QTest::newRow("first run") << QByteArray() << true;
        QTest::newRow("on") << QByteArray("[Settings]\nLanguage=1\n[Library]\nAutoAdd=1\n") << true;
        QTest::newRow("off") << QByteArray("[Settings]\nLanguage=1\n[Library]\nAutoAdd=0\n")
                             << false;
    }

    void optionRemembered()
    {
        QFETCH(QByteArray, settings);
        QFETCH(bool, adds);
        TWindowFixture fx;
        if (!settings.isEmpty())
            fx.writeSettings(settings);
        TLoggedMainForm& window = fx.start();
        QCOMPARE(fx.action("smLibraryAutoAdd")->isChecked(), adds);
        openFile(fx, writeFile(fx, "site", devTL, 25, 3));
        window.MainLibrary().Library().Wait();
        const qint64 added =
            TLibrary(TLibraryLocation::Sqlite(defaultLibrary(fx))).Count(TLibraryFilter());
        QCOMPARE(added, adds ? 25 : 0);

        // The other choice is the one the next start finds.
        fx.action("smLibraryAutoAdd")->trigger();
        QVERIFY(window.close());
        QCOMPARE(LoadLibrarySettings(fx.settingsFile()).AutoAdd, !adds);
    }

    // A library that cannot be written: the records are on show all the same, the status says
    // why the library did not take them, in the window's language.
    void libraryNotWritable_data()
    {
        QTest::addColumn<int>("lang");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("note");
        QTest::newRow("Russian") << 0
                                 << "Файл открыт: 0 повторяющихся, 30 уникальных, 30 новых записей."
                                 << "Библиотека не пополнена: library sqlite:";
        QTest::newRow("English") << 1 << "File opened: 0 duplicate, 30 unique, 30 new entries."
                                 << "Library not updated: library sqlite:";
    }

    void libraryNotWritable()
    {
        QFETCH(int, lang);
        QFETCH(QString, summary);
        QFETCH(QString, note);
        TWindowFixture fx;
        // The library's folder is a file: no library can be made there.
        const QString blocker = fx.file("not-a-folder");
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        fx.writeSettings(QStringLiteral("[Settings]\nLanguage=%1\n[Library]\nFile=%2\n")
                             .arg(lang)
                             .arg(blocker + "/Library.sqlite")
                             .toUtf8());
        TLoggedMainForm& window = fx.start();
        const QString path = writeFile(fx, "site", devAN, 30, 4);
        openFile(fx, path);
        QCOMPARE(window.Tables().BasicCells().RowCount(), 31);
        QCOMPARE(window.Session().FileName(), path);
        window.MainLibrary().Library().Wait();
        QVERIFY2(fx.status().startsWith(summary + u' ' + note), qPrintable(fx.status()));
        QVERIFY(fx.Prompts->Errors.isEmpty());

        fx.trigger("ActionSave");
        QCOMPARE(fx.status(),
                 lang == 0 ? QStringLiteral("Файл сохранен") : QStringLiteral("File saved"));
    }

    // A comment typed in the window becomes the record's newest version in the library, also
    // for records merged from two instruments.
    void commentsFollow()
    {
        TWindowFixture fx;
        TLoggedMainForm& window = fx.start();
        openFile(fx, writeFile(fx, "first", devAN, 10, 21, "A001"));
        fx.Prompts->Answers << IPrompts::Yes;
        openFile(fx, writeFile(fx, "second", devAN, 10, 22, "A002", 100));
        QCOMPARE(window.Tables().BasicCells().RowCount(), 21);

        QStringList typed;
        for (int row : {1, 20}) {
            fx.clickRow(fx.basicGrid(), row);
            const QString text = QStringLiteral("row %1; it's 'quoted'").arg(row);
            fx.commentMemo()->setPlainText(text);
            fx.commentMemo()->document()->setModified(true);
            // Any command stores the pane's text into its record first.
            fx.trigger("ActionCopySelected");
            typed << text;
        }
        window.MainLibrary().Library().Wait();

        const auto* driver = dynamic_cast<const TKadrelBase*>(ShownDriver().get());
        TLibrary library(TLibraryLocation::Sqlite(defaultLibrary(fx)));
        for (int i = 0; i < 2; ++i) {
            const int index = i == 0 ? 0 : 19;
            const std::vector<qint64> ids =
                library.FindRecords(devAN, driver->Archive()[size_t(index)]->Base());
            QCOMPARE(ids.size(), size_t(1));
            const auto history = library.CommentHistory(ids.front());
            QCOMPARE(history.size(), size_t(1));
            QCOMPARE(CommentTextToLines(history.front().Text).join(u'\n'), typed[i]);
        }
    }

    // The dialog's choice of an SQLite file of another name: kept in the settings, and what
    // is opened afterwards goes there.
    void settingsDialogPicksAFile()
    {
        TWindowFixture fx;
        TLoggedMainForm& window = fx.start();
        const QString other = fx.file("lab/Other.sqlite");
        QString tested;
        onModalWindow([&](QWidget* modal) {
            auto* dialog = qobject_cast<TLibrarySettingsDialog*>(modal);
            QVERIFY(dialog);
            dialog->findChild<QLineEdit*>("LibraryFile")->setText(other);
            dialog->TestConnection();
            tested = dialog->TestResult();
            dialog->accept();
        });
        fx.trigger("ActionLibrarySettings");
        QCOMPARE(tested, QStringLiteral("Подключено, записей в библиотеке: 0"));
        QCOMPARE(window.MainLibrary().Settings().File, other);

        openFile(fx, writeFile(fx, "site", devEG, 12, 8));
        window.MainLibrary().Library().Wait();
        QCOMPARE(TLibrary(TLibraryLocation::Sqlite(other)).Count(TLibraryFilter()), 12);
        QVERIFY(!QFile::exists(defaultLibrary(fx)));
        QVERIFY(window.close());
        QCOMPARE(LoadLibrarySettings(fx.settingsFile()).File, other);
    }

    // A PostgreSQL server chosen in the dialog: its fields make the connection, the test
    // tells whether it answers, and nothing of a password is written.
    void settingsDialogPicksAServer()
    {
        TPgServer server;
        if (!server.Start())
            QSKIP(qPrintable("no PostgreSQL server: " + server.Error()));
        const QString database = server.CreateDatabase();
        QVERIFY(!database.isEmpty());
        TWindowFixture fx;
        TLoggedMainForm& window = fx.start();
        const QString host =
            server.ConnInfo(database).section(QStringLiteral("host="), 1).section(u' ', 0, 0);
        QStringList results;
        for (const QString& name : {QStringLiteral("missing_database"), database}) {
            onModalWindow([&](QWidget* modal) {
                auto* dialog = qobject_cast<TLibrarySettingsDialog*>(modal);
                QVERIFY(dialog);
                dialog->findChild<QRadioButton*>("LibraryPostgres")->setChecked(true);
                dialog->findChild<QLineEdit*>("LibraryHost")->setText(host);
                dialog->findChild<QSpinBox*>("LibraryPort")->setValue(TPgServer::Port);
                dialog->findChild<QLineEdit*>("LibraryDatabase")->setText(name);
                dialog->findChild<QLineEdit*>("LibraryUser")->setText(TPgServer::User);
                dialog->TestConnection();
                results << dialog->TestResult();
                dialog->accept();
            });
            fx.trigger("ActionLibrarySettings");
        }
        QVERIFY2(results[0].startsWith("Не подключено: library postgres:"), qPrintable(results[0]));
        QCOMPARE(results[1], QStringLiteral("Подключено, записей в библиотеке: 0"));

        openFile(fx, writeFile(fx, "site", devFX, 15, 2));
        window.MainLibrary().Library().Wait();
        QCOMPARE(TLibrary(window.MainLibrary().Library().Location()).Count(TLibraryFilter()), 15);
        QVERIFY(window.close());
        const QByteArray ini = FileBytes(fx.settingsFile());
        QVERIFY2(ini.contains("Engine=postgres") && ini.contains("Database=" + database.toUtf8()),
                 ini.constData());
        QVERIFY(!ini.toLower().contains("password"));
    }

    // A server that wants a password: it is asked for, a wrong one is not kept, and the one
    // that connects is kept for the run only.
    void serverAsksForPassword()
    {
        TPgServer server;
        if (!server.Start())
            QSKIP(qPrintable("no PostgreSQL server: " + server.Error()));
        const QString database = server.CreatePasswordDatabase("lab_operator", "s3cret");
        QVERIFY2(!database.isEmpty(), qPrintable(server.Error()));
        TLibrarySettings settings;
        settings.Engine = TLibraryEngine::Postgres;
        settings.Host =
            server.ConnInfo(database).section(QStringLiteral("host="), 1).section(u' ', 0, 0);
        settings.Port = TPgServer::Port;
        settings.Database = database;
        settings.User = QStringLiteral("lab_operator");
        TScriptedPrompts prompts;
        QString password;

        prompts.Passwords = {QStringLiteral("wrong")};
        QVERIFY_THROWS_EXCEPTION(TLibraryError,
                                 ConnectLibrary(settings, QString(), password, prompts, enUS));
        QCOMPARE(prompts.PasswordQuestions.size(), 1);
        QVERIFY(prompts.PasswordQuestions[0].contains("lab_operator"));
        QVERIFY(password.isEmpty());

        prompts.Passwords = {};
        QVERIFY_THROWS_EXCEPTION(TLibraryError,
                                 ConnectLibrary(settings, QString(), password, prompts, enUS));
        QVERIFY(password.isEmpty());

        prompts.Passwords = {QStringLiteral("s3cret")};
        const std::unique_ptr<TLibrary> library =
            ConnectLibrary(settings, QString(), password, prompts, enUS);
        QCOMPARE(library->Count(TLibraryFilter()), 0);
        QCOMPARE(password, QStringLiteral("s3cret"));
        // Kept for the run: the next connection asks nothing.
        const int asked = int(prompts.PasswordQuestions.size());
        QVERIFY(ConnectLibrary(settings, QString(), password, prompts, enUS));
        QCOMPARE(int(prompts.PasswordQuestions.size()), asked);
    }

    // The Library window: its filters find what was added, and Open puts the matches of one
    // model on show as an archive, through Open's question about changes not saved.
    void libraryWindowSearches_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("matches");
        QTest::newRow("everything") << ""
                                    << "" << 70;
        QTest::newRow("model") << "LibraryModel"
                               << "TL" << 20;
        QTest::newRow("instrument") << "LibraryInstrument"
                                    << "A002" << 30;
        QTest::newRow("comment") << "LibraryComment"
                                 << "ОСЬ б" << 1;
        QTest::newRow("name, nothing") << "LibraryName"
                                       << "no such name" << 0;
    }

    void libraryWindowSearches()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(int, matches);
        TWindowFixture fx;
        TLoggedMainForm& window = fx.start();
        openFile(fx, writeFile(fx, "a1", devAN, 20, 31, "A001"));
        fx.commentMemo()->setPlainText(QStringLiteral("Захватка 2, ось Б"));
        fx.commentMemo()->document()->setModified(true);
        fx.Prompts->Answers << IPrompts::Yes;
        openFile(fx, writeFile(fx, "a2", devAN, 30, 32, "A002", 100));
        fx.Prompts->Answers << IPrompts::No;
        openFile(fx, writeFile(fx, "t1", devTL, 20, 33, "A001"));
        window.MainLibrary().Library().Wait();

        fx.trigger("ActionLibrary");
        TLibraryWindow* libraryWindow = window.MainLibrary().Window();
        QVERIFY(libraryWindow && libraryWindow->isVisible());
        if (field == "LibraryModel" || field == "LibraryInstrument") {
            auto* box = libraryWindow->findChild<QComboBox*>(field);
            box->setCurrentIndex(box->findText(value));
            QVERIFY(box->currentIndex() > 0);
        } else if (!field.isEmpty()) {
            libraryWindow->findChild<QLineEdit*>(field)->setText(value);
        }
        QTest::mouseClick(libraryWindow->findChild<QPushButton*>("LibrarySearch"), Qt::LeftButton);
        QCOMPARE(libraryWindow->Table()->MatchCount(), matches);
        QVERIFY2(libraryWindow->StatusText().startsWith(
                     QStringLiteral("Найдено записей: %1").arg(matches)),
                 qPrintable(libraryWindow->StatusText()));
    }

    void libraryWindowOpens()
    {
        TWindowFixture fx;
        TLoggedMainForm& window = fx.start();
        const QString a1 = writeFile(fx, "a1", devAN, 20, 31, "A001");
        openFile(fx, a1);
        fx.Prompts->Answers << IPrompts::Yes;
        const QString a2 = writeFile(fx, "a2", devAN, 30, 32, "A002", 100);
        openFile(fx, a2);
        fx.Prompts->Answers << IPrompts::No;
        openFile(fx, writeFile(fx, "t1", devTL, 20, 33, "A001"));
        window.MainLibrary().Library().Wait();
        QCOMPARE(window.Tables().BasicCells().RowCount(), 21);

        fx.trigger("ActionLibrary");
        TLibraryWindow* libraryWindow = window.MainLibrary().Window();
        auto* open = libraryWindow->findChild<QPushButton*>("LibraryOpen");
        // Two models match: nothing changes in the window.
        QTest::mouseClick(open, Qt::LeftButton);
        QCOMPARE(libraryWindow->StatusText(),
                 QStringLiteral("Найдены записи моделей AN, TL: выберите одну модель"));
        QCOMPARE(window.Tables().BasicCells().RowCount(), 21);

        // The AN records of both instruments, as one archive: the window's Open asks whether
        // to merge them into the TL records on show (no: another model), nothing about
        // changes, and shows them as a merge of both files shows them.
        auto* model = libraryWindow->findChild<QComboBox*>("LibraryModel");
        model->setCurrentIndex(model->findText("AN"));
        const int questions = fx.Prompts->Questions.size();
        QTest::mouseClick(open, Qt::LeftButton);
        QCOMPARE(fx.Prompts->Questions.size(), questions);
        const IKadrelPtr merged = LoadedDriver(devAN, a1);
        QVERIFY(merged->LoadFromFile(a2));
        merged->RemoveDuplicates();
        TStringGrid expected;
        merged->UpdateBasicGrid(expected);
        QCOMPARE(AllRows(window.Tables().BasicCells()), AllRows(expected));
        QCOMPARE(window.Session().FileName(), QString());
        QVERIFY(!window.Session().IsModified());
        QCOMPARE(ShownDriver()->GetDevType(), uint8_t(devAN));

        // Nothing opened from the library went into it again.
        window.MainLibrary().Library().Wait();
        QCOMPARE(TLibrary(TLibraryLocation::Sqlite(defaultLibrary(fx))).Count(TLibraryFilter()),
                 70);

        // A comment changed and not saved: Open asks first, and Cancel keeps it.
        fx.commentMemo()->setPlainText(QStringLiteral("not saved"));
        fx.commentMemo()->document()->setModified(true);
        fx.Prompts->Answers << IPrompts::No << IPrompts::Cancel;
        QTest::mouseClick(open, Qt::LeftButton);
        QCOMPARE(fx.Prompts->Questions.mid(questions),
                 (QStringList{QStringLiteral("Объединить результаты из файлов/приборов?"),
                              QStringLiteral("Сохранить изменения в архиве?")}));
        QCOMPARE(CommentTextToLines(ShownDriver()->GetComment(0)), QStringList{"not saved"});
    }
};

QTEST_MAIN(TestMainWindowLibrary)
#include "tst_main_window_library.moc"

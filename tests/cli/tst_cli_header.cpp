// kadrel-cli export and print with --header: the header of the file's [ReportHeader] section
// above the title, its logo found beside the file, the signatures at the end; a header file
// that cannot be used stops the command, a logo that cannot be read is named and left out.
#include "cli_archives.h"
#include "cli_fixture.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace cliarchives;

namespace
{

const QString HeaderFile = QStringLiteral(KADREL_TEST_DATA "/header.ini");

QStringList PdfLines(const QString& pdf, int page)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {"-raw", "-enc", "UTF-8", "-f", QString::number(page), "-l",
                   QString::number(page), pdf, "-"});
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput()).split(u'\n');
}

} // namespace

class TestCliHeader : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path(const QString& name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(writeArchives(QDir(m_dir.path())));
    }

    // The text export starts with the header's rows and ends with the signatures, in the
    // report's language; the instrument is the archive's.
    void textExport_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<QString>("last");
        QTest::newRow("Russian")
            << "ru"
            << QStringList{"Организация\tООО «Строительная лаборатория № 7»",
                           "Адрес, аккредитация\tг. Примерск, ул. Заводская, 12; аттестат "
                           "аккредитации RA.RU.21ПР07",
                           "Объект\tЖилой дом, корпус 2",
                           "Элемент, место\tКолонны 3-го этажа, оси А–В / 1–4",
                           "Прибор\tКадрель-1.АН № A005",
                           "Заводской номер\tA005",
                           "Свидетельство о поверке\tС-ВЯ/14-03-2026/123456",
                           "Поверка действительна до\t13.03.2027",
                           "Методика испытаний\tГОСТ 22690-2015, отрыв со скалыванием",
                           "Оператор\tИванов И. И.",
                           "Примечания\tТемпература бетона +18 °C. Испытания по заявке № 45 от "
                           "10.12.2026.",
                           "",
                           "Измеренные значения прочности"}
            << "Испытания провел: ____ Дата: ____";
        QTest::newRow("English") << "en"
                                 << QStringList{"Organization\tООО «Строительная лаборатория № 7»"}
                                 << "Tested by: ____ Date: ____";
    }

    void textExport()
    {
        QFETCH(QString, lang);
        QFETCH(QStringList, first);
        QFETCH(QString, last);
        const QString out = path("header.txt");
        const CliRun run = runCli({"export", path("known.kadrel1an"), "--to", "txt", "--out", out,
                                   "--lang", lang, "--header", HeaderFile});
        QCOMPARE(run.status, 0);
        QVERIFY2(run.err.isEmpty(), run.err.constData());
        const QStringList lines = QString::fromUtf8(readBytes(out).mid(3)).split("\r\n");
        QCOMPARE(lines.mid(0, first.size()), first);
        QCOMPARE(lines[lines.size() - 2], last);
    }

    // The PDF of export and of print: the header and the logo on page 1, above the title.
    void pdf_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("export") << "export";
        QTest::newRow("print") << "print";
    }

    void pdf()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext is not installed");
        QFETCH(QString, command);
        const QString out = path(command + ".pdf");
        QStringList arguments{command, path("an1.kadrel1an"), "--out", out, "--header", HeaderFile};
        if (command == "export")
            arguments << "--to"
                      << "pdf";
        const CliRun run = runCli(arguments);
        QCOMPARE(run.status, 0);
        QVERIFY2(run.err.isEmpty(), run.err.constData());
        const QStringList lines = PdfLines(out, 1);
        const qsizetype organization =
            lines.indexOf("Organization ООО «Строительная лаборатория № 7»");
        QVERIFY2(organization >= 0, qPrintable(lines.join('\n')));
        QVERIFY(organization < lines.indexOf("Measured strength values"));
        QVERIFY(lines.contains("Tested by: Date:"));
    }

    // The logo named in the file, found beside it, goes into the HTML page itself.
    void htmlLogo()
    {
        const QString out = path("header.html");
        const CliRun run = runCli({"export", path("known.kadrel1tl"), "--to", "html", "--out", out,
                                   "--header", HeaderFile});
        QCOMPARE(run.status, 0);
        const QString html = QString::fromUtf8(readBytes(out));
        QVERIFY(html.contains(
            "<td class=\"logo\" rowspan=\"11\"><img src=\"data:image/svg+xml;base64,"));
    }

    // Header files that cannot be used stop the command with status 2 and write nothing; a
    // logo that cannot be read is named, and the report is written without it.
    void failures_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing file") << QByteArray() << 2 << "cannot read the header file";
        QTest::newRow("no header section")
            << QByteArray("[Settings]\nLanguage=1\n") << 2 << "has no [ReportHeader] section";
        QTest::newRow("unreadable logo")
            << QByteArray("[ReportHeader]\nObject=Site\nLogo=nowhere.png\n") << 0
            << "The logo cannot be read: " + path("nowhere.png");
    }

    void failures()
    {
        QFETCH(QByteArray, contents);
        QFETCH(int, status);
        QFETCH(QString, message);
        const QString header = path("failing.ini");
        QFile::remove(header);
        if (!contents.isEmpty())
            QVERIFY(writeBytes(header, contents));
        const QString out = path("failing.txt");
        QFile::remove(out);
        const CliRun run = runCli(
            {"export", path("known.kadrel1an"), "--to", "txt", "--out", out, "--header", header});
        QCOMPARE(run.status, status);
        QCOMPARE(run.errLines().size(), 1);
        QVERIFY2(run.errLines()[0].contains(message), run.err.constData());
        QCOMPARE(QFile::exists(out), status == 0);
        if (status == 0)
            QVERIFY(QString::fromUtf8(readBytes(out)).contains("Object\tSite"));
    }
};

QTEST_GUILESS_MAIN(TestCliHeader)
#include "tst_cli_header.moc"

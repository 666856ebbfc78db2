// The report header: kept in the settings file whatever its texts hold, edited in its dialog
// and through the window, printed above the title of page 1 with its logo, pushing rows to
// later pages without losing or doubling one, the signatures at the end, and a report without
// a header exactly as it always was.
#include "app/report_header_dialog.h"
#include "common/modal_window.h"
#include "common/report_fixture.h"
#include "common/window_rig.h"
#include "document/settings_ini.h"
#include "document/settings_store.h"
#include "report/report_export.h"
#include "report/report_source.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

// Registering these types lets QTest::addColumn and QFETCH carry them in data rows.
Q_DECLARE_METATYPE(TKadrelType)
Q_DECLARE_METATYPE(TReportHeader)

namespace
{

// A fixed creation time makes every export the same on each run. emptyHeaderChangesNothing depends
// on this when it compares files byte for byte.
const QDateTime Created(QDate(2026, 12, 11), QTime(18, 40, 38));

// A progress callback that returns true at every step, so no export is cancelled.
const TReportProgress Ignore = [](int, int) {
    return true;
};

// Every text field is filled except LogoPath, and Signatures keeps its default. Notes holds two
// lines. CertificateValidUntil is in year-month-day form, which headerBlock expects shown in each
// language's own form.
TReportHeader FullHeader()
{
    TReportHeader header;
    header.Organization = "ООО «Лаборатория»";
    header.SecondLine = "Аттестат RA.RU.21ПР07";
    header.Object = "Дом 2";
    header.Location = "Колонна К-3";
    header.Operator = "Иванов И. И.";
    header.Standard = "ГОСТ 22690";
    header.CertificateNumber = "C-123";
    header.CertificateValidUntil = "2027-03-13";
    header.Notes = "Первая строка\nвторая строка";
    return header;
}

// Builds a report of records 1 to `rows` with the given header and the fixed creation time. When
// `status` is given, it receives the status texts of preparation, and with several the last one
// stays. A null `status` discards them.
std::unique_ptr<TReportLayout> Prepare(const TReportArchive& archive, TLang lang, bool comments,
                                       int rows, const TReportHeader& header,
                                       QString* status = nullptr)
{
    return PrepareRangeReport(
        {archive.Driver.get(), &archive.BasicGrid, lang, comments, header}, {1, rows},
        [status](const QString& text) {
            if (status)
                *status = text;
        },
        Created);
}

QByteArray ReadAll(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns an empty array when the export is not Written, so callers can test isEmpty. For images
// only the first page's file is read back, because the file name is the first page's.
QByteArray Exported(const TReportLayout& report, TExportFormat format, const QString& file)
{
    QString error;
    if (ExportReport(report, format, file, Ignore, error) != TExportResult::Written)
        return QByteArray();
    return ReadAll(file);
}

// The text of each page of a PDF in the order it was drawn.
QStringList PdfPages(const QString& fileName)
{
    // The raw text of every page, split at the form feed pdftotext writes after each page.
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {"-raw", "-enc", "UTF-8", fileName, "-"});
    // An empty list on a timeout or a non-zero exit makes later page-count checks fail instead of
    // passing with nothing to check.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split('\f');
    // The form feed after the last page leaves an empty piece, which is dropped.
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// The record numbers of the rows printed on a page, top to bottom.
QStringList RowNumbers(const QString& page)
{
    // Matches a line starting with a date in dd.mm.yyyy form and a time in hh:mm form, and
    // captures the record number after them. MultilineOption lets ^ match at each line start.
    static const QRegularExpression row(
        QStringLiteral("^\\s*\\d\\d\\.\\d\\d\\.\\d{4}\\s+\\d\\d:\\d\\d\\s+(\\d+)\\s"),
        QRegularExpression::MultilineOption);
    QStringList numbers;
    for (auto match = row.globalMatch(page); match.hasNext();)
        numbers << match.next().captured(1);
    return numbers;
}

void WriteFile(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    // QVERIFY returns from this helper on failure, so the helper must return void.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A picture of `size` pixels with a black frame, as PNG.
void WritePng(const QString& fileName, const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Shrinking the rectangle by one pixel keeps the right and bottom edges of the 1-pixel frame
    // inside the image.
    painter.drawRect(image.rect().adjusted(0, 0, -1, -1));
    painter.end();
    QVERIFY(image.save(fileName, "PNG"));
}

// An SVG of 200 by 100, the same 2:1 shape as logo.png's 300 by 150, so both fit the same logo box
// in logo().
const QByteArray Svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"100\" "
                       "viewBox=\"0 0 200 100\"><rect x=\"5\" y=\"5\" width=\"190\" height=\"90\" "
                       "fill=\"black\"/></svg>";

} // namespace

class TestReportHeader : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    QString path(const QString& name) const { return dir.filePath(name); }

private slots:
    void initTestCase()
    {
        // Every test writes into `dir`, so a failure to create it must stop everything.
        QVERIFY(dir.isValid());
        // Two readable PNGs, 2:1 and 10:1, a readable SVG, text saved under a .png name, and a
        // cut-off SVG, all written once for all tests.
        WritePng(path("logo.png"), QSize(300, 150));
        WritePng(path("wide.png"), QSize(1000, 100));
        WriteFile(path("logo.svg"), Svg);
        WriteFile(path("text.png"), "no picture here");
        WriteFile(path("broken.svg"), "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect");
    }

    // Every text comes back from the settings file as it was put in, in every field; the
    // other settings stay, and no text makes a section of its own.
    void settingsRoundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("signatures");
        // Every kind of line ending, including a trailing one, must survive the round trip
        // unchanged.
        QTest::newRow("line breaks") << "first\nsecond\r\nthird\rfourth\n" << true;
        // Text that looks like profile syntax, including a section line, must stay inside its
        // value.
        QTest::newRow("profile syntax") << "a=b; c ;d\n[Settings]\nLanguage=0\n#x" << false;
        QTest::newRow("non-ASCII") << "ООО «Лаб» — 𝄞 ü ½ №" << true;
        QTest::newRow("quotes and blanks at the ends") << "  \"quoted\" and 'more'  " << false;
        QTest::newRow("a quoted text") << "\"x\"" << false;
        QTest::newRow("backslashes and escapes") << "C:\\logo\\new.png \\n \\x41 \\" << true;
        QTest::newRow("control characters")
            << QStringLiteral("tab\there") + QChar(1) + QChar(0x7F) + QChar(0) + "end" << false;
        QTest::newRow("empty, signatures only") << "" << true;
        QTest::newRow("empty") << "" << false;
    }

    void settingsRoundTrip()
    {
        QFETCH(QString, text);
        QFETCH(bool, signatures);
        // A new documents folder has no settings file yet, so the first LoadConfig returns false
        // (asserted below).
        const QTemporaryDir documents;
        const TSettingsStore store(documents.path());
        TSettings settings;
        settings.Language = enUS;
        settings.PrintComments = true;
        QVERIFY(!store.LoadConfig(settings));
        // Each field its own text, so that no two keys can be mixed up.
        TReportHeader& header = settings.ReportHeader;
        int n = 0;
        // Each field gets the text followed by its own index, for example "x0", "x1", so two
        // swapped keys show as a mismatch. An empty text leaves every field empty and `n`
        // unchanged.
        for (QString* field :
             {&header.Organization, &header.SecondLine, &header.LogoPath, &header.Object,
              &header.Location, &header.Operator, &header.Standard, &header.CertificateNumber,
              &header.CertificateValidUntil, &header.Notes})
            *field = text.isEmpty() ? QString() : text + QString::number(n++);
        header.Signatures = signatures;
        store.SaveConfig(settings);

        TSettings loaded;
        QVERIFY(store.LoadConfig(loaded));
        QVERIFY(loaded.ReportHeader == settings.ReportHeader);
        // enUS is stored as 1.
        QCOMPARE(loaded.Language, 1);
        QVERIFY(loaded.PrintComments);

        QStringList sections;
        // Collects every line that starts with '['. trimmed() also removes the \r of CRLF line
        // ends.
        for (const QByteArray& line : ReadAll(store.GetConfigFileName()).split('\n'))
            if (line.startsWith('['))
                sections << QString::fromUtf8(line.trimmed());
        QStringList expected{"[GUI]", "[Settings]"};
        // With every field empty and no signatures no [ReportHeader] section is written. Otherwise
        // there is exactly one, and no text in a value may start a line with '['.
        if (!text.isEmpty() || signatures)
            expected << "[ReportHeader]";
        QCOMPARE(sections, expected);

        // Cleared later, the fields stay cleared.
        loaded.ReportHeader = TReportHeader();
        store.SaveConfig(loaded);
        TSettings cleared;
        QVERIFY(store.LoadConfig(cleared));
        QVERIFY(cleared.ReportHeader == TReportHeader());
    }

    // Values written by hand: unquoted, quoted, with escapes and with backslashes that are
    // none.
    void handWrittenValues_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("value");
        // An unquoted value loses its surrounding blanks, while a quoted one keeps the blanks
        // inside the quotes.
        QTest::newRow("plain") << QByteArray("Notes = Lab 7 ") << "Lab 7";
        QTest::newRow("quoted") << QByteArray("Notes=\" Lab \"") << " Lab ";
        QTest::newRow("escaped line break") << QByteArray("Notes=one\\ntwo") << "one\ntwo";
        // Backslashes that start no known escape stay as they are, a trailing one included.
        QTest::newRow("other backslashes")
            << QByteArray("Notes=D:\\dir\\x.png\\") << "D:\\dir\\x.png\\";
        QTest::newRow("UTF-8") << QByteArray("Notes=Объект №2") << "Объект №2";
        // Keys are found whatever their case.
        QTest::newRow("key in another case") << QByteArray("notes=x") << "x";
    }

    void handWrittenValues()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, value);
        // A Notes key also sits in [Settings], so the value must come from [ReportHeader] only.
        // The Signatures line after it checks that reading continues past the tested line.
        WriteFile(path("hand.ini"), "[Settings]\r\nNotes=not this\r\n[ReportHeader]\r\n" + line +
                                        "\r\nSignatures=1\r\n");
        TProfileFile file;
        QVERIFY(file.Load(path("hand.ini")));
        QVERIFY(HasReportHeader(file));
        const TReportHeader header = ReadReportHeader(file);
        QCOMPARE(header.Notes, value);
        QVERIFY(header.Signatures);
    }

    // The dialog shows the header it is given and gives back what its fields hold; the logo
    // is chosen through the prompts, shown when it can be read and named when it cannot.
    void dialog_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("pictureShown");
        QTest::newRow("PNG") << "logo.png" << true;
        QTest::newRow("SVG") << "logo.svg" << true;
        QTest::newRow("not a picture") << "text.png" << false;
        QTest::newRow("missing") << "missing.png" << false;
        // An empty answer stands for a cancelled file choice. LogoPath stays logo.png, which can
        // be read, so the picture is still shown.
        QTest::newRow("choice cancelled") << "" << true;
    }

    void dialog()
    {
        QFETCH(QString, chosen);
        QFETCH(bool, pictureShown);
        TReportHeader header = FullHeader();
        header.LogoPath = path("logo.png");
        header.Signatures = true;
        TScriptedPrompts prompts;
        // One scripted answer, for the one file dialog the Browse button opens.
        prompts.OpenFiles << (chosen.isEmpty() ? QString() : path(chosen));
        TReportHeaderDialog dialog(header, prompts, enUS);
        // Before any edit the dialog gives back exactly the header it was given.
        QVERIFY(dialog.Header() == header);

        // Widgets are found by object name, one per header field. The text contains '=', brackets
        // and ';', which must come back unchanged.
        dialog.findChild<QLineEdit*>("Object")->setText("Bridge = [pier 4]; span");
        dialog.findChild<QPlainTextEdit*>("Notes")->setPlainText("one\ntwo");
        dialog.findChild<QCheckBox*>("Signatures")->setChecked(false);
        dialog.findChild<QPushButton*>("LogoBrowse")->click();
        // One open-file prompt, whose filters must offer SVG files.
        QCOMPARE(prompts.OpenFilters.size(), 1);
        QVERIFY(prompts.OpenFilters[0].contains("*.svg"));

        TReportHeader expected = header;
        expected.Object = "Bridge = [pier 4]; span";
        expected.Notes = "one\ntwo";
        expected.Signatures = false;
        if (!chosen.isEmpty())
            expected.LogoPath = path(chosen);
        QVERIFY(dialog.Header() == expected);
        const QLabel* preview = dialog.findChild<QLabel*>("LogoPreview");
        // A readable logo shows as a pixmap. Otherwise the preview holds the English message that
        // starts "The logo cannot be read".
        QCOMPARE(!preview->pixmap().isNull(), pictureShown);
        QCOMPARE(preview->text().startsWith("The logo cannot be read"), !pictureShown);
    }

    // Through the window: the header typed into the dialog is in the settings file after the
    // window closes and in the dialog at the next start; Cancel keeps what there was.
    void windowKeepsHeader()
    {
        TWindowRig rig;
        // Language=1 starts the window in English.
        rig.writeSettings("[Settings]\r\nLanguage=1\r\n");
        rig.open();
        // The handler is set up before the action that opens the dialog is triggered. It fills
        // three fields and accepts with Ok.
        onModalWindow([](QWidget* modal) {
            modal->findChild<QLineEdit*>("Organization")->setText("Lab \"7\"");
            modal->findChild<QPlainTextEdit*>("Notes")->setPlainText("a\nb=c");
            modal->findChild<QCheckBox*>("Signatures")->setChecked(true);
            modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        rig.trigger("ActionReportHeader");
        // The second time Cancel is pressed, so "not kept" must not replace the saved
        // organization.
        onModalWindow([](QWidget* modal) {
            modal->findChild<QLineEdit*>("Organization")->setText("not kept");
            modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
        });
        rig.trigger("ActionReportHeader");
        // The header must be in the settings file once the window has closed.
        rig.Window->close();

        TSettings settings;
        QVERIFY(TSettingsStore(rig.documentsFolder()).LoadConfig(settings));
        TReportHeader expected;
        expected.Organization = "Lab \"7\"";
        expected.Notes = "a\nb=c";
        expected.Signatures = true;
        QVERIFY(settings.ReportHeader == expected);

        // Destroying the window and opening it again makes the dialog show what was read back from
        // the settings file.
        rig.Window.reset();
        rig.open();
        QString shown;
        bool signatures = false;
        // Reads the fields and closes the dialog without Ok, so nothing is changed.
        onModalWindow([&](QWidget* modal) {
            shown = modal->findChild<QLineEdit*>("Organization")->text() + '|' +
                    modal->findChild<QPlainTextEdit*>("Notes")->toPlainText();
            signatures = modal->findChild<QCheckBox*>("Signatures")->isChecked();
            modal->close();
        });
        rig.trigger("ActionReportHeader");
        QCOMPARE(shown, QString("Lab \"7\"|a\nb=c"));
        QVERIFY(signatures);
    }

    // A header with nothing filled in (blanks count as nothing) leaves every page image and
    // the text export as they are without a header.
    void emptyHeaderChangesNothing_data()
    {
        QTest::addColumn<TKadrelType>("model");
        QTest::addColumn<bool>("comments");
        QTest::newRow("AN") << devAN << false;
        QTest::newRow("TL with comments") << devTL << true;
    }

    void emptyHeaderChangesNothing()
    {
        QFETCH(TKadrelType, model);
        QFETCH(bool, comments);
        const TReportArchive archive = MakeReportArchive(model, 60);
        TReportHeader blank;
        // Only blanks and a lone line break count as an empty header.
        blank.Organization = "   ";
        blank.Notes = "\n";
        const auto plain = Prepare(archive, ruRU, comments, 60, TReportHeader());
        const auto headed = Prepare(archive, ruRU, comments, 60, blank);
        QCOMPARE(headed->PageCount(), plain->PageCount());
        // An empty header takes no height, so the page breaks stay where they are without a
        // header.
        QCOMPARE(headed->HeaderGeometry().HeightMm, 0.0);

        // Text and HTML must be byte for byte equal, which only works because both reports carry
        // the same fixed creation time.
        QCOMPARE(Exported(*headed, TExportFormat::Text, path("b.txt")),
                 Exported(*plain, TExportFormat::Text, path("a.txt")));
        QCOMPARE(Exported(*headed, TExportFormat::Html, path("b.html")),
                 Exported(*plain, TExportFormat::Html, path("a.html")));
        // The page file names come from each report's own page count, already asserted equal.
        const QStringList plainPages =
            ExportFileNames(TExportFormat::Png, path("a.png"), plain->PageCount());
        const QStringList headedPages =
            ExportFileNames(TExportFormat::Png, path("b.png"), headed->PageCount());
        QVERIFY(!Exported(*plain, TExportFormat::Png, path("a.png")).isEmpty());
        QVERIFY(!Exported(*headed, TExportFormat::Png, path("b.png")).isEmpty());
        // QImage's == compares pixel by pixel.
        for (int page = 0; page < plainPages.size(); ++page)
            QVERIFY2(QImage(headedPages[page]) == QImage(plainPages[page]),
                     qPrintable(QString::number(page + 1)));
    }

    // The filled fields with the instrument's name and serial number, in the report's
    // language: above the title in the text and HTML exports and on page 1 of the PDF only.
    void headerBlock_data()
    {
        QTest::addColumn<TLang>("lang");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QString>("validUntil");
        QTest::newRow("Russian") << ruRU
                                 << QStringList{"Организация",
                                                "Адрес, аккредитация",
                                                "Объект",
                                                "Элемент, место",
                                                "Прибор",
                                                "Заводской номер",
                                                "Свидетельство о поверке",
                                                "Поверка действительна до",
                                                "Методика испытаний",
                                                "Оператор",
                                                "Примечания"}
                                 << "13.03.2027";
        QTest::newRow("English") << enUS
                                 << QStringList{"Organization",
                                                "Address, accreditation",
                                                "Object",
                                                "Element, location",
                                                "Instrument",
                                                "Serial number",
                                                "Verification certificate",
                                                "Verification valid until",
                                                "Test standard, method",
                                                "Operator",
                                                "Notes"}
                                 << "13 Mar 2027";
    }

    void headerBlock()
    {
        QFETCH(TLang, lang);
        QFETCH(QStringList, captions);
        QFETCH(QString, validUntil);
        const TReportArchive archive = MakeReportArchive(devAN, 100, lang);
        TReportHeader header = FullHeader();
        header.LogoPath = path("logo.svg");
        const auto report = Prepare(archive, lang, false, 100, header);
        // The instrument's name ends with its serial number. Both appear in the header block as
        // rows of their own.
        const QString name = archive.Driver->GetDevName();
        const QString serial = InstrumentSerialNumber(*archive.Driver);
        QVERIFY(!serial.isEmpty() && name.endsWith(serial));

        // Values in caption order. The line break in Notes becomes a space in the text export.
        const QStringList values{header.Organization,
                                 header.SecondLine,
                                 header.Object,
                                 header.Location,
                                 name,
                                 serial,
                                 header.CertificateNumber,
                                 validUntil,
                                 header.Standard,
                                 header.Operator,
                                 "Первая строка вторая строка"};
        QStringList expected;
        for (int i = 0; i < captions.size(); ++i)
            expected << captions[i] + '\t' + values[i];
        const QStringList lines =
            QString::fromUtf8(Exported(*report, TExportFormat::Text, path("h.txt")).mid(3))
                .split("\r\n");
        QCOMPARE(lines.mid(0, captions.size()), expected);
        // A blank line separates the header block from the title.
        QCOMPARE(lines[captions.size()], QString());
        QCOMPARE(lines[captions.size() + 1], report->Document().Title());

        const QString html =
            QString::fromUtf8(Exported(*report, TExportFormat::Html, path("h.html")));
        const qsizetype block = html.indexOf("<table class=\"header\">");
        // The header table comes before the title's <h1> and not at the very start of the
        // document.
        QVERIFY(block > 0 && block < html.indexOf("<h1>"));
        // The SVG logo is embedded as base64 data, so the HTML needs no separate logo file.
        QVERIFY(html.contains("<img src=\"data:image/svg+xml;base64,"));
        QVERIFY(html.contains("<th>" + captions[0] + "</th><td>" +
                              header.Organization.toHtmlEscaped() + "</td>"));
        // In HTML the Notes line break becomes <br>.
        QVERIFY(html.contains("Первая строка<br>вторая строка"));

        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext is not installed");
        QVERIFY(!Exported(*report, TExportFormat::Pdf, path("h.pdf")).isEmpty());
        const QStringList pages = PdfPages(path("h.pdf"));
        QCOMPARE(pages.size(), report->PageCount());
        for (int p = 0; p < pages.size(); ++p)
            for (const QString& caption : {captions[0], captions[6], captions[10]})
                QVERIFY2(pages[p].contains(caption) == (p == 0), qPrintable(caption));
        // The header is printed above the title on page 1.
        QVERIFY(pages[0].indexOf(header.Organization) <
                pages[0].indexOf(report->Document().Title()));
        // The validity date appears in the report language's form, not as stored.
        QVERIFY(pages[0].contains(validUntil));
    }

    // Page 1 holds fewer rows under a taller header; every record is printed once, in order,
    // and no page runs into its footer.
    void rowsAfterTheHeader_data()
    {
        QTest::addColumn<TKadrelType>("model");
        QTest::addColumn<bool>("comments");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("noteLines");
        QTest::addColumn<bool>("signatures");
        QTest::newRow("AN, a short header") << devAN << false << 120 << 0 << false;
        QTest::newRow("AN, a tall header with signatures") << devAN << false << 160 << 12 << true;
        QTest::newRow("TL with comments, a tall header") << devTL << true << 90 << 8 << true;
        // 400 note lines make a header taller than a page, yet page 1 must still hold rows, as
        // asserted below.
        QTest::newRow("EG, notes taller than the page") << devEG << false << 80 << 400 << false;
        // With a single record no row can move off page 1, so the comparison with the plain report
        // below is skipped.
        QTest::newRow("FX with comments, one row") << devFX << true << 1 << 3 << true;
    }

    void rowsAfterTheHeader()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext is not installed");
        QFETCH(TKadrelType, model);
        QFETCH(bool, comments);
        QFETCH(int, rows);
        QFETCH(int, noteLines);
        QFETCH(bool, signatures);
        const TReportArchive archive = MakeReportArchive(model, rows);
        TReportHeader header = FullHeader();
        header.LogoPath = path("logo.png");
        QStringList notes;
        for (int i = 0; i < noteLines; ++i)
            notes << QStringLiteral("note %1").arg(i);
        header.Notes = notes.join('\n');
        header.Signatures = signatures;
        const auto plain = Prepare(archive, ruRU, comments, rows, TReportHeader());
        const auto report = Prepare(archive, ruRU, comments, rows, header);
        const double headerHeight = report->HeaderGeometry().HeightMm;
        // A logo is set, so the header is at least as tall as the logo band.
        QVERIFY(headerHeight >= ReportHeaderBand::LogoHeight);

        const QPageLayout& page = report->PageLayout();
        const QMarginsF margins = page.margins(QPageLayout::Millimeter);
        // The height that rows can fill on any page: the paper minus both margins, the column
        // header band and the footer band.
        const double body = page.fullRect(QPageLayout::Millimeter).height() - margins.top() -
                            margins.bottom() - ReportBand::HeaderHeight - ReportBand::FooterHeight;
        // Page 1 also carries the title, the creation date line and the gap after them.
        const double title =
            ReportBand::TitleHeight + ReportBand::DateHeight + ReportBand::TitleGap;
        double firstPage = 0;
        for (const TReportSlice& slice : report->Page(0).Slices)
            firstPage += slice.HeightMm;
        // The 1e-6 allows for rounding in the sum of slice heights.
        QVERIFY(firstPage <= body - title - headerHeight + 1e-6);
        QVERIFY(!report->Page(0).Slices.empty());
        // The header pushes at least one row of page 1 to a later page compared with the same
        // report without a header.
        if (rows > 1)
            QVERIFY(report->Page(0).Slices.size() < plain->Page(0).Slices.size());

        QVERIFY(!Exported(*report, TExportFormat::Pdf, path("rows.pdf")).isEmpty());
        const QStringList pages = PdfPages(path("rows.pdf"));
        QCOMPARE(pages.size(), report->PageCount());
        QStringList printed;
        for (int p = 0; p < pages.size(); ++p) {
            const QStringList numbers = RowNumbers(pages[p]);
            int whole = 0;
            for (const TReportSlice& slice : report->Page(p).Slices)
                whole += slice.FirstLine == 0 ? 1 : 0;
            QCOMPARE(int(numbers.size()), whole);
            printed << numbers;
            QVERIFY(pages[p].contains(QStringLiteral("%1 / %2").arg(p + 1).arg(pages.size())));
        }
        QStringList expected;
        for (int row = 1; row <= rows; ++row)
            expected << archive.BasicGrid.Cell(2, row);
        QCOMPARE(printed, expected);
        // The signature line appears on the last page only and exactly once in the whole document.
        QCOMPARE(pages.last().contains("Испытания провел:"), signatures);
        QCOMPARE(pages.join("").count("Испытания провел:"), signatures ? 1 : 0);
    }

    // "Tested by: ____ Date: ____" after the last row: on its page when there is room, on a
    // page of its own, without the column titles, when the rows fill the last page.
    void signatures_data()
    {
        QTest::addColumn<TLang>("lang");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QString>("testedBy");
        QTest::addColumn<QString>("line");
        QTest::newRow("room on the last page, Russian") << ruRU << 60 << 2 << "Испытания провел:"
                                                        << "Испытания провел: ____ Дата: ____";
        QTest::newRow("room on the last page, English") << enUS << 10 << 1 << "Tested by:"
                                                        << "Tested by: ____ Date: ____";
        // 47 rows fill page 1, so the signature line needs page 2, which gets no rows (checked at
        // the end).
        QTest::newRow("the rows fill page 1") << enUS << 47 << 2 << "Tested by:"
                                              << "Tested by: ____ Date: ____";
    }

    void signatures()
    {
        QFETCH(TLang, lang);
        QFETCH(int, rows);
        QFETCH(int, pages);
        QFETCH(QString, testedBy);
        QFETCH(QString, line);
        const TReportArchive archive = MakeReportArchive(devAN, rows, lang);
        TReportHeader header;
        header.Signatures = true;
        const auto report = Prepare(archive, lang, false, rows, header);
        QCOMPARE(report->PageCount(), pages);
        // Signatures alone add no header block, so nothing is placed above the title.
        QCOMPARE(report->HeaderGeometry().HeightMm, 0.0);

        const QStringList lines =
            QString::fromUtf8(Exported(*report, TExportFormat::Text, path("s.txt")).mid(3))
                .split("\r\n");
        // The text export ends with a blank line, the signature line, and the empty piece after
        // the final CRLF.
        QCOMPARE(lines.mid(lines.size() - 3), (QStringList{QString(), line, QString()}));
        QCOMPARE(lines[0], report->Document().Title());
        const QString html =
            QString::fromUtf8(Exported(*report, TExportFormat::Html, path("s.html")));
        // The signature paragraph comes after the table closes.
        QVERIFY(html.indexOf("<p class=\"signatures\">" + line + "</p>") >
                html.indexOf("</table>"));

        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext is not installed");
        QVERIFY(!Exported(*report, TExportFormat::Pdf, path("s.pdf")).isEmpty());
        const QStringList texts = PdfPages(path("s.pdf"));
        QCOMPARE(texts.size(), pages);
        QVERIFY(texts.last().contains(testedBy));
        // Grid row 0 holds the column titles. They appear on the last page only when that page has
        // rows.
        const QString columnTitle = archive.BasicGrid.Cell(3, 0);
        QCOMPARE(texts.last().contains(columnTitle), !report->Page(pages - 1).Slices.empty());
        if (rows == 47)
            QVERIFY(report->Page(1).Slices.empty());
    }

    // A logo fits 30 mm high (a wide one 70 mm wide); one that cannot be read is named in the
    // status and the report goes without it.
    void logo_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<QString>("error");
        // 300 × 150 px fitted to 30 mm high gives 60 × 30 mm.
        QTest::newRow("PNG") << "logo.png" << QSizeF(60, 30) << QString();
        // 1000 × 100 px at 30 mm high would be 300 mm wide, so the 70 mm width limit applies
        // instead, giving 70 × 7 mm.
        QTest::newRow("a wide PNG") << "wide.png" << QSizeF(70, 7) << QString();
        QTest::newRow("SVG") << "logo.svg" << QSizeF(60, 30) << QString();
        // An unreadable logo leaves LogoMm as the default, invalid QSizeF, and the status names
        // the file.
        QTest::newRow("not a picture") << "text.png" << QSizeF() << "Логотип не прочитан: ";
        QTest::newRow("a broken SVG") << "broken.svg" << QSizeF() << "Логотип не прочитан: ";
        QTest::newRow("missing") << "missing.png" << QSizeF() << "Логотип не прочитан: ";
    }

    void logo()
    {
        QFETCH(QString, file);
        QFETCH(QSizeF, size);
        QFETCH(QString, error);
        const TReportArchive archive = MakeReportArchive(devAN, 10);
        TReportHeader header;
        header.LogoPath = path(file);
        QString status;
        const auto report = Prepare(archive, ruRU, false, 10, header, &status);
        QVERIFY(report);
        const QSizeF logo = report->HeaderGeometry().LogoMm;
        QVERIFY2(std::abs(logo.width() - size.width()) < 0.01 &&
                     std::abs(logo.height() - size.height()) < 0.01,
                 qPrintable(QStringLiteral("%1 x %2").arg(logo.width()).arg(logo.height())));
        // A status text arrives only when the logo could not be read.
        QCOMPARE(status.isEmpty(), error.isEmpty());
        if (!error.isEmpty()) {
            QVERIFY(status.startsWith(error));
            // The file is named with native separators.
            QVERIFY(status.contains(QDir::toNativeSeparators(path(file))));
        }
        // The instrument's rows head the report all the same, and every page paints.
        QCOMPARE(report->Document().HeaderBlock().Rows.size(), size_t(2));
        // Even without its logo the first page image is written.
        QVERIFY(!Exported(*report, TExportFormat::Png, path("logo-page.png")).isEmpty());
    }
};

// QTEST_MAIN provides main() and runs each private slot. The moc include is needed because a
// Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestReportHeader)
#include "tst_report_header.moc"

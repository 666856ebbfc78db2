// The About box: the version line by language, the maker's links handed to the desktop as
// exact addresses, the language of its texts after a switch, and the help page by language.
#include "app/about.h"
#include "app/help.h"

#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QtTest>

class TestAbout : public QObject
{
    Q_OBJECT
private slots:
    void init();
    // Clears the opener again, because the one from init captures this test object.
    void cleanup() { SetUrlOpener({}); }

    void versionAndBuildDate();
    void versionLine_data();
    void versionLine();
    void linkOpens_data();
    void linkOpens();
    void mailAddressIsEncoded_data();
    void mailAddressIsEncoded();
    void newLanguageShowsNextTime();
    void helpPageByLanguage_data();
    void helpPageByLanguage();

private:
    // URLs handed to the opener, in the order they came.
    QList<QUrl> m_opened;
};

// Before each test the list is emptied and an opener is installed that records every URL and
// reports success, so nothing reaches the desktop.
void TestAbout::init()
{
    m_opened.clear();
    SetUrlOpener([this](const QUrl& url) {
        m_opened << url;
        return true;
    });
}

// The build date must be a real day no later than today.
void TestAbout::versionAndBuildDate()
{
    QCOMPARE(GetVersionString(), QStringLiteral("1.0.6.4"));
    const QDate built = GetBuildDate();
    QVERIFY(built.isValid());
    QVERIFY(built <= QDate::currentDate());
    QVERIFY(built.year() >= 2024);
}

void TestAbout::versionLine_data()
{
    QTest::addColumn<TLang>("lang");
    QTest::addColumn<QString>("separator");
    QTest::newRow("Russian") << ruRU << " от ";
    QTest::newRow("English") << enUS << ", ";
}

// The version label joins the version and the build date in the system locale's short format, with
// a separator that depends on the language.
void TestAbout::versionLine()
{
    QFETCH(TLang, lang);
    QFETCH(QString, separator);
    TAboutBox box;
    box.ApplyLanguage(lang);
    box.show();
    QCOMPARE(box.findChild<QLabel*>("Version")->text(),
             "1.0.6.4" + separator +
                 QLocale::system().toString(GetBuildDate(), QLocale::ShortFormat));
}

// Rows with an empty address expect no URL at all: the icon and the site caption must open
// nothing.
void TestAbout::linkOpens_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("url");
    QTest::newRow("general questions") << "LabelEMail"
                                       << "mailto:info@kadrel.example?Subject=KADREL-1.Connect";
    QTest::newRow("support") << "LabelEMailTech"
                             << "mailto:support@kadrel.example?Subject=KADREL-1.Connect";
    QTest::newRow("service") << "LabelEMailService"
                             << "mailto:service@kadrel.example?Subject=KADREL-1.Connect";
    QTest::newRow("web") << "LabelWWW"
                         << "https://www.kadrel.example";
    QTest::newRow("the logo only invites") << "ProgramIcon"
                                           << "";
    QTest::newRow("a caption is no link") << "LabelSite"
                                          << "";
}

void TestAbout::linkOpens()
{
    QFETCH(QString, label);
    QFETCH(QString, url);
    TAboutBox box;
    box.show();
    QLabel* clicked = box.findChild<QLabel*>(label);
    QVERIFY(clicked);
    // Both buttons are clicked, yet the comparison allows at most one URL, so a right click must
    // open nothing.
    QTest::mouseClick(clicked, Qt::LeftButton);
    QTest::mouseClick(clicked, Qt::RightButton);

    QStringList opened;
    // FullyEncoded gives the exact percent-encoded text the desktop would receive.
    for (const QUrl& address : m_opened)
        opened << address.toString(QUrl::FullyEncoded);
    QCOMPARE(opened, url.isEmpty() ? QStringList() : QStringList{url});
    // Opening a link must not close the box.
    QVERIFY(box.isVisible());
}

void TestAbout::mailAddressIsEncoded_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("url");
    QTest::newRow("plain") << "info@kadrel.example"
                           << "KADREL-1.Connect"
                           << "mailto:info@kadrel.example?Subject=KADREL-1.Connect";
    // Query separators in the subject are encoded (& as %26, = as %3D, space as %20, # as %23), so
    // they stay inside one Subject value, while the trailing ? is left as is.
    QTest::newRow("separators in the subject")
        << "info@kadrel.example"
        << "A&B=C #1?"
        << "mailto:info@kadrel.example?Subject=A%26B%3DC%20%231?";
    // Non-ASCII text becomes its UTF-8 bytes, each percent-encoded.
    QTest::newRow("Cyrillic subject") << "info@kadrel.example"
                                      << "Прибор"
                                      << "mailto:info@kadrel.example?Subject=%D0%9F%D1%80%D0%B8%D0"
                                         "%B1%D0%BE%D1%80";
    // A ? inside the address becomes %3F, so it cannot start a query of its own and only the
    // Subject header follows.
    QTest::newRow("an address cannot add a header")
        << "info@kadrel.example?Cc=x@kadrel.example"
        << "T"
        << "mailto:info@kadrel.example%3FCc=x@kadrel.example?Subject=T";
}

void TestAbout::mailAddressIsEncoded()
{
    QFETCH(QString, address);
    QFETCH(QString, subject);
    QFETCH(QString, url);
    QCOMPARE(MailToUrl(address, subject).toString(QUrl::FullyEncoded), url);
}

void TestAbout::newLanguageShowsNextTime()
{
    QWidget owner;
    owner.setGeometry(100, 80, 900, 600);
    owner.show();
    TAboutBox box(&owner);
    box.show();
    // Shown with an owner, the box is centred on it.
    QCOMPARE(box.frameGeometry().center(), owner.frameGeometry().center());
    box.accept();

    // A language applied after the box has been closed takes effect when it is shown again.
    box.ApplyLanguage(enUS);
    box.show();
    QCOMPARE(box.windowTitle(), QStringLiteral("About"));
    QCOMPARE(box.findChild<QLabel*>("Label1")->text(), QStringLiteral("Version:"));
    QVERIFY(box.findChild<QLabel*>("Version")->text().startsWith("1.0.6.4, "));
    QCOMPARE(box.findChild<QLabel*>("LabelMaker")->text(),
             QStringLiteral("Norvent Ltd., Primersk"));
    QCOMPARE(box.findChild<QLabel*>("LabelFax")->text(), QStringLiteral("phone/fax:"));
    QCOMPARE(box.findChild<QLabel*>("LabelMulti2")->text(), QStringLiteral("(multi-line)"));
    QCOMPARE(box.findChild<QLabel*>("LabelService")->text(), QStringLiteral("Service:"));
    QCOMPARE(box.findChild<QLabel*>("LabelEMailTech")->toolTip(), QStringLiteral("Write e-mail"));
    QCOMPARE(box.findChild<QLabel*>("ProgramIcon")->toolTip(),
             QStringLiteral("Norvent on the web"));
    QCOMPARE(box.findChild<QPushButton*>("OKButton")->text(), QStringLiteral("OK"));
    box.accept();

    // Switching back brings the Russian texts again, so the texts are not fixed by the first
    // switch.
    box.ApplyLanguage(ruRU);
    box.show();
    QCOMPARE(box.windowTitle(), QStringLiteral("О программе"));
    QCOMPARE(box.findChild<QLabel*>("Label1")->text(), QStringLiteral("Версия:"));
    QVERIFY(box.findChild<QLabel*>("Version")->text().startsWith("1.0.6.4 от "));
    QCOMPARE(box.findChild<QLabel*>("LabelWWW")->toolTip(),
             QStringLiteral("«Норвент» в интернете"));
}

void TestAbout::helpPageByLanguage_data()
{
    QTest::addColumn<TLang>("lang");
    QTest::addColumn<QString>("page");
    QTest::newRow("Russian") << ruRU << "Help/Kadrel1Help.html";
    QTest::newRow("English") << enUS << "Help/Kadrel1EngHelp.html";
}

void TestAbout::helpPageByLanguage()
{
    QFETCH(TLang, lang);
    QFETCH(QString, page);
    // The help file is picked by language, sits under Help beside the executable, and goes to the
    // opener once as a local file URL.
    ShowHelp(lang);
    const QString expected = QCoreApplication::applicationDirPath() + '/' + page;
    QCOMPARE(HelpFilePath(lang), expected);
    QCOMPARE(m_opened, QList<QUrl>{QUrl::fromLocalFile(expected)});
}

QTEST_MAIN(TestAbout)
#include "tst_about.moc"

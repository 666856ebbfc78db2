// The windows', the reports' and the documents' text tables: every id has its text in both
// languages (an id added without one would show an empty caption), and an id beyond a table
// gives no text rather than reading past it.
#include "app/window_texts.h"
#include "document/document_texts.h"
#include "report/report_texts.h"

#include <QtTest>

using TLookup = QString (*)(int, TLang);
Q_DECLARE_METATYPE(TLookup)

class TestTextCatalogues : public QObject
{
    Q_OBJECT

private slots:
    void catalogues_data()
    {
        QTest::addColumn<TLookup>("lookup");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("sample");
        QTest::addColumn<QString>("russian");
        QTest::addColumn<QString>("english");
        QTest::newRow("windows") << TLookup(&WindowText) << int(WindowTextCount)
                                 << int(wtLibNotUpdated) << "Библиотека не пополнена: "
                                 << "Library not updated: ";
        QTest::newRow("reports") << TLookup(&ReportText) << int(ReportTextCount)
                                 << int(rtLogoNotRead) << "Логотип не прочитан: %1 (%2)"
                                 << "The logo cannot be read: %1 (%2)";
        QTest::newRow("documents") << TLookup(&DocumentText) << int(DocumentTextCount)
                                   << int(dtSignatureLine) << "Испытания провел: ____ Дата: ____"
                                   << "Tested by: ____ Date: ____";
    }

    void catalogues()
    {
        QFETCH(TLookup, lookup);
        QFETCH(int, count);
        QFETCH(int, sample);
        QFETCH(QString, russian);
        QFETCH(QString, english);

        for (int id = 0; id < count; ++id)
            for (const TLang lang : {ruRU, enUS})
                QVERIFY2(!lookup(id, lang).isEmpty(),
                         qPrintable(QStringLiteral("id %1, language %2").arg(id).arg(int(lang))));
        QCOMPARE(lookup(sample, ruRU), russian);
        QCOMPARE(lookup(sample, enUS), english);
        for (const int id : {-1, count})
            for (const TLang lang : {ruRU, enUS})
                QVERIFY(lookup(id, lang).isNull());
    }
};

QTEST_APPLESS_MAIN(TestTextCatalogues)
#include "tst_text_catalogues.moc"

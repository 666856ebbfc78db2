// The status texts: the language picks the text, the settings file's stored index (0 Russian,
// anything else English) picks the same one, and the summary of a read is put together word
// for word.
#include "models/messages.h"

#include <QtTest>

class TestMessages : public QObject
{
    Q_OBJECT

private slots:
    // The rows cover the first and last message ids in both languages, plus ids outside the table.
    void message_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");

        QTest::newRow("first, Russian") << int(msgDeviceNotSelected) << 0 << "Прибор не выбран";
        QTest::newRow("first, English") << int(msgDeviceNotSelected) << 1 << "Device not selected";
        QTest::newRow("last, Russian")
            << int(msgSaveChanges) << 0 << "Сохранить изменения в архиве?";
        QTest::newRow("last, English")
            << int(msgSaveChanges) << 1 << "Save changes to the archive?";
        // LangFromIndex maps any index other than 0, 7 included, to English.
        QTest::newRow("unknown index is English") << int(msgReady) << 7 << "Ready.";
        // MessageCount is one past the last id, so it must yield a null string, and so must a
        // negative id.
        QTest::newRow("no such message") << int(MessageCount) << 0 << QString();
        QTest::newRow("negative id") << -1 << 1 << QString();
    }

    void message()
    {
        QFETCH(int, id);
        QFETCH(int, index);
        QFETCH(QString, text);

        // The id is passed as an int, so out-of-range values reach Message unchanged.
        QCOMPARE(Message(id, LangFromIndex(index)), text);
    }

    void duplicateSummary_data()
    {
        QTest::addColumn<int>("head");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");

        QTest::newRow("read, Russian")
            << int(msgArchiveReaded) << 0
            << "Архив прочитан: 2 повторяющихся, 10 уникальных, 3 новых записей.";
        QTest::newRow("opened, English")
            << int(msgFileOpened) << 1 << "File opened: 2 duplicate, 10 unique, 3 new entries.";
    }

    void duplicateSummary()
    {
        QFETCH(int, head);
        QFETCH(int, index);
        QFETCH(QString, text);

        // The counts 2, 10 and 3 appear in the text in that order, as duplicate, unique and new
        // entries.
        QCOMPARE(DuplicateSummary(head, 2, 10, 3, LangFromIndex(index)), text);
    }
};

QTEST_APPLESS_MAIN(TestMessages)
#include "tst_messages.moc"

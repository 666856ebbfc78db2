// The driver base without a port: identification, display names, record order, duplicate
// removal, removal of results, comments, counters and connecting to unusable ports.
#include "link/frame.h"
#include "test_model.h"

#include <QSerialPort>
#include <QtTest>
#include <pty.h>
#include <unistd.h>

namespace
{

// The test model with records and counters a test sets directly and frames fed as received.
class TestModel : public TTestModel
{
public:
    using TKadrelBase::ComPortRxBuf;

    // Appends a record without sorting, its date kept as minute, hour, day, month and year minus
    // 2000 in signed bytes, so a test fixes the archive order that RemoveDuplicates or
    // RemoveResults then meet.
    void Add(uint16_t num, uint16_t absIndex, int year, int month, int day, int hour, int minute,
             uint8_t payload = 0)
    {
        auto entry = std::make_unique<TArchEntryOf<TestRecord>>();
        entry->ArchRes.Base = {
            num,
            absIndex,
            {int8_t(minute), int8_t(hour), int8_t(day), int8_t(month), int8_t(year - 2000)}};
        // The first payload byte lets copies with equal keys differ in a model field.
        entry->ArchRes.Payload[0] = payload;
        fArchive.push_back(std::move(entry));
        // The total follows the list size, so ArchTotal checks start from the number of records
        // added.
        fArchTotal = uint16_t(fArchive.size());
    }
    void SetLastReaded(uint16_t count) { fArchLastReaded = count; }
};

QByteArray identification(uint8_t type, uint16_t serial)
{
    TKadrelInfo info{};
    info.DevType = type;
    info.SerialNumber = serial;
    // Four zero bytes come before the raw TKadrelInfo, copied in host byte order, and the frame is
    // built 76 bytes long.
    QByteArray payload(4, '\0');
    payload.append(reinterpret_cast<const char*>(&info), sizeof info);
    return kadrel::buildFrame(kadrel::cmdDevInfo, 76, payload);
}

} // namespace

class TestKadrelBase : public QObject
{
    Q_OBJECT

private slots:
    void devName_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("serial");
        QTest::addColumn<int>("lang");
        QTest::addColumn<QString>("name");

        // The serial keeps a letter index from bit 11 up and a number below it: 0x0805 is letter
        // 1, A, and number 5, shown as A005.
        QTest::newRow("AN A005 en") << int(devAN) << 0x0805 << int(enUS) << "Kadrel-1.AN № A005";
        QTest::newRow("AN A005 ru") << int(devAN) << 0x0805 << int(ruRU) << "Кадрель-1.АН № A005";
        // Serial 0 has letter index 0, shown as a space, and its number is padded to three digits.
        QTest::newRow("TL serial 0") << int(devTL) << 0 << int(enUS) << "Kadrel-1.TL №  000";
        // 1 << 11 | 1234 gives A1234: three digits are only a minimum, so four digits stay whole.
        QTest::newRow("four digits")
            << int(devEG) << (1 << 11 | 1234) << int(enUS) << "Kadrel-1.EG № A1234";
        // Index 23 is the last letter, Y; for ruRU the type name is given in Cyrillic.
        QTest::newRow("last letter")
            << int(devFX) << (23 << 11 | 7) << int(ruRU) << "Кадрель-1.ФХ № Y007";
        QTest::newRow("QM") << int(devQM) << 0x1001 << int(ruRU) << "Кадрель-1.КМ № B001";
        // devUnknown gives an empty name, while a type past the name table gives ? and so does a
        // letter index past it, 24.
        QTest::newRow("unknown type") << int(devUnknown) << 0x0805 << int(enUS) << "";
        QTest::newRow("type beyond the table") << 9 << 0x0805 << int(enUS) << "Kadrel-1.? № A005";
        QTest::newRow("letter beyond the table")
            << int(devAN) << (24 << 11 | 5) << int(enUS) << "Kadrel-1.AN № ?005";
    }

    void devName()
    {
        QFETCH(int, type);
        QFETCH(int, serial);
        QFETCH(int, lang);
        QFETCH(QString, name);
        TestModel driver;
        driver.SetLang(TLang(lang));
        // The language is set before the reply arrives, and the name comes out in that language.
        driver.ComPortRxBuf(identification(uint8_t(type), uint16_t(serial)));
        QCOMPARE(driver.GetDevName(), name);
        QCOMPARE(int(driver.GetDevType()), type);
    }

    void identificationWithoutCallbackRaisesNothing()
    {
        TestModel driver;
        QCOMPARE(int(driver.GetDevType()), int(devUnknown));
        // No callback is set, so the identification reply must be handled with none installed.
        driver.ComPortRxBuf(identification(devTL, 1));
        QCOMPARE(int(driver.GetDevType()), int(devTL));
    }

    void rejectedAndShortRepliesChangeNothing_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QByteArray wrongLength = identification(devAN, 1);
        // Zeroing the length byte makes the frame fail isAcceptable before its command is looked
        // at.
        wrongLength[1] = 0;
        QTest::newRow("fails the acceptance rule") << wrongLength;
        QTest::newRow("identification too short")
            << kadrel::buildFrame(kadrel::cmdDevInfo, 24, QByteArray(20, '\x01'));
        // The single payload byte, 3, is more than a 12-byte page can carry.
        QTest::newRow("page shorter than its count")
            << kadrel::buildFrame(kadrel::cmdArchPage, 12, QByteArray(1, '\x03'));
        QTest::newRow("name table too short")
            << kadrel::buildFrame(kadrel::cmdMatRead, 100, QByteArray(90, '\x01'));
        QTest::newRow("head without a record")
            << kadrel::buildFrame(kadrel::cmdArchHead, 12, QByteArray(4, '\x01'));
        // Command 2 has no handler here; buildFrame is given only a command and a size.
        QTest::newRow("unknown command") << kadrel::buildFrame(2, 12);
    }

    void rejectedAndShortRepliesChangeNothing()
    {
        QFETCH(QByteArray, frame);
        TestModel driver;
        QList<TOperationType> events;
        driver.SetCallback([&](TOperationType op) { events << op; });
        driver.ComPortRxBuf(frame);
        // A rejected or short frame must raise no event, leave the type unknown and add no record.
        QVERIFY(events.isEmpty());
        QCOMPARE(int(driver.GetDevType()), int(devUnknown));
        QVERIFY(driver.Archive().empty());
    }

    void acknowledgementsRaiseTheirEvents_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("event");
        QTest::newRow("name table write") << int(kadrel::cmdMatWrite) << int(otMatWrite);
        QTest::newRow("delete") << int(kadrel::cmdResultDelete) << int(otResultDelete);
        QTest::newRow("clock") << int(kadrel::cmdClockWrite) << int(otClockWrite);
        QTest::newRow("name table read") << int(kadrel::cmdMatRead) << int(otMatRead);
    }

    void acknowledgementsRaiseTheirEvents()
    {
        QFETCH(int, command);
        QFETCH(int, event);
        TestModel driver;
        QList<TOperationType> events;
        driver.SetCallback([&](TOperationType op) { events << op; });
        // Command 3 gets a 296-byte reply, 8 bytes plus a 288-byte table, and the others 12-byte
        // acknowledgements; each must raise exactly one event of its kind.
        driver.ComPortRxBuf(kadrel::buildFrame(uint8_t(command), command == 3 ? 296 : 12));
        QCOMPARE(events, QList<TOperationType>{TOperationType(event)});
    }

    void sortOrder()
    {
        TestModel driver;
        driver.Add(9, 1, 2024, 4, 30, 23, 59);
        driver.Add(2, 2, 2024, 5, 1, 10, 0);
        driver.Add(3, 3, 2024, 5, 1, 10, 0);
        driver.RemoveDuplicates();
        // Newest first, and for an equal date and time the higher number first: 2 and 3 share one,
        // so 3 and 2 precede 9, which is a day older.
        QCOMPARE(driver.Nums(), (QList<uint16_t>{3, 2, 9}));
    }

    void compareKeys_data()
    {
        QTest::addColumn<QList<int>>("a"); // num, year, month, day, hour, minute
        QTest::addColumn<QList<int>>("b");
        QTest::addColumn<int>("result");
        QTest::newRow("later year first")
            << QList<int>{1, 2025, 1, 1, 0, 0} << QList<int>{2, 2024, 12, 31, 23, 59} << -1;
        QTest::newRow("earlier minute last")
            << QList<int>{1, 2024, 1, 1, 0, 0} << QList<int>{2, 2024, 1, 1, 0, 1} << 1;
        QTest::newRow("higher number first")
            << QList<int>{40000, 2024, 1, 1, 0, 0} << QList<int>{2, 2024, 1, 1, 0, 0} << -1;
        QTest::newRow("duplicates")
            << QList<int>{7, 2024, 1, 1, 0, 0} << QList<int>{7, 2024, 1, 1, 0, 0} << 0;
        // The keys are signed bytes: a year before 2000 is older than 2000.
        QTest::newRow("year before 2000 last")
            << QList<int>{1, 1999, 12, 31, 23, 59} << QList<int>{2, 2000, 1, 1, 0, 0} << 1;
        // The minute is signed too: -1 is older than 0, so a at minute 0 comes first.
        QTest::newRow("negative minute before the hour")
            << QList<int>{5, 2024, 1, 1, 0, 0} << QList<int>{6, 2024, 1, 1, 0, -1} << -1;
    }

    void compareKeys()
    {
        QFETCH(QList<int>, a);
        QFETCH(QList<int>, b);
        QFETCH(int, result);
        // AbsIndex is 0 in both keys, so only the number and the date decide.
        auto base = [](const QList<int>& v) {
            return TArchBase{
                uint16_t(v[0]),
                0,
                {int8_t(v[5]), int8_t(v[4]), int8_t(v[3]), int8_t(v[2]), int8_t(v[1] - 2000)}};
        };
        // A negative result puts the first argument first, and swapping the arguments must negate
        // it.
        QCOMPARE(CompareArchRecords(base(a), base(b)), result);
        QCOMPARE(CompareArchRecords(base(b), base(a)), -result);

        // Removing duplicates orders the list the same way.
        TestModel driver;
        // b is added before a, so the final order comes from sorting, not from insertion.
        for (const QList<int>& v : {b, a})
            driver.Add(uint16_t(v[0]), 0, v[1], v[2], v[3], v[4], v[5]);
        driver.RemoveDuplicates();
        // Equal keys leave a single record; -1 puts a first and 1 puts b first.
        const QList<uint16_t> expected = result == 0 ? QList<uint16_t>{uint16_t(a[0])}
                                         : result < 0
                                             ? QList<uint16_t>{uint16_t(a[0]), uint16_t(b[0])}
                                             : QList<uint16_t>{uint16_t(b[0]), uint16_t(a[0])};
        QCOMPARE(driver.Nums(), expected);
    }

    // Records that differ only in AbsIndex or model fields are duplicates; the statistics
    // count them and every removal is reported.
    void duplicatesAreRemoved()
    {
        TestModel driver;
        // Five records share two keys, number 1 at hour 8 and number 2 at hour 9: three copies
        // differ only in AbsIndex or payload, and one repeats a record exactly.
        driver.Add(1, 10, 2024, 1, 1, 8, 0, 1);
        driver.Add(2, 11, 2024, 1, 1, 9, 0, 1);
        driver.Add(1, 99, 2024, 1, 1, 8, 0, 2);
        driver.Add(2, 11, 2024, 1, 1, 9, 0, 1);
        driver.Add(2, 12, 2024, 1, 1, 9, 0, 3);
        driver.SetLastReaded(3);
        int deletions = 0;
        driver.SetCallback([&](TOperationType op) { deletions += op == otResultDelete; });
        const TArchDupStat stat = driver.RemoveDuplicates();
        QCOMPARE(stat.Duplicates, 3);
        QCOMPARE(stat.Uniquie, 2);
        QCOMPARE(stat.New, 0);
        // Each of the three removals raises its own otResultDelete, and the total drops to the two
        // records kept.
        QCOMPARE(deletions, 3);
        QCOMPARE(driver.Nums(), (QList<uint16_t>{2, 1}));
        QCOMPARE(int(driver.ArchTotal()), 2);
    }

    // Of duplicates, the copy that came last stays, with the first non-empty comment among
    // them: a comment is never lost to a copy without one, and of two different comments the
    // one on the record held first wins.
    void duplicateSurvivorKeepsComments_data()
    {
        QTest::addColumn<QStringList>("comments");
        QTest::addColumn<QString>("kept");
        QTest::newRow("none") << QStringList{"", ""} << "";
        QTest::newRow("only the first") << QStringList{"first", ""} << "first";
        QTest::newRow("only the last") << QStringList{"", "last"} << "last";
        QTest::newRow("two different") << QStringList{"first", "last"} << "first";
        QTest::newRow("only the middle of three") << QStringList{"", "middle", ""} << "middle";
        QTest::newRow("the later two of three") << QStringList{"", "middle", "last"} << "middle";
    }

    void duplicateSurvivorKeepsComments()
    {
        QFETCH(QStringList, comments);
        QFETCH(QString, kept);
        TestModel driver;
        // Record 7 sits before the copies and record 3 after them, so each comment must follow its
        // record through the sort.
        driver.Add(7, 1, 2024, 1, 1, 7, 0);
        for (int i = 0; i < comments.size(); ++i) {
            // Each copy is told apart by its AbsIndex and payload.
            driver.Add(5, uint16_t(10 + i), 2024, 1, 1, 8, 0, uint8_t(i));
            // Copy i is at list index i + 1, behind record 7.
            driver.SetComment(i + 1, comments[i]);
        }
        driver.Add(3, 2, 2024, 1, 1, 9, 0);
        driver.SetComment(int(comments.size()) + 1, "other record");

        const TArchDupStat stat = driver.RemoveDuplicates();

        // n copies of one key count as n - 1 duplicates.
        QCOMPARE(stat.Duplicates, int(comments.size()) - 1);
        QCOMPARE(driver.Nums(), (QList<uint16_t>{3, 5, 7}));
        // Record 3 is the newest, so it moves to index 0 with its comment.
        QCOMPARE(driver.GetComment(0), QStringLiteral("other record"));
        QCOMPARE(driver.GetComment(1), kept);
        // The survivor has the AbsIndex of the last copy added, 10 + n - 1.
        QCOMPARE(int(driver.Archive()[1]->Base().AbsIndex), 10 + int(comments.size()) - 1);
        // Record 7 never had a comment.
        QCOMPARE(driver.GetComment(2), QString());
    }

    void removeResults_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<uint16_t>>("left");
        QTest::newRow("more than the list holds") << 2 << 0 << 3 << QList<uint16_t>{};
        // The list runs 5, 4, 3, 2, 1, so removing two from index 3 drops 2 and 1.
        QTest::newRow("last two of five") << 5 << 3 << 2 << QList<uint16_t>{5, 4, 3};
        // A count that runs past the end is cut to the records that are there.
        QTest::newRow("run past the end") << 5 << 4 << 9 << QList<uint16_t>{5, 4, 3, 2};
        // A start at the end or below zero removes nothing.
        QTest::newRow("start at the end") << 3 << 3 << 1 << QList<uint16_t>{3, 2, 1};
        QTest::newRow("negative start") << 3 << -1 << 1 << QList<uint16_t>{3, 2, 1};
    }

    void removeResults()
    {
        QFETCH(int, size);
        QFETCH(int, start);
        QFETCH(int, count);
        QFETCH(QList<uint16_t>, left);
        TestModel driver;
        // Number i gets minute i, so adding from high to low gives the list 5 down to 1.
        for (int i = size; i >= 1; --i)
            driver.Add(uint16_t(i), uint16_t(i), 2024, 1, 1, 0, i);
        int deletions = 0;
        driver.SetCallback([&](TOperationType op) { deletions += op == otResultDelete; });
        driver.RemoveResults(start, count, false);
        QCOMPARE(driver.Nums(), left);
        QCOMPARE(int(driver.ArchTotal()), left.size());
        // Each call raises exactly one otResultDelete, even when it removes nothing.
        QCOMPARE(deletions, 1);
    }

    void comments()
    {
        TestModel driver;
        driver.Add(1, 1, 2024, 1, 1, 0, 0);
        // A carriage return inside a comment is kept as it is.
        driver.SetComment(0, "first\rsecond");
        // Setting a comment past the end of the list is ignored.
        driver.SetComment(1, "beyond the list");
        QCOMPARE(driver.GetComment(0), QString("first\rsecond"));
        QCOMPARE(driver.GetComment(1), QString());
        // Negative and out-of-range indexes read as an empty string.
        QCOMPARE(driver.GetComment(-1), QString());
    }

    void closedPortNameAndCommands()
    {
        TestModel driver;
        // Without an open port the name reads COM?.
        QCOMPARE(driver.GetPortName(), QString("COM?"));
        int disconnects = 0;
        driver.SetCallback([&](TOperationType op) { disconnects += op == otDevDisconnected; });
        driver.SynchronyzeClock();
        QCOMPARE(disconnects, 0); // reported from the event loop, not from inside the call
        // QTRY_COMPARE spins the event loop until the queued event arrives or the wait times out.
        QTRY_COMPARE(disconnects, 1);
    }

    void connectToAbsentPort()
    {
        TestModel driver;
        // A failed connect leaves the port name and the device type as they were.
        QVERIFY(!driver.Connect("/dev/kadrel-no-such-port"));
        QCOMPARE(driver.GetPortName(), QString("COM?"));
        QCOMPARE(int(driver.GetDevType()), int(devUnknown));
    }

    void connectToBusyPort()
    {
        int master = -1;
        int slave = -1;
        char name[256] = {};
        // openpty creates a pseudo-terminal pair, and name receives the path of its slave side,
        // which the QSerialPort below opens.
        QCOMPARE(openpty(&master, &slave, name, nullptr, nullptr), 0);
        QSerialPort holder(QString::fromLocal8Bit(name));
        QVERIFY(holder.open(QIODevice::ReadWrite));
        TestModel driver;
        // While another QSerialPort holds the terminal, Connect fails; after it closes, the same
        // path connects.
        QVERIFY(!driver.Connect(QString::fromLocal8Bit(name)));
        holder.close();
        QVERIFY(driver.Connect(QString::fromLocal8Bit(name)));
        QCOMPARE(driver.GetPortName(), QString::fromLocal8Bit(name));
        driver.Disconnect();
        QCOMPARE(driver.GetPortName(), QString("COM?"));
        ::close(slave);
        ::close(master);
    }

    void unitConversions()
    {
        // The expected values are long double products rounded once to float, so each conversion
        // must give exactly that float.
        QCOMPARE(MPaToKgs(27.0f), float(27.0L * 10.19716212978L));
        QCOMPARE(KNToKgs(30.0f), float(30.0L * 101.972L));
    }
};

// GUILESS creates a QCoreApplication, whose event loop QTRY_COMPARE runs while it waits.
QTEST_GUILESS_MAIN(TestKadrelBase)
#include "tst_kadrel_base.moc"

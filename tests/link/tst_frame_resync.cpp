// Reassembly after noise: a start byte and a plausible length in the noise never swallow the
// reply behind them, while replies met in step keep being taken without their checksum.
#include "link/frame.h"

#include <QtEndian>
#include <QtTest>

using namespace kadrel;

namespace
{

// A reply of `size` bytes whose payload holds start bytes and plausible lengths of its own.
QByteArray reply(uint8_t command, int size, uint8_t seed)
{
    QByteArray payload(size, '\0');
    for (int i = 0; i < size; ++i)
        payload[i] = char(i % 7 == 0 ? 0x80 : (i * 29 + seed) & 0xFF);
    return buildFrame(command, size, payload);
}

// Noise holding a start byte and the length of a frame of `frameBytes` bytes.
QByteArray falseStart(int frameBytes)
{
    QByteArray noise("\x13\x80\x00\x00\x5a\xa5\x3c", 7);
    qToLittleEndian<uint16_t>(uint16_t(frameBytes - 2), noise.data() + 2);
    return noise;
}

QByteArray spoilChecksum(QByteArray frame)
{
    frame[frame.size() - 1] = char(frame[frame.size() - 1] ^ 0x5A);
    return frame;
}

std::vector<QByteArray> feedAll(FrameAssembler& assembler, const QByteArray& stream, bool bytewise)
{
    if (!bytewise)
        return assembler.feed(stream);
    std::vector<QByteArray> frames;
    for (char byte : stream)
        for (QByteArray& frame : assembler.feed(QByteArray(1, byte)))
            frames.push_back(std::move(frame));
    return frames;
}

} // namespace

class TestFrameResync : public QObject
{
    Q_OBJECT

private slots:
    void falseStartBeforeEveryReply_data()
    {
        QTest::addColumn<int>("recordSize");
        QTest::addColumn<int>("tableSize");
        QTest::addColumn<int>("announced");
        QTest::addColumn<bool>("bytewise");
        const struct {
            const char* model;
            int recordSize;
            int tableSize;
        } models[] = {{"AN", 96, 288}, {"TL", 84, 168}, {"EG", 84, 168}, {"FX", 76, 168}};
        for (const auto& model : models) {
            const int page = 12 + 10 * model.recordSize;
            // Shorter than any reply, as long as a page, and longer than all of them.
            for (int announced : {8, 12, page, 1024, MaxFrameSize}) {
                for (bool bytewise : {false, true}) {
                    QTest::addRow("%s, %d bytes announced%s", model.model, announced,
                                  bytewise ? ", byte by byte" : "")
                        << model.recordSize << model.tableSize << announced << bytewise;
                }
            }
        }
    }

    // Every reply of a read, each behind noise that announces a frame: all come out whole.
    void falseStartBeforeEveryReply()
    {
        QFETCH(int, recordSize);
        QFETCH(int, tableSize);
        QFETCH(int, announced);
        QFETCH(bool, bytewise);
        const QList<QByteArray> replies = {
            reply(cmdDevInfo, 80, 1),
            reply(cmdClockWrite, 12, 2),
            reply(cmdArchHead, 12 + recordSize, 3),
            reply(cmdArchPage, 12 + 10 * recordSize, 4),
            reply(cmdArchPage, 12 + 3 * recordSize, 5),
            reply(cmdMatRead, 8 + tableSize, 6),
        };
        QByteArray stream;
        for (const QByteArray& frame : replies)
            stream += falseStart(announced) + frame;

        FrameAssembler assembler;
        const std::vector<QByteArray> frames = feedAll(assembler, stream, bytewise);
        QCOMPARE(QList<QByteArray>(frames.begin(), frames.end()), replies);
        QVERIFY(!assembler.hasPartial());
    }

    void checksumReadOnlyAfterNoise_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<QList<QByteArray>>("frames");
        const QByteArray good = reply(cmdClockWrite, 12, 7);
        const QByteArray bad = spoilChecksum(reply(cmdArchHead, 108, 8));
        const QByteArray noise = QByteArray::fromHex("00ff13");
        QTest::newRow("in step, checksum not read") << bad + good << QList<QByteArray>{bad, good};
        QTest::newRow("after noise, checksum read")
            << noise + bad + good << QList<QByteArray>{good};
        QTest::newRow("in step again after a checked frame")
            << noise + good + bad << QList<QByteArray>{good, bad};
        QTest::newRow("after an impossible length")
            << QByteArray::fromHex("800300") + bad + good << QList<QByteArray>{good};
    }

    void checksumReadOnlyAfterNoise()
    {
        QFETCH(QByteArray, stream);
        QFETCH(QList<QByteArray>, frames);
        FrameAssembler assembler;
        const std::vector<QByteArray> out = assembler.feed(stream);
        QCOMPARE(QList<QByteArray>(out.begin(), out.end()), frames);
    }

    void pauseInAFrame_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<QList<QByteArray>>("frames");
        const QByteArray page = reply(cmdArchPage, 12 + 3 * 96, 10);
        const QByteArray ack = reply(cmdClockWrite, 12, 11);
        QTest::newRow("the tail comes late")
            << page.left(100) << page.mid(100) + ack << QList<QByteArray>{page, ack};
        QTest::newRow("the tail is lost") << page.left(100) << ack << QList<QByteArray>{ack};
        QTest::newRow("a frame announced in noise")
            << QByteArray::fromHex("5a") + falseStart(1024) << page << QList<QByteArray>{page};
    }

    // No byte for a while in the middle of a frame: what comes next is checked, so a late
    // tail completes its frame and a lost one does not swallow the next reply.
    void pauseInAFrame()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QFETCH(QList<QByteArray>, frames);
        FrameAssembler assembler;
        QVERIFY(assembler.feed(before).empty());
        QVERIFY(assembler.hasPartial());
        assembler.markStalled();
        const std::vector<QByteArray> out = assembler.feed(after);
        QCOMPARE(QList<QByteArray>(out.begin(), out.end()), frames);
    }
};

QTEST_APPLESS_MAIN(TestFrameResync)
#include "tst_frame_resync.moc"

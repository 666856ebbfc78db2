// Finding simulated instruments at start-up and following them as they are plugged in and
// removed: the instrument list, the automatic connection, the merge question and the status
// texts. Instruments appear and vanish as links in a watched folder, as named ports do.
#include "app/instrument_chooser.h"
#include "document/archive_session.h"
#include "link/discovery.h"
#include "link/kadrel_base.h"
#include "models/driver_factory.h"
#include "sim/kadrel_simulator.h"

#include <QSerialPort>
#include <QTemporaryDir>
#include <QtTest>

using kadrel::sim::KadrelSimulator;

namespace
{

// Generous: every step waits for an instrument on a pseudo-terminal and for the 200 ms timer,
// and the sanitizer build runs several times slower.
constexpr int WaitMs = 30000;

class FakeSelectBox : public IInstrumentList
{
public:
    struct Entry {
        QString text;
        TKadrelPortAssoc assoc;
    };

    int Count() const override { return int(entries.size()); }
    TKadrelPortAssoc Assoc(int index) const override { return entries.at(index).assoc; }
    // The entry's text is the name from the association, and adding never changes the selection.
    void Add(const TKadrelPortAssoc& assoc) override { entries.append({assoc.Name, assoc}); }
    // Keeps the selection on the same instrument. With three entries and 1 selected: removing 0
    // makes it 0, removing 2 leaves it at 1, and removing 1 clears it to -1.
    void RemovePort(const QString& port) override
    {
        const int index = IndexOfPort(port);
        // A port that is not listed is ignored.
        if (index < 0)
            return;
        entries.removeAt(index);
        if (index == selected)
            selected = -1;
        else if (index < selected)
            --selected;
    }
    void Clear() override
    {
        entries.clear();
        selected = -1;
    }
    int ItemIndex() const override { return selected; }
    // Any index at or past Count clears the selection to -1; negative indices are kept as they
    // come.
    void SetItemIndex(int index) override { selected = index < Count() ? index : -1; }
    // Linear search by port, returning the first match or -1.
    int IndexOfPort(const QString& port) const override
    {
        for (int i = 0; i < Count(); ++i) {
            if (entries.at(i).assoc.Port == port)
                return i;
        }
        return -1;
    }
    // Empty when nothing is selected.
    QString Text() const { return selected >= 0 ? entries.at(selected).text : QString(); }
    bool DroppedDown() const override { return droppedDown; }
    // Only sets the flag, and nothing here clears it, so a test that needs to see a later
    // drop-down resets droppedDown itself.
    void DropDown() override { droppedDown = true; }

    QStringList texts() const
    {
        QStringList result;
        for (const Entry& entry : entries)
            result.append(entry.text);
        return result;
    }

    QList<Entry> entries;
    int selected = -1;
    bool droppedDown = false;
};

// Gives the same answer to every question, and records each question and error so the tests can
// compare them.
class FakePrompts : public IPrompts
{
public:
    // Forwards to Ask, so questions that allow Cancel are recorded and answered the same way.
    TAnswer AskOrCancel(const QString& question) override { return Ask(question); }
    TAnswer Ask(const QString& question) override
    {
        questions.append(question);
        return answer;
    }
    void ShowError(const QString& message) override { errors.append(message); }
    // Empty names, as if the user closed the file dialogs without choosing.
    QString ChooseOpenFile(const QString&, const QString&) override { return {}; }
    QString ChooseSaveFile(const QString&, int&, const QString&, const QString&) override
    {
        return {};
    }

    // No unless a test sets another answer before the question comes.
    TAnswer answer = No;
    QStringList questions;
    QStringList errors;
};

// What the main window holds around the discovery: the session of the archive on show, with
// automatic clock setting off so that it reads once an instrument has answered, the instrument
// list and the choice of instrument.
class Host
{
public:
    // Members are built in declaration order: prompts, session, box and chooser. That order lets
    // the session take the prompts and the chooser take the session and box once they exist.
    explicit Host(TPortDiscovery& discovery)
        : session(prompts, &CreateModelDriver), chooser(discovery, session, box),
          m_discovery(discovery)
    {
        session.SetAutoClock(false);
        // Sets the language on both the session and the discovery, so status texts and the names
        // of instruments plugged in later follow it.
        setLanguage(enUS);
        // Keeps only the latest status, which tests compare or clear before a step.
        QObject::connect(&session, &TArchiveSession::statusChanged,
                         [this](const QString& text) { status = text; });
        // Counted so tests can tell whether a connection began, and how many reads have finished.
        QObject::connect(&session, &TArchiveSession::loadingShown, [this] { ++loadingShown; });
        QObject::connect(&session, &TArchiveSession::archiveShown, [this] { ++readsCompleted; });
    }

    void setLanguage(TLang lang)
    {
        session.SetLanguage(lang);
        m_discovery.SetLanguage(lang);
    }
    IKadrelPtr driver() const { return session.SharedDriver(); }

    FakePrompts prompts;
    TArchiveSession session;
    FakeSelectBox box;
    TInstrumentChooser chooser;
    QString status;
    int loadingShown = 0;
    int readsCompleted = 0;

private:
    TPortDiscovery& m_discovery;
};

// Counts the records a driver holds, or gives -1 when the driver is null or not a TKadrelBase.
int recordCount(const IKadrelPtr& driver)
{
    const auto base = std::dynamic_pointer_cast<TKadrelBase>(driver);
    return base ? int(base->Archive().size()) : -1;
}

// Serial letter A and the number.
uint16_t serialA(int number)
{
    // Puts 1 in bit 11 and the number in the bits below it, so serialA(1) is 2048 + 1 = 2049,
    // which the list shows as A001.
    return uint16_t((1 << 11) | number);
}

} // namespace

// Each test starts with a new folder, a discovery told about the five named ports, and a host
// built around it.
class TestDiscovery : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // The host keeps a reference to the discovery, so cleanup resets the host before the
    // discovery.
    std::unique_ptr<Host> m_host;
    std::unique_ptr<TPortDiscovery> m_discovery;
    // Owns the simulators so their ports stay open while links point at them.
    std::vector<std::unique_ptr<KadrelSimulator>> m_sims;

    QString path(const QString& name) const { return m_dir->filePath(name); }

    // The ports the program is told about, in this order, whether attached or not.
    QStringList namedPorts() const
    {
        // Paths where instruments may appear as links; before a link is made, nothing is at the
        // path.
        return {path("an1"), path("tl1"), path("an2"), path("fx1"), path("mute")};
    }

    // An instrument of `model` with `records` records, not attached yet.
    KadrelSimulator* makeSim(TKadrelType model, int serial, int records)
    {
        // The archive is seeded with the serial number, so instruments with different numbers hold
        // different records.
        auto sim = std::make_unique<KadrelSimulator>(model);
        if (!sim->open())
            qFatal("pseudo-terminal: %s", qPrintable(sim->errorString()));
        sim->setSerialNumber(serialA(serial));
        sim->generateArchive(records, quint32(serial));
        m_sims.push_back(std::move(sim));
        return m_sims.back().get();
    }

    static void attach(KadrelSimulator* sim, const QString& link)
    {
        // The link at `link` is what makes the instrument appear at that port. A failing QVERIFY
        // here returns only from this helper, and the calling test goes on.
        QVERIFY(sim->setLinkPath(link));
    }

    // An archive file on show, opened by the user.
    void showFile()
    {
        const QString file = path("shown.kadrel1tl");
        // An empty Kadrel-1.TL archive saved under the matching extension, so the file opens with
        // no instrument involved.
        CreateModelDriver(devTL)->SaveToFile(file);
        QVERIFY(m_host->session.OpenFile(file));
        QVERIFY(m_host->session.IsLoadTypeFile());
    }

    QTimer* devChangeTimer() const
    {
        // Found by its object name; null if the discovery has no such child.
        return m_discovery->findChild<QTimer*>(QStringLiteral("DevChangeTimer"));
    }

    // Start-up with `an1` and `tl1` attached; an1 is connected and read.
    void startWithTwo(KadrelSimulator*& an1, KadrelSimulator*& tl1)
    {
        an1 = makeSim(devAN, 1, 5);
        tl1 = makeSim(devTL, 2, 3);
        attach(an1, path("an1"));
        attach(tl1, path("tl1"));
        m_host->chooser.Scan();
        // Waits for the automatic read of an1, the first entry; tl1 is only listed.
        QTRY_COMPARE_WITH_TIMEOUT(m_host->readsCompleted, 1, WaitMs);
        QCOMPARE(m_host->box.Count(), 2);
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // Made before the host, which takes a reference to it, and told about the named ports
        // before any scan.
        m_discovery = std::make_unique<TPortDiscovery>();
        m_discovery->SetExtraPorts(namedPorts());
        m_host = std::make_unique<Host>(*m_discovery);
    }

    void cleanup()
    {
        m_host.reset();
        m_discovery.reset();
        m_sims.clear();
        m_dir.reset();
    }

    void twoInstrumentsAtStartUp()
    {
        KadrelSimulator* an1 = makeSim(devAN, 1, 5);
        KadrelSimulator* tl1 = makeSim(devTL, 2, 3);
        attach(an1, path("an1"));
        attach(tl1, path("tl1"));

        // Queries both instruments, lists them, selects the first and connects to it.
        m_host->chooser.Scan();

        // Start-up names are Russian whatever the interface language.
        QCOMPARE(m_host->box.texts(), (QStringList{"Кадрель-1.АН № A001", "Кадрель-1.ТЛ № A002"}));
        QCOMPARE(m_host->box.Assoc(0).Port, path("an1"));
        QCOMPARE(m_host->box.Assoc(1).DevType, devTL);
        QCOMPARE(m_host->box.ItemIndex(), 0);
        // Two instruments were found, so the list opens for the user to choose.
        QVERIFY(m_host->box.DroppedDown());
        QVERIFY(m_host->driver());
        // The driver speaks the interface language even though the list names stay Russian.
        QCOMPARE(m_host->driver()->GetLang(), enUS);
        // Loading is shown once by the time Scan returns, while the read itself finishes later.
        QCOMPARE(m_host->loadingShown, 1);
        QCOMPARE(m_host->session.FileName(), QString());
        QTRY_COMPARE_WITH_TIMEOUT(m_host->readsCompleted, 1, WaitMs);
        QCOMPARE(int(m_host->driver()->GetDevType()), int(devAN));
        QCOMPARE(recordCount(m_host->driver()), 5);
        QCOMPARE(m_host->driver()->GetPortName(), path("an1"));
    }

    // A file on show keeps the instruments from being connected by themselves.
    void fileOnShowAtStartUp()
    {
        attach(makeSim(devAN, 1, 5), path("an1"));
        attach(makeSim(devTL, 2, 3), path("tl1"));
        // Done before Scan so that the file is already on show when the instruments are found.
        showFile();
        const IKadrelPtr shown = m_host->driver();

        m_host->chooser.Scan();

        QCOMPARE(m_host->box.Count(), 2);
        // Nothing is selected, since no instrument was connected.
        QCOMPARE(m_host->box.ItemIndex(), -1);
        QVERIFY(!m_host->box.DroppedDown());
        // The file's records stay, connected to no instrument.
        QCOMPARE(m_host->driver(), shown);
        QCOMPARE(m_host->session.InstrumentPort(), QString());
        // No connection was even begun.
        QCOMPARE(m_host->loadingShown, 0);
    }

    void pluggedInWhileNothingShown()
    {
        // A scan that finds nothing; only the monitoring started afterwards can notice the
        // instrument plugged in later.
        m_host->chooser.Scan();
        QCOMPARE(m_host->box.Count(), 0);
        QVERIFY(!m_host->driver());
        m_discovery->StartMonitoring();

        attach(makeSim(devAN, 7, 4), path("an1"));

        QTRY_COMPARE_WITH_TIMEOUT(m_host->readsCompleted, 1, WaitMs);
        QCOMPARE(m_host->box.texts(), QStringList{"Kadrel-1.AN № A007"});
        QCOMPARE(m_host->box.ItemIndex(), 0);
        // Only one instrument is listed, so the list is not opened.
        QVERIFY(!m_host->box.DroppedDown());
        QCOMPARE(recordCount(m_host->driver()), 4);
    }

    // Several ports in one burst of device changes: each is listed, one after the other.
    void twoPluggedInAtOnce()
    {
        m_host->chooser.Scan();
        m_discovery->StartMonitoring();

        attach(makeSim(devAN, 1, 5), path("an1"));
        // Attached right after the first, so both changes can fall within one burst.
        attach(makeSim(devTL, 2, 3), path("tl1"));

        QTRY_COMPARE_WITH_TIMEOUT(m_host->box.Count(), 2, WaitMs);
        // Only one of the two is read automatically, even though both were plugged in.
        QTRY_COMPARE_WITH_TIMEOUT(m_host->readsCompleted, 1, WaitMs);
        QVERIFY(m_host->box.DroppedDown());
        QCOMPARE(m_host->box.ItemIndex(), 0);
    }

    void connectedInstrumentUnplugged_data()
    {
        QTest::addColumn<TLang>("lang");
        QTest::addColumn<QString>("text");
        QTest::newRow("Russian") << ruRU << "Прибор отключен";
        QTest::newRow("English") << enUS << "Device disconnected";
    }

    void connectedInstrumentUnplugged()
    {
        QFETCH(TLang, lang);
        QFETCH(QString, text);
        // Set before start-up, so the status for the unplugged instrument comes in this language.
        m_host->setLanguage(lang);
        KadrelSimulator *an1, *tl1;
        startWithTwo(an1, tl1);
        m_discovery->StartMonitoring();
        const IKadrelPtr driver = m_host->driver();
        // Cleared so that the later check shows the unplug itself opened the list.
        m_host->box.droppedDown = false;

        // Hanging up removes the instrument, as unplugging would.
        an1->hangUp();

        QTRY_COMPARE_WITH_TIMEOUT(m_host->status, text, WaitMs);
        QCOMPARE(m_host->box.texts(), QStringList{"Кадрель-1.ТЛ № A002"});
        QCOMPARE(m_host->box.ItemIndex(), -1);
        QCOMPARE(m_host->box.Text(), QString());
        QVERIFY(m_host->session.IsLoadTypeFile());
        QVERIFY(m_host->box.DroppedDown());
        // The same driver stays on show with all five records, now held as if from a file.
        QCOMPARE(m_host->driver(), driver);
        QCOMPARE(recordCount(m_host->driver()), 5);
    }

    // The instrument comes back at the same port after it was unplugged while connected.
    void unpluggedInstrumentReturns()
    {
        KadrelSimulator *an1, *tl1;
        startWithTwo(an1, tl1);
        m_discovery->StartMonitoring();
        an1->hangUp();
        QTRY_COMPARE_WITH_TIMEOUT(m_host->box.Count(), 1, WaitMs);

        // Same model and serial at the same path, but with six records instead of five.
        attach(makeSim(devAN, 1, 6), path("an1"));

        // The returning instrument is added again after tl1, with the name in the interface
        // language.
        QTRY_COMPARE_WITH_TIMEOUT(m_host->box.Count(), 2, WaitMs);
        QCOMPARE(m_host->box.entries.at(1).text, "Kadrel-1.AN № A001");
        QCOMPARE(m_host->box.Assoc(1).DevType, devAN);
        // The records on show came from the unplugged instrument; they are not replaced.
        QCOMPARE(m_host->box.ItemIndex(), -1);
        // Still five records: the returning instrument's six were not read.
        QCOMPARE(recordCount(m_host->driver()), 5);
    }

    void unselectedPortRemoved_data()
    {
        QTest::addColumn<QString>("removed");
        QTest::addColumn<int>("selectedAfter");
        // With tl1 selected at index 1, removing an1 above it moves the selection to 0, while
        // removing fx1 below it leaves it at 1.
        QTest::newRow("entry above the selected one") << "an1" << 0;
        QTest::newRow("entry below the selected one") << "fx1" << 1;
    }

    void unselectedPortRemoved()
    {
        QFETCH(QString, removed);
        QFETCH(int, selectedAfter);
        KadrelSimulator* an1 = makeSim(devAN, 1, 5);
        KadrelSimulator* tl1 = makeSim(devTL, 2, 3);
        KadrelSimulator* fx1 = makeSim(devFX, 3, 2);
        attach(an1, path("an1"));
        attach(tl1, path("tl1"));
        attach(fx1, path("fx1"));
        m_host->chooser.Scan();
        QTRY_COMPARE_WITH_TIMEOUT(m_host->readsCompleted, 1, WaitMs);
        m_discovery->StartMonitoring();

        // The user chooses the instrument in the middle.
        m_host->box.SetItemIndex(1);
        // Connects to the chosen instrument in place of an1.
        m_host->chooser.UserChose();
        QTRY_COMPARE_WITH_TIMEOUT(m_host->readsCompleted, 2, WaitMs);
        const IKadrelPtr driver = m_host->driver();
        QCOMPARE(int(driver->GetDevType()), int(devTL));
        // Cleared so that the check below shows removing an unselected port posts no status.
        m_host->status.clear();

        (removed == "an1" ? an1 : fx1)->hangUp();

        QTRY_COMPARE_WITH_TIMEOUT(m_host->box.Count(), 2, WaitMs);
        QCOMPARE(m_host->box.ItemIndex(), selectedAfter);
        QCOMPARE(m_host->box.Text(), "Кадрель-1.ТЛ № A002");
        QCOMPARE(m_host->status, QString());
        // The chosen instrument is still connected, not turned into records held as if from a
        // file.
        QVERIFY(!m_host->session.IsLoadTypeFile());
        QCOMPARE(m_host->driver(), driver);
        QCOMPARE(m_host->driver()->GetPortName(), path("tl1"));
    }

    void secondInstrumentOfTheSameModel_data()
    {
        QTest::addColumn<IPrompts::TAnswer>("answer");
        QTest::addColumn<bool>("merged");
        QTest::newRow("merge") << IPrompts::Yes << true;
        QTest::newRow("replace") << IPrompts::No << false;
        // Closing the question box counts as merging.
        QTest::newRow("question closed") << IPrompts::Closed << true;
    }

    void secondInstrumentOfTheSameModel()
    {
        QFETCH(IPrompts::TAnswer, answer);
        QFETCH(bool, merged);
        attach(makeSim(devAN, 1, 5), path("an1"));
        m_host->chooser.Scan();
        QTRY_COMPARE_WITH_TIMEOUT(m_host->readsCompleted, 1, WaitMs);
        const IKadrelPtr first = m_host->driver();
        m_discovery->StartMonitoring();

        // A second instrument of the same model appears while the first is connected.
        attach(makeSim(devAN, 2, 3), path("an2"));
        QTRY_COMPARE_WITH_TIMEOUT(m_host->box.Count(), 2, WaitMs);
        // The connected instrument stays selected; the list opens for the choice.
        QCOMPARE(m_host->box.ItemIndex(), 0);
        QVERIFY(m_host->box.DroppedDown());
        // Plugging it in asks nothing; the question comes only when it is chosen.
        QVERIFY(m_host->prompts.questions.isEmpty());

        m_host->prompts.answer = answer;
        m_host->box.SetItemIndex(1);
        m_host->chooser.UserChose();

        // The question is asked within UserChose, before any read has finished.
        QCOMPARE(m_host->prompts.questions, QStringList{"Merge results from files/devices?"});
        QTRY_COMPARE_WITH_TIMEOUT(m_host->readsCompleted, 2, WaitMs);
        // Merging keeps the same driver and appends the new records; replacing makes a new driver
        // holding only the three.
        QCOMPARE(m_host->driver() == first, merged);
        QCOMPARE(recordCount(m_host->driver()), merged ? 5 + 3 : 3);
        // Merged records are held as if from a file, yet the port name is that of the second
        // instrument.
        QCOMPARE(m_host->session.IsLoadTypeFile(), merged);
        QCOMPARE(m_host->driver()->GetPortName(), path("an2"));
    }

    void mergeQuestionInRussian()
    {
        // Set before the scan, so the merge question comes in Russian.
        m_host->setLanguage(ruRU);
        attach(makeSim(devAN, 1, 5), path("an1"));
        attach(makeSim(devAN, 2, 3), path("an2"));
        m_host->chooser.Scan();
        QTRY_COMPARE_WITH_TIMEOUT(m_host->readsCompleted, 1, WaitMs);

        m_host->box.SetItemIndex(1);
        m_host->chooser.UserChose();

        QCOMPARE(m_host->prompts.questions,
                 QStringList{"Объединить результаты из файлов/приборов?"});
    }

    // A port that opens but never answers does not hold up the start-up and is left out;
    // it does not hide the removal of a listed instrument either.
    void silentPortAtStartUp()
    {
        // A port that opens but never answers.
        KadrelSimulator* mute = makeSim(devAN, 9, 1);
        kadrel::sim::SimFaults faults;
        faults.silent = true;
        mute->setFaults(faults);
        attach(mute, path("mute"));
        KadrelSimulator* an1 = makeSim(devAN, 1, 5);
        attach(an1, path("an1"));

        m_host->chooser.Scan();

        // The mute port was asked at least once while Scan ran.
        QVERIFY(mute->requestCount() >= 1);
        QCOMPARE(m_host->box.texts(), QStringList{"Кадрель-1.АН № A001"});
        QCOMPARE(m_host->box.ItemIndex(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_host->readsCompleted, 1, WaitMs);
        // Two ports were found, so the list opens although only one answered.
        QVERIFY(m_host->box.DroppedDown());

        m_discovery->StartMonitoring();
        an1->hangUp();
        QTRY_COMPARE_WITH_TIMEOUT(m_host->status, "Device disconnected", WaitMs);
        // The mute port was never listed, so removing an1 empties the list.
        QCOMPARE(m_host->box.Count(), 0);
    }

    // Plugged in, a port that never answers gets an entry that does nothing when chosen; a
    // change that comes during its wait is handled after it.
    void silentPortPluggedIn()
    {
        m_host->chooser.Scan();
        m_discovery->StartMonitoring();
        KadrelSimulator* mute = makeSim(devAN, 9, 1);
        kadrel::sim::SimFaults faults;
        faults.silent = true;
        mute->setFaults(faults);

        attach(mute, path("mute"));
        // Waits until the mute port has been asked, so that tl1 is plugged in during that wait.
        QTRY_VERIFY_WITH_TIMEOUT(mute->requestCount() >= 1, WaitMs);
        attach(makeSim(devTL, 2, 3), path("tl1"));

        // Both ports end up listed, the silent one first.
        QTRY_COMPARE_WITH_TIMEOUT(m_host->box.Count(), 2, WaitMs);
        const FakeSelectBox::Entry inert = m_host->box.entries.at(0);
        // The silent port's entry has no text and an unknown model.
        QCOMPARE(inert.text, QString());
        QCOMPARE(inert.assoc.Port, path("mute"));
        QCOMPARE(inert.assoc.DevType, devUnknown);
        QCOMPARE(m_host->box.entries.at(1).text, "Kadrel-1.TL № A002");
        // Entry 0 was selected when it came, and choosing it connects nothing.
        QCOMPARE(m_host->box.ItemIndex(), 0);
        // Choosing the silent entry connected nothing and began no loading.
        QVERIFY(!m_host->driver());
        QCOMPARE(m_host->loadingShown, 0);

        mute->hangUp();
        QTRY_COMPARE_WITH_TIMEOUT(m_host->box.Count(), 1, WaitMs);
        // Removing the silent port removes its entry, and tl1 moves up to index 0.
        QCOMPARE(m_host->box.Assoc(0).Port, path("tl1"));
    }

    void deviceChangeWithSameNumberOfPorts_data()
    {
        QTest::addColumn<bool>("swap");
        QTest::newRow("nothing changed") << false;
        QTest::newRow("one port swapped for another") << true;
    }

    void deviceChangeWithSameNumberOfPorts()
    {
        QFETCH(bool, swap);
        KadrelSimulator *an1, *tl1;
        startWithTwo(an1, tl1);
        const IKadrelPtr driver = m_host->driver();
        const auto entries = m_host->box.texts();
        // Request counts before the change, to show afterwards that no instrument was asked again.
        const int requests = an1->requestCount() + tl1->requestCount();
        if (swap) {
            // With a swap, one instrument goes and another comes, so the same number of ports is
            // attached.
            tl1->hangUp();
            attach(makeSim(devFX, 3, 2), path("fx1"));
        }

        // Called directly instead of through monitoring; it starts the timer, and the timer's end
        // does the work.
        m_discovery->OnDeviceChange();
        QVERIFY(devChangeTimer()->isActive());
        // Waits for the timer to run out and its work to be done.
        QTRY_VERIFY_WITH_TIMEOUT(!devChangeTimer()->isActive(), WaitMs);

        QCOMPARE(m_host->box.texts(), entries);
        QCOMPARE(m_host->box.ItemIndex(), 0);
        QCOMPARE(m_host->driver(), driver);
        // No instrument was queried again, even when one port was swapped for another.
        QCOMPARE(an1->requestCount() + tl1->requestCount(), requests);
        QVERIFY(!m_host->session.IsLoadTypeFile());
    }

    void busyPort_data()
    {
        // An integer cast to TLang on use; the row names tell which language each number selects.
        QTest::addColumn<int>("curLang");
        QTest::addColumn<QString>("text");
        QTest::newRow("Russian") << 0 << "Не удалось подключиться - порт занят";
        QTest::newRow("English") << 1 << "Failed to connect - port busy";
    }

    void busyPort()
    {
        QFETCH(int, curLang);
        QFETCH(QString, text);
        m_host->setLanguage(TLang(curLang));
        KadrelSimulator *an1, *tl1;
        startWithTwo(an1, tl1);
        // Holds tl1's port open, so that the session's attempt to open it fails.
        QSerialPort holder;
        holder.setPortName(path("tl1"));
        QVERIFY(holder.open(QIODevice::ReadWrite));

        m_host->box.SetItemIndex(1);
        m_host->chooser.UserChose();

        // The failure is reported before UserChose returns.
        QCOMPARE(m_host->status, text);
        // The driver made for the busy instrument stays.
        QVERIFY(m_host->driver());
        // The driver made for the busy instrument has no known model and no real port name.
        QCOMPARE(int(m_host->driver()->GetDevType()), int(devUnknown));
        QCOMPARE(m_host->driver()->GetPortName(), "COM?");
        // Only the start-up scan asked tl1; the failed connection sent it nothing.
        QCOMPARE(tl1->requestCount(), 1);
    }

    // Instruments without a driver are listed; choosing one leaves everything as it was.
    void instrumentWithoutDriver_data()
    {
        QTest::addColumn<int>("devType");
        QTest::addColumn<uint16_t>("serial");
        QTest::addColumn<QString>("name");
        QTest::newRow("QM") << int(devQM) << serialA(4) << "Кадрель-1.КМ № A004";
        // A model number of 9 and a high part of 30 are shown with question marks, while the low
        // number 12 is still shown as 012.
        QTest::newRow("newer model and letter")
            << 9 << uint16_t((30 << 11) | 12) << "Кадрель-1.? № ?012";
    }

    void instrumentWithoutDriver()
    {
        QFETCH(int, devType);
        QFETCH(uint16_t, serial);
        QFETCH(QString, name);
        // A Kadrel-1.AN simulator whose reported model and serial are replaced below, so it
        // announces a model without a driver.
        KadrelSimulator* sim = makeSim(devAN, 1, 1);
        TKadrelInfo info = sim->info();
        // The model is sent as one byte.
        info.DevType = uint8_t(devType);
        info.SerialNumber = serial;
        sim->setInfo(info);
        attach(sim, path("an1"));

        m_host->chooser.Scan();

        QCOMPARE(m_host->box.texts(), QStringList{name});
        QCOMPARE(int(m_host->box.Assoc(0).DevType), devType);
        QCOMPARE(m_host->box.ItemIndex(), 0);
        // The entry is selected, yet no driver is made and no loading is shown.
        QVERIFY(!m_host->driver());
        QCOMPARE(m_host->loadingShown, 0);
        // Only the start-up query reached the instrument.
        QCOMPARE(sim->requestCount(), 1);
    }
};

// Uses a core application without widgets, since discovery, session and simulators need only the
// event loop.
QTEST_GUILESS_MAIN(TestDiscovery)
#include "tst_discovery.moc"

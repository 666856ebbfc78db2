// The names editor: when it asks before edits are lost, what reaches the driver on each way
// of closing, a rejected coefficient, its size from the table, its language, and a name table
// read from a simulated instrument, edited, written and read back.
#include "app/materials.h"
#include "common/scripted_prompts.h"
#include "models/cp1251.h"
#include "models/kadrel_an.h"
#include "models/kadrel_eg.h"
#include "models/kadrel_fx.h"
#include "models/kadrel_tl.h"
#include "sim/kadrel_simulator.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QToolBar>
#include <QtTest>

using kadrel::sim::KadrelSimulator;

namespace
{

// Generous: the instrument answers through a pseudo-terminal, slower in the sanitizer build.
constexpr int WaitMs = 30000;

// A question box closed without an answer once the script has run out.
struct ScriptedPrompts : TScriptedPrompts {
    ScriptedPrompts() { Unanswered = Closed; }
};

// A model driver that counts the tables it took over for writing.
template <class TModel> class WatchedDriver : public TModel
{
public:
    // The base table is applied first; applied counts only calls that reached the driver, which
    // closing compares with ExecResult.
    void ApplyMaterials(TStringGrid& Grid) override
    {
        TModel::ApplyMaterials(Grid);
        ++applied;
    }
    int applied = 0;
};

// A driver whose name table has as many rows as a test asks for.
class RowsDriver : public TKadrelBase
{
public:
    // m_rows includes the fixed header row, so 5 gives a header and 4 entries: 5 * 24 px in the
    // size test.
    explicit RowsDriver(int rows) : m_rows(rows) {}
    void UpdateMaterialsGrid(TStringGrid& Grid) override
    {
        Grid.SetColCount(2);
        Grid.SetRowCount(m_rows);
        Grid.SetFixedRows(1);
        // The column widths add up to 150, the form width sizeAndFixedRows expects for this
        // driver.
        Grid.SetColWidth(0, 100);
        Grid.SetColWidth(1, 50);
    }

private:
    int m_rows;
};

// The driver the form under test shows.
IKadrelPtr CurrentDriver;

// The name of entry k as the driver's own table holds it.
QString DriverName(int k)
{
    TStringGrid grid;
    // A fresh grid filled by the driver shows what the driver holds, not what the form shows; row
    // k + 1 skips the header.
    CurrentDriver->UpdateMaterialsGrid(grid);
    return grid.Cell(0, k + 1);
}

QTableView* GridOf(TMatForm& form)
{
    // findChild returns null if no child has this object name.
    return form.findChild<QTableView*>("MaterialsGrid");
}

void Trigger(TMatForm& form, const char* action)
{
    form.findChild<QAction*>(action)->trigger();
}

// Types into cell (col, entry k) as a user does, leaving the editor open.
void TypeInto(TMatForm& form, int col, int k, const QString& text)
{
    QTableView* view = GridOf(form);
    // k is a model row, which is grid row k + 1, as in Grid().Cell(0, 4) after typing into entry
    // 3.
    const QModelIndex index = view->model()->index(k, col);
    view->setCurrentIndex(index);
    view->edit(index);
    // A closed editor lingers until deleted; the open one is the newest.
    const auto editors = view->viewport()->findChildren<QLineEdit*>();
    QVERIFY(!editors.isEmpty());
    QLineEdit* editor = editors.last();
    // Selecting all first makes the typed text replace the cell instead of adding to it.
    editor->selectAll();
    // keyClicks knows ASCII only; a keyboard also sends Cyrillic letters with their text.
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

} // namespace

class TestMaterials : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup() { CurrentDriver.reset(); }

    void closing_data();
    void closing();
    void rejectedCoefficientKeepsTheEdits();
    void sizeAndFixedRows_data();
    void sizeAndFixedRows();
    void languageOfTexts();
    void namesWrittenReadBack_data();
    void namesWrittenReadBack();

private:
    // The driver is kept with its concrete type so tests can read applied; after init it is the
    // same object as CurrentDriver.
    std::shared_ptr<WatchedDriver<TKadrelAN>> m_an;
};

void TestMaterials::init()
{
    // An instrument with one material of the user's own in entry 2.
    m_an = std::make_shared<WatchedDriver<TKadrelAN>>();
    // The table starts from factory names, so entry 2 is the only one that differs.
    m_an->ResetMaterials();
    TMatCfg materials = m_an->MatCfg();
    const QByteArray granite = ToCp1251(QStringLiteral("Гранит"));
    // The size + 1 copies the terminating zero that QByteArray keeps after its data.
    std::memcpy(materials[2].Name, granite.constData(), size_t(granite.size()) + 1);
    materials[2].Ax[1] = 1.5f;
    m_an->SetMatCfg(materials);
    CurrentDriver = m_an;
}

void TestMaterials::closing_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("closeBy");
    QTest::addColumn<QList<IPrompts::TAnswer>>("answers");
    QTest::addColumn<int>("questions");
    // applied is how many tables reached the driver; entry2 is what DriverName(2) must return
    // after closing.
    QTest::addColumn<int>("applied");
    QTest::addColumn<QString>("entry2");

    using A = QList<IPrompts::TAnswer>;
    QTest::newRow("no key, close button") << QStringList() << "close" << A() << 0 << 0 << "Гранит";
    QTest::newRow("arrow key, close button, No")
        << QStringList{"arrow"} << "close" << A{IPrompts::No} << 1 << 0 << "Гранит";
    QTest::newRow("arrow key, question dismissed")
        << QStringList{"arrow"} << "close" << A{IPrompts::Closed} << 1 << 0 << "Гранит";
    QTest::newRow("restore, close button, Yes")
        << QStringList{"restore"} << "close" << A{IPrompts::Yes} << 1 << 1 << "Без имени-1";
    QTest::newRow("restore, Exit: the driver's copy is factory, nothing written")
        << QStringList{"restore"} << "exit" << A() << 0 << 0 << "Без имени-1";
    QTest::newRow("typed, Exit drops the edit")
        << QStringList{"type"} << "exit" << A() << 0 << 0 << "Гранит";
    QTest::newRow("typed, Write to device without a question")
        << QStringList{"type"} << "save" << A() << 0 << 1 << "Щебень";
    QTest::newRow("typed into an open cell, close button, Yes")
        << QStringList{"type"} << "close" << A{IPrompts::Yes} << 1 << 1 << "Щебень";
    QTest::newRow("typed, Esc, No")
        << QStringList{"type", "escape"} << "escape" << A{IPrompts::No} << 1 << 0 << "Гранит";
}

void TestMaterials::closing()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, closeBy);
    QFETCH(QList<IPrompts::TAnswer>, answers);
    QFETCH(int, questions);
    QFETCH(int, applied);
    QFETCH(QString, entry2);

    ScriptedPrompts prompts;
    prompts.Answers = answers;
    TMatForm form(prompts);
    form.SetDriver(CurrentDriver.get());
    form.show();
    // Before any step, entry 2 shows the name init wrote, and the form counts as unchanged.
    QCOMPARE(GridOf(form)->model()->index(2, 0).data().toString(), QStringLiteral("Гранит"));
    QVERIFY(!form.IsChanged());

    for (const QString& step : steps) {
        if (step == "arrow")
            QTest::keyClick(GridOf(form), Qt::Key_Down);
        else if (step == "restore")
            Trigger(form, "ActionDefault");
        else if (step == "type")
            TypeInto(form, 0, 2, QStringLiteral("Щебень"));
        else if (step == "escape")
            QTest::keyClick(GridOf(form)->viewport()->findChild<QLineEdit*>(), Qt::Key_Escape);
    }

    if (closeBy == "close")
        form.close();
    else if (closeBy == "exit")
        Trigger(form, "ActionCancel");
    else if (closeBy == "save")
        Trigger(form, "ActionSave");
    else
        QTest::keyClick(GridOf(form), Qt::Key_Escape);

    QVERIFY(!form.isVisible());
    QCOMPARE(prompts.Questions.size(), questions);
    QCOMPARE(prompts.Errors, QStringList());
    QCOMPARE(m_an->applied, applied);
    // ExecResult is true exactly when the driver took a table.
    QCOMPARE(form.ExecResult(), applied > 0);
    QCOMPARE(DriverName(2), entry2);
}

void TestMaterials::rejectedCoefficientKeepsTheEdits()
{
    ScriptedPrompts prompts;
    prompts.Answers = {IPrompts::Yes};
    TMatForm form(prompts);
    form.SetDriver(CurrentDriver.get());
    form.show();
    TypeInto(form, 0, 3, QStringLiteral("Щебень"));
    // Column 2 of entry 4 gets text that is not a number, so the save meets a bad coefficient
    // after a good name edit.
    TypeInto(form, 2, 4, QStringLiteral("1,5x"));

    Trigger(form, "ActionSave");
    QVERIFY(form.isVisible());
    QCOMPARE(prompts.Errors, QStringList{"'1,5x' is not a valid floating point value"});
    QVERIFY(form.IsChanged());
    QVERIFY(!form.ExecResult());
    QCOMPARE(m_an->applied, 0);
    QCOMPARE(form.Grid().Cell(0, 4), QStringLiteral("Щебень"));
    // Both edits stay in the form at grid rows 4 and 5, entries 3 and 4, with nothing sent to the
    // driver.
    QCOMPARE(form.Grid().Cell(2, 5), QStringLiteral("1,5x"));

    // Answering Yes on the close button meets the same cell: the form stays with the edits.
    form.close();
    QVERIFY(form.isVisible());
    QCOMPARE(prompts.Questions.size(), 1);
    QCOMPARE(prompts.Errors.size(), 2);
    QCOMPARE(form.Grid().Cell(2, 5), QStringLiteral("1,5x"));

    // Exit closes without another question and writes nothing.
    Trigger(form, "ActionCancel");
    QVERIFY(!form.isVisible());
    QCOMPARE(prompts.Questions.size(), 1);
    QCOMPARE(m_an->applied, 0);
    QVERIFY(!form.ExecResult());
}

void TestMaterials::sizeAndFixedRows_data()
{
    QTest::addColumn<IKadrelPtr>("driver");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("readOnlyRows");

    QTest::newRow("AN: 9 rows of 24, toolbar 36")
        << IKadrelPtr(std::make_shared<TKadrelAN>()) << QSize(128 + 3 * 70, 267) << 2;
    QTest::newRow("TL") << IKadrelPtr(std::make_shared<TKadrelTL>()) << QSize(260, 267) << 0;
    QTest::newRow("EG") << IKadrelPtr(std::make_shared<TKadrelEG>()) << QSize(260, 267) << 0;
    QTest::newRow("FX") << IKadrelPtr(std::make_shared<TKadrelFX>()) << QSize(260, 267) << 0;
    // 5 rows of 24 px, plus 36 for the toolbar, plus 15, makes 171 px.
    QTest::newRow("5 rows") << IKadrelPtr(std::make_shared<RowsDriver>(5))
                            << QSize(150, 5 * 24 + 36 + 15) << 0;
}

void TestMaterials::sizeAndFixedRows()
{
    QFETCH(IKadrelPtr, driver);
    QFETCH(QSize, size);
    QFETCH(int, readOnlyRows);
    CurrentDriver = driver;
    ScriptedPrompts prompts;
    QWidget owner;
    // The owner is placed well inside the screen, so the check that the form is centred on it is
    // not affected by screen edges.
    owner.setGeometry(100, 80, 900, 600);
    owner.show();
    TMatForm form(prompts, &owner);
    form.SetDriver(CurrentDriver.get());
    form.show();

    QCOMPARE(form.size(), size);
    QCOMPARE(form.frameGeometry().center(), owner.frameGeometry().center());
    QCOMPARE(form.findChild<QToolBar*>("sToolBar1")->height(), 36);
    QTableView* view = GridOf(form);
    QCOMPARE(view->horizontalHeader()->height(), 24);
    QCOMPARE(view->rowHeight(0), 24);
    QVERIFY(!view->horizontalScrollBar()->isVisible());
    QVERIFY(!view->verticalScrollBar()->isVisible());
    QVERIFY(!view->verticalHeader()->isVisible());
    for (int row = 0; row < view->model()->rowCount(); ++row)
        for (int col = 0; col < view->model()->columnCount(); ++col)
            QCOMPARE(bool(view->model()->index(row, col).flags() & Qt::ItemIsEditable),
                     row >= readOnlyRows);
}

void TestMaterials::languageOfTexts()
{
    ScriptedPrompts prompts;
    // Each language's close asks one question, and each gets No.
    prompts.Answers = {IPrompts::No, IPrompts::No};
    TMatForm form(prompts);
    form.SetDriver(CurrentDriver.get());
    form.ApplyLanguage(enUS);
    form.show();
    QCOMPARE(form.windowTitle(), QStringLiteral("Titles"));
    QCOMPARE(form.findChild<QAction*>("ActionSave")->text(), QStringLiteral("Write to device"));
    QCOMPARE(form.findChild<QAction*>("ActionDefault")->toolTip(),
             QStringLiteral("Restore factory"));
    QCOMPARE(form.findChild<QAction*>("ActionCancel")->text(), QStringLiteral("Exit"));
    // Moving the current cell is enough for the form to ask on close, as the arrow row of closing
    // also shows.
    QTest::keyClick(GridOf(form), Qt::Key_Right);
    form.close();

    // The same form is shown again, so the texts must change when the language is applied a second
    // time.
    form.ApplyLanguage(ruRU);
    form.show();
    QCOMPARE(form.windowTitle(), QStringLiteral("Названия"));
    QCOMPARE(form.findChild<QAction*>("ActionCancel")->text(), QStringLiteral("Выход"));
    QTest::keyClick(GridOf(form), Qt::Key_Right);
    form.close();

    QCOMPARE(prompts.Questions,
             (QStringList{"Write changes to device?", "Записать изменения в прибор?"}));
}

void TestMaterials::namesWrittenReadBack_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("readBack");
    QTest::newRow("AN name") << int(devAN) << 0 << "Щебёночный бетон М300"
                             << "Щебёночный бетон М3";
    QTest::newRow("AN coefficient") << int(devAN) << 2 << "2,5"
                                    << "2.500E+00";
    QTest::newRow("TL name") << int(devTL) << 0 << "Плитка 30×30"
                             << "Плитка 30?30";
}

void TestMaterials::namesWrittenReadBack()
{
    QFETCH(int, model);
    QFETCH(int, col);
    QFETCH(QString, typed);
    QFETCH(QString, readBack);
    // The Russian locale lets "2,5" parse with a comma, and expected uses a comma in place of the
    // point to match how the form shows the number.
    QLocale::setDefault(QLocale(col == 2 ? QLocale::Russian : QLocale::C));
    const QString expected = col == 2 ? QString(readBack).replace('.', ',') : readBack;

    KadrelSimulator sim{TKadrelType(model)};
    QVERIFY2(sim.open(), qPrintable(sim.errorString()));
    IKadrelPtr driver = model == devAN ? IKadrelPtr(std::make_shared<TKadrelAN>())
                                       : IKadrelPtr(std::make_shared<TKadrelTL>());
    QList<TOperationType> ops;
    // The callback records each finished operation, and the waits below poll this list.
    driver->SetCallback([&ops](TOperationType op) { ops << op; });
    CurrentDriver = driver;
    QVERIFY(driver->Connect(sim.portName()));
    QTRY_VERIFY_WITH_TIMEOUT(ops.contains(otDevConnect), WaitMs);

    driver->ReadMaterials();
    QTRY_VERIFY_WITH_TIMEOUT(ops.contains(otMatRead), WaitMs);
    ScriptedPrompts prompts;
    TMatForm form(prompts);
    form.SetDriver(CurrentDriver.get());
    form.show();
    // Grid row 6 is entry 5, the one typed into; its old value must differ from the read-back
    // value.
    const QString before = form.Grid().Cell(col, 6);
    TypeInto(form, col, 5, typed);
    Trigger(form, "ActionSave");
    QVERIFY(!form.isVisible());
    QVERIFY(form.ExecResult());
    QTRY_VERIFY_WITH_TIMEOUT(ops.contains(otMatWrite), WaitMs);

    // The list is cleared so that the wait sees the new read, not the earlier one.
    ops.clear();
    driver->ReadMaterials();
    QTRY_VERIFY_WITH_TIMEOUT(ops.contains(otMatRead), WaitMs);
    form.show();
    QCOMPARE(form.Grid().Cell(col, 6), expected);
    // The next entry still holds text after the write.
    QCOMPARE(form.Grid().Cell(col, 7).isEmpty(), false);
    QVERIFY(before != expected);
    QCOMPARE(prompts.Errors, QStringList());
    form.close();
    QLocale::setDefault(QLocale::c());
}

QTEST_MAIN(TestMaterials)
#include "tst_materials.moc"

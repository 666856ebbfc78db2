// The Qt boxes and file dialogs behind the prompts: the answers of a question box, the error
// box's text, filter lists in Qt's form with each pattern shown once, and the save dialog's filter
// index both ways.
#include "app/qt_prompts.h"
#include "app/trans.h"
#include "common/modal_window.h"
#include "document/file_types.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

// QtTest runs each private slot as a test; a slot ending in _data fills the table of rows that its
// partner slot is then run over, once per row.
class TestQtPrompts : public QObject
{
    Q_OBJECT

private slots:
    void errorBoxText_data();
    void errorBoxText();
    void nameFilters_data();
    void nameFilters();
    void ask_data();
    void ask();
    void showError();
    void saveDialog();
    void openDialog();
};

// The rows bracket the full stop's character code: '/' just above it gains a stop like letters,
// digits and ':', while '-', ',', ' ' and '!' below it keep the text as is; a text already ending
// in '.' is left alone.
void TestQtPrompts::errorBoxText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    const auto row = [](const char* name, const char* text, const char* shown) {
        QTest::newRow(name) << QString(text) << QString(shown);
    };

    row("letter", "Unable to write to C:/x.ini", "Unable to write to C:/x.ini.");
    row("Cyrillic letter", "Файл не читается или испорчен: путь",
        "Файл не читается или испорчен: путь.");
    row("digit", "port 1", "port 1.");
    row("slash is above the full stop", "a/", "a/.");
    row("colon", "corrupted:", "corrupted:.");
    row("full stop", "Done.", "Done.");
    row("hyphen is below the full stop", "a-", "a-");
    row("comma", "a,", "a,");
    row("blank", "a ", "a ");
    row("exclamation mark", "Stop!", "Stop!");
    row("empty", "", "");
}

void TestQtPrompts::errorBoxText()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    // No box is opened here; showError below checks that a real box carries the same added stop.
    QCOMPARE(ErrorBoxText(text), shown);
}

// Filters come in caption|pattern pairs and leave in Qt's "Caption (pattern)" form, one entry per
// pair; a pattern already shown in its caption is not repeated, any other is appended, and a
// caption with no pattern after it yields no entry.
void TestQtPrompts::nameFilters_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("shown");

    QTest::newRow("archive open filter")
        << ArchiveOpenFilter
        << QStringList{"All Kadrel-1 Files (*.kadrel1?\?)", "Kadrel-1.AN File (*.kadrel1an)",
                       "Kadrel-1.TL File (*.kadrel1tl)",    "Kadrel-1.FX File (*.kadrel1fx)",
                       "Kadrel-1.QM File (*.kadrel1qm)",    "Kadrel-1.EG File (*.kadrel1eg)"};
    QTest::newRow("archive save filter")
        << ArchiveSaveFilter
        << QStringList{"Kadrel-1.AN File (*.kadrel1an)", "Kadrel-1.TL File (*.kadrel1tl)",
                       "Kadrel-1.FX File (*.kadrel1fx)", "Kadrel-1.QM File (*.kadrel1qm)",
                       "Kadrel-1.EG File (*.kadrel1eg)"};
    QTest::newRow("caption showing its pattern")
        << "PDF (*.pdf)|*.pdf|Text (*.txt)|*.txt" << QStringList{"PDF (*.pdf)", "Text (*.txt)"};
    // Patterns compare by exact text, so *.PDF is not the *.pdf shown in the caption and is
    // appended.
    QTest::newRow("caption showing another pattern")
        << "PDF (*.pdf)|*.PDF" << QStringList{"PDF (*.pdf) (*.PDF)"};
    QTest::newRow("caption without pattern") << "Caption without pattern" << QStringList();
}

void TestQtPrompts::nameFilters()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, shown);
    QCOMPARE(QtNameFilters(filter), shown);
}

void TestQtPrompts::ask_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("answer");

    QTest::newRow("yes") << "yes" << int(IPrompts::Yes);
    QTest::newRow("no") << "no" << int(IPrompts::No);
    QTest::newRow("escape") << "escape" << int(IPrompts::Closed);
    QTest::newRow("close button") << "close" << int(IPrompts::Closed);
}

// The handler is registered before Ask because Ask stays in the modal box until it is answered;
// the handler inspects the box and then gives the row's answer.
void TestQtPrompts::ask()
{
    QFETCH(QString, action);
    QFETCH(int, answer);
    // A failing QVERIFY or QCOMPARE inside the lambda only returns from the lambda, so the button
    // check is kept in this flag and verified after Ask returns.
    bool onlyYesAndNoShown = false;
    onModalWindow([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), "KADREL-1.Connect");
        QCOMPARE(box->text(), "Overwrite?");
        // A box with no Cancel button counts the same as one whose Cancel is hidden.
        const QAbstractButton* cancel = box->button(QMessageBox::Cancel);
        onlyYesAndNoShown = box->button(QMessageBox::Yes)->isVisible() &&
                            box->button(QMessageBox::No)->isVisible() &&
                            (!cancel || !cancel->isVisible());
        // Escape and the window's close button must both map to Closed, which the table keeps
        // apart from No.
        if (action == "yes")
            box->button(QMessageBox::Yes)->click();
        else if (action == "no")
            box->button(QMessageBox::No)->click();
        else if (action == "escape")
            QTest::keyClick(box, Qt::Key_Escape);
        else
            box->close();
    });
    QtPrompts prompts;
    QCOMPARE(int(prompts.Ask("Overwrite?")), answer);
    QVERIFY(onlyYesAndNoShown);
}

void TestQtPrompts::showError()
{
    QString title;
    QString text;
    // Title and text are copied out while the box exists, and compared only after ShowError
    // returns, once the handler has dismissed the box with Ok.
    onModalWindow([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box);
        title = box->windowTitle();
        text = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    QtPrompts().ShowError("Unable to write to /x/Kadrel-1.ini");
    QCOMPARE(title, "KADREL-1.Connect");
    QCOMPARE(text, "Unable to write to /x/Kadrel-1.ini.");
}

// The filter index goes in preselected and comes back as chosen; an existing file is taken
// without a question and a name without extension stays without one.
void TestQtPrompts::saveDialog()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString existing = folder.filePath("old.kadrel1an");
    QFile file(existing);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    struct Case {
        QString typed;
        int chooseFilter;
    };
    // Two rounds, both starting from filter index 5: a new name without extension chosen under
    // filter 2, and the existing file chosen under filter 1.
    for (const Case& c : {Case{folder.filePath("archive"), 2}, Case{existing, 1}}) {
        QString preselected;
        QString directory;
        onModalWindow([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog);
            preselected = dialog->selectedNameFilter();
            directory = dialog->directory().absolutePath();
            // Filter indices are 1-based, so chooseFilter 2 selects nameFilters()[1].
            dialog->selectNameFilter(dialog->nameFilters()[c.chooseFilter - 1]);
            // Typed as the user would: selectFile() leaves a focused name field alone.
            auto* nameField = dialog->findChild<QLineEdit*>("fileNameEdit");
            QVERIFY(nameField);
            nameField->setText(c.typed);
            // Accepting a dialog that asks before overwriting would open one more box.
            if (dialog->testOption(QFileDialog::DontConfirmOverwrite))
                static_cast<QDialog*>(dialog)->accept();
            else
                dialog->reject();
        });
        // Index 5 preselects the fifth save filter, the EG entry checked below; on acceptance the
        // variable is overwritten with the chosen 1-based index.
        int filterIndex = 5;
        const QString path =
            QtPrompts().ChooseSaveFile(ArchiveSaveFilter, filterIndex, QString(), folder.path());
        QCOMPARE(preselected, "Kadrel-1.EG File (*.kadrel1eg)");
        // The fourth argument is the start folder; both sides go through absolutePath so they
        // compare in the same form.
        QCOMPARE(directory, QDir(folder.path()).absolutePath());
        // The path matches c.typed only if the dialog was accepted, which needs
        // DontConfirmOverwrite set; "archive" coming back bare shows no suffix is taken from the
        // chosen filter.
        QCOMPARE(path, c.typed);
        QCOMPARE(filterIndex, c.chooseFilter);
    }

    // Cancelling returns an empty path and leaves the filter index at its incoming 3.
    onModalWindow([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    int filterIndex = 3;
    QCOMPARE(QtPrompts().ChooseSaveFile(ArchiveSaveFilter, filterIndex, existing, QString()),
             QString());
    QCOMPARE(filterIndex, 3);
}

void TestQtPrompts::openDialog()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString existing = folder.filePath("a.kadrel1tl");
    QFile file(existing);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    QString startsWith;
    // The dialog must be in ExistingFile mode and open with the given file already selected;
    // value(0) yields an empty string if nothing is selected, so the later comparison fails rather
    // than crashing.
    onModalWindow([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        QVERIFY(dialog);
        QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
        startsWith = dialog->selectedFiles().value(0);
        static_cast<QDialog*>(dialog)->accept();
    });
    QCOMPARE(QtPrompts().ChooseOpenFile(ArchiveOpenFilter, existing), existing);
    QCOMPARE(startsWith, existing);

    // Cancelling gives an empty path even though a start file was passed.
    onModalWindow([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    QCOMPARE(QtPrompts().ChooseOpenFile(ArchiveOpenFilter, existing), QString());
}

// QTEST_MAIN builds the application object the boxes need and runs every private slot; the moc
// output is included after it because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestQtPrompts)
#include "tst_qt_prompts.moc"

// The main window keeps what the user typed, read and merged: the start-up finds every
// instrument in its order, the comment being typed goes with every command, changes are not
// dropped without a question, duplicates keep their comments, the row on show is the row
// selected, the window starts where the user sees it and its columns fit their texts.
#include "window_fixture.h"

#include "app/fit_columns.h"
#include "document/settings_store.h"
#include "models/comment_text.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>

namespace
{

// The text every typing test enters into the comment pane; CommentOf turns a comment into lines,
// and the checks compare against QStringList{Typed}, so this text must stay on a single line.
const QString Typed = QStringLiteral("checked twice");

// The dynamic_cast is on a reference, so a driver that is not a TKadrelBase throws std::bad_cast
// and fails the test instead of giving a null archive.
const TKadrelBase& Base(const IKadrelPtr& driver)
{
    return dynamic_cast<const TKadrelBase&>(*driver);
}

// The comment of the record with this key, as the comment pane shows it.
QStringList CommentOf(const IKadrelPtr& driver, const TArchBase& key)
{
    // The search goes by key, not by row, because the commands under test can reorder, merge or
    // reload records; the index the comment was typed on may then hold a different record.
    const TArchiveList& archive = Base(driver).Archive();
    for (size_t i = 0; i < archive.size(); ++i) {
        // CompareArchRecords returns 0 for equal keys, and the first record that matches is the
        // one whose comment is returned.
        if (CompareArchRecords(archive[i]->Base(), key) == 0)
            return CommentTextToLines(driver->GetComment(int(i)));
    }
    // A lost record gives a one-line marker naming its Num, so a failed QCOMPARE shows which
    // record went missing instead of an empty list that would look like an empty comment.
    return {QStringLiteral("<no record %1>").arg(key.Num)};
}

// at() throws for an index past the end, and a negative index also throws because it becomes a
// huge size_t.
TArchBase KeyAt(const IKadrelPtr& driver, int index)
{
    return Base(driver).Archive().at(size_t(index))->Base();
}

// Texts of a table that do not fit their columns, as "row,column: text".
QStringList CutTexts(const QTableView* view, const TStringGrid& cells)
{
    // The item's text margins on either side.
    constexpr int Padding = 6;
    // Cells are walked column by column, so the failures come out grouped by column.
    QStringList cut;
    for (int col = 0; col < cells.ColCount(); ++col) {
        for (int row = 0; row < cells.RowCount(); ++row) {
            // Row 0 is the header row of the cell grid and is drawn in the header's font; every
            // other row is drawn in the view's font.
            const QFontMetrics metrics(row == 0 ? view->horizontalHeader()->font() : view->font());
            // A text counts as cut when its width plus both margins is more than the column. For
            // example, 80 px of text in an 84 px column gives 80 + 6 = 86 > 84, so it is listed.
            if (metrics.horizontalAdvance(cells.Cell(col, row)) + Padding > view->columnWidth(col))
                cut << QStringLiteral("%1,%2: %3").arg(row).arg(col).arg(cells.Cell(col, row));
        }
    }
    return cut;
}

// The user types into the comment pane of a record row, the pane keeping the focus.
void TypeComment(TWindowFixture& fx, int row)
{
    // clickRow counts rows as the cell grid does, header first, so row 2 is the record at archive
    // index 1, the one commentGoesWithCommands keys on.
    fx.clickRow(fx.basicGrid(), row);
    QPlainTextEdit* memo = fx.commentMemo();
    // Focus stays in the memo, so the comment is never committed by leaving the pane; each command
    // must pick it up itself.
    memo->setFocus();
    QTest::keyClicks(memo, Typed);
}

} // namespace

// TChange is what is done before the command, TCommand is the command that may drop changes, and
// TSaveTo is where the save dialog leads after a Yes.
class TestMainWindowWork : public QObject
{
    Q_OBJECT

    enum TChange { Unchanged, CommentTyped, CommentSaved, FileMerged, InstrumentMerged, Deleted };
    enum TCommand { Close, Exit, OpenOtherModel, OpenSameModelReplacing, ChooseOtherModel };
    enum TSaveTo { NoSave, NewFile, DialogCancelled, MissingFolder, CurrentFile };

private slots:
    // An instrument plugged in while the first run asks for the language waits for the
    // start-up scan: nothing opens its port before, and then it is listed and read once.
    void instrumentPluggedWhileLanguageAsked()
    {
        TWindowFixture fx;
        // English is chosen so that the status line checked at the end is compared in English.
        fx.ChosenLanguage = enUS;
        KadrelSimulator* first = fx.addInstrument(devAN, "A001", 6);
        KadrelSimulator* late = nullptr;
        int requestsWhileAsked = -1;
        // The hook runs while the language question is open. It plugs in the second instrument,
        // waits, and then samples how many requests both instruments have had; the test requires
        // none.
        fx.WhileLanguageAsked = [&] {
            late = fx.addInstrument(devTL, "T002", 4);
            // Long enough for a device change to have been handled.
            QTest::qWait(1500);
            requestsWhileAsked = first->requestCount() + late->requestCount();
        };

        TLoggedMainForm& window = fx.start();
        QVERIFY(fx.waitForArchives(1));
        // The extra wait gives a second, unwanted read time to show up in the event count and in
        // the request counts.
        QTest::qWait(500);

        QCOMPARE(requestsWhileAsked, 0);
        QCOMPARE(fx.devSelectBox()->count(), 2);
        // The selector lists the instrument present from the start first and the one plugged in
        // later second.
        QCOMPARE(fx.devSelectBox()->itemText(0), QStringLiteral("Кадрель-1.АН № A001"));
        QCOMPARE(fx.devSelectBox()->itemText(1), QStringLiteral("Кадрель-1.ТЛ № T002"));
        QCOMPARE(fx.Shown->count(), 1);
        // Exactly one completed archive read means the late instrument did not set off a second
        // read of its own.
        QCOMPARE(window.Events.value(otArchReadComplete), 1);
        // The late instrument is asked exactly once, not once when it was plugged in and again by
        // the scan.
        QCOMPARE(late->requestCount(), 1);
        // All 6 records of the first instrument are new because the archive was empty. The text is
        // compared exactly, including the trailing space.
        QCOMPARE(fx.status(),
                 QStringLiteral("Archive readed: 0 duplicate, 6 unique, 6 new entries. "));
    }

    void commentGoesWithCommands_data()
    {
        // where says what the check reads: file is the saved archive, clipboard is the clipboard
        // text, and records is the shown driver's comment for the key.
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("where");
        // Ctrl+S is sent to the memo itself, so the shortcut fires while the comment pane still
        // has focus.
        QTest::newRow("Save by Ctrl+S") << "ActionSave"
                                        << "file";
        QTest::newRow("Save as") << "ActionSaveAs"
                                 << "file";
        QTest::newRow("Copy table") << "ActionCopyTable"
                                    << "clipboard";
        QTest::newRow("Copy selected") << "ActionCopySelected"
                                       << "clipboard";
        QTest::newRow("Copy details") << "ActionCopyDetails"
                                      << "records";
        QTest::newRow("units") << "smDimKgs"
                               << "records";
        QTest::newRow("language") << "smLangEn"
                                  << "records";
        QTest::newRow("Read") << "ActionRead"
                              << "records";
        QTest::newRow("Open and merge") << "ActionOpen"
                                        << "records";
        QTest::newRow("choosing an instrument") << "instrument"
                                                << "records";
        // Close and Exit check the file because the scripted Yes to the save question writes the
        // archive to saved.
        QTest::newRow("Close") << "ActionClose"
                               << "file";
        QTest::newRow("Exit") << "ActionExit"
                              << "file";
    }

    // A comment typed and not yet left is part of its record for every command that reads,
    // writes, reorders or removes records.
    void commentGoesWithCommands()
    {
        QFETCH(QString, command);
        QFETCH(QString, where);
        TWindowFixture fx;
        fx.addInstrument(devAN, "A001", 6, 3);
        fx.addInstrument(devAN, "A002", 4, 8);
        // A second file of the same model gives Open something to merge with the shown archive.
        const QString other = fx.file("other.kadrel1an");
        WriteArchive(other, devAN, Records(devAN, 5, 9));
        const QString saved = fx.file("saved.kadrel1an");
        TLoggedMainForm& window = fx.start();
        QVERIFY(fx.waitForArchives(1));
        // The instrument list the start-up dropped down is closed by the user.
        fx.devSelectBox()->hidePopup();
        QVERIFY(fx.activate());
        // The key is taken before typing, so later checks find the same record after any reorder
        // or merge.
        const TArchBase key = KeyAt(ShownDriver(), 1);
        TypeComment(fx, 2);
        QVERIFY(fx.commentMemo()->hasFocus());
        // One Yes answers whichever question comes first, to merge or to save; the dialogs return
        // saved and other.
        fx.Prompts->Answers = {IPrompts::Yes};
        fx.Prompts->SaveFiles = {saved};
        fx.Prompts->OpenFiles = {other};

        if (command == QLatin1String("ActionSave"))
            QTest::keyClick(fx.commentMemo(), Qt::Key_S, Qt::ControlModifier);
        else if (command == QLatin1String("instrument"))
            fx.chooseInstrument(1);
        else
            fx.trigger(qPrintable(command));
        // Read and choosing an instrument finish asynchronously, so the test waits for the second
        // archive before checking.
        if (command == QLatin1String("ActionRead") || command == QLatin1String("instrument"))
            QVERIFY(fx.waitForArchives(2));

        // The message joins all error prompts, so a failure shows every one of them.
        QVERIFY2(fx.Prompts->Errors.isEmpty(), qPrintable(fx.Prompts->Errors.join('\n')));
        if (where == QLatin1String("file")) {
            QCOMPARE(CommentOf(LoadedDriver(devAN, saved), key), QStringList{Typed});
            // After the save, the session must also count as unmodified, not only the file hold
            // the comment.
            QCOMPARE(window.Session().IsModified(), false);
        } else if (where == QLatin1String("clipboard")) {
            QVERIFY(QGuiApplication::clipboard()->text().contains(Typed));
        }
        // After Close or Exit there may be no shown driver, so the record check is skipped for the
        // file cases; the clipboard cases check both the clipboard and the records.
        if (ShownDriver() && where != QLatin1String("file"))
            QCOMPARE(CommentOf(ShownDriver(), key), QStringList{Typed});
    }

    void unsavedChangesAreOffered_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<int>("command");
        // answer is given to the save question; asked is whether that question must appear; wentOn
        // is whether the command must take effect.
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("saveTo");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("wentOn");

        const int yes = IPrompts::Yes;
        const int no = IPrompts::No;
        const int cancel = IPrompts::Cancel;
        QTest::newRow("comment, Close, Yes")
            << int(CommentTyped) << int(Close) << yes << int(NewFile) << true << true;
        QTest::newRow("comment, Close, No")
            << int(CommentTyped) << int(Close) << no << int(NoSave) << true << true;
        QTest::newRow("comment, Close, Cancel")
            << int(CommentTyped) << int(Close) << cancel << int(NoSave) << true << false;
        QTest::newRow("comment, Close, Yes, save dialog cancelled")
            << int(CommentTyped) << int(Close) << yes << int(DialogCancelled) << true << false;
        QTest::newRow("comment, Close, Yes, save fails")
            << int(CommentTyped) << int(Close) << yes << int(MissingFolder) << true << false;
        QTest::newRow("file merged, Exit, Yes into the current file")
            << int(FileMerged) << int(Exit) << yes << int(CurrentFile) << true << true;
        QTest::newRow("file merged, Exit, Cancel")
            << int(FileMerged) << int(Exit) << cancel << int(NoSave) << true << false;
        QTest::newRow("instrument merged, Open of another model, No")
            << int(InstrumentMerged) << int(OpenOtherModel) << no << int(NoSave) << true << true;
        QTest::newRow("records deleted, Open replacing, Yes")
            << int(Deleted) << int(OpenSameModelReplacing) << yes << int(NewFile) << true << true;
        QTest::newRow("records deleted, another model chosen, Cancel")
            << int(Deleted) << int(ChooseOtherModel) << cancel << int(NoSave) << true << false;
        QTest::newRow("comment, another model chosen, Yes")
            << int(CommentTyped) << int(ChooseOtherModel) << yes << int(NewFile) << true << true;
        // Unchanged rows answer Cancel, so a question that should not have been asked would stop
        // the command and fail wentOn.
        QTest::newRow("unchanged, Close")
            << int(Unchanged) << int(Close) << cancel << int(NoSave) << false << true;
        QTest::newRow("unchanged, Exit")
            << int(Unchanged) << int(Exit) << cancel << int(NoSave) << false << true;
        QTest::newRow("unchanged, another model chosen")
            << int(Unchanged) << int(ChooseOtherModel) << cancel << int(NoSave) << false << true;
        // Saving after typing clears the changes, so the Open that follows must ask nothing.
        QTest::newRow("comment saved, Open of another model")
            << int(CommentSaved) << int(OpenOtherModel) << cancel << int(NoSave) << false << true;
    }

    // Close, Exit, an Open that replaces the archive and choosing an instrument of another
    // model ask before changes go: Yes saves (a save cancelled or failed stops the command),
    // No goes on, Cancel stops. An archive as read or as saved asks nothing.
    void unsavedChangesAreOffered()
    {
        QFETCH(int, change);
        QFETCH(int, command);
        QFETCH(int, answer);
        QFETCH(int, saveTo);
        QFETCH(bool, asked);
        QFETCH(bool, wentOn);
        TWindowFixture fx;
        // Instrument index 0 is the first AN, shown at start-up; index 1 is the TL, used for
        // another model; index 2 is the second AN, used for a merge.
        fx.addInstrument(devAN, "A001", 6, 3);
        fx.addInstrument(devTL, "T001", 4, 5);
        fx.addInstrument(devAN, "A002", 5, 7);
        const QString sameModel = fx.file("same.kadrel1an");
        // This file holds 3 records, the count the replacing Open must leave on show.
        WriteArchive(sameModel, devAN, Records(devAN, 3, 11));
        const QString otherModel = fx.file("other.kadrel1tl");
        WriteArchive(otherModel, devTL, Records(devTL, 2, 12), "T009");
        const QString saved = fx.file("saved.kadrel1an");
        TLoggedMainForm& window = fx.start();
        QVERIFY(fx.waitForArchives(1));

        switch (change) {
        case CommentTyped:
        case CommentSaved:
            TypeComment(fx, 2);
            if (change == CommentSaved) {
                // Saving to a separate file right after typing leaves a session with nothing to
                // save.
                fx.Prompts->SaveFiles = {fx.file("before.kadrel1an")};
                fx.trigger("ActionSave");
            }
            break;
        case FileMerged:
            fx.Prompts->OpenFiles = {sameModel};
            fx.Prompts->Answers = {IPrompts::Yes};
            fx.trigger("ActionOpen");
            break;
        case InstrumentMerged:
            fx.Prompts->Answers = {IPrompts::Yes};
            // Choosing another AN asks to merge, and the Yes set just before answers it.
            fx.chooseInstrument(2);
            QVERIFY(fx.waitForArchives(2));
            break;
        case Deleted:
            fx.clickRow(fx.basicGrid(), 2);
            fx.trigger("ActionDeleteResults");
            break;
        }
        QVERIFY(fx.Prompts->Errors.isEmpty());
        // Only the questions asked from here on belong to the command under test.
        const int questionsBefore = int(fx.Prompts->Questions.size());
        // The record count before the command is what a Yes must write, and what a stopped command
        // must leave on show.
        const int shownBefore = RecordCount(*ShownDriver());
        // The file name is taken before the command because CurrentFile expects the archive to be
        // saved back into it.
        const QString currentFile = window.Session().FileName();
        fx.Prompts->Answers = {IPrompts::TAnswer(answer)};
        if (command == OpenSameModelReplacing)
            fx.Prompts->Answers.prepend(IPrompts::No);
        // With no save files scripted, DialogCancelled and CurrentFile get no dialog answer.
        // MissingFolder names a folder that does not exist, so the save fails with one error.
        fx.Prompts->SaveFiles.clear();
        if (saveTo == NewFile)
            fx.Prompts->SaveFiles = {saved};
        else if (saveTo == MissingFolder)
            fx.Prompts->SaveFiles = {fx.file("missing/saved.kadrel1an")};

        bool closed = false;
        switch (command) {
        case Close:
            fx.trigger("ActionClose");
            break;
        case Exit:
            // close() returns false when the window refuses to close, which is how a stopped Exit
            // is seen.
            closed = window.close();
            break;
        case OpenOtherModel:
            fx.Prompts->OpenFiles = {otherModel};
            fx.trigger("ActionOpen");
            break;
        case OpenSameModelReplacing:
            fx.Prompts->OpenFiles = {sameModel};
            fx.trigger("ActionOpen");
            break;
        case ChooseOtherModel:
            fx.chooseInstrument(1);
            // Tables only appear when the choice goes through; waiting for them otherwise would
            // only time out.
            if (wentOn)
                QVERIFY(fx.waitFor([&] { return fx.tablesShown(); }));
            break;
        }

        const QStringList questions = fx.Prompts->Questions.mid(questionsBefore);
        QCOMPARE(questions.contains(QStringLiteral("Сохранить изменения в архиве?")), asked);
        bool carriedOut = false;
        switch (command) {
        case Close:
            // Close counts as done when neither a driver nor tables are left on show.
            carriedOut = !ShownDriver() && !fx.tablesShown();
            break;
        case Exit:
            carriedOut = closed;
            break;
        case OpenOtherModel:
        case ChooseOtherModel:
            // Either command has taken effect when a TL driver is on show.
            carriedOut = ShownDriver()->GetDevType() == devTL;
            break;
        case OpenSameModelReplacing:
            // Exactly the file's 3 records means the archive was replaced; a merge would have left
            // more.
            carriedOut = RecordCount(*ShownDriver()) == 3;
            break;
        }
        QCOMPARE(carriedOut, wentOn);
        // A stopped command leaves both the records and the modified flag as they were.
        if (!wentOn) {
            QCOMPARE(RecordCount(*ShownDriver()), shownBefore);
            QVERIFY(window.Session().IsModified());
        }
        // A refused choice puts the selector back on the instrument still on show.
        if (command == ChooseOtherModel && !wentOn)
            QCOMPARE(fx.devSelectBox()->currentText(), QStringLiteral("Кадрель-1.АН № A001"));
        QCOMPARE(fx.Prompts->Errors.size(), saveTo == MissingFolder ? 1 : 0);
        // Only a NewFile save may create saved, and it must hold every record that was on show;
        // No, Cancel, a cancelled dialog and a failed save must not write it.
        if (saveTo == NewFile)
            QCOMPARE(RecordCount(saved, devAN), shownBefore);
        else
            QVERIFY(!QFileInfo::exists(saved));
        if (saveTo == CurrentFile)
            QCOMPARE(RecordCount(currentFile, devAN), shownBefore);
    }

    void duplicatesKeepComments_data()
    {
        QTest::addColumn<bool>("fileFirst");
        QTest::newRow("file, then the instrument merged") << true;
        QTest::newRow("instrument, then the file merged") << false;
    }

    // A file of 200 commented records merged with a fresh read of the same records keeps every
    // comment, and the summary counts as for any merge.
    void duplicatesKeepComments()
    {
        QFETCH(bool, fileFirst);
        constexpr int Count = 200;
        TWindowFixture fx;
        const QString file = fx.file("commented.kadrel1an");
        // Each record's comment is note-Num from its own key, so a comment moved to another record
        // would fail the check by key.
        WriteArchive(file, devAN, Records(devAN, Count, 5));
        {
            const IKadrelPtr commented = LoadedDriver(devAN, file);
            for (int i = 0; i < Count; ++i)
                commented->SetComment(i, QStringLiteral("note-%1").arg(KeyAt(commented, i).Num));
            commented->SaveToFile(file);
        }
        // The instrument is built with the same count and seed as the file; the status line's 0
        // new entries proves the records are the same ones.
        fx.addInstrument(devAN, "A001", Count, 5);
        fx.Prompts->Answers = {IPrompts::Yes};

        if (fileFirst) {
            // The file opens at start-up, and choosing the instrument then merges its read into
            // it.
            fx.start({file});
            fx.chooseInstrument(0);
            QVERIFY(fx.waitForArchives(1));
            QCOMPARE(fx.status(),
                     QStringLiteral("Архив прочитан: 200 повторяющихся, 200 уникальных, "
                                    "0 новых записей. "));
        } else {
            fx.start();
            QVERIFY(fx.waitForArchives(1));
            fx.Prompts->OpenFiles = {file};
            fx.trigger("ActionOpen");
            QCOMPARE(fx.status(), QStringLiteral("Файл открыт: 200 повторяющихся, 200 уникальных, "
                                                 "0 новых записей."));
        }

        // The merge question must be the only question asked, whichever side comes first.
        QCOMPARE(fx.Prompts->Questions,
                 QStringList{QStringLiteral("Объединить результаты из файлов/приборов?")});
        // 200 duplicates merged into 200 records leave 200; no copies are added.
        QCOMPARE(RecordCount(*ShownDriver()), Count);
        int kept = 0;
        for (int i = 0; i < Count; ++i) {
            const TArchBase key = KeyAt(ShownDriver(), i);
            // Each match adds 1 through the bool-to-int conversion, so kept reaches Count only
            // when every record kept its own comment.
            kept += CommentOf(ShownDriver(), key) ==
                    QStringList{QStringLiteral("note-%1").arg(key.Num)};
        }
        QCOMPARE(kept, Count);
    }

    void shownRowIsSelectedRow_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("shownRow");
        // After a new read the first row is expected; after a deletion or a merge, row 3, the top
        // of the 3 to 5 selection.
        QTest::newRow("read again") << "read" << 1;
        QTest::newRow("deletion") << "delete" << 3;
        QTest::newRow("file merged") << "merge" << 3;
    }

    // After the record list changes, one row is selected and it is the row whose probes and
    // comment are shown; a second deletion then removes that one record only.
    void shownRowIsSelectedRow()
    {
        QFETCH(QString, change);
        QFETCH(int, shownRow);
        TWindowFixture fx;
        KadrelSimulator* instrument = fx.addInstrument(devAN, "A001", 9, 4);
        const QString file = fx.file("more.kadrel1an");
        WriteArchive(file, devAN, Records(devAN, 4, 21));
        TLoggedMainForm& window = fx.start();
        QVERIFY(fx.waitForArchives(1));
        // Each record gets a different comment, so the comment pane shows which record is really
        // on show.
        for (int i = 0; i < 9; ++i)
            ShownDriver()->SetComment(i, QStringLiteral("record-%1").arg(i));
        fx.clickRow(fx.basicGrid(), 3);
        // A Shift-click extends the selection to rows 3 to 5, so the change starts from three
        // selected rows.
        fx.clickRow(fx.basicGrid(), 5, 0, Qt::ShiftModifier);
        QCOMPARE(window.Tables().SelectionBottom(), 5);

        if (change == QLatin1String("read")) {
            fx.trigger("ActionRead");
            QVERIFY(fx.waitForArchives(2));
        } else if (change == QLatin1String("delete")) {
            fx.trigger("ActionDeleteResults");
            // Deleting rows 3 to 5 takes the instrument's memory from 9 records to 6.
            QVERIFY(fx.waitFor([&] { return instrument->memory().count() == 6; }));
        } else {
            fx.Prompts->Answers = {IPrompts::Yes};
            fx.Prompts->OpenFiles = {file};
            fx.trigger("ActionOpen");
        }

        const QModelIndexList selected = fx.basicGrid()->selectionModel()->selectedRows();
        QCOMPARE(selected.size(), 1);
        // Model rows start at 0 and grid rows count the header, hence the +1.
        QCOMPARE(selected.front().row() + 1, shownRow);
        QCOMPARE(window.Tables().SelectionTop(), shownRow);
        TStringGrid detail;
        // The detail grid is built straight from the driver for record shownRow - 1 and must equal
        // what the window shows.
        ShownDriver()->UpdateDetailGrid(detail, shownRow - 1);
        QCOMPARE(AllRows(window.Tables().DetailCells()), AllRows(detail));
        QCOMPARE(CommentPaneLines(fx.commentMemo()->toPlainText()),
                 CommentTextToLines(ShownDriver()->GetComment(shownRow - 1)));

        if (change == QLatin1String("delete")) {
            fx.trigger("ActionDeleteResults");
            // The second deletion must take exactly one record, 6 to 5. The extra wait and second
            // check catch a late deletion of more.
            QVERIFY(fx.waitFor([&] { return instrument->memory().count() == 5; }));
            QTest::qWait(300);
            QCOMPARE(instrument->memory().count(), 5);
        }
    }

    void windowWhereTheUserSeesIt_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::newRow("no placement") << QByteArray("[Settings]\r\nLanguage=1\r\n");
        const TPlacementRecord away =
            MakePlacement(QRect(-20000, -20000, 900, 640), Qt::WindowNoState);
        QTest::newRow("placement on no screen")
            << "[GUI]\r\nPlacement=" +
                   QByteArray(reinterpret_cast<const char*>(away.data()), PlacementSize)
                       .toHex()
                       .toUpper() +
                   "\r\n[Settings]\r\nLanguage=1\r\n";
    }

    // The built-in size, centred on the primary screen with the top left corner on it, and
    // that place is what is kept at the end.
    void windowWhereTheUserSeesIt()
    {
        QFETCH(QByteArray, settings);
        TWindowFixture fx;
        fx.writeSettings(settings);
        // A freshly built form, with no settings applied, gives the built-in size.
        const QSize builtIn = TMainForm(TStartupOptions{}).size();

        TLoggedMainForm& window = fx.start();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QRect expected(QPoint(), builtIn);
        // Centre on the available area, then clamp so the top-left corner is not left of or above
        // it. For example, 1000x700 on a 1920x1040 area starting at 0,0 gives a top-left of
        // 460,170; a window taller than the area would get 0 for its top.
        expected.moveCenter(area.center());
        expected.moveTopLeft(
            QPoint(std::max(expected.left(), area.left()), std::max(expected.top(), area.top())));
        QCOMPARE(window.size(), builtIn);
        // The frame's corner is compared, title bar included, since that is what must lie on the
        // screen.
        QCOMPARE(window.frameGeometry().topLeft(), expected.topLeft());
        // Closing the window stores its placement in the settings read back below.
        QVERIFY(window.close());

        TSettings stored;
        QVERIFY(TSettingsStore(fx.documentsFolder()).LoadConfig(stored));
        QRect normal;
        Qt::WindowStates state;
        QVERIFY(ReadPlacement(stored.Placement, normal, state));
        // The stored normal rectangle matches geometry(), the client area, not the frame.
        QCOMPARE(normal.topLeft(), window.geometry().topLeft());
    }

    void columnsFitAfterLanguageSwitch_data()
    {
        QTest::addColumn<int>("startLanguage");
        QTest::newRow("Russian to English and back") << 0;
        QTest::newRow("English to Russian and back") << 1;
    }

    void columnsFitAfterLanguageSwitch()
    {
        QFETCH(int, startLanguage);
        TWindowFixture fx;
        // Language 0 is the Russian start and 1 the English, as the row names say.
        fx.writeSettings(
            QStringLiteral("[Settings]\r\nLanguage=%1\r\n").arg(startLanguage).toLatin1());
        fx.addInstrument(devAN, "A001", 5);
        TLoggedMainForm& window = fx.start();
        QVERIFY(fx.waitForArchives(1));

        // The test switches to the other language and back, checking after each switch that no
        // cell in either table is cut.
        for (const char* language : {startLanguage == 0 ? "smLangEn" : "smLangRu",
                                     startLanguage == 0 ? "smLangRu" : "smLangEn"}) {
            fx.trigger(language);
            QCOMPARE(CutTexts(fx.basicGrid(), window.Tables().BasicCells()), QStringList());
            QCOMPARE(CutTexts(fx.detailGrid(), window.Tables().DetailCells()), QStringList());
        }
    }

    void probeTableFitsItsPanel_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<int>("panelWidth");
        QTest::newRow("first run") << QByteArray() << 0;
        // VertSplitter holds the panel width the user left, 190 px.
        QTest::newRow("the user's width kept")
            << QByteArray("[GUI]\r\nVertSplitter=190\r\n[Settings]\r\nLanguage=0\r\n") << 190;
    }

    // Until the user sets the detail panel's width, it is wide enough for the model's probe
    // table.
    void probeTableFitsItsPanel()
    {
        QFETCH(QByteArray, settings);
        QFETCH(int, panelWidth);
        TWindowFixture fx;
        // With no settings written, the start-up is a first run.
        if (!settings.isEmpty())
            fx.writeSettings(settings);
        fx.addInstrument(devAN, "A001", 5);
        TLoggedMainForm& window = fx.start();
        QVERIFY(fx.waitForArchives(1));
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QWidget* panel = window.findChild<QWidget*>("DetailPanel");
        if (panelWidth > 0) {
            QCOMPARE(panel->width(), panelWidth);
            // A stored width is kept exactly, even if the probe table would need more.
            return;
        }
        // The panel starts wider than 185 px; the fitted width may only be reached after layout,
        // hence the waits that follow.
        QVERIFY(panel->width() > 185);
        QVERIFY(fx.waitFor([&] { return panel->width() >= FittedViewWidth(fx.detailGrid()); }));
        // No horizontal scrollbar means the whole probe table fits in the panel.
        QVERIFY(fx.waitFor([&] { return !fx.detailGrid()->horizontalScrollBar()->isVisible(); }));
        QCOMPARE(CutTexts(fx.detailGrid(), window.Tables().DetailCells()), QStringList());
    }
};

QTEST_MAIN(TestMainWindowWork)
#include "tst_main_window_work.moc"

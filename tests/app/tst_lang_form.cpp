// The first-run language dialog: nothing chosen at first, every way of leaving it and the
// language each gives.
#include "app/lang_form.h"
#include "common/modal_window.h"

#include <QApplication>
#include <QRadioButton>
#include <QtTest>

class TestLangForm : public QObject
{
    Q_OBJECT

private slots:
    void choose_data();
    void choose();
};

// Leaving by the close button or Escape with nothing chosen gives Russian; the last row calls
// choose directly instead of clicking.
void TestLangForm::choose_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<TLang>("language");

    QTest::newRow("close button") << "close" << ruRU;
    QTest::newRow("escape") << "escape" << ruRU;
    QTest::newRow("click English") << "english" << enUS;
    QTest::newRow("click Russian") << "russian" << ruRU;
    QTest::newRow("choose English") << "choose 1" << enUS;
}

void TestLangForm::choose()
{
    QFETCH(QString, action);
    QFETCH(TLang, language);
    QString title;
    bool nothingChosenAtFirst = false;
    // The callback gets the modal window that Choose opens; it only records what it sees and then
    // acts, and the checks wait until Choose has returned.
    onModalWindow([&](QWidget* modal) {
        auto* form = qobject_cast<TLanguageForm*>(modal);
        QVERIFY(form);
        title = form->windowTitle();
        nothingChosenAtFirst =
            !form->RussianButton()->isChecked() && !form->EnglishButton()->isChecked();
        // Each action ends the dialog a different way, and anything but the four named ones goes
        // through choose(enUS).
        if (action == "close")
            form->close();
        else if (action == "escape")
            QTest::keyClick(form, Qt::Key_Escape);
        else if (action == "english")
            QTest::mouseClick(form->EnglishButton(), Qt::LeftButton);
        else if (action == "russian")
            QTest::mouseClick(form->RussianButton(), Qt::LeftButton);
        else
            form->choose(enUS);
    });
    QCOMPARE(TLanguageForm::Choose(), language);
    // The title is the same whichever language results.
    QCOMPARE(title, "Язык/Language");
    QVERIFY(nothingChosenAtFirst);
}

QTEST_MAIN(TestLangForm)
#include "tst_lang_form.moc"

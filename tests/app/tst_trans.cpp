// Caption translation both ways, in place over a window, Qt's own texts, and the extension
// lookup in the archive dialogs' filter lists.
#include "app/trans.h"
#include "document/file_types.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

// Table-driven checks of TranslateText, a round trip over every TranslationTable pair,
// TranslateForm applied in place to a built window and back, ApplyQtLanguage against the installed
// Qt catalogue, and FilterExtension over both archive filter lists.
class TestTrans : public QObject
{
    Q_OBJECT

private slots:
    void translateText_data();
    void translateText();
    void everyPairTranslatesBothWays();
    void translateForm();
    void qtTextsFollowLanguage();
    void filterExtension_data();
    void filterExtension();
};

void TestTrans::translateText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<TLang>("lang");
    QTest::addColumn<QString>("expected");
    // Turns each case into one call, converting the C strings to QString before they go into the
    // row.
    const auto row = [](const char* name, const char* text, TLang lang, const char* expected) {
        QTest::newRow(name) << QString(text) << lang << QString(expected);
    };

    row("to English", "Файл", enUS, "File");
    row("to Russian", "File", ruRU, "Файл");
    // The three dots of the Russian caption become the single ellipsis character U+2026, and the
    // next row maps that character back to three dots.
    row("ellipsis to English", "Сохранить как...", enUS, "Save as\u2026");
    row("ellipsis back", "Save as\u2026", ruRU, "Сохранить как...");
    // ASCII "Save as..." is not the table's English text, so it is not found and comes back
    // unchanged.
    row("three dots are not the ellipsis", "Save as...", ruRU, "Save as...");
    // The English side is matched with the spelling "Paremeters" as it stands, giving "Параметры".
    row("misspelt caption", "Paremeters", ruRU, "Параметры");
    // A caption written with the letter ё is still found.
    row("letter yo", "Напечатать отчёт", enUS, "Print report");
    row("already English", "File", enUS, "File");
    row("already Russian", "Файл", ruRU, "Файл");
    // Lookup is case-sensitive: a lower-case "файл" matches no entry and is returned as given.
    row("case counts", "файл", enUS, "файл");
    row("not in the table", "Hello", ruRU, "Hello");
    row("empty", "", enUS, "");
    // A text that is the same in both languages stays as it is in either direction.
    row("same in both, to English", "Русский", enUS, "Русский");
    row("same in both, to Russian", "MPa", ruRU, "MPa");
    row("separator", "-", enUS, "-");
}

void TestTrans::translateText()
{
    QFETCH(QString, text);
    QFETCH(TLang, lang);
    QFETCH(QString, expected);
    QCOMPARE(TranslateText(text, lang), expected);
}

// A text twice in one column would make its later pair unreachable.
void TestTrans::everyPairTranslatesBothWays()
{
    // TextIn picks a pair's side by language; each side must translate exactly to the other, or a
    // duplicate in one column would shadow a later pair.
    for (const TLangText& pair : TranslationTable) {
        const QString russian = TextIn(pair, ruRU);
        const QString english = TextIn(pair, enUS);
        QCOMPARE(TranslateText(russian, enUS), english);
        QCOMPARE(TranslateText(english, ruRU), russian);
    }
}

void TestTrans::translateForm()
{
    QMainWindow window;
    // This title has no table entry, so it stays the same after translation.
    window.setWindowTitle("KADREL-1.Connect");
    window.setToolTip("Прибор");
    QMenu* fileMenu = window.menuBar()->addMenu("Файл");
    auto* open = new QAction("Открыть", &window);
    auto* saveAs = new QAction("Сохранить как...", &window);
    auto* print = new QAction("Печать...", &window);
    // The action's tooltip must reach the tool button created for it on the toolbar, checked
    // further down.
    print->setToolTip("Напечатать отчёт");
    fileMenu->addAction(open);
    fileMenu->addAction(saveAs);
    // The separator is a textless action that TranslateForm has to pass over.
    fileMenu->addSeparator();
    fileMenu->addAction(print);
    // A submenu inside a menu shows that translation reaches nested menus.
    QMenu* units = window.menuBar()->addMenu("Параметры")->addMenu("Единицы измерения прочности");
    QToolBar* toolBar = window.addToolBar("MainToolBar");
    toolBar->addAction(print);

    auto* central = new QWidget(&window);
    auto* layout = new QVBoxLayout(central);
    auto* label = new QLabel("Версия:", central);
    label->setToolTip("Сайт:");
    auto* button = new QPushButton("Записать в прибор", central);
    auto* check = new QCheckBox("Печатать комментарии", central);
    auto* group = new QGroupBox("Названия", central);
    // The expectations below keep the radio button in the group box, the editor's text, the
    // model's header and item, and the child dialog's label in Russian, while the file dialog's
    // title is translated.
    auto* radio = new QRadioButton("Открыть", group);
    auto* memo = new QPlainTextEdit("Файл", central);
    memo->setToolTip("Вызов справки");
    QStandardItemModel model(1, 1);
    model.setHorizontalHeaderLabels({"Файл"});
    model.setItem(0, 0, new QStandardItem("Открыть"));
    auto* table = new QTableView(central);
    table->setModel(&model);
    for (QWidget* widget :
         {static_cast<QWidget*>(label), static_cast<QWidget*>(button), static_cast<QWidget*>(check),
          static_cast<QWidget*>(group), static_cast<QWidget*>(memo), static_cast<QWidget*>(table)})
        layout->addWidget(widget);
    window.setCentralWidget(central);
    QDialog childWindow(&window);
    auto* childLabel = new QLabel("Файл", &childWindow);
    QFileDialog fileDialog(&window, "Открыть");
    // The application display name is translated together with the window.
    QGuiApplication::setApplicationDisplayName("Прибор");

    TranslateForm(&window, enUS);
    QCOMPARE(window.windowTitle(), "KADREL-1.Connect");
    QCOMPARE(window.toolTip(), "Device");
    QCOMPARE(QGuiApplication::applicationDisplayName(), "Device");
    QCOMPARE(fileMenu->title(), "File");
    QCOMPARE(units->title(), "Strength units");
    QCOMPARE(open->text(), "Open");
    // The action has no tooltip of its own, and QAction reports its text instead, so the tooltip
    // follows the translated text.
    QCOMPARE(open->toolTip(), "Open");
    QCOMPARE(saveAs->text(), "Save as\u2026");
    // This caption's pair keeps three dots in English, unlike "Save as…".
    QCOMPARE(print->text(), "Print...");
    QCOMPARE(print->toolTip(), "Print report");
    auto* printButton = qobject_cast<QToolButton*>(toolBar->widgetForAction(print));
    QVERIFY(printButton);
    QCOMPARE(printButton->toolTip(), "Print report");
    QCOMPARE(label->text(), "Version:");
    QCOMPARE(label->toolTip(), "Website:");
    QCOMPARE(button->text(), "Write to device");
    QCOMPARE(check->text(), "Print comments");
    QCOMPARE(group->title(), "Titles");
    QCOMPARE(memo->toolTip(), "Help call");
    QCOMPARE(memo->toPlainText(), "Файл");
    QCOMPARE(radio->text(), "Открыть");
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), "Файл");
    QCOMPARE(model.item(0, 0)->text(), "Открыть");
    QCOMPARE(childLabel->text(), "Файл");
    QCOMPARE(fileDialog.windowTitle(), "Open");

    // Translating back to Russian on the same objects must restore every caption.
    TranslateForm(&window, ruRU);
    QCOMPARE(window.toolTip(), "Прибор");
    QCOMPARE(QGuiApplication::applicationDisplayName(), "Прибор");
    QCOMPARE(fileMenu->title(), "Файл");
    QCOMPARE(units->title(), "Единицы измерения прочности");
    QCOMPARE(open->text(), "Открыть");
    QCOMPARE(saveAs->text(), "Сохранить как...");
    QCOMPARE(print->text(), "Печать...");
    QCOMPARE(print->toolTip(), "Напечатать отчёт");
    QCOMPARE(label->text(), "Версия:");
    QCOMPARE(button->text(), "Записать в прибор");
    QCOMPARE(check->text(), "Печатать комментарии");
    QCOMPARE(group->title(), "Названия");
    QCOMPARE(memo->toolTip(), "Вызов справки");
}

void TestTrans::qtTextsFollowLanguage()
{
    // A new button box is built on each call, so its Cancel text reflects the translator in effect
    // at that moment.
    const auto cancelText = [] {
        QDialogButtonBox box(QDialogButtonBox::Cancel);
        return box.button(QDialogButtonBox::Cancel)->text();
    };
    // The expected result depends on whether Qt's Russian catalogue is installed; without it, only
    // the return value is checked.
    const bool russianInstalled =
        QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_ru.qm");
    QCOMPARE(ApplyQtLanguage(ruRU), russianInstalled);
    if (russianInstalled)
        QCOMPARE(cancelText(), "Отмена");
    // A second request for the same language gives the same result.
    QVERIFY(ApplyQtLanguage(ruRU) == russianInstalled);
    // Switching to English must succeed and return Qt's texts to English.
    QVERIFY(ApplyQtLanguage(enUS));
    QCOMPARE(cancelText(), "Cancel");
}

void TestTrans::filterExtension_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("expected");
    // The filter is taken as a QString because ArchiveOpenFilter and ArchiveSaveFilter are passed
    // as they are.
    const auto row = [](const char* name, const QString& filter, int n, const char* expected) {
        QTest::newRow(name) << filter << n << QString(expected);
    };

    row("open, all types", ArchiveOpenFilter, 1, ".kadrel1??");
    row("open, AN", ArchiveOpenFilter, 2, ".kadrel1an");
    row("open, EG", ArchiveOpenFilter, 6, ".kadrel1eg");
    row("save, AN", ArchiveSaveFilter, 1, ".kadrel1an");
    row("save, QM", ArchiveSaveFilter, 4, ".kadrel1qm");
    row("save, EG, last entry", ArchiveSaveFilter, 5, ".kadrel1eg");
    // With n = 0 no pattern is taken, and the result is the first entry's description text.
    row("no pattern taken", ArchiveSaveFilter, 0, "Kadrel-1.AN File");
    // An n past the last entry still gives the last entry's extension.
    row("past the last pattern", ArchiveSaveFilter, 6, ".kadrel1eg");
}

void TestTrans::filterExtension()
{
    QFETCH(QString, filter);
    QFETCH(int, n);
    QFETCH(QString, expected);
    QCOMPARE(FilterExtension(filter, n), expected);
}

QTEST_MAIN(TestTrans)
#include "tst_trans.moc"

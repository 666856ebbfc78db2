/*
 * Translates the captions of a running Qt form between Russian and English by looking each text up
 * in a fixed table of language pairs and replacing it with its partner. TranslateText does the
 * lookup. TranslateForm first sets the form's title, its tooltip and the application display name,
 * then walks the object tree. On that walk, translateObject decides which properties to rewrite
 * for each kind of widget, and holdsOwnCaptions decides whether to descend. ApplyQtLanguage is
 * separate: it installs or removes Qt's own Russian translator, which supplies the texts built
 * into Qt itself.
 */
#include "app/trans.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QTranslator>

// The maker's contact rows (32, 33, 35, 36, 43 to 45) name the maker of the instruments.
const TLangText TranslationTable[TranslationCount] = {
    {"KADREL-1.Connect", "KADREL-1.Connect"},
    {"", ""},
    {"kadrel_connect", "kadrel_connect"},
    {"Открыть", "Open"},
    {"Сохранить", "Save"},
    {"Закрыть", "Close"},
    {"Чтение из прибора", "Read from device"},
    {"Редактирование названий", "Edit titles"},
    {"Синхронизация времени", "Clock synchronize"},
    {"Файл", "File"},
    {"Сохранить как...", "Save as\u2026"},
    {"-", "-"},
    {"Выход", "Exit"},
    {"Прибор", "Device"},
    {"Параметры", "Paremeters"},
    {"Единицы измерения прочности", "Strength units"},
    {"MPa", "MPa"},
    {"кгс/см2", "kgs/cm2"},
    {"Язык(Language)", "Language(Язык)"},
    {"Русский", "Русский"},
    {"English", "English"},
    {"Автоустановка часов", "Automatic clock setting"},
    {"Внешний вид...", "Appearance"},
    {"Справка", "Help"},
    {"Вызов справки", "Help call"},
    {"О программе", "About"},
    {"Копировать таблицу", "Copy table"},
    {"Копировать выделенное", "Copy selected"},
    {"Удалить результаты", "Delete results"},
    {"Названия", "Titles"},
    {"Записать в прибор", "Write to device"},
    {"Восстановить заводские", "Restore factory"},
    {"+7 (000) 000-00-00, +7 (000) 000-00-01", "+7 (000) 000-00-00, +7 (000) 000-00-01"},
    {"info@kadrel.example", "info@kadrel.example"},
    {"Написать письмо", "Write e-mail"},
    {"service@kadrel.example", "service@kadrel.example"},
    {"support@kadrel.example", "support@kadrel.example"},
    {"тел./факс.:", "phone/fax:"},
    {"Общие вопросы:", "General questions:"},
    {"(многоканальный)", "(multi-line)"},
    {"Сервис:", "Service:"},
    {"Сайт:", "Website:"},
    {"Техподдержка:", "Technical Support:"},
    {"https://www.kadrel.example", "https://www.kadrel.example"},
    {"«Норвент» в интернете", "Norvent on the web"},
    {"ООО «Норвент», г. Примерск", "Norvent Ltd., Primersk"},
    {"Версия:", "Version:"},
    {"OK", "OK"},
    {"Отчет по выделенному", "Selected report"},
    {"Печать...", "Print..."},
    {"Напечатать отчёт", "Print report"},
    {"Печатать комментарии", "Print comments"},
    {"Шапка отчета...", "Report header..."},
    {"Экспорт в Excel...", "Export to Excel..."},
    {"Экспорт в CSV...", "Export to CSV..."},
    {"Библиотека", "Library"},
    {"Библиотека...", "Library..."},
    {"Добавлять в библиотеку", "Add to library"},
};

// Scans the pairs in order and takes the first one whose text in the other language equals `text`
// exactly, then returns that pair's text in `lang`. For example, with lang enUS the text "Файл" is
// compared against the Russian side and "File" comes back. Any language other than ruRU is treated
// as a translation from Russian.
QString TranslateText(const QString& text, TLang lang)
{
    const TLang from = lang == ruRU ? enUS : ruRU;
    for (const TLangText& pair : TranslationTable) {
        if (text == TextIn(pair, from)) {
            const QString to = TextIn(pair, lang);
            // If a pair has nothing in the target language, the original text is kept rather than
            // blanked.
            return to.isEmpty() ? text : to;
        }
    }
    // A text that no pair matches is returned unchanged, so captions outside the table are left as
    // they are.
    return text;
}

namespace
{

// Setters are called only for texts that change, so untranslated controls stay untouched.
template <typename Get, typename Set> void translateProperty(TLang lang, Get get, Set set)
{
    const QString before = get();
    const QString after = TranslateText(before, lang);
    if (after != before)
        set(after);
}

void translateToolTip(QWidget* widget, TLang lang)
{
    translateProperty(
        lang, [widget] { return widget->toolTip(); },
        [widget](const QString& text) { widget->setToolTip(text); });
}

// An action without a tooltip of its own shows its text as one; the tooltip is read before
// the text changes so that such an action keeps following its text.
void translateAction(QAction* action, TLang lang)
{
    const QString tip = action->toolTip();
    translateProperty(
        lang, [action] { return action->text(); },
        [action](const QString& text) { action->setText(text); });
    const QString translatedTip = TranslateText(tip, lang);
    if (translatedTip != tip)
        action->setToolTip(translatedTip);
}

void translateObject(QObject* object, TLang lang)
{
    // Actions are checked first because they are not widgets. Any other object that is not a
    // widget, such as a layout or a timer, is left alone.
    if (auto* action = qobject_cast<QAction*>(object)) {
        translateAction(action, lang);
        return;
    }
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return;
    if (auto* menu = qobject_cast<QMenu*>(widget)) {
        translateProperty(
            lang, [menu] { return menu->title(); },
            [menu](const QString& text) { menu->setTitle(text); });
        translateToolTip(menu, lang);
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        // A radio button returns early, so neither its text nor its tooltip is ever looked up.
        if (qobject_cast<QRadioButton*>(button))
            return;
        translateProperty(
            lang, [button] { return button->text(); },
            [button](const QString& text) { button->setText(text); });
        translateToolTip(button, lang);
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        translateProperty(
            lang, [label] { return label->text(); },
            [label](const QString& text) { label->setText(text); });
        translateToolTip(label, lang);
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        translateProperty(
            lang, [group] { return group->title(); },
            [group](const QString& text) { group->setTitle(text); });
        translateToolTip(group, lang);
    } else if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QPlainTextEdit*>(widget) ||
               qobject_cast<QTextEdit*>(widget)) {
        translateToolTip(widget, lang);
    } else if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
        // Each tab's text and tooltip are translated by index. The page widgets themselves are
        // reached later by the child walk, because a tab widget is not a window.
        for (int i = 0; i < tabs->count(); ++i) {
            translateProperty(
                lang, [tabs, i] { return tabs->tabText(i); },
                [tabs, i](const QString& text) { tabs->setTabText(i, text); });
            translateProperty(
                lang, [tabs, i] { return tabs->tabToolTip(i); },
                [tabs, i](const QString& text) { tabs->setTabToolTip(i, text); });
        }
    } else if (auto* dialog = qobject_cast<QFileDialog*>(widget)) {
        // For a file dialog only the window title changes. Because the dialog is a window,
        // holdsOwnCaptions keeps the walk out of its own controls.
        translateProperty(
            lang, [dialog] { return dialog->windowTitle(); },
            [dialog](const QString& text) { dialog->setWindowTitle(text); });
    }
}

// Menus belong to their window; other child windows (dialogs, pop-up lists) and the insides
// of tables are not the window's own captions.
bool holdsOwnCaptions(const QObject* object)
{
    if (qobject_cast<const QAbstractItemView*>(object))
        return false;
    const auto* widget = qobject_cast<const QWidget*>(object);
    // Non-widget objects and embedded widgets are descended into. Among top-level windows only
    // menus are, because a QMenu is itself a window.
    return !widget || !widget->isWindow() || qobject_cast<const QMenu*>(widget);
}

// Depth first, each object before its children, children in creation order.
void translateChildren(QObject* parent, TLang lang)
{
    for (QObject* child : parent->children()) {
        // The object itself is translated even when its children are then skipped. This is how a
        // file dialog's title still changes while its insides stay untouched.
        translateObject(child, lang);
        if (holdsOwnCaptions(child))
            translateChildren(child, lang);
    }
}

} // namespace

// Changes a form in place. The application display name is shared by the whole application, so
// translating any one form changes it for every window.
void TranslateForm(QWidget* form, TLang lang)
{
    translateProperty(
        lang, [form] { return form->windowTitle(); },
        [form](const QString& text) { form->setWindowTitle(text); });
    translateToolTip(form, lang);
    translateProperty(
        lang, [] { return QGuiApplication::applicationDisplayName(); },
        [](const QString& text) { QGuiApplication::setApplicationDisplayName(text); });
    translateChildren(form, lang);
}

// Any language other than enUS installs Qt's Russian catalogue from Qt's translations folder. The
// result is false only when that catalogue cannot be loaded. The translator is made once, parented
// to the application object, and held in a guarded pointer. It is reused on later switches, and
// the pointer becomes null if the application deletes the translator.
bool ApplyQtLanguage(TLang lang)
{
    static QPointer<QTranslator> russian;
    if (lang == enUS) {
        // Removing the translator keeps the object alive, ready for the next switch back to
        // Russian.
        if (russian)
            QCoreApplication::removeTranslator(russian);
        return true;
    }
    if (!russian) {
        auto* translator = new QTranslator(QCoreApplication::instance());
        if (!translator->load(QStringLiteral("qtbase_ru"),
                              QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            // A translator that failed to load is discarded at once, so the next call tries to
            // load it again.
            delete translator;
            return false;
        }
        russian = translator;
    }
    // Installing adds another reference; removing first keeps exactly one.
    QCoreApplication::removeTranslator(russian);
    return QCoreApplication::installTranslator(russian);
}

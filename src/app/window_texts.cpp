/*
 * Holds the Russian and English wording of window texts that callers fetch by number rather than
 * find by matching, and returns one of them for a language.
 */
#include "app/window_texts.h"

namespace
{

// The row at index n is what WindowText(n, …) returns, so inserting or removing a row shifts every
// later id. Rows beyond WindowTextCount fail to compile, while missing rows are value-initialised
// at the end. Texts with %1 and %2 are filled in by the caller with QString::arg; ConnectLibrary
// does this for the password prompt with the user and the host. Both languages must therefore keep
// the same markers in the same roles. The file-filter rows join description|pattern pairs with
// '|', and the patterns are identical in both languages. The last row is a help file path that
// differs per language rather than a caption.
const TLangText WindowTextTable[WindowTextCount] = {
    {"Статистика", "Statistics"},
    {"Панель статистики", "Statistics pane"},
    {"Печатать статистику", "Print statistics"},
    {"Требуемое значение:", "Required value:"},
    {"число", "a number"},
    {"число или класс, например B 20", "a number or a class, e.g. B 20"},
    {"Не число", "Not a number"},
    {"Не число и не класс", "Neither a number nor a class"},
    {"Все записи: %1", "All records: %1"},
    {"Выделенные записи: %1", "Selected records: %1"},
    {"Нет записей", "No records"},
    {"Распределение значений", "Distribution of values"},
    {"Значения по времени", "Values over time"},
    {"Записей", "Records"},
    {"Значения", "Values"},
    {"Ниже требуемого", "Below required"},
    {"Требуемое", "Required"},
    {"Книга Excel|*.xlsx", "Excel workbook|*.xlsx"},
    {"CSV, разделитель запятая|*.csv|CSV, разделитель точка с запятой|*.csv|Текст, разделитель "
     "табуляция|*.txt",
     "CSV, comma separated|*.csv|CSV, semicolon separated|*.csv|Text, tab separated|*.txt"},
    {"Файл не записан: %1: %2", "The file was not written: %1: %2"},
    {"Внешний вид", "Appearance"},
    {"Использовать оформление", "Use the skin"},
    {"Библиотека", "Library"},
    {"Модель:", "Model:"},
    {"Прибор:", "Instrument:"},
    {"С", "From"},
    {"По", "To"},
    {"Название:", "Name:"},
    {"Комментарий:", "Comment:"},
    {"Найти", "Search"},
    {"Открыть", "Open"},
    {"Закрыть", "Close"},
    {"Все", "All"},
    {"Библиотека недоступна: ", "The library is not available: "},
    {"неизвестен", "unknown"},
    {"Начало периода позже его конца", "The period begins after its end"},
    {"кН", "kN"},
    {"МПа", "MPa"},
    {". Среднее %1, мин. %2, макс. %3, S %4 (%5)", ". Mean %1, min. %2, max. %3, S %4 (%5)"},
    {"Найдено записей: %1", "Records found: %1"},
    {"Ни одна запись не найдена", "No record matches"},
    {"Найдены записи моделей %1: выберите одну модель",
     "The matches are of models %1: choose one model"},
    {"Найдено записей: %1, а архив вмещает не больше %2: уточните поиск",
     "%1 records match, and an archive holds at most %2: narrow the search"},
    {"Библиотека не пополнена: ", "Library not updated: "},
    {"Пароль пользователя %1 для библиотеки на сервере %2:",
     "Password of user %1 for the library on server %2:"},
    {"Файл SQLite на этом компьютере", "An SQLite file on this computer"},
    {"Обзор...", "Browse..."},
    {"Сервер PostgreSQL", "A PostgreSQL server"},
    {"Сервер:", "Host:"},
    {"Порт:", "Port:"},
    {"База данных:", "Database:"},
    {"Пользователь:", "User:"},
    {"Пароль не сохраняется в настройках: его дает файл паролей ~/.pgpass или файл служб libpq, "
     "иначе программа спросит его при подключении.",
     "The password is never kept in the settings: libpq's password file ~/.pgpass or its service "
     "file gives it, or the program asks for it at connect."},
    {"Проверить подключение", "Test connection"},
    {"Подключено, записей в библиотеке: %1", "Connected; records: %1"},
    {"Не подключено: ", "Not connected: "},
    {"Шапка отчета", "Report header"},
    {"Организация:", "Organization:"},
    {"Адрес, аккредитация:", "Address, accreditation:"},
    {"Логотип (PNG, JPEG, SVG):", "Logo (PNG, JPEG, SVG):"},
    {"Объект:", "Object:"},
    {"Элемент, место:", "Element, location:"},
    {"Оператор:", "Operator:"},
    {"Методика испытаний:", "Test standard, method:"},
    {"Свидетельство о поверке №:", "Verification certificate No.:"},
    {"ДД.ММ.ГГГГ", "DD.MM.YYYY"},
    {"Действительно до:", "Valid until:"},
    {"Примечания:", "Notes:"},
    {"Подписи", "Signatures"},
    {"Рисунки|*.png *.jpg *.jpeg *.svg", "Pictures|*.png *.jpg *.jpeg *.svg"},
    {"Логотип не прочитан: %1", "The logo cannot be read: %1"},
    {"Help/Kadrel1Help.html", "Help/Kadrel1EngHelp.html"},
};

} // namespace

// An id outside 0 to WindowTextCount−1, for example −1 or WindowTextCount itself, gives an empty
// QString instead of reading outside the table.
QString WindowText(int id, TLang lang)
{
    if (id < 0 || id >= WindowTextCount)
        return QString();
    return TextIn(WindowTextTable[id], lang);
}

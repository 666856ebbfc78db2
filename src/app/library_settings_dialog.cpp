/*
 * Edits the library's settings in a dialog: the SQLite file, or a PostgreSQL server's host, port,
 * database and user, with the fields of the unchosen engine disabled. Settings() reads the fields
 * back over the settings the dialog was given. The test button connects with the fields as they
 * stand now and reports the record count or the error in a label that TestResult() returns. A
 * password asked for during a test goes into the caller's string, which the dialog holds by
 * reference.
 */
#include "app/library_settings_dialog.h"

#include "app/window_library.h"
#include "app/window_texts.h"
#include "document/prompts.h"
#include "library/library_error.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace
{

const QString LibraryFileFilter = QStringLiteral("SQLite|*.sqlite");

QLineEdit* lineEdit(const char* name, const QString& value, QWidget* parent)
{
    auto* edit = new QLineEdit(value, parent);
    edit->setObjectName(name);
    return edit;
}

} // namespace

// m_password refers to the caller's string, so a password entered during a test outlives the
// dialog.
TLibrarySettingsDialog::TLibrarySettingsDialog(const TLibrarySettings& settings,
                                               const QString& configFolder, QString& password,
                                               IPrompts& prompts, TLang lang, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_configFolder(configFolder), m_password(password),
      m_prompts(prompts), m_lang(lang)
{
    setObjectName("LibrarySettingsDialog");
    setWindowTitle(WindowText(wtLibraryTitle, lang));

    m_sqlite = new QRadioButton(WindowText(wtLibSqlite, lang), this);
    m_sqlite->setObjectName("LibrarySqlite");
    m_file = lineEdit("LibraryFile", settings.File, this);
    // The path that LibraryLocationOf gives for default settings stands in the blank field, the
    // same path ChooseFile starts from.
    m_file->setPlaceholderText(LibraryLocationOf(TLibrarySettings(), configFolder).Path);
    m_browse = new QPushButton(WindowText(wtBrowse, lang), this);
    m_browse->setObjectName("LibraryBrowse");
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(m_browse);

    m_postgres = new QRadioButton(WindowText(wtLibPostgres, lang), this);
    m_postgres->setObjectName("LibraryPostgres");
    m_host = lineEdit("LibraryHost", settings.Host, this);
    m_host->setPlaceholderText(QStringLiteral("localhost"));
    m_port = new QSpinBox(this);
    m_port->setObjectName("LibraryPort");
    // setValue clamps a stored port outside this range to its nearer end.
    m_port->setRange(1, 65535);
    m_port->setValue(settings.Port);
    m_database = lineEdit("LibraryDatabase", settings.Database, this);
    m_user = lineEdit("LibraryUser", settings.User, this);
    auto* server = new QFormLayout;
    // The server fields are indented by the same 20 pixels as the file row, so they sit under
    // their radio button.
    server->setContentsMargins(20, 0, 0, 0);
    server->addRow(WindowText(wtLibHost, lang), m_host);
    server->addRow(WindowText(wtLibPort, lang), m_port);
    server->addRow(WindowText(wtLibDatabase, lang), m_database);
    server->addRow(WindowText(wtLibUser, lang), m_user);
    auto* passwordNote = new QLabel(WindowText(wtLibPasswordNote, lang), this);
    passwordNote->setWordWrap(true);
    server->addRow(passwordNote);

    auto* test = new QPushButton(WindowText(wtLibTest, lang), this);
    test->setObjectName("LibraryTest");
    m_result = new QLabel(this);
    m_result->setObjectName("LibraryTestResult");
    m_result->setWordWrap(true);
    m_result->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* testRow = new QHBoxLayout;
    testRow->addWidget(test);
    testRow->addWidget(m_result, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_sqlite);
    auto* fileIndent = new QHBoxLayout;
    fileIndent->setContentsMargins(20, 0, 0, 0);
    fileIndent->addLayout(fileRow);
    layout->addLayout(fileIndent);
    layout->addSpacing(8);
    layout->addWidget(m_postgres);
    layout->addLayout(server);
    layout->addSpacing(8);
    layout->addLayout(testRow);
    layout->addStretch(1);
    layout->addWidget(buttons);
    setMinimumWidth(520);

    (settings.Engine == TLibraryEngine::Postgres ? m_postgres : m_sqlite)->setChecked(true);
    // Called once here because the check above happened before the toggled connection. After that,
    // toggled fires on both checking and unchecking, and the two buttons are exclusive as
    // siblings, so this one connection covers a switch either way.
    EnableFields();
    connect(m_sqlite, &QRadioButton::toggled, this, &TLibrarySettingsDialog::EnableFields);
    connect(m_browse, &QPushButton::clicked, this, &TLibrarySettingsDialog::ChooseFile);
    connect(test, &QPushButton::clicked, this, &TLibrarySettingsDialog::TestConnection);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

TLibrarySettings TLibrarySettingsDialog::Settings() const
{
    // Starts from the given settings so that fields the dialog does not show, such as AutoAdd, are
    // kept. The typed texts are trimmed.
    TLibrarySettings settings = m_settings;
    settings.Engine = m_postgres->isChecked() ? TLibraryEngine::Postgres : TLibraryEngine::Sqlite;
    settings.File = m_file->text().trimmed();
    settings.Host = m_host->text().trimmed();
    settings.Port = m_port->value();
    settings.Database = m_database->text().trimmed();
    settings.User = m_user->text().trimmed();
    return settings;
}

void TLibrarySettingsDialog::EnableFields()
{
    const bool sqlite = m_sqlite->isChecked();
    for (QWidget* field : {static_cast<QWidget*>(m_file), static_cast<QWidget*>(m_browse)})
        field->setEnabled(sqlite);
    for (QWidget* field : {static_cast<QWidget*>(m_host), static_cast<QWidget*>(m_port),
                           static_cast<QWidget*>(m_database), static_cast<QWidget*>(m_user)})
        field->setEnabled(!sqlite);
}

void TLibrarySettingsDialog::ChooseFile()
{
    int filterIndex = 1;
    // The chooser opens at the typed file, or at the default path while the field is blank.
    const QString current = m_file->text().trimmed().isEmpty()
                                ? LibraryLocationOf(TLibrarySettings(), m_configFolder).Path
                                : m_file->text().trimmed();
    const QString path =
        m_prompts.ChooseSaveFile(LibraryFileFilter, filterIndex, current, QString());
    // An empty answer leaves the field as it was.
    if (!path.isEmpty())
        m_file->setText(path);
}

void TLibrarySettingsDialog::TestConnection()
{
    // Tests what the fields hold now, not the settings the dialog opened with. The library is
    // destroyed again when the unique_ptr leaves the block.
    try {
        const std::unique_ptr<TLibrary> library =
            ConnectLibrary(Settings(), m_configFolder, m_password, m_prompts, m_lang);
        // An empty filter counts every record, and that count is what the label reports on
        // success.
        const qint64 records = library->Count(TLibraryFilter());
        m_result->setText(WindowText(wtLibConnected, m_lang).arg(records));
    } catch (const TLibraryError& error) {
        // Only TLibraryError is caught here; its message is appended to the not-connected text.
        m_result->setText(WindowText(wtLibNotConnected, m_lang) + error.message());
    }
}

// The outcome of the last test, which stays empty until a test has run.
QString TLibrarySettingsDialog::TestResult() const
{
    return m_result->text();
}

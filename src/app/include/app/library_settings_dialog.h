// The "Library..." dialog: the measurement library is an SQLite file on this computer (the one
// beside the settings or another) or a database on a PostgreSQL server, with a test of the
// connection. The server's password is never a setting: libpq's password or service file
// gives it, or it is asked for at connect and kept for the run.
#pragma once

#include "app/library_settings.h"
#include "link/kadrel_types.h"

#include <QDialog>

class IPrompts;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

class TLibrarySettingsDialog : public QDialog
{
    Q_OBJECT

public:
    // `password` is the one entered in this run; a test of the connection may ask for and
    // keep another.
    TLibrarySettingsDialog(const TLibrarySettings& settings, const QString& configFolder,
                           QString& password, IPrompts& prompts, TLang lang,
                           QWidget* parent = nullptr);

    // The settings as the dialog shows them.
    TLibrarySettings Settings() const;
    // Connects to the library the dialog shows and tells the outcome below the fields.
    void TestConnection();
    QString TestResult() const;

private:
    void ChooseFile();
    void EnableFields();

    TLibrarySettings m_settings;
    QString m_configFolder;
    QString& m_password;
    IPrompts& m_prompts;
    TLang m_lang;
    QRadioButton* m_sqlite;
    QRadioButton* m_postgres;
    QLineEdit* m_file;
    QPushButton* m_browse;
    QLineEdit* m_host;
    QSpinBox* m_port;
    QLineEdit* m_database;
    QLineEdit* m_user;
    QLabel* m_result;
};

/*
 * Passes records and comments of the archive session on to a result library and manages that
 * library's settings, password and browser window. New records and comment edits reach the library
 * only while the auto-add action is checked and the session has a driver. The settings,
 * configuration folder and password together give the library location, which is handed to the
 * library object whenever they change. The browser window is created on first use and then reused,
 * and the settings dialog can replace both the settings and the password.
 */
#include "app/main_library.h"

#include "app/library_settings_dialog.h"
#include "app/library_window.h"
#include "app/window_library.h"
#include "document/archive_session.h"

#include <QAction>
#include <QDateTime>

// The library object is a child of this object, and this object a child of the window, so both are
// destroyed with the window; the library's failures are passed on as this object's failed signal.
TMainLibrary::TMainLibrary(TArchiveSession& session, IPrompts& prompts, QAction& autoAdd,
                           QWidget& window, TShowArchive showArchive)
    : QObject(&window), m_session(session), m_prompts(prompts), m_autoAdd(autoAdd),
      m_parent(window), m_showArchive(std::move(showArchive)), m_library(new TWindowLibrary(this))
{
    connect(m_library, &TWindowLibrary::failed, this, &TMainLibrary::failed);
    connect(&session, &TArchiveSession::recordsArrived, this, &TMainLibrary::Add);
    connect(&session, &TArchiveSession::commentChanged, this, &TMainLibrary::SetComment);
}

// Records that came from an instrument are stored as InstrumentRead and records from a file as
// File, each with their origin and the current UTC time, e.g. records 10 to 14 read from an
// instrument.
void TMainLibrary::Add(int first, int count, const QString& origin, bool fromInstrument)
{
    if (m_autoAdd.isChecked() && m_session.Driver())
        m_library->Add(*m_session.Driver(), first, count,
                       {fromInstrument ? TSourceKind::InstrumentRead : TSourceKind::File, origin,
                        QDateTime::currentDateTimeUtc()});
}

// Uses the same condition as Add, so a comment reaches the library only while auto-add is on.
void TMainLibrary::SetComment(int index, const QString& text)
{
    if (m_autoAdd.isChecked() && m_session.Driver())
        m_library->SetComment(*m_session.Driver(), index, text);
}

TLibraryLocation TMainLibrary::Location() const
{
    return LibraryLocationOf(m_settings, m_configFolder, m_password);
}

// The comparison is made before m_settings is overwritten: a different library ends the open
// browser's connection so it does not go on showing the old one. The location is passed on in
// every case.
void TMainLibrary::SetSettings(const TLibrarySettings& settings)
{
    const bool moved = !settings.SameLibrary(m_settings);
    m_settings = settings;
    m_autoAdd.setChecked(settings.AutoAdd);
    if (moved && m_window)
        m_window->Disconnect();
    m_library->SetLocation(Location());
}

TLibrarySettings TMainLibrary::CurrentSettings() const
{
    TLibrarySettings current = m_settings;
    // The flag is read from the menu action, because the user may toggle it there after the
    // settings were last applied.
    current.AutoAdd = m_autoAdd.isChecked();
    return current;
}

void TMainLibrary::EditSettings()
{
    const TLibrarySettings current = CurrentSettings();
    // The dialog works on a copy of the password; the stored one is replaced only after Accept.
    QString password = m_password;
    TLibrarySettingsDialog dialog(current, m_configFolder, password, m_prompts,
                                  m_session.Language(), &m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // A password typed for another server, database or user is not offered to this one.
    const TLibrarySettings chosen = dialog.Settings();
    // E.g. if only the host changes and the password is left as it was, the old password is
    // dropped; a password typed anew is kept.
    const bool sameServer = chosen.Host == current.Host && chosen.Port == current.Port &&
                            chosen.Database == current.Database && chosen.User == current.User;
    if (password == m_password && !sameServer)
        password.clear();
    m_password = password;
    SetSettings(chosen);
}

// The window is created once and reused; each call brings it to the front and runs a search.
void TMainLibrary::ShowWindow()
{
    if (!m_window) {
        m_window = new TLibraryWindow(
            [this] {
                // Connecting may ask for the password; a new one is stored and the library object
                // gets a location built with it, so that later adds use it too.
                QString password = m_password;
                auto library = ConnectLibrary(m_settings, m_configFolder, password, m_prompts,
                                              m_session.Language());
                if (password != m_password) {
                    m_password = password;
                    m_library->SetLocation(Location());
                }
                return library;
            },
            [this](TKadrelType model, const QByteArray& archive) {
                // Hands an archive chosen in the library to the callback given at construction.
                return m_showArchive(model, archive);
            },
            m_session.Language(), &m_parent);
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    m_window->Search();
}

void TMainLibrary::ApplyLanguage(TLang lang)
{
    // Without a window there is nothing to translate; a new window gets the session's language
    // when it is created.
    if (m_window)
        m_window->ApplyLanguage(lang);
}

// The main window and the measurement library: what arrives is added, the library's settings
// dialog, the Library window and its archives put on show.
#include "app/general.h"
#include "app/library_settings_dialog.h"
#include "app/library_window.h"
#include "app/window_library.h"

#include "link/kadrel_base.h"
#include "models/kadrel_model.h"
#include "models/messages.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <cstring>

// Adds the records of the read just finished to the library. m_readFirst holds the index of that
// read's first record.
void TMainForm::AddReadToLibrary()
{
    // The mark is reset before any check, so a second call for the same read adds nothing.
    const int first = m_readFirst;
    m_readFirst = -1;
    if (first < 0 || !ActiveDriver || !smLibraryAutoAdd->isChecked())
        return;
    // For example, first 10 and 14 records now give 4 records, tagged with the read's port and the
    // current UTC time.
    const int count = RecordCount(*ActiveDriver) - first;
    if (count > 0)
        m_library->Add(*ActiveDriver, first, count,
                       {TSourceKind::InstrumentRead, m_readPort, QDateTime::currentDateTimeUtc()});
}

// Adds the records from `first` to the end, for example those a file just appended. The source is
// the file's absolute path, so the same file reached by different relative paths is named the same
// way.
void TMainForm::AddFileToLibrary(int first, const QString& path)
{
    const int count = RecordCount(*ActiveDriver) - first;
    if (smLibraryAutoAdd->isChecked() && count > 0)
        m_library->Add(*ActiveDriver, first, count,
                       {TSourceKind::File, QFileInfo(path).absoluteFilePath(),
                        QDateTime::currentDateTimeUtc()});
}

// Appends the library's failure note to the status text at most once: if the text already ends
// with the note, repeated failures leave it as it is.
void TMainForm::ShowLibraryFailure(const QString& reason)
{
    const QString note = LibraryNotUpdatedNote(reason, Config.Lang);
    const QString status = StatusText(0);
    if (status.endsWith(note))
        return;
    // A space goes before the note only when the status is non-empty and does not already end with
    // one, e.g. "5 records read" plus a space plus the note.
    SetStatusText(status.isEmpty() || status.endsWith(u' ') ? status + note : status + u' ' + note);
}

TLibraryLocation TMainForm::LibraryLocation() const
{
    return LibraryLocationOf(m_librarySettings, SettingsFolder(), m_libraryPassword);
}

void TMainForm::SetLibrarySettings(const TLibrarySettings& settings)
{
    // Computed before the settings are overwritten. The Library window drops its connection only
    // when the new settings point at a different library.
    const bool moved = !settings.SameLibrary(m_librarySettings);
    m_librarySettings = settings;
    smLibraryAutoAdd->setChecked(settings.AutoAdd);
    if (moved && m_libraryWindow)
        m_libraryWindow->Disconnect();
    // The location is reset every time, so a changed password or folder reaches the library even
    // when the library itself stays the same.
    m_library->SetLocation(LibraryLocation());
}

void TMainForm::ActionLibrarySettingsExecute()
{
    TLibrarySettings current = m_librarySettings;
    // The dialog starts from the menu's live auto-add check, which may differ from the stored
    // settings.
    current.AutoAdd = smLibraryAutoAdd->isChecked();
    QString password = m_libraryPassword;
    TLibrarySettingsDialog dialog(current, SettingsFolder(), password, *m_prompts, Config.Lang,
                                  this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // A password typed for another server, database or user is not offered to this one.
    const TLibrarySettings chosen = dialog.Settings();
    const bool sameServer = chosen.Host == current.Host && chosen.Port == current.Port &&
                            chosen.Database == current.Database && chosen.User == current.User;
    // A password the user changed in the dialog is kept even when the server changed.
    if (password == m_libraryPassword && !sameServer)
        password.clear();
    m_libraryPassword = password;
    SetLibrarySettings(chosen);
}

void TMainForm::ActionLibraryExecute()
{
    if (!m_libraryWindow) {
        // Created once, on first use. Both callbacks reach back into the main window through
        // `this`.
        m_libraryWindow = new TLibraryWindow(
            [this] {
                QString password = m_libraryPassword;
                auto library = ConnectLibrary(m_librarySettings, SettingsFolder(), password,
                                              *m_prompts, Config.Lang);
                // Connecting may have changed the password. The new one is stored and the location
                // is rebuilt so the library uses it too.
                if (password != m_libraryPassword) {
                    m_libraryPassword = password;
                    m_library->SetLocation(LibraryLocation());
                }
                return library;
            },
            [this](TKadrelType model, const QByteArray& archive) {
                bool shown = false;
                // `shown` is set inside RunCommand and stays false if the command does not
                // complete.
                RunCommand([&] { shown = OpenArchiveBytes(model, archive); });
                if (shown) {
                    // On success the main window comes forward, since the archive is shown there.
                    raise();
                    activateWindow();
                }
                return shown;
            },
            Config.Lang, this);
    }
    m_libraryWindow->show();
    m_libraryWindow->raise();
    m_libraryWindow->activateWindow();
    // Each time the window is shown, it searches again.
    m_libraryWindow->Search();
}

bool TMainForm::OpenArchiveBytes(int model, const QByteArray& bytes)
{
    // Records of several instruments come without an identification: the archive is still
    // one of this model, so that merging, saving and reports treat it as such.
    QByteArray archive = bytes;
    TKadrelInfo info{};
    // Archives shorter than the identification header are passed on unchanged.
    if (archive.size() >= int(sizeof info)) {
        std::memcpy(&info, archive.constData(), sizeof info);
        if (info.DevType != model) {
            // A mismatched header is replaced by a zero-filled one carrying only the model. The
            // copy is written into the local `archive`, not into the caller's bytes.
            info = TKadrelInfo{};
            info.DevType = uint8_t(model);
            std::memcpy(archive.data(), &info, sizeof info);
        }
    }
    const QString unreadable = Message(msgFileUnreadable, Config.Lang);
    return OpenArchive(
        model,
        [&archive](IKadrel& driver) {
            // A driver that is not a TModelDriver cannot load bytes, so opening reports failure.
            auto* records = dynamic_cast<TModelDriver*>(&driver);
            return records && records->LoadFromBytes(archive);
        },
        unreadable, QString());
}

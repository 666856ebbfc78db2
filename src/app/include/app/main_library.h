// The main window's measurement library: what the session reports as arrived and the
// comments typed go into it while adding is on, its settings (with the password of this run),
// their dialog, and the Library window whose archives are put on show in the main window.
#pragma once

#include "app/library_settings.h"
#include "link/kadrel_types.h"

#include <QObject>
#include <functional>

class IPrompts;
class QAction;
class QWidget;
class TArchiveSession;
class TLibraryWindow;
class TWindowLibrary;

class TMainLibrary : public QObject
{
    Q_OBJECT
public:
    // Puts an archive of a model on show in the main window; false when the user kept what
    // was on show.
    using TShowArchive = std::function<bool(int model, const QByteArray& archive)>;

    // `autoAdd` is the checkable command that turns adding on and off; `window` is the
    // dialogs' parent.
    TMainLibrary(TArchiveSession& session, IPrompts& prompts, QAction& autoAdd, QWidget& window,
                 TShowArchive showArchive);

    TWindowLibrary& Library() { return *m_library; }
    const TLibrarySettings& Settings() const { return m_settings; }
    void SetSettings(const TLibrarySettings& settings);
    TLibraryWindow* Window() const { return m_window; }
    // The settings folder: the default library lives there.
    void SetConfigFolder(const QString& folder) { m_configFolder = folder; }

    // The settings to be saved, with adding as the command shows it.
    TLibrarySettings CurrentSettings() const;
    void EditSettings();
    void ShowWindow();
    void ApplyLanguage(TLang lang);

signals:
    // An addition failed: the library's reason, one line.
    void failed(const QString& reason);

private:
    void Add(int first, int count, const QString& origin, bool fromInstrument);
    void SetComment(int index, const QString& text);
    TLibraryLocation Location() const;

    TArchiveSession& m_session;
    IPrompts& m_prompts;
    QAction& m_autoAdd;
    QWidget& m_parent;
    TShowArchive m_showArchive;
    TWindowLibrary* m_library = nullptr;
    TLibrarySettings m_settings;
    QString m_configFolder;
    // Entered when a server asked for it; kept for this run only.
    QString m_password;
    TLibraryWindow* m_window = nullptr;
};

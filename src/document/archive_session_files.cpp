// The archive session's files: opening and merging archive files and archives held
// elsewhere, saving, and letting the records on show go.
#include "document/archive_session.h"

#include "document/file_types.h"
#include "link/kadrel_base.h"
#include "link/kadrel_error.h"
#include "models/kadrel_model.h"
#include "models/messages.h"

#include <QFileInfo>
#include <cstring>

bool TArchiveSession::OpenFile(const QString& path)
{
    const QString unreadable = Message(msgFileUnreadable, m_lang) + path;
    const int type = FileDeviceType(path);
    if (type == devUnknown)
        throw KadrelError(unreadable);
    if (!OpenArchive(
            type, [&path](IKadrel& driver) { return driver.LoadFromFile(path); }, unreadable, path))
        return false;
    m_fileName = path;
    return true;
}

bool TArchiveSession::OpenBytes(int model, const QByteArray& bytes)
{
    // Records of several instruments come without an identification: the archive is still
    // one of this model, so that merging, saving and reports treat it as such.
    QByteArray archive = bytes;
    TKadrelInfo info{};
    if (archive.size() >= int(sizeof info)) {
        std::memcpy(&info, archive.constData(), sizeof info);
        if (info.DevType != model) {
            info = TKadrelInfo{};
            info.DevType = uint8_t(model);
            std::memcpy(archive.data(), &info, sizeof info);
        }
    }
    return OpenArchive(
        model,
        [&archive](IKadrel& driver) {
            auto* records = dynamic_cast<TModelDriver*>(&driver);
            return records && records->LoadFromBytes(archive);
        },
        Message(msgFileUnreadable, m_lang), QString());
}

bool TArchiveSession::OpenArchive(int type, const std::function<bool(IKadrel&)>& load,
                                  const QString& unreadable, const QString& path)
{
    CollectEdits();
    // A file that cannot be read changes nothing: it is tried on a driver of its own before
    // the records on show are merged with it or replaced by it.
    const IKadrelPtr trial = m_driverFactory ? m_driverFactory(type) : nullptr;
    if (trial && !load(*trial)) {
        m_fileName.clear();
        throw KadrelError(unreadable);
    }
    const TChoice choice = Choose(type);
    if (choice != TChoice::Created && choice != TChoice::Merged)
        return false;
    // A file merged into the records on show makes an archive not saved anywhere yet; a file
    // opened alone is its own saved copy.
    m_modified = m_loadTypeFile;
    SetInstrument(QString());
    // After a failed load there is no current file, so Save asks for a name; the tables show
    // what Save would write: the records of a merge, none when the file was to replace them.
    m_fileName.clear();
    const int first = RecordCount();
    if (!load(*m_driver)) {
        emit recordsChanged(KeepRow);
        throw KadrelError(unreadable);
    }
    if (!path.isEmpty() && RecordCount() > first)
        emit recordsArrived(first, RecordCount() - first, QFileInfo(path).absoluteFilePath(),
                            false);
    const TArchDupStat stat = m_driver->RemoveDuplicates();
    ShowStatus(DuplicateSummary(msgFileOpened, stat.Duplicates, stat.Uniquie, stat.New, m_lang));
    m_loadTypeFile = true;
    ShowRecords(KeepRow);
    emit instrumentTextChanged(m_driver->GetDevName());
    return true;
}

void TArchiveSession::Open()
{
    const QString path = m_prompts.ChooseOpenFile(ArchiveOpenFilter, m_fileName);
    if (!path.isEmpty())
        OpenFile(path);
}

void TArchiveSession::Save()
{
    CollectEdits();
    if (!m_driver) {
        ShowStatus(Message(msgNothingToSave, m_lang));
        return;
    }
    SaveToCurrentFile();
}

void TArchiveSession::SaveAs()
{
    CollectEdits();
    if (!m_driver) {
        ShowStatus(Message(msgNothingToSave, m_lang));
        return;
    }
    m_saveFileName.clear();
    ChooseAndSave();
}

bool TArchiveSession::SaveToCurrentFile()
{
    if (m_fileName.isEmpty())
        return ChooseAndSave();
    SaveArchive(m_fileName);
    return true;
}

bool TArchiveSession::ChooseAndSave()
{
    int filterIndex = m_driver->GetDevType() & 0x7F;
    const QString folder = m_firstRun ? m_configFolder : QString();
    QString path = m_prompts.ChooseSaveFile(ArchiveSaveFilter, filterIndex, m_saveFileName, folder);
    if (path.isEmpty())
        return false;
    if (!path.contains(u'.'))
        path += FilterExtension(ArchiveSaveFilter, filterIndex);
    m_saveFileName = path;
    if (QFileInfo::exists(path) && m_prompts.Ask(Message(msgOverwrite, m_lang)) != IPrompts::Yes)
        return false;
    SaveArchive(path);
    return true;
}

void TArchiveSession::SaveArchive(const QString& path)
{
    m_driver->SaveToFile(path);
    m_fileName = path;
    m_modified = false;
    ShowStatus(Message(msgFileSaved, m_lang));
}

bool TArchiveSession::ReleaseArchive()
{
    CollectEdits();
    if (!m_driver || !m_modified)
        return true;
    switch (m_prompts.AskOrCancel(Message(msgSaveChanges, m_lang))) {
    case IPrompts::Yes:
        try {
            if (!SaveToCurrentFile())
                return false;
        } catch (const KadrelError& error) {
            m_prompts.ShowError(error.message());
            return false;
        }
        break;
    case IPrompts::No:
        break;
    default:
        return false;
    }
    m_modified = false;
    return true;
}

bool TArchiveSession::Close()
{
    if (!ReleaseArchive())
        return false;
    m_fileName.clear();
    m_saveFileName.clear();
    SetInstrument(QString());
    ShowLoading();
    if (m_driver)
        m_driver->SetCallback(nullptr);
    m_driver.reset();
    emit recordsChanged(KeepRow);
    ShowReady();
    return true;
}

// The "Library" window: searches the measurement library by model, instrument, dates, name
// and comment text, shows the matches in a table fetched page by page as it scrolls, and puts
// the matches of one model on show in the main window as an archive.
#pragma once

#include "library/library.h"

#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TLibraryTableModel;

class TLibraryWindow : public QWidget
{
    Q_OBJECT

public:
    // Opens the library when a search needs it; throws TLibraryError.
    using TConnect = std::function<std::unique_ptr<TLibrary>()>;
    // Puts an archive file's content of a model on show; false when the user kept what was.
    using TOpenArchive = std::function<bool(TKadrelType model, const QByteArray& archive)>;

    TLibraryWindow(TConnect connect, TOpenArchive open, TLang lang, QWidget* parent = nullptr);
    ~TLibraryWindow() override;

    void ApplyLanguage(TLang lang);
    // The library is opened again at the next search: its settings changed.
    void Disconnect();

    // The filter the fields describe; false with the reason in the status line when a field
    // is not understood.
    bool FilterOf(TLibraryFilter& filter);
    // Shows the matches of the fields anew.
    void Search();
    // The matches of one model on show in the main window.
    void OpenMatches();

    QString StatusText() const;
    TLibraryTableModel* Table() const { return m_model.get(); }

private:
    bool EnsureLibrary();
    void FillInstruments();
    void ShowStatus(const QString& text);
    void ApplyTexts();

    TConnect m_connect;
    TOpenArchive m_open;
    TLang m_lang;
    std::unique_ptr<TLibrary> m_library;
    std::unique_ptr<TLibraryTableModel> m_model;

    QLabel* m_modelLabel;
    QComboBox* m_modelBox;
    QLabel* m_instrumentLabel;
    QComboBox* m_instrumentBox;
    QCheckBox* m_fromCheck;
    QDateEdit* m_from;
    QCheckBox* m_toCheck;
    QDateEdit* m_to;
    QLabel* m_nameLabel;
    QLineEdit* m_name;
    QLabel* m_commentLabel;
    QLineEdit* m_comment;
    QPushButton* m_search;
    QTableView* m_view;
    QLabel* m_status;
    QPushButton* m_openButton;
    QPushButton* m_closeButton;
};

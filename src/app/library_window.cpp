/*
 * Searches the measurement library and opens what it finds. The filter row (model, instrument
 * serial, date period, name and comment) becomes a TLibraryFilter. Search shows the matches
 * through a TLibraryTableModel behind a proxy, and OpenMatches builds an archive of the matches
 * and hands it to the open callback. The library is connected through the connect callback on the
 * first search or open and kept until Disconnect. Library errors end up in the status label, and
 * the view, the model and the library are released in that order.
 */
#include "app/library_window.h"

#include "app/window_texts.h"
#include "library/library_error.h"
#include "library/library_table_model.h"
#include "models/comment_text.h"
#include "models/model_table.h"
#include "models/number_format.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <set>

namespace
{

// The most records an archive holds: its counters are 16 bits wide.
constexpr qint64 MaxArchiveRecords = 65535;
// Columns of free text wider than this wait for the user to widen them.
constexpr int MaxFittedColumnWidth = 320;

// The comments' lines joined on one line of the table, as the command line lists them.
class TCommentLinesProxy : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // Right-aligns the number, main-value and probes columns. The comment's lines are joined with
    // " / " so that a record stays one row high: lines "a" and "b" show as "a / b".
    QVariant data(const QModelIndex& index, int role) const override
    {
        const int column = index.column();
        if (role == Qt::TextAlignmentRole &&
            (column == TLibraryTableModel::ColNum || column == TLibraryTableModel::ColMainValue ||
             column == TLibraryTableModel::ColProbes))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        const QVariant value = QIdentityProxyModel::data(index, role);
        if (role == Qt::DisplayRole && column == TLibraryTableModel::ColComment)
            return CommentTextToLines(value.toString()).join(QLatin1String(" / "));
        return value;
    }
};

// The edit starts dated today and disabled; its check box enables it, and only a checked date
// enters the filter.
QDateEdit* dateEdit(const char* name, QWidget* parent)
{
    auto* edit = new QDateEdit(QDate::currentDate(), parent);
    edit->setObjectName(name);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    edit->setEnabled(false);
    return edit;
}

} // namespace

TLibraryWindow::TLibraryWindow(TConnect connect, TOpenArchive open, TLang lang, QWidget* parent)
    : QWidget(parent, Qt::Window), m_connect(std::move(connect)), m_open(std::move(open)),
      m_lang(lang)
{
    setObjectName("LibraryWindow");
    resize(1000, 640);

    m_modelLabel = new QLabel(this);
    m_modelBox = new QComboBox(this);
    m_modelBox->setObjectName("LibraryModel");
    m_instrumentLabel = new QLabel(this);
    m_instrumentBox = new QComboBox(this);
    m_instrumentBox->setObjectName("LibraryInstrument");
    m_instrumentBox->setMinimumContentsLength(8);
    m_fromCheck = new QCheckBox(this);
    m_fromCheck->setObjectName("LibraryFromCheck");
    m_from = dateEdit("LibraryFrom", this);
    m_toCheck = new QCheckBox(this);
    m_toCheck->setObjectName("LibraryToCheck");
    m_to = dateEdit("LibraryTo", this);
    m_nameLabel = new QLabel(this);
    m_name = new QLineEdit(this);
    m_name->setObjectName("LibraryName");
    m_commentLabel = new QLabel(this);
    m_comment = new QLineEdit(this);
    m_comment->setObjectName("LibraryComment");
    m_search = new QPushButton(this);
    m_search->setObjectName("LibrarySearch");
    // Pressing Enter in the dialog's fields starts a search.
    m_search->setDefault(true);

    auto* filters = new QGridLayout;
    filters->addWidget(m_modelLabel, 0, 0);
    filters->addWidget(m_modelBox, 0, 1);
    filters->addWidget(m_instrumentLabel, 0, 2);
    filters->addWidget(m_instrumentBox, 0, 3);
    filters->addWidget(m_fromCheck, 0, 4);
    filters->addWidget(m_from, 0, 5);
    filters->addWidget(m_toCheck, 0, 6);
    filters->addWidget(m_to, 0, 7);
    filters->addWidget(m_nameLabel, 1, 0);
    filters->addWidget(m_name, 1, 1, 1, 3);
    filters->addWidget(m_commentLabel, 1, 4);
    filters->addWidget(m_comment, 1, 5, 1, 3);
    // The search button spans both filter rows at the right, and the editors' columns take the
    // spare width.
    filters->addWidget(m_search, 0, 8, 2, 1);
    filters->setColumnStretch(1, 1);
    filters->setColumnStretch(3, 1);
    filters->setColumnStretch(5, 1);
    filters->setColumnStretch(7, 1);

    m_view = new QTableView(this);
    m_view->setObjectName("LibraryTable");
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setWordWrap(false);
    // A long path keeps its file name in sight.
    m_view->setTextElideMode(Qt::ElideMiddle);
    m_view->verticalHeader()->hide();
    // Rows have a fixed height of a little more than one line of text, which fits the single-line
    // comments.
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->horizontalHeader()->setHighlightSections(false);
    m_view->horizontalHeader()->setStretchLastSection(true);

    m_status = new QLabel(this);
    m_status->setObjectName("LibraryStatus");
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_openButton = new QPushButton(this);
    m_openButton->setObjectName("LibraryOpen");
    m_closeButton = new QPushButton(this);
    m_closeButton->setObjectName("LibraryClose");
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_status, 1);
    bottom->addWidget(m_openButton);
    bottom->addWidget(m_closeButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(m_view, 1);
    layout->addLayout(bottom);

    // The texts are set only after every widget exists, because ApplyTexts also fills the model
    // box.
    ApplyTexts();
    QObject::connect(m_fromCheck, &QCheckBox::toggled, m_from, &QWidget::setEnabled);
    QObject::connect(m_toCheck, &QCheckBox::toggled, m_to, &QWidget::setEnabled);
    QObject::connect(m_search, &QPushButton::clicked, this, &TLibraryWindow::Search);
    QObject::connect(m_name, &QLineEdit::returnPressed, this, &TLibraryWindow::Search);
    QObject::connect(m_comment, &QLineEdit::returnPressed, this, &TLibraryWindow::Search);
    QObject::connect(m_openButton, &QPushButton::clicked, this, &TLibraryWindow::OpenMatches);
    QObject::connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);
}

TLibraryWindow::~TLibraryWindow()
{
    // The view lets go of the table before the table and its library go.
    m_view->setModel(nullptr);
}

void TLibraryWindow::ApplyTexts()
{
    setWindowTitle(WindowText(wtLibraryTitle, m_lang));
    m_modelLabel->setText(WindowText(wtLibModel, m_lang));
    m_instrumentLabel->setText(WindowText(wtLibInstrument, m_lang));
    m_fromCheck->setText(WindowText(wtLibFrom, m_lang));
    m_toCheck->setText(WindowText(wtLibTo, m_lang));
    m_nameLabel->setText(WindowText(wtLibName, m_lang));
    m_commentLabel->setText(WindowText(wtLibComment, m_lang));
    m_search->setText(WindowText(wtLibSearch, m_lang));
    m_openButton->setText(WindowText(wtLibOpen, m_lang));
    m_closeButton->setText(WindowText(wtLibClose, m_lang));

    // The model list is rebuilt in the current language and the earlier choice is kept by
    // position, which the fixed order of the loop keeps meaningful. On the first call the index is
    // -1, so the first entry, all models, is chosen.
    const int model = m_modelBox->currentIndex();
    m_modelBox->clear();
    // Item data 0 means no model filter, as FilterOf reads it.
    m_modelBox->addItem(WindowText(wtLibAll, m_lang), 0);
    for (int type = devAN; type <= devEG; ++type) {
        const TModelInfo* info = ModelInfo(type);
        // Only models whose info gives a record size are listed.
        if (info && info->RecordSize > 0)
            m_modelBox->addItem(QLatin1String(info->Code), type);
    }
    m_modelBox->setCurrentIndex(std::max(model, 0));
    // The first instrument entry, all instruments, has no item data, and FilterOf reads missing
    // data as no serial filter. The entry is renamed in place so that the serial entries stay.
    if (m_instrumentBox->count() > 0)
        m_instrumentBox->setItemText(0, WindowText(wtLibAll, m_lang));
    else
        m_instrumentBox->addItem(WindowText(wtLibAll, m_lang));
}

void TLibraryWindow::ApplyLanguage(TLang lang)
{
    // The same language again changes nothing.
    if (lang == m_lang)
        return;
    m_lang = lang;
    ApplyTexts();
    // The instruments are refilled to translate the unknown-serial text, and a table on show is
    // searched again so that its model takes the new language.
    FillInstruments();
    if (m_model)
        Search();
}

void TLibraryWindow::Disconnect()
{
    // The view drops the model first, and the model goes before the library it reads. The next
    // search or open connects again.
    m_view->setModel(nullptr);
    m_model.reset();
    m_library.reset();
    m_instrumentBox->clear();
    m_instrumentBox->addItem(WindowText(wtLibAll, m_lang));
    ShowStatus(QString());
}

bool TLibraryWindow::EnsureLibrary()
{
    // A failed connection leaves m_library empty, so the next call tries to connect again.
    if (m_library)
        return true;
    try {
        m_library = m_connect();
    } catch (const TLibraryError& error) {
        ShowStatus(WindowText(wtLibNotAvailable, m_lang) + error.message());
        return false;
    }
    FillInstruments();
    return true;
}

void TLibraryWindow::FillInstruments()
{
    if (!m_library)
        return;
    // The chosen serial is remembered by its item data; the all-instruments entry has none.
    const QVariant chosen = m_instrumentBox->currentData();
    // A set sorts the serials and drops repeats.
    std::set<int> serials;
    try {
        for (const TLibraryInstrument& instrument : m_library->Instruments())
            serials.insert(instrument.Serial);
    } catch (const TLibraryError& error) {
        // A failed read still rebuilds the list from the serials read before the error, so the box
        // keeps at least its all-instruments entry.
        ShowStatus(error.message());
    }
    m_instrumentBox->clear();
    m_instrumentBox->addItem(WindowText(wtLibAll, m_lang));
    for (const int serial : serials) {
        const QString shown =
            serial == UnknownSerial ? WindowText(wtLibSerialUnknown, m_lang) : SerialText(serial);
        m_instrumentBox->addItem(shown, serial);
    }
    // A serial no longer in the library makes findData return -1, and the box falls back to all
    // instruments.
    const int found = chosen.isValid() ? m_instrumentBox->findData(chosen) : 0;
    m_instrumentBox->setCurrentIndex(std::max(found, 0));
}

bool TLibraryWindow::FilterOf(TLibraryFilter& filter)
{
    // Returns false, with the status explaining why, only when the period is reversed.
    filter = TLibraryFilter();
    const int model = m_modelBox->currentData().toInt();
    if (model != 0)
        filter.Model = TKadrelType(model);
    if (m_instrumentBox->currentData().isValid())
        filter.Serial = m_instrumentBox->currentData().toInt();
    if (m_fromCheck->isChecked())
        filter.From = QDateTime(m_from->date(), QTime(0, 0));
    // The period covers whole days: From starts at 00:00 of its day and To ends at 23:59 of its
    // own. Example: 05.03 to 05.03 is a valid one-day period, while 06.03 to 05.03 is reversed.
    if (m_toCheck->isChecked())
        filter.To = QDateTime(m_to->date(), QTime(23, 59));
    if (filter.From && filter.To && *filter.From > *filter.To) {
        ShowStatus(WindowText(wtLibPeriodReversed, m_lang));
        return false;
    }
    filter.Name = m_name->text().trimmed();
    filter.Comment = m_comment->text().trimmed();
    return true;
}

void TLibraryWindow::Search()
{
    TLibraryFilter filter;
    // The filter is checked before connecting, so a reversed period is reported without touching
    // the library.
    if (!FilterOf(filter) || !EnsureLibrary())
        return;
    // A fresh model is built so that a failed filter leaves the current table on show.
    auto model = std::make_unique<TLibraryTableModel>(*m_library, m_lang);
    QString figures;
    try {
        model->SetFilter(filter);
        // The figures of the main values mean something for one model only: FX's are forces.
        if (filter.Model && model->MatchCount() > 0) {
            const TLibrarySummary summary = m_library->Summarize(filter);
            const QString unit = *filter.Model == devFX ? WindowText(wtLibForceUnit, m_lang)
                                                        : WindowText(wtLibStrengthUnit, m_lang);
            figures =
                WindowText(wtLibFigures, m_lang)
                    .arg(FormatGeneral(summary.Mean, 5), FormatGeneral(summary.Min, 5),
                         FormatGeneral(summary.Max, 5), FormatGeneral(summary.StdDev, 5), unit);
        }
    } catch (const TLibraryError& error) {
        ShowStatus(error.message());
        return;
    }
    // The proxy is parented to the model and is destroyed with it.
    auto* proxy = new TCommentLinesProxy(model.get());
    proxy->setSourceModel(model.get());
    m_view->setModel(proxy);
    // The old model is destroyed only here, after the view has already moved to the new one.
    m_model = std::move(model);
    // The first page is fetched now rather than when the view paints, so the columns are
    // fitted to records and not to their titles alone.
    if (m_model->canFetchMore(QModelIndex()))
        m_model->fetchMore(QModelIndex());
    m_view->resizeColumnsToContents();
    // A column is never left wider than the cap: a path column fitted to 500 pixels is cut to 320.
    for (int column = 0; column < TLibraryTableModel::ColumnCount; ++column)
        m_view->setColumnWidth(column, std::min(m_view->columnWidth(column), MaxFittedColumnWidth));
    // The status gives the match count, followed by the figures when a single model was chosen.
    ShowStatus(WindowText(wtLibFound, m_lang).arg(m_model->MatchCount()) + figures);
}

void TLibraryWindow::OpenMatches()
{
    TLibraryFilter filter;
    if (!FilterOf(filter) || !EnsureLibrary())
        return;
    QByteArray archive;
    try {
        // An archive can hold only one model, so matches spread over several models are refused
        // and their codes are listed.
        const std::vector<TKadrelType> models = m_library->ModelsOf(filter);
        if (models.empty()) {
            ShowStatus(WindowText(wtLibNoMatch, m_lang));
            return;
        }
        if (models.size() > 1) {
            QStringList codes;
            for (const TKadrelType model : models)
                codes << QLatin1String(ModelInfo(model)->Code);
            ShowStatus(WindowText(wtLibManyModels, m_lang).arg(codes.join(QLatin1String(", "))));
            return;
        }
        // The filter is narrowed to the one model found, so the count and the archive use it
        // explicitly.
        filter.Model = models.front();
        const qint64 count = m_library->Count(filter);
        // Example: 70000 matches exceed 65535, and the status gives both numbers.
        if (count > MaxArchiveRecords) {
            ShowStatus(WindowText(wtLibTooMany, m_lang).arg(count).arg(MaxArchiveRecords));
            return;
        }
        archive = m_library->Archive(filter, *filter.Model);
    } catch (const TLibraryError& error) {
        ShowStatus(error.message());
        return;
    }
    // The callback runs outside the try, once every library call has succeeded.
    m_open(*filter.Model, archive);
}

void TLibraryWindow::ShowStatus(const QString& text)
{
    m_status->setText(text);
}

// The text that ShowStatus last set.
QString TLibraryWindow::StatusText() const
{
    return m_status->text();
}

/*
 * Status bar with a message panel, a load progress bar and a fixed-width instrument panel, all of
 * them driven by the session's signals. A load shown by the session resets the progress bar and
 * shows it, progress updates set its range, and a records change after the load has ended hides it
 * again. The panel widths are refitted on each resize and on each show or hide of the progress
 * bar.
 */
#include "app/main_status_bar.h"

#include "document/archive_session.h"

#include <QLabel>
#include <QProgressBar>

namespace
{

// Width in pixels of the right-hand instrument panel.
constexpr int InstrumentPanelWidth = 150;

} // namespace

TMainStatusBar::TMainStatusBar(TArchiveSession& session, QWidget* parent)
    : QStatusBar(parent), m_session(session)
{
    setObjectName("MainStatusBar");
    setSizeGripEnabled(true);
    m_message = new QLabel(this);
    m_message->setObjectName("StatusPanel0");
    m_progress = new QProgressBar(this);
    m_progress->setObjectName("ProgressBarLoad");
    m_progress->setTextVisible(false);
    m_progress->setValue(0);
    m_instrument = new QLabel(this);
    m_instrument->setObjectName("StatusPanel1");
    m_instrument->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_instrument->setFixedWidth(InstrumentPanelWidth);
    addWidget(m_message);
    // The progress bar takes the stretch, so it fills the room between the other two panels.
    addWidget(m_progress, 1);
    addPermanentWidget(m_instrument);

    connect(&session, &TArchiveSession::statusChanged, m_message, &QLabel::setText);
    connect(&session, &TArchiveSession::instrumentTextChanged, m_instrument, &QLabel::setText);
    connect(&session, &TArchiveSession::loadingShown, this, [this] {
        m_progress->setValue(0);
        ShowProgress(true);
    });
    connect(&session, &TArchiveSession::progressChanged, this, [this](int received, int expected) {
        // The maximum follows each update, e.g. 30 of 120 records fills a quarter of the bar.
        m_progress->setMaximum(expected);
        m_progress->setValue(received);
    });
    connect(&session, &TArchiveSession::recordsChanged, this, [this] {
        // Records also change during a load; the bar stays visible until the load has ended.
        if (!m_session.IsLoading())
            ShowProgress(false);
    });
}

QString TMainStatusBar::Text(int panel) const
{
    // Panel 0 is the message; any other number gives the instrument panel.
    return panel == 0 ? m_message->text() : m_instrument->text();
}

void TMainStatusBar::AppendNote(const QString& note)
{
    // The note is appended only once: nothing happens when the message already ends with it. A
    // space separates the two unless the text is empty or already ends in one, e.g. "Read" and
    // "done" give "Read done"; the result is set through the session.
    const QString text = m_message->text();
    if (text.endsWith(note))
        return;
    m_session.ShowStatus(text.isEmpty() || text.endsWith(u' ') ? text + note : text + u' ' + note);
}

void TMainStatusBar::resizeEvent(QResizeEvent* event)
{
    QStatusBar::resizeEvent(event);
    FitPanels();
}

void TMainStatusBar::ShowProgress(bool shown)
{
    m_progress->setVisible(shown);
    FitPanels();
}

void TMainStatusBar::FitPanels()
{
    // The message panel takes half the bar; while no progress is shown its text may use the
    // free room up to the instrument panel, so long summaries are not cut off.
    const int half = width() / 2;
    m_message->setMinimumWidth(half);
    m_message->setMaximumWidth(m_progress->isVisible() ? half : QWIDGETSIZE_MAX);
}

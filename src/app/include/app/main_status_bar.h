// The main window's status bar: the message panel, the read's progress and the instrument
// panel, following what the archive session reports.
#pragma once

#include <QStatusBar>

class QLabel;
class QProgressBar;
class TArchiveSession;

class TMainStatusBar : public QStatusBar
{
    Q_OBJECT
public:
    TMainStatusBar(TArchiveSession& session, QWidget* parent = nullptr);

    // Panel 0 holds the messages, panel 1 the instrument.
    QString Text(int panel) const;
    // Adds `note` after the message on show, once.
    void AppendNote(const QString& note);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowProgress(bool shown);
    void FitPanels();

    TArchiveSession& m_session;
    QLabel* m_message = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_instrument = nullptr;
};

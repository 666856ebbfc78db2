// The one failure of the measurement library: the store cannot be opened, read or written. The
// message is one line for the user, with the engine's own reason.
#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

class TLibraryError : public std::exception
{
public:
    explicit TLibraryError(QString message)
        : m_message(std::move(message)), m_utf8(m_message.toUtf8())
    {
    }

    const QString& message() const { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

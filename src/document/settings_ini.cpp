/*
 * Holds a profile file as a list of byte lines, with a leading UTF-8 byte order mark kept apart,
 * so that Load, some SetValue calls and Save change only the lines that were set. Lookups chain
 * findSection, sectionEnd and findKey: the first header whose name matches without regard to case,
 * the lines up to the next header, and the first key line among them. Save joins the lines with
 * CRLF, whatever line ends the file had, and puts the mark back when the file had one.
 */
#include "document/settings_ini.h"

#include "link/kadrel_error.h"
#include "models/whole_file.h"

#include <QDir>
#include <QFile>

namespace
{

const QByteArray ByteOrderMark("\xEF\xBB\xBF");

bool sameName(const QByteArray& a, const char* b)
{
    return a.compare(QByteArray(b), Qt::CaseInsensitive) == 0;
}

// The name of a "[name]" line; empty optional for any other line.
std::optional<QByteArray> sectionName(const QByteArray& line)
{
    const QByteArray trimmed = line.trimmed();
    if (!trimmed.startsWith('['))
        return std::nullopt;
    // A "[" line without "]" is still a section, named by the rest of the line; text after the "]"
    // is ignored.
    const qsizetype close = trimmed.indexOf(']');
    return trimmed.mid(1, close < 0 ? -1 : close - 1).trimmed();
}

// The key of a "key=value" line; empty optional for any other line.
std::optional<QByteArray> keyName(const QByteArray& line)
{
    const qsizetype equals = line.indexOf('=');
    // A section line holding '=' is no key. A line without '=' is neither a key nor a section, so
    // blank and stray lines are skipped.
    if (equals < 0 || sectionName(line))
        return std::nullopt;
    return line.left(equals).trimmed();
}

QByteArray entry(const char* key, const QByteArray& value)
{
    // Written without blanks around '=', using the key as the caller spells it.
    return QByteArray(key) + '=' + value;
}

} // namespace

bool TProfileFile::Load(const QString& path)
{
    m_lines.clear();
    m_byteOrderMark = false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray data = file.readAll();
    if (data.startsWith(ByteOrderMark)) {
        m_byteOrderMark = true;
        data.remove(0, ByteOrderMark.size());
    }
    // An empty file leaves no lines at all; one empty line would be written back by Save as a
    // blank line.
    if (data.isEmpty())
        return true;
    // The final line end is dropped before splitting, so "a\r\nb\r\n" gives two lines rather than
    // two and an empty third.
    if (data.endsWith('\n'))
        data.chop(1);
    for (QByteArray& line : data.split('\n')) {
        // Dropping the CR makes CRLF and LF files read alike.
        if (line.endsWith('\r'))
            line.chop(1);
        m_lines.append(line);
    }
    return true;
}

std::optional<QByteArray> TProfileFile::Value(const char* section, const char* key) const
{
    const int line = findKey(findSection(section), key);
    if (line < 0)
        return std::nullopt;
    const QByteArray& text = m_lines[line];
    // Everything after the first '=' is the value, so the value itself may contain '='.
    QByteArray value = text.mid(text.indexOf('=') + 1).trimmed();
    // Only a matching pair of double or single quotes is removed; a value that opens with " and
    // closes with ' keeps both.
    if (value.size() >= 2 && value.front() == value.back() &&
        (value.front() == '"' || value.front() == '\''))
        value = value.mid(1, value.size() - 2);
    return value;
}

void TProfileFile::SetValue(const char* section, const char* key, const QByteArray& value)
{
    const int header = findSection(section);
    if (header < 0) {
        // A new section goes at the very end, with no blank line before its header.
        m_lines.append('[' + QByteArray(section) + ']');
        m_lines.append(entry(key, value));
        return;
    }
    const int line = findKey(header, key);
    if (line >= 0) {
        m_lines[line] = entry(key, value);
        return;
    }
    // After the section's last line, ahead of the blank lines that set off the next section.
    int insertAt = sectionEnd(header);
    // Stops at the line after the header, so a section made only of blank lines gets the key right
    // below its header.
    while (insertAt - 1 > header && m_lines[insertAt - 1].trimmed().isEmpty())
        --insertAt;
    m_lines.insert(insertAt, entry(key, value));
}

void TProfileFile::Save(const QString& path) const
{
    QByteArray text = m_byteOrderMark ? ByteOrderMark : QByteArray();
    for (const QByteArray& line : m_lines)
        text += line + "\r\n";
    if (!WriteWholeFile(path, text))
        throw KadrelError(QStringLiteral("Unable to write to ") + QDir::toNativeSeparators(path));
}

int TProfileFile::findSection(const char* section) const
{
    for (int i = 0; i < m_lines.size(); ++i) {
        const std::optional<QByteArray> name = sectionName(m_lines[i]);
        if (name && sameName(*name, section))
            return i;
    }
    return -1;
}

int TProfileFile::sectionEnd(int header) const
{
    // The index of the next header, or the line count when the section is the last one.
    int end = header + 1;
    while (end < m_lines.size() && !sectionName(m_lines[end]))
        ++end;
    return end;
}

int TProfileFile::findKey(int header, const char* key) const
{
    if (header < 0)
        return -1;
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        const std::optional<QByteArray> name = keyName(m_lines[i]);
        if (name && sameName(*name, key))
            return i;
    }
    return -1;
}

// Shared by ProfileTextValue and by the placement and integer parsing of the settings store.
int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads exported workbooks and CSV files back with Python's openpyxl and csv module, which share
// nothing with the program, and writes cells as a spreadsheet shows them.
#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

// What read_export.py prints for `arguments`; an empty document when it fails, with its
// errors in `failure`.
inline QJsonDocument ReadExport(const QStringList& arguments, QString* failure = nullptr)
{
    QProcess python;
    python.start(QStringLiteral(READ_EXPORT_PYTHON),
                 QStringList{QStringLiteral(READ_EXPORT_SCRIPT)} + arguments);
    if (!python.waitForFinished(60000) || python.exitStatus() != QProcess::NormalExit ||
        python.exitCode() != 0) {
        if (failure)
            *failure = QString::fromUtf8(python.readAllStandardError()) + python.errorString();
        return QJsonDocument();
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput());
}

// The sheets of a workbook.
inline QJsonArray ReadWorkbook(const QString& path, QString* failure = nullptr)
{
    return ReadExport({QStringLiteral("xlsx"), path}, failure).array();
}

// The rows of a CSV file split at `separator` ("comma", "semicolon", "tab").
inline QList<QStringList> ReadCsv(const QString& path, const QString& separator)
{
    QList<QStringList> rows;
    for (const QJsonValue& row : ReadExport({QStringLiteral("csv"), path, separator}).array()) {
        QStringList fields;
        for (const QJsonValue& field : row.toArray())
            fields << field.toString();
        rows << fields;
    }
    return rows;
}

// A number as its number format shows it: "0", "0.00", "0.000E+00", "0.0000E-00".
inline QString ShownNumber(double value, const QString& format, QChar decimalPoint)
{
    const int exponentAt = int(format.indexOf(u'E'));
    const QString mantissaFormat = exponentAt < 0 ? format : format.left(exponentAt);
    const int point = int(mantissaFormat.indexOf(u'.'));
    const int decimals = point < 0 ? 0 : int(mantissaFormat.size()) - point - 1;
    QString text;
    if (exponentAt < 0) {
        text = QString::number(value, 'f', decimals);
    } else {
        const QString written = QString::number(value, 'e', decimals); // "1.2346e+05"
        const int e = int(written.indexOf(u'e'));
        const int exponent = written.mid(e + 1).toInt();
        const bool signAlways = format.mid(exponentAt + 1, 1) == QLatin1String("+");
        QString sign = exponent < 0 ? QStringLiteral("-") : signAlways ? QStringLiteral("+") : "";
        text = written.left(e) + u'E' + sign +
               QStringLiteral("%1").arg(std::abs(exponent), 2, 10, QLatin1Char('0'));
    }
    return text.replace(u'.', decimalPoint);
}

// A cell of ReadWorkbook as the spreadsheet shows it; dates only in the form dd.mm.yyyy and
// times in hh:mm, the forms the tables write.
inline QString ShownCell(const QJsonValue& cell, QChar decimalPoint)
{
    if (cell.isNull())
        return QString();
    const QJsonObject object = cell.toObject();
    const QString type = object["type"].toString();
    const QString format = object["format"].toString();
    if (type == "number")
        return ShownNumber(object["value"].toDouble(), format, decimalPoint);
    if (type == "date" && format == "dd.mm.yyyy") {
        const QStringList parts = object["value"].toString().split(u'-');
        return parts.value(2) + u'.' + parts.value(1) + u'.' + parts.value(0);
    }
    if (type == "time" && format == "hh:mm")
        return object["value"].toString().left(5);
    if (type == "text")
        return object["value"].toString();
    return QStringLiteral("<%1 %2>").arg(type, format);
}

inline QString CellType(const QJsonValue& cell)
{
    return cell.isNull() ? QStringLiteral("empty") : cell.toObject()["type"].toString();
}

// The rows of a sheet as a spreadsheet shows them.
inline QList<QStringList> ShownRows(const QJsonObject& sheet, QChar decimalPoint)
{
    QList<QStringList> rows;
    for (const QJsonValue& row : sheet["rows"].toArray()) {
        QStringList texts;
        for (const QJsonValue& cell : row.toArray())
            texts << ShownCell(cell, decimalPoint);
        rows << texts;
    }
    return rows;
}

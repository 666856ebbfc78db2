// What the library's tests share: a fresh library on either engine for each test (the
// PostgreSQL server started once per test program), and drivers holding records that a test
// writes field by field or has generated.
#pragma once

#include "pg_server.h"

#include "library/library.h"
#include "library/library_error.h"
#include "models/archive_file.h"
#include "models/cp1251.h"
#include "models/driver_factory.h"
#include "models/kadrel_model.h"
#include "models/model_table.h"
#include "models/records.h"
#include "sim/archive_generator.h"

#include <QtTest>
#include <cstring>
#include <memory>

using TDriverPtr = std::shared_ptr<TModelDriver>;

constexpr uint16_t SerialA005 = 1 << 11 | 5;
constexpr uint16_t SerialB017 = 2 << 11 | 17;

// Every test function runs once per engine: the global data rows "sqlite" and "postgres".
class TEngineRig
{
public:
    static void AddEngineRows()
    {
        QTest::addColumn<bool>("postgres");
        QTest::newRow("sqlite") << false;
        QTest::newRow("postgres") << true;
    }

    static bool RowIsPostgres()
    {
        QFETCH_GLOBAL(bool, postgres);
        return postgres;
    }

    // A new empty library on the engine of the current row.
    TLibraryLocation NewLocation()
    {
        if (!RowIsPostgres())
            return TLibraryLocation::Sqlite(
                m_dir.filePath(QStringLiteral("library-%1.sqlite").arg(++m_files)));
        TPgServer& server = Server();
        const QString database = server.CreateDatabase();
        if (database.isEmpty())
            qFatal("cannot make a test database: %s", qPrintable(server.Error()));
        return TLibraryLocation::Postgres(server.ConnInfo(database));
    }

    TPgServer& Server()
    {
        if (!m_server) {
            m_server = std::make_unique<TPgServer>();
            if (!m_server->Start())
                qFatal("cannot start PostgreSQL: %s", qPrintable(m_server->Error()));
        }
        return *m_server;
    }

    QString Folder() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    int m_files = 0;
    std::unique_ptr<TPgServer> m_server;
};

inline TKadrelDateTime at(int year, int month, int day, int hour, int minute)
{
    return {int8_t(minute), int8_t(hour), int8_t(day), int8_t(month), int8_t(year - 2000)};
}

inline TKadrelInfo identification(TKadrelType model, uint16_t serial)
{
    TKadrelInfo info{};
    info.StrictVersion = 1;
    info.DevType = model;
    info.SerialNumber = serial;
    return info;
}

inline void putName(char (&field)[21], const QByteArray& cp1251)
{
    std::memset(field, 0, sizeof field);
    std::memcpy(field, cp1251.constData(), std::min(sizeof field - 1, size_t(cp1251.size())));
}

// A record of model AN (material `name`, heavy concrete, R = force in kN) or of model FX
// (fastener `name`); `absIndex` tells copies of one measurement apart.
struct TTestRecord {
    uint16_t Num = 1;
    TKadrelDateTime At{};
    QString Name;
    QList<float> Forces;
    QString Comment;
    uint16_t AbsIndex = 0;
};

template <class TArch> void putCommon(TArch& rec, const TTestRecord& record)
{
    rec.Base.Num = record.Num;
    rec.Base.AbsIndex = record.AbsIndex;
    rec.Base.DateTime = record.At;
    rec.ProbeCount = uint8_t(record.Forces.size());
    for (int i = 0; i < record.Forces.size() && i < MaxProbes; ++i)
        rec.Results[i].Force = record.Forces[i];
}

inline QByteArray wireOf(TKadrelType model, const TTestRecord& record)
{
    if (model == devAN) {
        TArchAN rec{};
        putCommon(rec, record);
        putName(rec.Material.Name, ToCp1251(record.Name));
        rec.Material.Ax[1] = 0.001f;
        return QByteArray(reinterpret_cast<const char*>(&rec), int(sizeof rec));
    }
    TArchFX rec{};
    putCommon(rec, record);
    putName(rec.ObjFX.Name, ToCp1251(record.Name));
    rec.diameter = 12;
    return QByteArray(reinterpret_cast<const char*>(&rec), int(sizeof rec));
}

// An archive file's content: records of `model` from `wires`, each with its comment.
inline QByteArray archiveBytes(const TKadrelInfo& info, TKadrelType model,
                               const QList<QByteArray>& wires, const QStringList& comments = {})
{
    TArchiveFileBuilder builder(info, ModelInfo(model)->RecordSize);
    for (int i = 0; i < wires.size(); ++i)
        builder.Add(reinterpret_cast<const uint8_t*>(wires[i].constData()),
                    i < comments.size() ? comments[i] : QString());
    return builder.Bytes();
}

inline TDriverPtr driverOfBytes(TKadrelType model, const QByteArray& bytes)
{
    auto driver = std::dynamic_pointer_cast<TModelDriver>(CreateModelDriver(model));
    if (!driver || !driver->LoadFromBytes(bytes))
        qFatal("test archive cannot be loaded");
    return driver;
}

inline TDriverPtr driverOf(TKadrelType model, const TKadrelInfo& info,
                           const QList<TTestRecord>& records)
{
    QList<QByteArray> wires;
    QStringList comments;
    for (const TTestRecord& record : records) {
        wires << wireOf(model, record);
        comments << record.Comment;
    }
    return driverOfBytes(model, archiveBytes(info, model, wires, comments));
}

// `count` generated records of `model`, the same for the same seed.
inline TDriverPtr generatedDriver(TKadrelType model, uint16_t serial, int count, quint32 seed)
{
    const QByteArray records =
        kadrel::sim::GenerateRecords(model, count, seed, kadrel::sim::InstrumentNameTable(model));
    const int size = ModelInfo(model)->RecordSize;
    QList<QByteArray> wires;
    for (int i = 0; i < count; ++i)
        wires << records.mid(i * size, size);
    return driverOfBytes(model, archiveBytes(identification(model, serial), model, wires));
}

inline QByteArray rawOf(const TModelDriver& driver, TKadrelType model, int index)
{
    return QByteArray(reinterpret_cast<const char*>(driver.Archive()[size_t(index)]->Raw()),
                      ModelInfo(model)->RecordSize);
}

inline TRecordSource fileSource(const QString& path)
{
    return {TSourceKind::File, path, QDateTime(QDate(2024, 7, 1), QTime(12, 0), Qt::UTC)};
}

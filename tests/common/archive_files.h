// Archive files written from generated records, and drivers that read them back, for tests
// of what is done with the records they hold.
#pragma once

#include "link/kadrel_base.h"
#include "models/archive_file.h"
#include "models/driver_factory.h"
#include "models/model_table.h"
#include "sim/archive_generator.h"
#include "sim/kadrel_simulator.h"

#include <QDateTime>

// A record as raw bytes, only to be written to an archive file.
struct TRawRecord : TArchEntry {
    explicit TRawRecord(QByteArray bytes) : Bytes(std::move(bytes)) {}
    uint8_t* Raw() override { return reinterpret_cast<uint8_t*>(Bytes.data()); }
    QByteArray Bytes;
};

inline uint16_t SerialNumber(const char* serial)
{
    return *kadrel::sim::KadrelSimulator::parseSerialNumber(QString::fromLatin1(serial));
}

// Generated records of `model`, newest first, back to back.
inline QByteArray Records(TKadrelType model, int count, quint32 seed,
                          const QDateTime& newest = kadrel::sim::DefaultNewestMeasurement())
{
    return kadrel::sim::GenerateRecords(model, count, seed, kadrel::sim::InstrumentNameTable(model),
                                        newest);
}

// An archive file of `model` holding `records` (newest first), as an instrument's archive
// saved by the program.
inline void WriteArchive(const QString& file, TKadrelType model, const QByteArray& records,
                         const char* serial = "A001")
{
    const int size = ModelInfo(model)->RecordSize;
    TArchiveList list;
    for (int at = 0; at + size <= records.size(); at += size)
        list.push_back(std::make_unique<TRawRecord>(records.mid(at, size)));
    TKadrelInfo info{};
    info.DevType = model;
    info.SerialNumber = SerialNumber(serial);
    WriteArchiveFile(file, info, list, size);
}

// An independent driver holding the records of an archive file, for what ought to be on show.
inline IKadrelPtr LoadedDriver(int model, const QString& file, TLang lang = ruRU,
                               TDimensionType dimension = dtMPa)
{
    IKadrelPtr driver = CreateModelDriver(model);
    driver->SetLang(lang);
    driver->SetDimension(dimension);
    if (!driver->LoadFromFile(file))
        qFatal("%s does not load", qPrintable(file));
    return driver;
}

inline int RecordCount(const QString& file, int model)
{
    const auto driver = std::dynamic_pointer_cast<TKadrelBase>(LoadedDriver(model, file));
    return int(driver->Archive().size());
}

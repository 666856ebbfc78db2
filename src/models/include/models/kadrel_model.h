// What every model driver shares beyond the base: its record type, its name table and the
// archive file. TCalc is the model's list entry, whose ArchRes is the wire record.
#pragma once

#include "link/frame.h"
#include "link/kadrel_base.h"
#include "models/archive_file.h"
#include "models/records.h"

#include <array>
#include <cstring>

// What is read of each record besides its tables, alike for every model: by the statistics,
// the measurement library and the exports.
class TModelDriver : public TKadrelBase
{
public:
    int RecCount() const { return int(fArchive.size()); }
    // The record's main value as stored, computed afresh from the record: the mean strength
    // in MPa (AN, TL, EG) or the mean force in kN (FX). NAN where the record holds no probe.
    virtual float StoredMean(int index) = 0;
    // A value of the record's kind (a mean or one probe's value) in the unit the tables show
    // it, converted exactly as they convert it.
    virtual double InUnit(float value) const = 0;
    double MeanInUnit(int index) { return InUnit(StoredMean(index)); }
    // The record table's title of the main value in the driver's language and unit
    // ("R, MPa", "F, kN").
    virtual QString MeanTitle() const = 0;
    // The material (AN) or the object (TL, EG, FX) the record names.
    virtual QString NameOf(int index) = 0;
    // The probes the record holds.
    virtual int ProbeCountOf(int index) const = 0;
    // LoadFromFile for an archive file's content already in memory.
    virtual bool LoadFromBytes(const QByteArray& bytes) = 0;
};

template <class TCalc, int NameTableBytes> class TKadrelModel : public TModelDriver
{
public:
    int ProbeCountOf(int index) const override
    {
        const int count = Rec(index).ArchRes.ProbeCount;
        return count < MaxProbes ? count : MaxProbes;
    }

    using Record = TCalc;
    static constexpr int RecordBytes = int(sizeof(TCalc::ArchRes));

    void SaveToFile(const QString& FileName) override
    {
        WriteArchiveFile(FileName, fDevInfo, fArchive, RecordBytes);
    }

    bool LoadFromFile(const QString& FileName) override
    {
        return Load([&](TKadrelInfo& info, TArchiveList& loaded) {
            return ReadArchiveFile(FileName, RecordBytes, NewCalc, info, loaded);
        });
    }

    bool LoadFromBytes(const QByteArray& bytes) override
    {
        return Load([&](TKadrelInfo& info, TArchiveList& loaded) {
            return ReadArchiveFile(bytes, RecordBytes, NewCalc, info, loaded);
        });
    }

    TCalc& Rec(int index) { return static_cast<TCalc&>(*fArchive[size_t(index)]); }
    const TCalc& Rec(int index) const
    {
        return static_cast<const TCalc&>(*fArchive[size_t(index)]);
    }

    const std::array<uint8_t, NameTableBytes>& NameTableBytesView() const { return fNameTable; }

protected:
    int RecordSize() const override { return RecordBytes; }
    std::unique_ptr<TArchEntry> NewEntry() const override { return std::make_unique<TCalc>(); }
    int NameTableSize() const override { return NameTableBytes; }
    uint8_t* NameTable() override { return fNameTable.data(); }

    void SendMatWrite()
    {
        SendFrame(kadrel::matWriteRequest(
            QByteArray(reinterpret_cast<const char*>(fNameTable.data()), int(fNameTable.size()))));
    }

    std::array<uint8_t, NameTableBytes> fNameTable{};

private:
    static std::unique_ptr<TArchEntry> NewCalc() { return std::make_unique<TCalc>(); }

    // Appends what `read` reads and takes its identification, or leaves the driver as it was.
    template <class TRead> bool Load(const TRead& read)
    {
        const uint16_t before = uint16_t(fArchive.size());
        TKadrelInfo info{};
        TArchiveList loaded;
        if (!read(info, loaded))
            return false;
        fDevInfo = info;
        fArchive.reserve(fArchive.size() + loaded.size());
        for (auto& entry : loaded)
            fArchive.push_back(std::move(entry));
        fArchTotal = uint16_t(fArchive.size());
        fArchLastReaded = uint16_t(fArchTotal - before);
        return true;
    }
};

/*
 * Fills the AN driver's string grids from its archive and material table, and takes edited
 * materials back from a grid. Each grid method sets the column and row counts before it writes the
 * titles in row 0, in the current language. The strength and force titles switch to kgf units when
 * fDimension is dtkgs. Record rows call CalcRecord before reading a record's results. The material
 * methods work on a copy got through MatCfg and store it back with SetMatCfg; ApplyMaterials ends
 * by calling SendMatWrite, which ResetMaterials does not.
 */
#include "models/kadrel_an.h"

#include "models/cell_text.h"
#include "models/cp1251.h"
#include "models/model_texts.h"
#include "models/number_format.h"
#include "models/string_grid.h"

#include <algorithm>
#include <cstring>

namespace
{

constexpr int BasicColumns = 13;
constexpr int DetailColumns = 5;
constexpr int MaterialColumns = 4;
constexpr int MaterialFixedRows = 3; // the header and the two concretes
constexpr int MaterialColWidths[MaterialColumns] = {128, 70, 70, 70};
// Room for the text and its terminating zero in the 21-byte name field.
constexpr int MaxNameBytes = 19;

// Blanks every column of one row; it is used for the single empty data row a grid keeps when there
// is nothing to show.
void ClearRow(TStringGrid& grid, int row)
{
    for (int col = 0; col < grid.ColCount(); ++col)
        grid.SetCell(col, row, QString());
}

// Copies at most MaxNameBytes bytes and ends the name with a zero. A 25-byte name keeps its first
// 19 bytes with Name[19] set to 0; a shorter name ends right after its text.
void SetName(TMaterial& material, const QByteArray& bytes)
{
    const int length = std::min(int(bytes.size()), MaxNameBytes);
    std::memcpy(material.Name, bytes.constData(), size_t(length));
    material.Name[length] = 0;
}

// Hands FromCp1251 the whole fixed-size field, not just the bytes up to the terminating zero.
QString NameText(const TMaterial& material)
{
    return FromCp1251(material.Name, int(sizeof material.Name));
}

// The name and coefficient cells of a record's material. Records in a row mostly share
// their material, so the cells are made again only when it changes.
class TMaterialCells
{
public:
    void Update(const TMaterial& material)
    {
        // The key is the whole material struct compared byte for byte, so a change in the name or
        // in any coefficient remakes the cells. The first call always fills them, because m_valid
        // starts false.
        if (m_valid && std::memcmp(&m_key, &material, sizeof material) == 0)
            return;
        m_key = material;
        m_valid = true;
        Name = NameText(material);
        for (int i = 0; i < 3; ++i)
            Ax[i] = FormatExp4(material.Ax[i]);
    }

    QString Name;
    QString Ax[3];

private:
    bool m_valid = false;
    TMaterial m_key{};
};

} // namespace

// Both directions copy the raw bytes of fNameTable, as many as fNameTable.size(), into or out of
// the material array.
TMatCfg TKadrelAN::MatCfg() const
{
    TMatCfg materials;
    std::memcpy(materials.data(), fNameTable.data(), fNameTable.size());
    return materials;
}

void TKadrelAN::SetMatCfg(const TMatCfg& materials)
{
    std::memcpy(fNameTable.data(), materials.data(), fNameTable.size());
}

QString TKadrelAN::StrengthTitle() const
{
    static const TLangText mpa = {"R, МПа", "R, MPa"};
    static const TLangText kgs = {"R, кгс/см²", "R, kgs/cm²"};
    return TextIn(fDimension == dtkgs ? kgs : mpa, fLang);
}

// Results are kept in MPa; this gives them in the unit on show, converting only for dtkgs.
double TKadrelAN::InUnit(float r_mPa) const
{
    return fDimension == dtkgs ? MPaToKgs(r_mPa) : r_mPa;
}

// Recalculates the record first, so the returned mean, always in MPa, matches its current probes.
float TKadrelAN::StoredMean(int index)
{
    TCalcAN& rec = Rec(index);
    CalcRecord(rec);
    return rec.avg_R_mPa;
}

QString TKadrelAN::NameOf(int index)
{
    return NameText(Rec(index).ArchRes.Material);
}

void TKadrelAN::UpdateBasicGrid(TStringGrid& Grid)
{
    static const TLangText titles[BasicColumns] = {
        {"Дата", "Date"},
        {"Время", "Time"},
        {"№", "№"},
        {"", ""},
        {"E,%", "E,%"},
        {"Вф", "Bx"},
        {"Материал", "Material"},
        {"Тверд.", "Hardening"},
        {"Заполн.", "Aggregate"},
        {"Анкер", "Anchor"},
        {"А1", "А1"},
        {"А2", "А2"},
        {"А3", "А3"},
    };
    // The rows come first: a fresh grid has no row 0 to hold the titles.
    Grid.SetColCount(BasicColumns);
    // Keeps one data row even for an empty archive, plus the title row: 0 records give 2 rows, 40
    // records give 41.
    Grid.SetRowCount(std::max(RecCount(), 1) + 1);
    for (int col = 0; col < BasicColumns; ++col)
        Grid.SetCell(col, 0, TextIn(titles[col], fLang));
    Grid.SetCell(3, 0, StrengthTitle());
    if (fArchive.empty()) {
        ClearRow(Grid, 1);
        return;
    }

    // Hardening, aggregate and anchor each index a two-entry table, so their values must be 0 or
    // 1.
    static const TLangText hardening[2] = {{"НТ", "NH"}, {"ТО", "HP"}};
    const QString hardeningText[2] = {TextIn(hardening[htNormal], fLang),
                                      TextIn(hardening[htThermal], fLang)};
    const QString mm = TextIn(MillimetreText, fLang);
    const QString aggregateText[2] = {QStringLiteral("≤ 50 ") + mm, QStringLiteral("> 50 ") + mm};
    const QString anchorText[2] = {QStringLiteral("16 x 35 ") + mm,
                                   QStringLiteral("24 x 48 ") + mm};

    // Made once per fill, so a run of records with the same material reuses the formatted name and
    // coefficients.
    TMaterialCells material;
    for (int r = 0; r < RecCount(); ++r) {
        TCalcAN& rec = Rec(r);
        CalcRecord(rec);
        const TArchAN& arch = rec.ArchRes;
        const TConditions& cond = rec.Conditions;
        const int row = r + 1;
        Grid.SetCell(0, row, DateCell(arch.Base));
        Grid.SetCell(1, row, TimeCell(arch.Base));
        Grid.SetCell(2, row, NumCell(arch.Base));
        // The mean is shown in the chosen unit, while the class in column 5 is read from the MPa
        // value.
        Grid.SetCell(3, row, FormatGeneral(InUnit(rec.avg_R_mPa), 5));
        Grid.SetCell(4, row, FormatFixed2(rec.epsilon));
        Grid.SetCell(5, row, StrengthClass(rec.avg_R_mPa));
        material.Update(arch.Material);
        Grid.SetCell(6, row, material.Name);
        Grid.SetCell(7, row, hardeningText[cond.Hardening]);
        Grid.SetCell(8, row, aggregateText[cond.Aggregate]);
        Grid.SetCell(9, row, anchorText[cond.Anchor]);
        for (int i = 0; i < 3; ++i)
            Grid.SetCell(10 + i, row, material.Ax[i]);
    }
}

void TKadrelAN::UpdateDetailGrid(TStringGrid& Grid, int Idx)
{
    static const TLangText forceMpa = {"F, кН", "F, kN"};
    static const TLangText forceKgs = {"F, кгс", "F, kgs"};
    static const TLangText titles[DetailColumns] = {
        {"№", "№"}, {"", ""}, {"Проскальз., мм", "Slip, mm"}, {"", ""}, {"Вф", "Bx"},
    };
    // The probes that exist, at most as many as the record has room for.
    const int probes = Idx >= 0 && Idx < RecCount() ? UsedProbes(Rec(Idx).ArchRes) : 0;
    Grid.SetColCount(DetailColumns);
    // An out-of-range Idx gives 0 probes, and so a grid of the title row and one blank row.
    Grid.SetRowCount(std::max(probes, 1) + 1);
    for (int col = 0; col < DetailColumns; ++col)
        Grid.SetCell(col, 0, TextIn(titles[col], fLang));
    Grid.SetCell(1, 0, TextIn(fDimension == dtkgs ? forceKgs : forceMpa, fLang));
    Grid.SetCell(3, 0, StrengthTitle());
    if (probes == 0) {
        ClearRow(Grid, 1);
        return;
    }
    const TCalcAN& rec = Rec(Idx);
    for (int i = 0; i < probes; ++i) {
        const TProbe& probe = rec.ArchRes.Results[i];
        // Force is divided by 1000 to give kN, then converted for dtkgs; a Force of 12500 shows as
        // 12.5 under kN.
        const double kN = double(probe.Force) / 1000;
        const double force = fDimension == dtkgs ? KNToKgs(float(kN)) : kN;
        const int row = i + 1;
        Grid.SetCell(0, row, QString::number(row));
        Grid.SetCell(1, row, FormatGeneral(force, 5));
        Grid.SetCell(2, row, FormatGeneral(probe.Slip, 5));
        Grid.SetCell(3, row, FormatGeneral(InUnit(rec.R_mPa[i]), 5));
        Grid.SetCell(4, row, StrengthClass(rec.R_mPa[i]));
    }
}

void TKadrelAN::UpdateMaterialsGrid(TStringGrid& Grid)
{
    static const TLangText titles[MaterialColumns] = {
        {"Материал", "Material"}, {"А0", "A0"}, {"А1", "A1"}, {"А2", "A2"}};
    Grid.SetColCount(MaterialColumns);
    // One row for each material, in table order, plus the title row.
    Grid.SetRowCount(MaterialCount + 1);
    Grid.SetFixedRows(MaterialFixedRows);
    for (int col = 0; col < MaterialColumns; ++col)
        Grid.SetCell(col, 0, TextIn(titles[col], fLang));

    const TMatCfg materials = MatCfg();
    for (int k = 0; k < MaterialCount; ++k) {
        const TMaterial& material = materials[size_t(k)];
        Grid.SetCell(0, k + 1, NameText(material));
        for (int i = 0; i < 3; ++i)
            Grid.SetCell(i + 1, k + 1, FormatExp4(material.Ax[i]));
    }
    for (int col = 0; col < MaterialColumns; ++col)
        Grid.SetColWidth(col, MaterialColWidths[col]);
}

void TKadrelAN::ApplyMaterials(TStringGrid& Grid)
{
    // Reads row k+1 into material k: the name, converted to cp1251 and cut to MaxNameBytes, and
    // three coefficients through ReadFloat, which may throw on a cell it cannot read.
    TMatCfg materials = MatCfg();
    try {
        for (int k = 0; k < MaterialCount; ++k) {
            TMaterial& material = materials[size_t(k)];
            SetName(material, ToCp1251(Grid.Cell(0, k + 1)));
            for (int i = 0; i < 3; ++i)
                material.Ax[i] = float(ReadFloat(Grid.Cell(i + 1, k + 1)));
        }
    } catch (...) {
        // What was read before the bad cell is kept; the instrument hears of none of it.
        SetMatCfg(materials);
        throw;
    }
    SetMatCfg(materials);
    // Only a grid read to the end reaches the instrument, and only after the local table has been
    // updated.
    SendMatWrite();
}

void TKadrelAN::ResetMaterials()
{
    static const TLangText concretes[2] = {{"Бетон тяжелый", "Hard concrete"},
                                           {"Бетон легкий", "Light concrete"}};
    TMatCfg materials = MatCfg();
    for (int k = 0; k < MaterialCount; ++k) {
        // The first two materials get the concrete names; the rest get the no-name prefix numbered
        // from 1, so k = 2 gives the prefix and 1.
        const QString name = k < 2 ? TextIn(concretes[k], fLang)
                                   : TextIn(NoNamePrefix, fLang) + QString::number(k - 1);
        TMaterial& material = materials[size_t(k)];
        SetName(material, ToCp1251(name));
        material.Ax[0] = 0.0f;
        material.Ax[1] = 1.0f;
        material.Ax[2] = 0.0f;
    }
    // Only the local table changes; nothing is sent to the instrument here.
    SetMatCfg(materials);
}

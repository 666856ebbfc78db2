/*
 * Works out the TL driver's strengths from each record's packed breakaway geometry and its probe
 * forces, and supplies its column titles, default factory names and geometry text. CalcRecord
 * decodes the geometry into rec.Geom before it computes the area. GeometryText then turns that
 * decoded value into the text of column 6.
 */
#include "models/kadrel_tl.h"

#include "models/model_texts.h"

namespace
{

constexpr double Pi = 3.14159265358979323846;

// Bit 0 the shape, bits 1-15 one side, bits 16-31 the diameter or the other side.
TBreakawayGeometry DecodeGeometry(uint32_t geometry)
{
    // For example, 0x00320029 gives shape bit 1, a side of 20 (0x28 shifted right once) and 50
    // from the high half.
    TBreakawayGeometry geom;
    geom.GType = TGeometryType(geometry & 1);
    geom.H = uint16_t((geometry & 0xFFFE) >> 1);
    geom.DorW = uint16_t(geometry >> 16);
    return geom;
}

} // namespace

const TObjModelTexts& TKadrelTL::Texts() const
{
    static const TObjModelTexts texts = {
        {
            {"Дата", "Date"},
            {"Время", "Time"},
            {"№", "№"},
            {"R, МПа", "R, MPa", "R, кгс/см²", "R, kgs/cm²"},
            {"E,%", "E,%"},
            {"Объект", "object"},
            {"Геометрия отрыва", "Breakaway geometry"},
        },
        {
            {"№", "№"},
            {"F, кН", "F, kN", "F, кгс", "F, kgs"},
            {"R, МПа", "R, MPa", "R, кгс/см²", "R, kgs/cm²"},
        },
        {
            {"Облицов. плитка", "Facing tile"},
            {"Тротуарная плитка", "Paving flag"},
            {"Лакокрас. покрытие", "Lacquer coat."},
            {"Штукатурка", "Plaster"},
        },
    };
    return texts;
}

void TKadrelTL::CalcRecord(TCalcTL& rec)
{
    rec.Geom = DecodeGeometry(rec.ArchRes.Geometry);
    const double radius = rec.Geom.DorW / 2.0;
    // A rectangle's area is H times DorW; a circle's is pi times the square of half DorW. A DorW
    // of 50 gives about 1963.5, so a Force of 3927 gives an R of about 2. A zero dimension makes
    // the area zero and the strengths infinite or NaN.
    const double area = rec.Geom.GType == gtRectangle
                            ? double(float(int64_t(rec.Geom.H) * rec.Geom.DorW))
                            : radius * radius * Pi;
    const int probes = objmodel::ProbesOf(rec.ArchRes);
    for (int i = 0; i < probes; ++i)
        rec.R_mPa[i] = float(double(rec.ArchRes.Results[i].Force) / area);
    objmodel::MeanAndSpread(rec.R_mPa, probes, rec.avg_R_mPa, rec.epsilon);
}

double TKadrelTL::InUnit(float value) const
{
    return fDimension == dtkgs ? double(MPaToKgs(value)) : double(value);
}

void TKadrelTL::FillModelColumns(TStringGrid& Grid, int row, const TCalcTL& rec) const
{
    Grid.SetCell(6, row, GeometryText(rec.Geom));
}

QString TKadrelTL::GeometryText(const TGeometry& geom) const
{
    // A circle of 50 reads "◯ 50" and the unit. A rectangle puts DorW before H, as "▯ 50✕20" and
    // the unit.
    const QString unit = TextIn(MillimetreText, fLang);
    // Joined rather than formatted with arg(): a full archive has tens of thousands of rows.
    if (geom.GType == gtCircle)
        return QStringLiteral("◯ ") + QString::number(geom.DorW) + u' ' + unit;
    return QStringLiteral("▯ ") + QString::number(geom.DorW) + u'✕' + QString::number(geom.H) +
           u' ' + unit;
}

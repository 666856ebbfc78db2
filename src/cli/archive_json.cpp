/*
 * Builds a JSON document of a driver's archive. It holds the instrument's identity, the units
 * used, one object per record with fields chosen by the driver's model (AN, TL, EG or FX), and
 * statistics. archiveJson picks the units and the record builder by the driver's dynamic type.
 * commonFields supplies what all models share, and each builder adds its own fields. Stored floats
 * are written in their shortest round-trip form and doubles as they are; in both cases a
 * non-finite value becomes null.
 */
#include "cli/archive_json.h"

#include "link/kadrel_base.h"
#include "models/cell_text.h"
#include "models/comment_text.h"
#include "models/cp1251.h"
#include "models/kadrel_an.h"
#include "models/kadrel_eg.h"
#include "models/kadrel_fx.h"
#include "models/kadrel_tl.h"
#include "models/model_table.h"
#include "models/statistics.h"
#include "models/string_grid.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <charconv>
#include <cmath>

namespace cli
{

namespace
{

// A stored single-precision value as the shortest decimal that reads back to it (27.203, not
// 27.2029991149902); null when it is not a number.
QJsonValue number(float value)
{
    if (!std::isfinite(value))
        return QJsonValue();
    char digits[32];
    // Without a precision argument, to_chars gives the shortest text that reads back to the same
    // float. Parsing that text as a double makes the JSON hold that decimal rather than the
    // float's exact value.
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    return QByteArray(digits, int(result.ptr - digits)).toDouble();
}

// A figure computed in double precision as it is; null when it is absent or not a number.
QJsonValue figure(const std::optional<double>& value)
{
    if (!value || !std::isfinite(*value))
        return QJsonValue();
    return *value;
}

QJsonValue dateTime(const TKadrelDateTime& at)
{
    // The year is stored as an offset from 2000. An impossible stored date or time, such as month
    // 0, gives null. No seconds are stored, so 14:05 comes out as 14:05:00.
    const QDate date(at.Year + 2000, at.Month, at.Day);
    const QTime time(at.Hour, at.Minute);
    if (!date.isValid() || !time.isValid())
        return QJsonValue();
    return QDateTime(date, time).toString(Qt::ISODate);
}

// Strengths: MPa, kgf/cm2 or, for model EG, kPa.
struct TUnits {
    QString Strength;
    // Takes the stored value and returns it in the unit named by Strength.
    float (*Convert)(float);
};

float same(float value)
{
    return value;
}
float thousand(float value)
{
    return float(double(value) * 1000);
}

TUnits strengthUnits(TDimensionType unit, bool kPa)
{
    // kgf/cm² takes precedence over kPa, so an EG record in dtkgs is given in kgf/cm².
    if (unit == dtkgs)
        return {QStringLiteral("kgf/cm²"), MPaToKgs};
    return kPa ? TUnits{QStringLiteral("kPa"), thousand} : TUnits{QStringLiteral("MPa"), same};
}

TUnits forceUnits(TDimensionType unit)
{
    // Force units: kgf for dtkgs, otherwise kN with the value unchanged.
    return unit == dtkgs ? TUnits{QStringLiteral("kgf"), KNToKgs}
                         : TUnits{QStringLiteral("kN"), same};
}

// What every model's record holds: number, place in memory, time, probes, mean, spread and
// comment. `perProbe` adds the probe's computed value.
template <class TCalc>
QJsonObject commonFields(IKadrel& driver, int index, const TCalc& rec, const TUnits& units,
                         bool withSlip, bool perProbe)
{
    QJsonObject record;
    const TArchBase& base = rec.ArchRes.Base;
    record["num"] = base.Num;
    record["absIndex"] = base.AbsIndex;
    record["dateTime"] = dateTime(base.DateTime);
    // probeCount keeps the stored count even when it exceeds MaxProbes, while the list holds at
    // most MaxProbes entries.
    const int probes = std::min<int>(rec.ArchRes.ProbeCount, MaxProbes);
    record["probeCount"] = rec.ArchRes.ProbeCount;
    QJsonArray list;
    for (int i = 0; i < probes; ++i) {
        QJsonObject probe;
        // Force and slip are written as stored; only the strengths pass through the unit
        // conversion.
        probe["force"] = number(rec.ArchRes.Results[i].Force);
        if (withSlip)
            probe["slip"] = number(rec.ArchRes.Results[i].Slip);
        if (perProbe)
            probe["strength"] = number(units.Convert(rec.R_mPa[i]));
        list.append(probe);
    }
    record["probes"] = list;
    // The mean uses the same conversion as the probe strengths, while the spread is written
    // unconverted.
    record["mean"] = number(units.Convert(rec.avg_R_mPa));
    record["spread"] = number(rec.epsilon);
    // Comment lines are joined with a bare newline here, whereas the CSV output uses CRLF.
    record["comment"] = CommentTextToLines(driver.GetComment(index)).join(u'\n');
    return record;
}

QJsonArray coefficients(const float (&ax)[3])
{
    return QJsonArray{number(ax[0]), number(ax[1]), number(ax[2])};
}

QJsonArray recordsAN(TKadrelAN& driver, const TUnits& units)
{
    // Indexed by MaterialId.
    static const char* const materialTypes[] = {"heavyConcrete", "lightConcrete", "other"};
    QJsonArray records;
    for (int i = 0; i < driver.RecCount(); ++i) {
        const TCalcAN& rec = driver.Rec(i);
        QJsonObject record = commonFields(driver, i, rec, units, true, true);
        const TConditions& c = rec.Conditions;
        QJsonObject conditions;
        // The raw conditions byte is kept alongside the decoded fields.
        conditions["byte"] = rec.ArchRes.Conditions;
        conditions["anchor"] = c.Anchor == anBig ? "24x48" : "16x35";
        conditions["anchorDepth"] = AnchorDepth(c.Anchor);
        conditions["hardening"] = c.Hardening == htThermal ? "thermal" : "normal";
        conditions["aggregate"] = c.Aggregate == agBig ? "over50mm" : "upTo50mm";
        conditions["materialId"] = int(c.MaterialId);
        // A name is looked up only for ids up to mtOther. A larger id gives null, while materialId
        // still carries the number.
        conditions["materialType"] =
            c.MaterialId <= mtOther ? QJsonValue(materialTypes[c.MaterialId]) : QJsonValue();
        record["conditions"] = conditions;
        QJsonObject material;
        material["name"] =
            FromCp1251(rec.ArchRes.Material.Name, int(sizeof rec.ArchRes.Material.Name));
        material["coefficients"] = coefficients(rec.ArchRes.Material.Ax);
        record["material"] = material;
        // The class comes from the unconverted mean, so it does not depend on the chosen units.
        record["class"] = StrengthClass(rec.avg_R_mPa);
        records.append(record);
    }
    return records;
}

QJsonArray recordsTL(TKadrelTL& driver, const TUnits& units)
{
    QJsonArray records;
    for (int i = 0; i < driver.RecCount(); ++i) {
        const TCalcTL& rec = driver.Rec(i);
        QJsonObject record = commonFields(driver, i, rec, units, false, true);
        record["object"] = NameCell(rec.Obj());
        QJsonObject geometry;
        // Any geometry type other than gtCircle is written as a rectangle, with a width and a
        // height.
        if (rec.Geom.GType == gtCircle) {
            geometry["shape"] = "circle";
            geometry["diameter"] = rec.Geom.DorW;
        } else {
            geometry["shape"] = "rectangle";
            geometry["width"] = rec.Geom.DorW;
            geometry["height"] = rec.Geom.H;
        }
        record["geometry"] = geometry;
        records.append(record);
    }
    return records;
}

QJsonArray recordsEG(TKadrelEG& driver, const TUnits& units)
{
    QJsonArray records;
    for (int i = 0; i < driver.RecCount(); ++i) {
        const TCalcEG& rec = driver.Rec(i);
        QJsonObject record = commonFields(driver, i, rec, units, false, true);
        record["object"] = NameCell(rec.Obj());
        record["w"] = rec.Geom.W;
        record["l"] = rec.Geom.L;
        record["age"] = rec.Geom.Age;
        // kt is computed from the record's age by the model's own formula.
        record["kt"] = number(TKadrelEG::CalcKt(rec.Geom.Age));
        records.append(record);
    }
    return records;
}

QJsonArray recordsFX(TKadrelFX& driver, const TUnits& units)
{
    QJsonArray records;
    for (int i = 0; i < driver.RecCount(); ++i) {
        const TCalcFX& rec = driver.Rec(i);
        // FX records get no per-probe strength, because their mean is a force in kgf or kN.
        QJsonObject record = commonFields(driver, i, rec, units, false, false);
        record["fastener"] = NameCell(rec.Obj());
        record["diameter"] = rec.diam;
        records.append(record);
    }
    return records;
}

QJsonObject instrument(IKadrel& driver)
{
    // This is a reference cast, so a driver that is not a TKadrelBase throws std::bad_cast.
    const auto& base = dynamic_cast<TKadrelBase&>(driver);
    const TKadrelInfo& info = base.DevInfo();
    const TModelInfo* model = ModelInfo(info.DevType);
    QJsonObject object;
    object["type"] = info.DevType;
    object["model"] = model ? QJsonValue(model->Code) : QJsonValue();
    object["serialNumber"] = SerialNumberText(info.SerialNumber);
    object["name"] = driver.GetDevName();
    // identification is the whole device-info structure in hex, byte for byte as it lies in
    // memory.
    object["identification"] = QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(&info), int(sizeof(info))).toHex());
    return object;
}

} // namespace

QJsonDocument archiveJson(IKadrel& driver, TDimensionType unit)
{
    // Building the record table computes every record.
    TStringGrid basic;
    driver.UpdateBasicGrid(basic);

    QJsonObject units{{"force", "N"}, {"spread", "%"}};
    QJsonArray records;
    // A driver of none of the four models gets an empty records array, and its units hold only
    // force and spread.
    if (auto* an = dynamic_cast<TKadrelAN*>(&driver)) {
        const TUnits strength = strengthUnits(unit, false);
        units["slip"] = "mm";
        units["strength"] = strength.Strength;
        units["mean"] = strength.Strength;
        records = recordsAN(*an, strength);
    } else if (auto* tl = dynamic_cast<TKadrelTL*>(&driver)) {
        const TUnits strength = strengthUnits(unit, false);
        units["strength"] = strength.Strength;
        units["mean"] = strength.Strength;
        units["geometry"] = "mm";
        records = recordsTL(*tl, strength);
    } else if (auto* eg = dynamic_cast<TKadrelEG*>(&driver)) {
        const TUnits strength = strengthUnits(unit, true);
        units["strength"] = strength.Strength;
        units["mean"] = strength.Strength;
        units["size"] = "mm";
        records = recordsEG(*eg, strength);
    } else if (auto* fx = dynamic_cast<TKadrelFX*>(&driver)) {
        const TUnits force = forceUnits(unit);
        units["mean"] = force.Strength;
        records = recordsFX(*fx, force);
    }
    QJsonObject root;
    root["instrument"] = instrument(driver);
    root["units"] = units;
    root["records"] = records;
    // Statistics are added only for a TModelDriver, and they are labelled with the same unit as
    // the means.
    if (auto* model = dynamic_cast<TModelDriver*>(&driver))
        root["statistics"] =
            statisticsJson(ComputeStatistics(StatSample(*model)), meanUnit(driver, unit));
    return QJsonDocument(root);
}

// FX gives a force unit. EG gives kPa unless the unit is dtkgs. Every other model gives MPa or
// kgf/cm².
QString meanUnit(IKadrel& driver, TDimensionType unit)
{
    if (dynamic_cast<TKadrelFX*>(&driver))
        return forceUnits(unit).Strength;
    return strengthUnits(unit, dynamic_cast<TKadrelEG*>(&driver) != nullptr).Strength;
}

QJsonObject statisticsJson(const TStatistics& stats, const QString& unit)
{
    // Min and max carry the value together with the number, time and index of the record it came
    // from, or null when absent.
    const auto record = [](const std::optional<TStatRecord>& at) -> QJsonValue {
        if (!at)
            return QJsonValue();
        return QJsonObject{{"value", figure(at->Value)},
                           {"num", at->Base.Num},
                           {"dateTime", dateTime(at->Base.DateTime)},
                           {"index", at->Index}};
    };
    QJsonObject object;
    object["unit"] = unit;
    object["n"] = stats.Count;
    object["leftOut"] = stats.LeftOut;
    object["mean"] = figure(stats.Mean);
    object["min"] = record(stats.Min);
    object["max"] = record(stats.Max);
    object["range"] = figure(stats.Range);
    object["s"] = figure(stats.S);
    object["v"] = figure(stats.V);
    // An empty class is written as null rather than as an empty string.
    object["meanClass"] = stats.MeanClass.isEmpty() ? QJsonValue() : QJsonValue(stats.MeanClass);
    QJsonValue required;
    if (stats.Required) {
        required = QJsonObject{
            {"value", figure(stats.Required)},
            {"class", stats.RequiredClass.isEmpty() ? QJsonValue() : stats.RequiredClass}};
    }
    object["required"] = required;
    // below is null when no required value is set. belowShare is null whenever its figure is
    // absent.
    object["below"] = stats.Required ? QJsonValue(stats.Below) : QJsonValue();
    object["belowShare"] = figure(stats.BelowShare);
    return object;
}

} // namespace cli

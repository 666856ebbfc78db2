/*
 * Computes model AN strength. CalcRecord decodes the conditions byte and picks the depth, type and
 * aggregate factors. It scales each probe's force in thousandths by these and by a per-probe slip
 * correction, then maps the result through the record's quadratic calibration into R_mPa; the mean
 * and the largest deviation in percent follow. StrengthClass converts a strength to kgf/cm2 and
 * returns the highest class whose threshold it reaches. Each intermediate is rounded to float in
 * the order shown, so reordering the steps can change the results.
 */
#include "models/an_calc.h"

#include <algorithm>
#include <vector>

namespace
{

// Every stored step is a 32-bit float; the arithmetic between the steps runs in double.
float Rounded(double value)
{
    return static_cast<float>(value);
}

} // namespace

void DecodeConditions(uint8_t c, TConditions& conditions)
{
    // E.g. c = 0x13 gives anBig, htThermal, agSmall and material 1.
    conditions.Anchor = TAnchorType(c & 1);
    conditions.Hardening = THardeningType((c >> 1) & 1);
    conditions.Aggregate = TAggregateType((c >> 3) & 1);
    conditions.MaterialId = TMaterialType((c >> 4) & 3);
}

int AnchorDepth(TAnchorType anchor)
{
    return anchor == anBig ? 48 : 35;
}

float TypeFactor(TAnchorType anchor, THardeningType hardening, TMaterialType material)
{
    // Any material other than heavy concrete and "other" counts as light concrete.
    if (material == mtOther)
        return anchor == anBig ? 1.0f : 2.0f;
    // E.g. a small anchor, normal hardening and light concrete reach the last line and give 1.9.
    if (anchor == anBig) {
        if (hardening == htThermal)
            return material == mtHeavyConcrete ? 1.1f : 1.0f;
        return material == mtHeavyConcrete ? 0.9f : 1.0f;
    }
    if (hardening == htThermal)
        return material == mtHeavyConcrete ? 2.0f : 2.2f;
    return material == mtHeavyConcrete ? 1.7f : 1.9f;
}

float AggregateFactor(TAggregateType aggregate, TMaterialType material)
{
    if (material == mtOther)
        return 1.0f;
    return aggregate == agBig ? 1.1f : 1.0f;
}

float DepthFactor(int depth, float slip)
{
    // Written as !(slip > 0) so that NAN, zero and negative slip all mean no correction.
    if (!(slip > 0))
        return 1.0f;
    // E.g. depth 35 and slip 3.5 give 35 / 31.5 ≈ 1.1111, squared ≈ 1.2346; a slip equal to the
    // depth divides by zero.
    const float q = Rounded(double(depth) / (double(depth) - double(slip)));
    return Rounded(double(q) * double(q));
}

float EvalPolynomial(const float (&ax)[3], float x)
{
    // Horner form of ax[2]·x² + ax[1]·x + ax[0], rounded to float only once at the end.
    return Rounded((double(ax[2]) * x + ax[1]) * x + ax[0]);
}

int UsedProbes(const TArchAN& record)
{
    return std::min<int>(record.ProbeCount, MaxProbes);
}

void CalcRecord(TCalcAN& record)
{
    const TArchAN& arch = record.ArchRes;
    DecodeConditions(arch.Conditions, record.Conditions);
    const TConditions& cond = record.Conditions;
    const int depth = AnchorDepth(cond.Anchor);
    const float kType = TypeFactor(cond.Anchor, cond.Hardening, cond.MaterialId);
    const float kAggr = AggregateFactor(cond.Aggregate, cond.MaterialId);

    const int probes = UsedProbes(arch);
    float sum = 0;
    for (int i = 0; i < probes; ++i) {
        const float kDepth = DepthFactor(depth, arch.Results[i].Slip);
        const float f = Rounded(double(arch.Results[i].Force) / 1000);
        // The factors are multiplied in the order depth, type, aggregate, then force; each probe
        // uses its own slip.
        const float x = Rounded(((double(kDepth) * kType) * kAggr) * f);
        record.R_mPa[i] = EvalPolynomial(arch.Material.Ax, x);
        sum = Rounded(double(sum) + record.R_mPa[i]);
    }
    // No probes: 0/0, which IEEE arithmetic makes NAN.
    record.avg_R_mPa = Rounded(double(sum) / double(probes));

    float m = 0;
    for (int i = 0; i < probes; ++i) {
        float d = Rounded(double(record.R_mPa[i]) - record.avg_R_mPa);
        if (d < 0)
            d = -d;
        if (d > m)
            m = d;
    }
    // E.g. strengths 20, 22 and 24 give a mean of 22, a largest deviation of 2 and an epsilon of
    // about 9.09; a mean that is not above zero, NAN included, gives 0.
    record.epsilon = record.avg_R_mPa > 0 ? Rounded(double(m) * 100 / record.avg_R_mPa) : 0.0f;
}

namespace
{

struct TClassThreshold {
    double kgs; // kgf/cm2
    QString text;
};

// Highest first. The thresholds are decimal constants compared in double precision.
const std::vector<TClassThreshold>& ClassTable()
{
    // Highest first, so the first threshold reached names the class.
    static const std::vector<TClassThreshold> thresholds = {
        {982.26, QStringLiteral("B 75")},   {916.78, QStringLiteral("B 70")},
        {851.3, QStringLiteral("B 65")},    {785.81, QStringLiteral("B 60")},
        {720.32, QStringLiteral("B 55")},   {654.84, QStringLiteral("B 50")},
        {589.35, QStringLiteral("B 45")},   {523.87, QStringLiteral("B 40")},
        {458.39, QStringLiteral("B 35")},   {392.9, QStringLiteral("B 30")},
        {360.18, QStringLiteral("B 27.5")}, {327.42, QStringLiteral("B 25")},
        {294.68, QStringLiteral("B 22.5")}, {261.93, QStringLiteral("B 20")},
        {196.45, QStringLiteral("B 15")},   {163.71, QStringLiteral("B 12.5")},
        {130.97, QStringLiteral("B 10")},   {98.23, QStringLiteral("B 7.5")},
        {65.48, QStringLiteral("B 5")},     {45.84, QStringLiteral("B 3.5")},
        {32.74, QStringLiteral("B 2.5")},
    };
    return thresholds;
}

} // namespace

float ClassStrength(float r_mPa)
{
    // MPa to kgf/cm2: 20 MPa gives about 203.94, which reaches B 15 (196.45) but not B 20
    // (261.93).
    return Rounded(double(r_mPa) * 100 / 9.80665);
}

const QString& StrengthClass(float r_mPa)
{
    static const QString none = QStringLiteral("???");
    const double a = ClassStrength(r_mPa);
    for (const TClassThreshold& t : ClassTable()) {
        if (a >= t.kgs)
            return t.text;
    }
    return none;
}

std::optional<double> ClassThreshold(const QString& text)
{
    for (const TClassThreshold& t : ClassTable()) {
        // Matches the exact text, case and spacing included.
        if (t.text == text)
            return t.kgs;
    }
    return std::nullopt;
}

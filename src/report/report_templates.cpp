/*
 * Holds the fixed A4 report templates, two per instrument model: plain in portrait and with
 * comments in landscape. MakeTemplates builds them once into a static list in a fixed order.
 * ChooseReportTemplate maps a device type to that list by index, so the list order and the indices
 * in the switch must change together.
 */
#include "report/report_templates.h"

#include "link/kadrel_types.h"

#include <QPageSize>
#include <numeric>

namespace
{

// Grid columns 0.. in order with the given widths; with comments the last width is the
// comment column's, and the comments and the names of grid column `nameColumn` wrap.
TReportTemplate MakeTemplate(const char* name, bool withComments, int nameColumn,
                             std::vector<double> widths)
{
    // Comment layouts get landscape pages; plain layouts get portrait pages with a narrower right
    // margin.
    TReportTemplate t;
    t.Name = QString::fromLatin1(name);
    t.WithComments = withComments;
    if (withComments) {
        t.Orientation = QPageLayout::Landscape;
        t.MarginsMm = QMarginsF(10, 5, 10, 10);
    } else {
        t.Orientation = QPageLayout::Portrait;
        t.MarginsMm = QMarginsF(10, 10, 5, 10);
    }
    // With comments the last width belongs to the extra comment column, so twelve widths give
    // eleven grid columns plus the comment column.
    const int gridColumns = int(widths.size()) - (withComments ? 1 : 0);
    for (int c = 0; c < gridColumns; ++c)
        t.Columns.push_back({QStringLiteral("Title%1").arg(c), QStringLiteral("Data%1").arg(c),
                             widths[size_t(c)], withComments && c == nameColumn});
    if (withComments)
        t.Columns.push_back(
            {QStringLiteral("TitleComment"), QStringLiteral("DataComment"), widths.back(), true});
    return t;
}

std::vector<TReportTemplate> MakeTemplates()
{
    // The names: the material of model AN, the objects and fasteners of the others.
    constexpr int MaterialColumn = 6;
    constexpr int ObjectColumn = 5;
    // Each plain template fills the width between the margins exactly. The plain AN widths add up
    // to 195 mm, which is 210 minus 10 and 5. The AN comment widths add up to 277 mm, which is 297
    // minus 10 and 10.
    return {
        MakeTemplate("frxReportAN", false, MaterialColumn, {21, 15, 9, 17, 13, 13, 45, 15, 19, 28}),
        MakeTemplate("frxReportAN_comment", true, MaterialColumn,
                     {20, 14, 8, 16, 13, 12, 40, 15, 19, 19, 19, 82}),
        MakeTemplate("frxReportTL", false, ObjectColumn, {20, 14, 14, 29, 14, 64, 40}),
        MakeTemplate("frxReportTL_comment", true, ObjectColumn, {20, 14, 14, 21, 15, 56, 40, 97}),
        MakeTemplate("frxReportEG", false, ObjectColumn, {20, 14, 14, 29, 14, 31, 31, 25, 17}),
        MakeTemplate("frxReportEG_comment", true, ObjectColumn,
                     {20, 14, 14, 21, 15, 32, 25, 21, 18, 97}),
        MakeTemplate("frxReportFX", false, ObjectColumn, {20, 14, 14, 48, 14, 54, 31}),
        MakeTemplate("frxReportFX_comment", true, ObjectColumn, {20, 14, 14, 26, 15, 41, 25, 122}),
    };
}

} // namespace

double TReportTemplate::TableWidthMm() const
{
    // Sums the column widths in millimetres, starting from 0.0 so the sum is done in double.
    return std::accumulate(Columns.begin(), Columns.end(), 0.0,
                           [](double sum, const TReportColumn& c) { return sum + c.WidthMm; });
}

QPageLayout TReportTemplate::PageLayout() const
{
    return QPageLayout(QPageSize(QPageSize::A4), Orientation, MarginsMm, QPageLayout::Millimeter);
}

const std::vector<TReportTemplate>& ReportTemplates()
{
    // Built on the first call only; later calls return the same list, so returned pointers stay
    // valid.
    static const std::vector<TReportTemplate> templates = MakeTemplates();
    return templates;
}

const TReportTemplate* ChooseReportTemplate(int devType, bool withComments)
{
    // Each base index is the model's plain template; adding 1 selects the comments variant next to
    // it.
    int index;
    switch (devType) {
    case devAN:
        index = 0;
        break;
    case devTL:
        index = 2;
        break;
    case devEG:
        index = 4;
        break;
    case devFX:
        index = 6;
        break;
    default:
        // An unknown device type has no template.
        return nullptr;
    }
    return &ReportTemplates()[size_t(index + (withComments ? 1 : 0))];
}

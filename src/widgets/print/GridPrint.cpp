#include "widgets/print/GridPrint.h"

#include "widgets/grid/DataGrid.h"
#include "widgets/grid/GridSnapshot.h"
#include "widgets/print/HotelDetails.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QTextDocument>
#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

namespace {

bool RightAligned(const TSnapshotColumn& column)
{
    if (column.Column)
        return (column.Column->Alignment() & Qt::AlignRight) != 0;
    return column.Kind != TColumnKind::Text;
}

// The rows measured for the widths: enough to see what a column holds.
constexpr int kMeasuredRows = 500;
// No column is made wider than this for its texts; longer ones wrap.
constexpr double kWidestColumn = 320;

// Each column's width on paper, in screen pixels: its width on screen, or
// what its header's longest word, its texts and its footer need when that
// is more. Columns squeezed on a small screen thus still print readably.
std::vector<double> PrintWidths(const TGridSnapshot& snapshot)
{
    QFont font = QGuiApplication::font();
    font.setPointSizeF(10);
    const QFontMetricsF plain(font);
    QFont boldFont = font;
    boldFont.setBold(true);
    const QFontMetricsF bold(boldFont);
    const double padding = 16; // cell padding and rules, and room for the printer's wider type

    const auto& columns = snapshot.Columns();
    std::vector<double> need(columns.size(), 0.0);
    for (size_t i = 0; i < columns.size(); ++i) {
        for (const QString& word : columns[i].Caption.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            need[i] = std::max(need[i], bold.horizontalAdvance(word));
        if (static_cast<int>(i) < snapshot.FooterTexts().size())
            need[i] = std::max(need[i], bold.horizontalAdvance(snapshot.FooterTexts()[static_cast<int>(i)]));
    }
    int measured = 0;
    snapshot.ForEachRow([&](const TSnapshotRow& row) {
        if (!row.IsGroup)
            for (size_t i = 0; i < columns.size() && i < row.Cells.size(); ++i)
                need[i] = std::max(need[i], plain.horizontalAdvance(row.Cells[i].Text));
        return ++measured < kMeasuredRows;
    });
    std::vector<double> widths(columns.size());
    for (size_t i = 0; i < columns.size(); ++i)
        widths[i] = std::max<double>(columns[i].Width, std::min(need[i] + padding, kWidestColumn));
    return widths;
}

// The portrait page's printable width in screen pixels (96 to the inch).
double PortraitWidth()
{
    return DefaultPageLayout().paintRect(QPageLayout::Inch).width() * 96.0;
}

double Sum(const std::vector<double>& widths)
{
    return std::accumulate(widths.begin(), widths.end(), 0.0);
}

} // namespace

QString GridPrintHtml(const TGridSnapshot& snapshot, const TGridPrintTitle& title)
{
    const auto& columns = snapshot.Columns();
    std::vector<double> widths = PrintWidths(snapshot);
    const double total = std::max(1.0, Sum(widths));
    // What the cells' paddings and rules leave of the page's width is shared
    // out; when the columns need more, the widest give way first (their
    // texts wrap) and the narrow ones keep what they need.
    const double page = DefaultPageLayout(total > PortraitWidth() ? QPageLayout::Landscape : QPageLayout::Portrait)
                            .paintRect(QPageLayout::Inch)
                            .width() *
                        96.0;
    const double available = std::max(page / 2, page - static_cast<double>(columns.size()) * 2);
    // A grid wider than the page is first set in a smaller type, down to 7 points.
    const double scale = std::clamp(available / total, 0.7, 1.0);
    for (double& width : widths)
        width *= scale;
    if (Sum(widths) > available) {
        double low = 0;
        double high = *std::max_element(widths.begin(), widths.end());
        for (int step = 0; step < 40; ++step) {
            const double cap = (low + high) / 2;
            double sum = 0;
            for (double width : widths)
                sum += std::min(width, cap);
            (sum > available ? high : low) = cap;
        }
        for (double& width : widths)
            width = std::min(width, low);
    }
    const double fitted = std::max(1.0, Sum(widths));
    const double share = 100.0 * available / page;
    QString html;
    html.reserve(256 * (snapshot.RowCount() + 4));
    html += QStringLiteral("<html><body style=\"font-size:%1pt\">").arg(10 * scale, 0, 'f', 1);
    if (!title.Title.isEmpty())
        html += QStringLiteral("<p style=\"font-size:14pt; font-weight:bold\">%1</p>").arg(HtmlText(title.Title));
    if (!title.Period.isEmpty())
        html += QStringLiteral("<p>%1</p>").arg(HtmlText(title.Period));
    html += QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"%1\" border=\"1\" "
                           "style=\"border-collapse:collapse; border-color:#a0a0a0\">")
                .arg(3);
    html += QStringLiteral("<thead><tr>");
    for (size_t i = 0; i < columns.size(); ++i) {
        const TSnapshotColumn& column = columns[i];
        html += QStringLiteral("<th width=\"%1%\" bgcolor=\"#e6e6f0\" align=\"%2\">%3</th>")
                    .arg(widths[i] * share / fitted, 0, 'f', 1)
                    .arg(RightAligned(column) ? QStringLiteral("right") : QStringLiteral("left"))
                    .arg(HtmlText(column.Caption));
    }
    html += QStringLiteral("</tr></thead>");

    const int span = std::max<int>(1, static_cast<int>(columns.size()));
    snapshot.ForEachRow([&](const TSnapshotRow& row) {
        if (row.IsGroup) {
            const QString indent = QString::number(12 * row.Level);
            html += QStringLiteral("<tr><td colspan=\"%1\" bgcolor=\"#f4f4f4\"><p style=\"margin-left:%2px; "
                                   "font-weight:bold\">%3</p></td></tr>")
                        .arg(span)
                        .arg(indent, HtmlText(row.GroupText));
            return true;
        }
        html += QStringLiteral("<tr>");
        for (size_t i = 0; i < columns.size(); ++i) {
            const QString text = i < row.Cells.size() ? row.Cells[i].Text : QString();
            html += RightAligned(columns[i]) ? QStringLiteral("<td align=\"right\">") : QStringLiteral("<td>");
            html += HtmlText(text);
            html += QStringLiteral("</td>");
        }
        html += QStringLiteral("</tr>");
        return true;
    });

    if (snapshot.HasFooter()) {
        html += QStringLiteral("<tr>");
        const QStringList& footer = snapshot.FooterTexts();
        for (size_t i = 0; i < columns.size(); ++i) {
            const QString text = static_cast<int>(i) < footer.size() ? footer[static_cast<int>(i)] : QString();
            // A sum stays on one line: its column widens rather than breaks it.
            html += QStringLiteral("<td bgcolor=\"#e6e6f0\"><p align=\"%1\" style=\"white-space:nowrap\"><b>%2</b></p></td>")
                        .arg(RightAligned(columns[i]) ? QStringLiteral("right") : QStringLiteral("left"),
                             HtmlText(text));
        }
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table></body></html>");
    return html;
}

bool GridNeedsLandscape(const TGridSnapshot& snapshot)
{
    return Sum(PrintWidths(snapshot)) > PortraitWidth();
}

TPrintJob GridPrintJob(const TDataGrid& grid, const TGridPrintTitle& title, const QString& configFile)
{
    const TGridSnapshot snapshot = grid.Snapshot();
    const THotelDetails hotel = THotelDetails::Load(configFile);
    TPrintJob job;
    job.Orientation = GridNeedsLandscape(snapshot) ? QPageLayout::Landscape : QPageLayout::Portrait;
    // The table is made once: a list of thousands of rows is read only once.
    auto html = std::make_shared<QString>(GridPrintHtml(snapshot, title));
    job.Build = [html](QTextDocument& document) { document.setHtml(*html); };
    job.HeadLeft = hotel.Name;
    job.HeadRight = title.Period.isEmpty() ? title.Title : title.Title + QStringLiteral(" - ") + title.Period;
    job.Title = title.Title;
    return job;
}

/*
 * Draws a test's results with QPainter: a chart with a line for each group of scales, and a
 * one-page report that ends in that chart. PaintReport holds the page's layout for the PDFs, the
 * page's picture and a device of the caller's alike; it counts in points, so what it draws on has
 * to be set to 72 dots to the inch first. PaintProfileChart turns a record's sums into lines and
 * leaves the drawing to PaintLinesChart, which takes its sizes from the height of its area.
 */
#include "formats/ProfileReport.h"

#include "record/ProgramBuild.h"
#include "record/RecordFields.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QTextLayout>

using namespace Resource;

namespace {

// Indexed by the same style number as ProfileChartColours() and the shapes of drawMarker, so that
// a line keeps its dash, colour and marker together in the plot and in the legend.
const Qt::PenStyle Dashes[ScaleGroupCount]
    = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine};

QFont reportFont(qreal points, bool bold = false)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// The path is filled without an outline, so the dashed pen set for the line does not touch it. A
// group past 2 takes the diamond, but the colour still needs 0 to 3.
void drawMarker(QPainter& p, int group, QPointF at, qreal r)
{
    QPainterPath path;
    switch (group) {
    case 0:
        path.addEllipse(at, r, r);
        break;
    case 1:
        path.addRect(QRectF(at.x() - r, at.y() - r, 2 * r, 2 * r));
        break;
    case 2:
        path.moveTo(at.x(), at.y() - r * 1.2);
        path.lineTo(at.x() + r * 1.1, at.y() + r * 0.9);
        path.lineTo(at.x() - r * 1.1, at.y() + r * 0.9);
        path.closeSubpath();
        break;
    default:
        path.moveTo(at.x(), at.y() - r * 1.3);
        path.lineTo(at.x() + r * 1.3, at.y());
        path.lineTo(at.x(), at.y() + r * 1.3);
        path.lineTo(at.x() - r * 1.3, at.y());
        path.closeSubpath();
        break;
    }
    p.fillPath(path, ProfileChartColours()[size_t(group)]);
}

// Minutes are not carried into hours: 125 seconds give "2 мин 5 с" and 3725 give "62 мин 5 с".
QString duration(qint64 seconds)
{
    return QStringLiteral("%1 мин %2 с").arg(seconds / 60).arg(seconds % 60);
}

} // namespace

const std::array<QColor, ScaleGroupCount>& ProfileChartColours()
{
    static const std::array<QColor, ScaleGroupCount> colours{QColor(0x1f, 0x4e, 0x9c),
        QColor(0xc0, 0x39, 0x2b), QColor(0x2e, 0x8b, 0x57), QColor(0xd4, 0x86, 0x0b)};
    return colours;
}

void PaintProfileChart(QPainter& p, const QRectF& area, const TestRecord& record)
{
    QList<ChartLine> lines;
    for (int g = 0; g < ScaleGroupCount; ++g) {
        ChartLine line{{}, QStringLiteral("Группа %1").arg(g + 1)};
        for (int k = 0; k < ScaleCount; ++k)
            line.values[size_t(k)] = record.scaleSums[size_t(g)][size_t(k)];
        lines.append(line);
    }
    PaintLinesChart(p, area, lines);
}

// The caller's pen, font and transform are saved and put back. Values are not clipped: one outside
// 0 to 12 is drawn outside the axes.
void PaintLinesChart(QPainter& p, const QRectF& area, const QList<ChartLine>& lines)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // An area 400 high makes the unit 10, the text 13 pixels and the plot 290 high. Two units stay
    // free above the plot and nine below it, for the scales' marks and the legend.
    const qreal unit = area.height() / 40; // everything scales with the chart
    p.setFont(reportFont(1));
    QFont font = p.font();
    // Set in pixels, so that the text follows the area and not the device's resolution; at least
    // 1, as Qt takes no pixel size of 0.
    font.setPixelSize(qMax(1, qRound(unit * 1.3)));
    p.setFont(font);
    const QRectF plot(area.left() + 5 * unit, area.top() + 2 * unit, area.width() - 7 * unit,
        area.height() - 11 * unit);
    auto yOf = [&](qreal v) { return plot.bottom() - v / 12.0 * plot.height(); };
    // Each scale stands in the middle of its equal share of the width, so the first of seven is a
    // fourteenth of the width from the y axis.
    auto xOf = [&](int k) { return plot.left() + (k + 0.5) * plot.width() / ScaleCount; };

    // Grid and axes.
    p.setPen(QPen(QColor(0xcc, 0xcc, 0xcc), unit * 0.08));
    for (int v = 0; v <= 12; v += 2)
        p.drawLine(QPointF(plot.left(), yOf(v)), QPointF(plot.right(), yOf(v)));
    p.setPen(QPen(Qt::black, unit * 0.12));
    p.drawLine(plot.bottomLeft(), plot.topLeft());
    p.drawLine(plot.bottomLeft(), plot.bottomRight());
    for (int v = 0; v <= 12; v += 2)
        p.drawText(QRectF(area.left() + unit, yOf(v) - unit, 3.4 * unit, 2 * unit),
            Qt::AlignRight | Qt::AlignVCenter, QString::number(v));
    for (int k = 0; k < ScaleCount; ++k)
        p.drawText(QRectF(xOf(k) - 3 * unit, plot.bottom() + 0.5 * unit, 6 * unit, 2 * unit),
            Qt::AlignCenter, QString::fromUtf8(ScaleLabels(k + 1)).trimmed());
    // What the y axis counts, along it.
    p.save();
    // The origin moves to the middle of the label before the turn, so that a rectangle around (0,
    // 0) lies centred along the axis. The inner save and restore keep the turn from the lines
    // drawn next.
    p.translate(area.left() + 0.9 * unit, plot.center().y());
    p.rotate(-90);
    p.drawText(QRectF(-plot.height() / 2, -unit, plot.height(), 2 * unit), Qt::AlignCenter,
        QStringLiteral("сумма шкалы, 0–12"));
    p.restore();

    // One line each, each of its own colour, dash and marker (the four styles in turn).
    const auto style = [](qsizetype i) { return int(i % ScaleGroupCount); };
    // Neighbouring lines stand 0.55 unit apart up to four lines and closer beyond, so the whole
    // spread stays under 2.2 units. Four lines lie at -0.825, -0.275, 0.275 and 0.825 unit from
    // the scale's place; a single line is not moved.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int g = style(i);
        QPen pen(ProfileChartColours()[size_t(g)], unit * 0.25, Dashes[g]);
        pen.setCapStyle(Qt::FlatCap);
        p.setPen(pen);
        // Each line a little aside from the others, so that lines with the same values
        // (two groups alike from one scale to the next) are all seen.
        const qreal aside = lines.size() > 1 ? (qreal(i) - qreal(lines.size() - 1) / 2)
                * std::min<qreal>(0.55, 2.2 / qreal(lines.size())) * unit
                                             : 0;
        QPolygonF line;
        for (int k = 0; k < ScaleCount; ++k)
            line << QPointF(xOf(k) + aside, yOf(lines[i].values[size_t(k)]));
        p.drawPolyline(line);
        for (const QPointF& at : line)
            drawMarker(p, g, at, unit * 0.45);
    }

    // The legend, under the axis.
    const qreal legendY = plot.bottom() + 4.5 * unit;
    // At least 1 in the divisor, so that an empty list draws the axes without a division by zero.
    const qreal step = plot.width() / std::max<qsizetype>(lines.size(), 1);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int g = style(i);
        const qreal x = plot.left() + qreal(i) * step;
        QPen pen(ProfileChartColours()[size_t(g)], unit * 0.25, Dashes[g]);
        p.setPen(pen);
        p.drawLine(QPointF(x, legendY), QPointF(x + 4 * unit, legendY));
        drawMarker(p, g, QPointF(x + 2 * unit, legendY), unit * 0.45);
        p.setPen(Qt::black);
        p.drawText(QRectF(x + 4.6 * unit, legendY - unit, step - 5 * unit, 2 * unit),
            Qt::AlignLeft | Qt::AlignVCenter, lines[i].legend);
    }
    p.restore();
}

QImage RenderProfileChart(const TestRecord& record, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    // A picture on its own names whose it is: the code and the date above the chart,
    // and in the file's text fields.
    const QString caption = QStringLiteral("Код обследуемого: %1, окончание: %2")
                                .arg(record.subjectCode,
                                    record.completed.toString(QStringLiteral("dd.MM.yyyy HH:mm")));
    // Holds the caption whole, while the drawn one is cut with "…" where the picture is too
    // narrow. Formats with text fields, such as PNG, save it along.
    image.setText(QStringLiteral("Title"), caption);
    QPainter p(&image);
    // The band is a sixteenth of the height: in a picture 800 high it is 50, which gives a caption
    // of 25 pixels, names of 16 and a chart from 80 down to the bottom edge.
    const qreal band = size.height() / 16.0;
    QFont font = reportFont(1);
    font.setPixelSize(std::max(1, int(band * 0.5)));
    p.setFont(font);
    p.setPen(Qt::black);
    const QRectF captionArea(band * 0.5, 0, size.width() - band, band);
    p.drawText(captionArea, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetricsF(font).elidedText(caption, Qt::ElideRight, captionArea.width()));
    // The scales' names, which the chart's axis gives by their marks.
    QStringList names;
    for (int k = 1; k <= ScaleCount; ++k)
        names << QStringLiteral("%1 — %2").arg(
            QString::fromUtf8(ScaleLabels(k)).trimmed(), QString::fromUtf8(ScaleNames(k)));
    QFont small = font;
    small.setPixelSize(std::max(1, int(band * 0.32)));
    p.setFont(small);
    const QRectF namesArea(band * 0.5, band, size.width() - band, band * 0.6);
    p.drawText(namesArea, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetricsF(small).elidedText(
            names.join(QStringLiteral("; ")), Qt::ElideRight, namesArea.width()));
    PaintProfileChart(p,
        QRectF(QPointF(0, band * 1.6), QSizeF(size.width(), size.height() - band * 1.6)), record);
    return image;
}

// `y` is the running height on the page, moved on as things are drawn. No second page is begun
// here: `pageHeight` only limits the chart, which takes what the text above has left.
void PaintReport(
    QPainter& p, QPaintDevice* metrics, qreal width, qreal pageHeight, const TestRecord& r)
{
    qreal y = 0;
    auto line = [&](const QString& text, const QFont& font, qreal height) {
        p.setFont(font);
        p.drawText(QRectF(0, y, width, height), Qt::AlignLeft | Qt::AlignVCenter, text);
        y += height;
    };
    line(QStringLiteral("%1 — мотивационная структура личности").arg(r.programVersion),
        reportFont(15, true), 26);
    y += 6;
    const QFont body = reportFont(10);
    // An entry of the subject's, wrapped to the page (anywhere in a word if need be).
    auto entry = [&](const QString& text, const QFont& font, qreal height, int maxLines) {
        p.setFont(font);
        QTextLayout layout(text, font, metrics);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        QStringList lines;
        layout.beginLayout();
        for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
            l.setLineWidth(width);
            // The last line allowed takes all the text still left, not just its own words, and is
            // cut with "…" if that is wider than the page. With a limit of 2, the first line is
            // whole and the second holds the rest.
            if (lines.size() == maxLines - 1) {
                lines << QFontMetricsF(font, metrics)
                             .elidedText(text.mid(l.textStart()), Qt::ElideRight, width);
                break;
            }
            lines << text.mid(l.textStart(), l.textLength());
        }
        layout.endLayout();
        for (const QString& shown : lines)
            line(shown, font, height);
    };
    entry(QStringLiteral("Код обследуемого: %1").arg(r.subjectCode), body, 15, 2);
    entry(QStringLiteral("Фамилия И.О.: %1").arg(r.subjectName), body, 15, 3);
    line(QStringLiteral("Оператор: %1").arg(r.operatorName), body, 15);
    line(QStringLiteral("Дата: %1").arg(r.completed.toString(QStringLiteral("dd.MM.yyyy"))), body,
        15);
    line(QStringLiteral("Начало: %1, длительность: %2")
             .arg(r.started.toString(QStringLiteral("HH:mm:ss")), duration(r.durationSeconds())),
        body, 15);
    if (r.answeringSeconds >= 0 && r.answeringSeconds != r.durationSeconds())
        line(QStringLiteral("Время ответов (без перерыва): %1").arg(duration(r.answeringSeconds)),
            body, 15);
    if (!r.station.isEmpty() || !r.id.isEmpty())
        entry(QStringLiteral("Станция: %1; идентификатор теста: %2")
                  .arg(r.station.isEmpty() ? QStringLiteral("—") : r.station,
                      r.id.isEmpty() ? QStringLiteral("—") : r.id),
            reportFont(8.5), 13, 2);
    if (r.resumed.isValid())
        line(QStringLiteral("Тест был прерван и продолжен %1 в %2")
                 .arg(r.resumed.toString(QStringLiteral("dd.MM.yyyy")),
                     r.resumed.toString(QStringLiteral("HH:mm:ss"))),
            body, 15);
    y += 12;

    // The table of the sums: scales down, groups across.
    const qreal rowH = 17, nameW = 190, labelW = 48;
    // What the two fixed columns leave is shared by the groups: on a page 494 wide, 494 - 190 - 48
    // = 256, so 64 for each of four.
    const qreal groupW = (width - nameW - labelW) / ScaleGroupCount;
    // Leaves `y` alone, so that the cells of a row stand side by side; the code around it adds
    // `rowH` when the row is done.
    auto cell = [&](qreal x, qreal w, const QString& text, Qt::Alignment align) {
        p.drawRect(QRectF(x, y, w, rowH));
        p.drawText(QRectF(x + 4, y, w - 8, rowH), align | Qt::AlignVCenter, text);
    };
    p.setPen(QPen(Qt::black, 0.6));
    p.setFont(reportFont(9.5, true));
    cell(0, nameW, QStringLiteral("Шкала"), Qt::AlignLeft);
    cell(nameW, labelW, QStringLiteral("Метка"), Qt::AlignCenter);
    for (int g = 0; g < ScaleGroupCount; ++g)
        cell(nameW + labelW + g * groupW, groupW, QStringLiteral("Группа %1").arg(g + 1),
            Qt::AlignCenter);
    y += rowH;
    p.setFont(reportFont(9.5));
    for (int k = 0; k < ScaleCount; ++k) {
        cell(0, nameW, QString::fromUtf8(ScaleNames(k + 1)), Qt::AlignLeft);
        cell(nameW, labelW, QString::fromUtf8(ScaleLabels(k + 1)).trimmed(), Qt::AlignCenter);
        for (int g = 0; g < ScaleGroupCount; ++g)
            cell(nameW + labelW + g * groupW, groupW,
                QString::number(r.scaleSums[size_t(g)][size_t(k)]), Qt::AlignCenter);
        y += rowH;
    }
    y += 10;
    // The profile sums under headers of their own (each the codes of four items, not a
    // group's score).
    p.setFont(reportFont(8, true));
    cell(0, nameW + labelW, QStringLiteral("Профильные суммы (не оценки групп)"), Qt::AlignLeft);
    // The profiles borrow the groups' column width, so more profiles than groups would run past
    // the right edge of the page.
    for (int q = 0; q < ProfileCount; ++q)
        cell(nameW + labelW + q * groupW, groupW, QStringLiteral("Профиль %1").arg(q + 1),
            Qt::AlignCenter);
    y += rowH;
    p.setFont(reportFont(9.5));
    cell(0, nameW + labelW, QStringLiteral("Сумма"), Qt::AlignLeft);
    for (int q = 0; q < ProfileCount; ++q)
        cell(nameW + labelW + q * groupW, groupW, QString::number(r.profileSums[size_t(q)]),
            Qt::AlignCenter);
    y += rowH + 3;
    QStringList profiles;
    for (int q = 1; q <= ProfileCount; ++q)
        profiles << ProfileSumLabel(q).toLower();
    entry(QStringLiteral("Каждая сумма шкалы и профильная сумма — коды четырёх пунктов "
                         "(1–2 → 0, 3 → 1, 4 → 2, 5 → 3); %1; пункты шкал — в кодовой книге.")
              .arg(profiles.join(QStringLiteral(", "))),
        reportFont(7.5), 10, 3);
    y += 12;

    line(QStringLiteral("Профиль по шкалам"), reportFont(11, true), 18);
    // On a page 494 wide the chart is 370.5 high, or less if less is left. Each further line that
    // an entry above wraps onto moves `y` down and so may shrink the chart, its text included.
    const qreal chartH = std::min(pageHeight - y, width * 0.75);
    PaintProfileChart(p, QRectF(0, y, width, chartH), r);
}

QByteArray RenderReportPdf(const TestRecord& r)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(18, 15, 18, 15), QPageLayout::Millimeter);
    // Fonts are sized in points but rows and columns in the device's units; the two agree only at
    // 72 dots to the inch, and width() and height() then give the page in points.
    pdf.setResolution(72); // one unit a point
    // The title holds the code and the name whole, however long: on the page they are
    // wrapped, and cut short with "…" beyond a few lines.
    pdf.setTitle(QStringLiteral("VELK-Q12: %1, %2").arg(r.subjectCode, r.subjectName));
    // Made by this build; the record's own build and version are on the page's row.
    pdf.setCreator(ProgramBuild());
    // The painter ends inside PaintReportOn, which finishes the document, so `bytes` is complete
    // although the writer still lives.
    if (!PaintReportOn(&pdf, r))
        return {};
    return bytes;
}

QByteArray RenderReportsPdf(const QList<TestRecord>& records)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (records.isEmpty() || !buffer.open(QIODevice::WriteOnly))
        return {};
    QPdfWriter pdf(&buffer);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(18, 15, 18, 15), QPageLayout::Millimeter);
    pdf.setResolution(72);
    pdf.setTitle(QStringLiteral("VELK-Q12: %1").arg(records.size()));
    pdf.setCreator(ProgramBuild());
    QPainter p;
    // One painter stays open for all the records, as their pages go into one document;
    // PaintReportOn would begin and end its own for each.
    if (!p.begin(&pdf))
        return {};
    for (qsizetype i = 0; i < records.size(); ++i) {
        // The writer starts out on its first page, so a new one is asked for only from the second
        // record on.
        if (i > 0 && !pdf.newPage())
            return {};
        PaintReport(p, &pdf, pdf.width(), pdf.height(), records[i]);
    }
    // Ended before `bytes` is returned, as the end of the document is written only then.
    p.end();
    return bytes;
}

bool PaintReportOn(QPaintDevice* device, const TestRecord& record)
{
    QPainter p;
    if (!p.begin(device))
        return false;
    PaintReport(p, device, device->width(), device->height(), record);
    return p.end();
}

QImage RenderReportPage(const TestRecord& record, qreal scale)
{
    // The PDF's page at 72 dots to the inch, drawn `scale` times as fine: the same
    // layout, line for line.
    const QPageLayout page(QPageSize(QPageSize::A4), QPageLayout::Portrait,
        QMarginsF(18, 15, 18, 15), QPageLayout::Point);
    const QRectF area = page.paintRect(QPageLayout::Point);
    QImage image((area.size() * scale).toSize(), QImage::Format_RGB32);
    // The painter keeps working in points while the image holds `scale` pixels for each: at 2, a
    // row 15 high covers 30 pixels. Set before the painter begins on the image.
    image.setDevicePixelRatio(scale);
    // 72 / 0.0254 is 2834.6 dots to the metre. At another density the fonts, sized in points,
    // would no longer suit the fixed rows.
    image.setDotsPerMeterX(2835); // 72 to the inch, as the PDF is laid out
    image.setDotsPerMeterY(2835);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    PaintReport(p, &image, area.width(), area.height(), record);
    return image;
}

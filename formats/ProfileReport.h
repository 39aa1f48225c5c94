#pragma once

#include "record/TestRecord.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

#include <array>

class QPainter;
class QPaintDevice;

// The colours of the four groups' lines in the profile chart; each line also has a
// marker and a dash of its own, so that it reads in black-and-white print.
const std::array<QColor, Resource::ScaleGroupCount>& ProfileChartColours();

// The profile chart: the seven scales along the x axis, 0 to 12 up the y axis, one
// line per group, with a legend; drawn into `area` of any painter.
void PaintProfileChart(QPainter& painter, const QRectF& area, const TestRecord& record);

// One line of a chart of the seven scales: its values (0 to 12) and its legend.
struct ChartLine {
    std::array<double, Resource::ScaleCount> values;
    QString legend;
};
// The same chart with lines of one's own (several tests of a subject, a group's means),
// each in one of the four styles in turn.
void PaintLinesChart(QPainter& painter, const QRectF& area, const QList<ChartLine>& lines);

// The chart alone as a picture.
QImage RenderProfileChart(const TestRecord& record, QSize size = QSize(1200, 800));

// The report's page drawn into `painter`, laid out for a page `width` x `height` in points
// with the fonts' metrics of `metrics` (72 dots to the inch): what the PDF, the printer and
// the results window show alike.
void PaintReport(
    QPainter& painter, QPaintDevice* metrics, qreal width, qreal height, const TestRecord& record);
// The reports of several tests as one PDF, a page each, in their order; empty if it
// could not be made.
QByteArray RenderReportsPdf(const QList<TestRecord>& records);
// The report's page painted on `device` (a PDF writer, a printer), whose page and margins
// the caller has set and whose resolution is 72 dots to the inch. False when it cannot
// be painted on.
bool PaintReportOn(QPaintDevice* device, const TestRecord& record);
// The report's page (A4 within its margins) as a picture, `scale` times as fine as 72 dots
// to the inch.
QImage RenderReportPage(const TestRecord& record, qreal scale = 2);

// The one-page A4 report as PDF (vector): the program, the subject, operator, date,
// start and duration, the table of 4 groups x 7 scales, the profile sums and the chart.
// Needs a QGuiApplication. Empty if it could not be made.
QByteArray RenderReportPdf(const TestRecord& record);

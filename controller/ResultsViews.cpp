/*
 * Builds the two dialogs that sum up tests: the tests of one subject code set against each other,
 * and the means and spread of a selection. Both draw their chart through `chartOf` and start their
 * table with `scalesTable`, which fills columns 0 and 1 and leaves the numbers from column 2 on to
 * the dialog. The comparison keeps its data and rebuilds chart and numbers in `showGroup` when
 * another group is chosen; the overview reads its figures once, in the constructor. Groups and
 * scales count from 1 in texts and in the `Retest` methods, but from 0 in the arrays.
 */
#include "controller/ResultsViews.h"

#include "formats/ProfileReport.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Resource;

namespace {

// A chart of the seven scales with these lines, as a picture fit for the screen.
QPixmap chartOf(const QList<ChartLine>& lines, const QWidget* on)
{
    // The image is sized in device pixels but painted in logical units: at a ratio of 1.5 it has
    // 960 by 600 pixels and is still drawn as 640 by 400. Without the ratio set on the image the
    // chart would cover only a part of it.
    const qreal scale = on->devicePixelRatioF();
    QImage image((QSizeF(640, 400) * scale).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    // A new QImage starts with undefined pixels, so the background has to be painted first.
    image.fill(Qt::white);
    QPainter p(&image);
    PaintLinesChart(p, QRectF(0, 0, 640, 400), lines);
    // The painter must let go of the image before it is turned into a pixmap.
    p.end();
    return QPixmap::fromImage(image);
}

// `align` needs to name only the horizontal side, since vertical centring is added to it. The
// flags leave out ItemIsEditable, so a cell can be selected but not changed.
QTableWidgetItem* cell(const QString& text, Qt::Alignment align = Qt::AlignCenter)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(align | Qt::AlignVCenter);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

QString dayOf(const TestRecord& r)
{
    return r.completed.toString(QStringLiteral("dd.MM.yyyy"));
}

// `headers` sets the number of columns and needs at least two entries, because columns 0 and 1 are
// filled here. Scale k, counted from 1, sits in row k - 1, and the callers place their numbers by
// the same rule.
QTableWidget* scalesTable(QWidget* parent, const QStringList& headers, const QString& name)
{
    auto* table = new QTableWidget(ScaleCount, int(headers.size()), parent);
    table->setObjectName(name);
    table->setHorizontalHeaderLabels(headers);
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setTabKeyNavigation(false);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // This must follow the call for all columns, which would otherwise set column 0 back: the
    // scale's name takes the width left over.
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int k = 1; k <= ScaleCount; ++k) {
        table->setItem(k - 1, 0, cell(QString::fromUtf8(ScaleNames(k)), Qt::AlignLeft));
        table->setItem(k - 1, 1, cell(QString::fromUtf8(ScaleLabels(k)).trimmed()));
    }
    return table;
}

} // namespace

// Each side is cut separately. With 1024 by 768 available the room is 1008 by 720, so a wanted 760
// by 900 becomes 760 by 720, while 980 by 600 stays as it is. With no screen at all the wanted
// size is used.
void FitOnScreen(QWidget* window, QSize wanted)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    // The window manager's frame takes a little of the screen too.
    const QSize room = screen ? screen->availableSize() - QSize(16, 48) : wanted;
    window->resize(wanted.boundedTo(room));
}

// The argument is moved into `retest_`, so the body must read the member and not the emptied
// parameter.
RetestView::RetestView(Retest retest, QWidget* parent)
    : QDialog(parent)
    , retest_(std::move(retest))
{
    setObjectName(QStringLiteral("RetestView"));
    setWindowTitle(QStringLiteral("Сравнение тестов: код %1").arg(retest_.code));
    auto* layout = new QVBoxLayout(this);
    QStringList dates;
    // `sameDay` runs parallel to `tests`: entry i marks test i.
    for (qsizetype i = 0; i < retest_.tests.size(); ++i)
        dates << QStringLiteral("%1. %2 %3%4")
                     .arg(i + 1)
                     .arg(dayOf(retest_.tests[i]),
                         retest_.tests[i].completed.toString(QStringLiteral("HH:mm")),
                         retest_.sameDay[i] ? QStringLiteral(" (второй тест за день)") : QString());
    auto* tests = new QLabel(QStringLiteral("Тесты кода %1 (%2): %3")
                                 .arg(retest_.code)
                                 .arg(retest_.tests.size())
                                 .arg(dates.join(QStringLiteral("; "))),
        this);
    tests->setObjectName(QStringLiteral("Tests"));
    tests->setTextFormat(Qt::PlainText); // the subject's code as typed
    tests->setWordWrap(true);
    layout->addWidget(tests);
    auto* bar = new QHBoxLayout;
    auto* groupLabel = new QLabel(QStringLiteral("&Группа:"), this);
    group_ = new QComboBox(this);
    group_->setObjectName(QStringLiteral("Group"));
    // The group's number, from 1, travels as the item's data, so `showGroup` does not depend on
    // the item's place in the box.
    for (int g = 1; g <= ScaleGroupCount; ++g)
        group_->addItem(QStringLiteral("Группа %1").arg(g), g);
    groupLabel->setBuddy(group_);
    bar->addWidget(groupLabel);
    bar->addWidget(group_);
    bar->addStretch(1);
    layout->addLayout(bar);
    chart_ = new QLabel(this);
    chart_->setObjectName(QStringLiteral("Chart"));
    chart_->setAlignment(Qt::AlignCenter);
    layout->addWidget(chart_);
    // Calling first() or last() on an empty list is not allowed, so the headings then get an empty
    // date.
    const QString first = retest_.tests.isEmpty() ? QString() : dayOf(retest_.tests.first());
    const QString last = retest_.tests.isEmpty() ? QString() : dayOf(retest_.tests.last());
    changes_ = scalesTable(this,
        {QStringLiteral("Шкала"), QStringLiteral("Метка"), QStringLiteral("Первый: %1").arg(first),
            QStringLiteral("Последний: %1").arg(last), QStringLiteral("Изменение")},
        QStringLiteral("Changes"));
    layout->addWidget(changes_, 1);
    connect(group_, &QComboBox::currentIndexChanged, this,
        [this] { showGroup(group_->currentData().toInt()); });
    // Filling the box happened before the connection was made, so the first group has to be shown
    // by hand, once the chart and the table exist.
    showGroup(1);
    FitOnScreen(this, QSize(720, 860));
}

// `group` counts from 1. It is lowered by one for `scaleSums`, but passed unchanged to the
// `Retest` methods.
void RetestView::showGroup(int group)
{
    QList<ChartLine> lines;
    for (const TestRecord& t : retest_.tests) {
        ChartLine line{{}, dayOf(t)};
        for (int k = 0; k < ScaleCount; ++k)
            line.values[size_t(k)] = t.scaleSums[size_t(group - 1)][size_t(k)];
        lines << line;
    }
    chart_->setPixmap(chartOf(lines, this));
    chart_->setAccessibleName(QStringLiteral("Профиль группы %1 по тестам").arg(group));
    // setItem takes ownership of the new cell and deletes the one it replaces, so switching groups
    // does not pile up items.
    for (int k = 1; k <= ScaleCount; ++k) {
        const int change = retest_.change(group, k);
        changes_->setItem(k - 1, 2, cell(QString::number(retest_.first(group, k))));
        changes_->setItem(k - 1, 3, cell(QString::number(retest_.last(group, k))));
        // Only a rise needs its sign added: 3 is shown as +3, -2 as -2 and 0 as 0.
        changes_->setItem(k - 1, 4,
            cell(change > 0 ? QStringLiteral("+%1").arg(change) : QString::number(change)));
    }
}

// Nothing of `o` is kept after the constructor, so the dialog does not change when the list behind
// it does.
OverviewView::OverviewView(const GroupOverview& o, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("OverviewView"));
    setWindowTitle(QStringLiteral("Обзор выбранных тестов"));
    auto* layout = new QVBoxLayout(this);
    auto* count = new QLabel(QStringLiteral("Тестов: %1. Средние и разброс (стандартное "
                                            "отклонение) сумм шкал по группам. Норм у анкеты "
                                            "нет: числа описывают только выбранные тесты.")
                                 .arg(o.count),
        this);
    count->setObjectName(QStringLiteral("Count"));
    count->setWordWrap(true);
    layout->addWidget(count);
    QList<ChartLine> lines;
    // One chart line per group, holding that group's mean for each scale.
    for (int g = 0; g < ScaleGroupCount; ++g) {
        ChartLine line{{}, QStringLiteral("Группа %1").arg(g + 1)};
        line.values = o.mean[size_t(g)];
        lines << line;
    }
    auto* chart = new QLabel(this);
    chart->setObjectName(QStringLiteral("Chart"));
    chart->setAlignment(Qt::AlignCenter);
    chart->setPixmap(chartOf(lines, this));
    chart->setAccessibleName(QStringLiteral("Средние сумм шкал по группам"));
    layout->addWidget(chart);
    QStringList headers{QStringLiteral("Шкала"), QStringLiteral("Метка")};
    for (int g = 1; g <= ScaleGroupCount; ++g)
        headers << QStringLiteral("Группа %1").arg(g);
    auto* means = scalesTable(this, headers, QStringLiteral("Means"));
    // Group g, here from 0, goes to column 2 + g, behind the name and the label. Both figures have
    // one decimal: 12.34 and 3.06 read as 12.3 ± 3.1.
    for (int k = 0; k < ScaleCount; ++k)
        for (int g = 0; g < ScaleGroupCount; ++g)
            means->setItem(k, 2 + g,
                cell(QStringLiteral("%1 ± %2")
                         .arg(o.mean[size_t(g)][size_t(k)], 0, 'f', 1)
                         .arg(o.spread[size_t(g)][size_t(k)], 0, 'f', 1)));
    layout->addWidget(means, 1);
    FitOnScreen(this, QSize(720, 820));
}

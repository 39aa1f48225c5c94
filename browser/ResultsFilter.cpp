/*
 * Decides which rows of a ResultsList are shown. Each setter stores its criterion and has the rows
 * judged again.
 */
#include "browser/ResultsFilter.h"

#include "browser/ResultsList.h"

ResultsFilter::ResultsFilter(QObject* parent)
    : QSortFilterProxyModel(parent)
{
    // Durations sort as numbers: as text, "10:00" would come before "9:00".
    setSortRole(ResultsList::SortRole);
    setDynamicSortFilter(true);
}

void ResultsFilter::setSearch(const QString& text)
{
    search_ = text.trimmed();
    invalidateRowsFilter();
}

void ResultsFilter::setDateRange(QDate from, QDate to)
{
    from_ = from;
    to_ = to;
    invalidateRowsFilter();
}

void ResultsFilter::setStation(const QString& station)
{
    station_ = station;
    invalidateRowsFilter();
}

bool ResultsFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    const auto* list = qobject_cast<const ResultsList*>(sourceModel());
    // Any other source model, or none, shows no rows.
    if (!list || sourceRow >= list->rowCount())
        return false;
    const TestRecord& r = list->test(sourceRow).record;
    if (!search_.isEmpty() && !r.subjectCode.contains(search_, Qt::CaseInsensitive)
        && !r.subjectName.contains(search_, Qt::CaseInsensitive))
        return false;
    const QDate day = r.completed.date(); // the station's own date
    // Both ends count: a test completed on `from_` or on `to_` itself is shown.
    if ((from_.isValid() && day < from_) || (to_.isValid() && day > to_))
        return false;
    return station_.isEmpty() || r.station == station_;
}

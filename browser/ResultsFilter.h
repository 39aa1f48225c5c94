#pragma once

#include <QDate>
#include <QSortFilterProxyModel>
#include <QString>

// The tests the results window shows of a ResultsList: those whose code or name holds
// the search text (as typed, any case, Cyrillic and Latin alike), completed within the
// date range (on the station's clock), at the station chosen; sorted by any column.
class ResultsFilter : public QSortFilterProxyModel {
    Q_OBJECT

public:
    explicit ResultsFilter(QObject* parent = nullptr);

    void setSearch(const QString& text);
    // An invalid date leaves that end of the range open.
    void setDateRange(QDate from, QDate to);
    // Empty: every station.
    void setStation(const QString& station);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    QString search_, station_;
    QDate from_, to_;
};

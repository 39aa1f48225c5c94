#pragma once

#include <QString>

#include <optional>

// The texts the test panel's status bar shows during the item cycle.
namespace StatusTexts {

inline QString ItemCounter(int item)
{
    return QStringLiteral("%1-й ответ из 112").arg(item);
}

// The answer panel and the hint panel for the rating chosen (none yet).
inline QString Answer(std::optional<int> rating)
{
    return rating ? QStringLiteral("Ответ: %1").arg(*rating) : QStringLiteral("Ответ:");
}

inline QString Hint(std::optional<int> rating)
{
    return rating
        ? QStringLiteral("Для перехода к следующему заданию используйте клавишу [Enter]")
        : QStringLiteral("Для выбора ответа используйте клавиши [1]-[5], либо кнопки [1]-[5]");
}

} // namespace StatusTexts

#pragma once

#include <QStringList>
#include <QTextEdit>

// A read-only, word-wrapped text box without scroll bars whose content is a list of
// lines. Lines are kept exactly, leading and trailing blanks included. Nothing typed
// changes it, by keys or by an input method, and a Tab pressed in it stays in it.
class TMemo : public QTextEdit {
    Q_OBJECT
    Q_PROPERTY(QStringList Lines READ Lines WRITE setLines)

public:
    explicit TMemo(QWidget* parent = nullptr);

    QStringList Lines() const;
    void setLines(const QStringList& lines);
    void ClearLines() { setLines({}); }
    void setTextAlignment(Qt::Alignment alignment);
    Qt::Alignment TextAlignment() const;

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    bool event(QEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
};

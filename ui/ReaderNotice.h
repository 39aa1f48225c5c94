#pragma once

#include <QString>
#include <QWidget>

// A notice for screen readers only, where the reader's focus must stay where it is
// (on a password field, whose keys a reader echoes masked only while it has the
// focus there). It takes no room on the screen; tell() gives it the text and shows
// it anew, and readers speak a notification that appears.
class ReaderNotice : public QWidget {
    Q_OBJECT

public:
    explicit ReaderNotice(QWidget* parent);

    QString text() const { return text_; }
    void tell(const QString& text);

private:
    QString text_;
};

#pragma once

#include <QString>
#include <QWidget>

// A line for screen readers only. It takes no room on the screen, no key and no
// click, and holds what a reader should say now: the item on the screen, the rating
// just chosen, the thank-you text. A reader speaks an object when its focus moves
// there (its own, not the keyboard's), so say() moves the reader's focus each time:
// the line works as a pair, and each text goes to the one that does not hold that
// focus. (A changed name of the object in focus would do, but the toolkit's bridge
// sends the object instead of the new name with the change, and readers then have
// nothing to speak.)
class ReaderLine : public QWidget {
    Q_OBJECT

public:
    explicit ReaderLine(QWidget* parent);

    // What was said last, by either of the pair.
    QString text() const { return said_; }
    void say(const QString& text);

    // This line's own text, which readers get as its name.
    QString spoken() const { return spoken_; }
    // Whether the reader's focus is on this line: from say() until the other line
    // says something or the keyboard's focus moves.
    bool holdsReaderFocus() const { return holdsReaderFocus_; }

private:
    ReaderLine(QWidget* parent, ReaderLine* first);

    ReaderLine* twin_ = nullptr;
    QString said_;
    QString spoken_;
    bool holdsReaderFocus_ = false;
    bool spokeLast_ = false;
};

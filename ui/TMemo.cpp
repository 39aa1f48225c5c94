#include "ui/TMemo.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QTextOption>

TMemo::TMemo(QWidget* parent)
    : QTextEdit(parent)
{
    setReadOnly(true);
    setAcceptRichText(false);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUndoRedoEnabled(false);
    // The text begins at the memo's inner edge, as an edit control's does: with a margin
    // of its own, lines that fit the memo's width would break before their last word.
    document()->setDocumentMargin(0);
    // A read-only text edit still inserts what an input method commits (a dead key
    // and a letter, say); this memo takes none.
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

QVariant TMemo::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (query == Qt::ImEnabled)
        return false;
    return QTextEdit::inputMethodQuery(query);
}

void TMemo::inputMethodEvent(QInputMethodEvent* event)
{
    event->ignore();
}

bool TMemo::event(QEvent* event)
{
    // Tab and Shift+Tab stay in the memo, which being read-only inserts nothing.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            event->accept();
            return true;
        }
    }
    return QTextEdit::event(event);
}

QStringList TMemo::Lines() const
{
    if (document()->isEmpty())
        return {};
    return toPlainText().split(u'\n');
}

void TMemo::setLines(const QStringList& lines)
{
    // One line into a memo that holds one: replaced in place, without a new document.
    if (lines.size() == 1 && document()->blockCount() == 1 && !lines[0].contains(u'\n')) {
        // The new text goes in behind the old, then the old goes: a cursor at the start
        // stays there, so the memo's own cursor need not be put back (which would shape
        // the text once more to show the cursor). In one edit block, so that no cursor
        // column is worked out on the way and readers hear of one change.
        // The line's layout keeps its shaped glyphs, so that painting it does not
        // shape it again.
        document()->firstBlock().layout()->setCacheEnabled(true);
        const QTextCursor own = textCursor();
        const bool ownAtStart = own.position() == 0 && !own.hasSelection();
        QTextCursor cursor(document());
        cursor.beginEditBlock();
        cursor.movePosition(QTextCursor::End);
        const int oldEnd = cursor.position();
        cursor.insertText(lines[0]);
        cursor.setPosition(0);
        cursor.setPosition(oldEnd, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        cursor.endEditBlock();
        if (!ownAtStart)
            setTextCursor(QTextCursor(document()));
        verticalScrollBar()->setValue(0);
        return;
    }
    setPlainText(lines.join(u'\n'));
}

void TMemo::setTextAlignment(Qt::Alignment alignment)
{
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(alignment);
    document()->setDefaultTextOption(option);
}

Qt::Alignment TMemo::TextAlignment() const
{
    return document()->defaultTextOption().alignment();
}

#pragma once

#include <QColor>
#include <QString>

// One entry of the stage's backlog: a line once its wait is over, or a choice once it was
// taken.
struct VNHistoryEntry {
    static constexpr const char* LINE = "line";
    static constexpr const char* CHOICE = "choice";
    // Between a choice's prompt and the option taken.
    static constexpr const char* CHOICE_ARROW = "  \u2192  ";

    QString kind;
    // The speaker's name ("" for the narrator and for choices).
    QString name;
    QColor color;
    QString text;

    // A line: speaker "" is the narrator, "player" the current protagonist, else a character.
    static VNHistoryEntry line(const QString& speaker, const QString& text);
    // A choice: the prompt, the arrow and the option's text; the option's text alone when
    // the prompt is blank.
    static VNHistoryEntry choice(const QString& prompt, const QString& option_text);

    // The row the backlog panel shows: rich text in which the name and the text are escaped,
    // the name and a colon in the entry's colour before the text.
    QString row_html() const;
};

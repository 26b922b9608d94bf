#pragma once

#include <QLabel>
#include <QString>

// A word-wrapped label whose text can be revealed character by character (code points). The
// hidden rest of the text keeps its place, drawn transparent, so the layout does not move
// while it is revealed. Content text stays plain: it is escaped before it is drawn.
class RevealLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(int visible_characters READ visible_characters WRITE set_visible_characters)
public:
    explicit RevealLabel(QWidget* parent = nullptr);

    void set_full_text(const QString& text);
    QString full_text() const { return _text; }
    int total_characters() const { return int(_ucs4.size()); }
    // -1 shows the whole text.
    int visible_characters() const { return _visible; }
    void set_visible_characters(int count);
    // The text now shown (the revealed part).
    QString visible_text() const;

private:
    QString _text;
    QList<uint> _ucs4;
    int _visible = -1;
};

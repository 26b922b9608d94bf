#pragma once

#include <QString>
#include <QWidget>

class QGridLayout;
class QLabel;
class QPushButton;

// Lets the player pick the colour of one chat character's bubbles from the ten player bubble
// colours, or go back to the character's own colour. Layout: a dimmed backdrop holding
// Panel / VBox with the label Title, the grid SwatchGrid and the row Buttons with DefaultBtn
// and CancelBtn. The choice is stored in "settings:char_bubble_color:" + the character id as
// "#RRGGBB" (upper case), or "" for the character's own colour, before color_chosen is sent;
// the modal then frees itself. Cancel sends cancelled and frees it too.
class BubbleColorModal : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* OVERRIDE_PREFIX = "settings:char_bubble_color:";
    static constexpr int SWATCH_COLUMNS = 5;
    static constexpr int SWATCH_SIDE = 56;

    explicit BubbleColorModal(QWidget* parent = nullptr);

    void open_modal(const QString& character_id, const QString& display_name, const QString& current_override);

    QString character_id() const { return _character_id; }
    QWidget* swatch_grid() const { return _grid_host; }
    QPushButton* default_button() const { return _default; }
    QPushButton* cancel_button() const { return _cancel; }

signals:
    void color_chosen(const QString& hex);
    void cancelled();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void build_swatches(const QString& current_override);
    void refresh_labels();
    void choose(const QString& hex);
    void close_self();

    QString _character_id;
    bool _closing = false;
    QLabel* _title = nullptr;
    QWidget* _grid_host = nullptr;
    QGridLayout* _grid = nullptr;
    QPushButton* _default = nullptr;
    QPushButton* _cancel = nullptr;
};

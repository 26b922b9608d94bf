#pragma once

#include "platform/json_record.h"

#include <QWidget>

#include <functional>

class QPushButton;
class QVBoxLayout;

// A screen for content authors: runs one dialogue graph through the dialogue runner without
// the phone and writes every runner event as a tagged line ("[MSG] ...", "[CHOICE]", ...).
// Four buttons (start, back, skip, checkpoint list) and a box with the buttons of the current
// choice. Its texts are fixed, not translated.
class DialogueTestScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* DIALOGUE_ID = "chats/vivav_intro";
    using LineSink = std::function<void(const QString& line)>;

    // Lines go to sink; without one, to standard output as UTF-8.
    explicit DialogueTestScreen(LineSink sink = {}, QWidget* parent = nullptr);

    QPushButton* start_button() const { return _start; }
    QPushButton* back_button() const { return _back; }
    QPushButton* skip_button() const { return _skip; }
    QPushButton* checkpoints_button() const { return _checkpoints; }
    QList<QPushButton*> choice_buttons() const;

private:
    void write(const QString& line);
    void subscribe();
    void start();
    void toggle_skip();
    void update_skip_label();
    void write_checkpoints();
    void rebuild_choices(const json::array& options);
    void clear_choices();
    void pick(int index);

    LineSink _sink;
    QPushButton* _start = nullptr;
    QPushButton* _back = nullptr;
    QPushButton* _skip = nullptr;
    QPushButton* _checkpoints = nullptr;
    QWidget* _choice_box = nullptr;
    QVBoxLayout* _choice_layout = nullptr;
};

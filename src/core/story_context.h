#pragma once

#include "platform/platform_context.h"

class ContentLoader;
class DialogueManager;
class GameState;
class I18n;

// The story half of the running game on top of the platform: the content loader, the
// translations, the story state and the dialogue runner. The engine creates them (in the
// start-up order, among its own managers) and frees them; parts of the story layers reach
// them through the static accessors, which return null while no context is built this far.
class StoryContext : public PlatformContext {
    Q_OBJECT
public:
    ~StoryContext() override;

    // The current context when it is built at least this far, else null.
    static StoryContext* current_story();
    static ContentLoader* content_loader();
    static DialogueManager* dialogue_manager();
    static GameState* game_state();
    static I18n* i18n();
    // Whether starting the story state loads slot 0 and runs the story start (true without
    // a context; tests may build the state by hand).
    static bool loads_autosave();

protected:
    StoryContext(QString packaged_root, QString user_root, Clock::Mode clock_mode, bool load_autosave,
                 QObject* parent);

    ContentLoader* _content_loader = nullptr;
    DialogueManager* _dialogue_manager = nullptr;
    GameState* _game_state = nullptr;
    I18n* _i18n = nullptr;
    bool _load_autosave = true;
};

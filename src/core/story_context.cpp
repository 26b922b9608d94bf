/*
 * Marks the context as built up to the story level and answers the static lookups. Each accessor
 * goes through current_story() and returns null when there is no such context.
 */
#include "core/story_context.h"

StoryContext::StoryContext(QString packaged_root, QString user_root, Clock::Mode clock_mode, bool load_autosave,
                           QObject* parent)
    : PlatformContext(std::move(packaged_root), std::move(user_root), clock_mode, parent),
      _load_autosave(load_autosave) {
    _level = Level::Story;
}

// Lowers the level before the members and the base class are destroyed.
StoryContext::~StoryContext() { _level = Level::Platform; }

// The cast relies on current_at() giving only contexts that are StoryContext objects.
StoryContext* StoryContext::current_story() { return static_cast<StoryContext*>(current_at(Level::Story)); }

ContentLoader* StoryContext::content_loader() {
    StoryContext* c = current_story();
    return c ? c->_content_loader : nullptr;
}

DialogueManager* StoryContext::dialogue_manager() {
    StoryContext* c = current_story();
    return c ? c->_dialogue_manager : nullptr;
}

GameState* StoryContext::game_state() {
    StoryContext* c = current_story();
    return c ? c->_game_state : nullptr;
}

I18n* StoryContext::i18n() {
    StoryContext* c = current_story();
    return c ? c->_i18n : nullptr;
}

bool StoryContext::loads_autosave() {
    StoryContext* c = current_story();
    return !c || c->_load_autosave;
}

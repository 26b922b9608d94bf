#pragma once

#include "platform/json_record.h"

#include <QMap>
#include <QString>
#include <QStringList>

// Writes a large synthetic story for benchmarks: a packaged root and a per-user root, each
// with a data/ tree laid out as the game's content. Every dialogue is a real graph (messages,
// groups, choices, conditions, status, narration, actions, ends) whose conditions and effects
// use a large set of story variables; most dialogues have an English variant, and some have
// per-user overrides of the base file or of the variant.
struct SyntheticStoryOptions {
    int protagonists = 2;
    int dialogues_per_protagonist = 150;
    int nodes_per_dialogue = 300;
    int variables = 5000;
    int characters = 24;
    // Every n-th dialogue has no English variant (0: all have one).
    int without_variant_every = 7;
    // Every n-th dialogue gets a per-user copy of its base file, every m-th one of its variant.
    int override_every = 10;
    int variant_override_every = 13;
    unsigned seed = 20240501;
};

struct SyntheticStory {
    QString packaged_root;
    QString user_root;
    QStringList protagonists;
    // Dialogue ids with their "chats/" prefix, per protagonist.
    QMap<QString, QStringList> dialogues;
    QStringList characters;
    // The story variables the dialogues test and set, in creation order.
    QStringList variable_keys;
    int files = 0;
    qint64 bytes = 0;
};

// Writes the story under folder (folder/packaged and folder/user) and describes it.
SyntheticStory write_synthetic_story(const QString& folder, const SyntheticStoryOptions& options = {});

// A story-variable map of the given size with the key names the generator uses (a mix of
// flags, counters, texts and lists), for save, load and condition benchmarks.
json::object synthetic_variables(int count, unsigned seed = 7);

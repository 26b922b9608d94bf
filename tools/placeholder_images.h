#pragma once

#include <QString>

#include <functional>

// Placeholder pictures for content authors: coloured PNG files written into the packaged
// folder where content names a picture that is not drawn yet. Both generators write only
// missing files and never overwrite one; each message goes to `print`, one line at a time.
// They return the process exit status: 0, or 1 when a write failed.
namespace placeholder_images {

using Printer = std::function<void(const QString& line)>;

// Social pictures, media pictures and app icons, each with a white frame.
int generate_placeholders(const QString& packaged_root, const Printer& print);

// The four story pictures of the sample accounts. Creates no folder.
int generate_story_images(const QString& packaged_root, const Printer& print);

}  // namespace placeholder_images

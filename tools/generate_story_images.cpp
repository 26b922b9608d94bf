/*
 * Writes the story pictures under the folder given as the single argument, printing progress to
 * standard output. It exits with 2 on a wrong argument count, otherwise with the generator's
 * status.
 */
#include "placeholder_images.h"

#include <QCoreApplication>
#include <QTextStream>

// Usage: generate_story_images <packaged root>   (the folder holding data/ and assets/)
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        QTextStream(stderr) << "usage: generate_story_images <packaged root>\n";
        return 2;
    }
    return placeholder_images::generate_story_images(args.at(1), [&out](const QString& line) { out << line << Qt::endl; });
}

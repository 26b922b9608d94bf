// Notification files: any file is loaded or refused without harm, and what loaded is written
// back and loads again.

#include "engine/notification_manager.h"
#include "fuzz_support.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Env& e = fuzz::env();
    NotificationManager* nm = Engine::notification_manager();
    const QString path = NotificationManager::file_path(QStringLiteral("p"));
    fuzz::Env::write(path, data, size);
    if (!nm->load_notifications(QStringLiteral("p"))) return 0;
    if (!nm->save_notifications(QStringLiteral("p")) || !nm->load_notifications(QStringLiteral("p"))) std::abort();
    (void)e;
    return 0;
}

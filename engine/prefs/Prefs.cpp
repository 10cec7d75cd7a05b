#include "engine/prefs/Prefs.h"

namespace engine {

namespace {
PrefsStore*& Installed() {
    static PrefsStore* store = nullptr;
    return store;
}
PrefsStore& MemoryOnly() {
    // An empty path: no file is ever opened, the values live for the process.
    static PrefsStore store = PrefsStore::Open("");
    return store;
}
}  // namespace

void Prefs::Install(PrefsStore* store) {
    Installed() = store;
}

PrefsStore& Prefs::Store() {
    return Installed() ? *Installed() : MemoryOnly();
}

}  // namespace engine

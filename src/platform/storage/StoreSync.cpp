#include "platform/storage/StoreSync.h"

#include <sqlite3.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace pf {

#ifdef __EMSCRIPTEN__
namespace {
// The write-back runs once the committing call has returned: the hook itself fires before the commit is
// finished. The page (pre.js) folds commits that arrive during a write-back into one more pass.
void writeBack(void*) {
    EM_ASM({
        if (Module.brimvexStorage) Module.brimvexStorage.committed();
    });
}

int onCommit(void*) {
    emscripten_async_call(writeBack, nullptr, 0);
    return 0; // let the commit go on
}
} // namespace

void StoreSync::watch(sqlite3* db) {
    if (db != nullptr) sqlite3_commit_hook(db, onCommit, nullptr);
}
#else
void StoreSync::watch(sqlite3*) {}
#endif

} // namespace pf

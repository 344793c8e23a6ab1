#pragma once

struct sqlite3;

namespace pf {

// Where the platform keeps files away from the program's memory (a browser's IndexedDB), each commit of a
// database must also be written there; on the desktop the file system already is the lasting store.
class StoreSync {
  public:
    // Follows the commits of this connection from now on.
    static void watch(sqlite3* db);
};

} // namespace pf

/*
 * Picks the storage engine by the prefix of the address and hands the caller sole ownership of it.
 */
#include "StorageFactory.h"

#include "PgStorage.h"
#include "SqliteStorage.h"

#include <stdexcept>

std::unique_ptr<Storage> StorageFactory::open(const std::string& address) {
    const auto startsWith = [&](const char* prefix) { return address.rfind(prefix, 0) == 0; };
    // The seven characters of the prefix are cut off: "sqlite:/x/db" opens "/x/db".
    if (startsWith("sqlite:")) return std::make_unique<SqliteStorage>(address.substr(7));
    if (startsWith("postgresql://") || startsWith("postgres://")) return std::make_unique<PgStorage>(address);
    throw std::invalid_argument("--db must be sqlite:PATH or postgresql://…, not '" + address + "'");
}

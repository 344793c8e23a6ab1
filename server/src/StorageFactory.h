#pragma once
#include "Storage.h"

#include <memory>
#include <string>

// Opens the storage a --db setting names: "sqlite:PATH" or "postgresql://…" (also "postgres://…").
class StorageFactory {
  public:
    // Throws StorageUnavailable when it cannot be opened, std::invalid_argument for an unknown kind.
    static std::unique_ptr<Storage> open(const std::string& address);
};

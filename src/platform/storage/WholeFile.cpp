/*
 * Runs one WholeFileWriter through open, write and commit.
 */
#include "platform/storage/WholeFile.h"

#include "platform/storage/WholeFileWriter.h"

namespace pf {

bool WholeFile::write(const std::string& path, const void* data, std::size_t size, std::string& error) {
    WholeFileWriter writer(path);
    if (!writer.open(error)) return false;
    // A failure here is kept by the writer and reported by commit().
    writer.write(data, size);
    return writer.commit(error);
}

} // namespace pf

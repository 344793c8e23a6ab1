/*
 * Gathers streamed bytes in a fixed buffer and drains it to the writer when full, flushed or
 * closed; open() must come first.
 */
#include "platform/storage/WholeFileStream.h"

namespace pf {

WholeFileStream::Buffer::Buffer(WholeFileWriter& writer) : writer_(writer) {
    setp(bytes_.data(), bytes_.data() + bytes_.size());
}

bool WholeFileStream::Buffer::drain() {
    const bool ok = writer_.write(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    // Emptied even after a failed write: the bytes are lost, but commit() then fails too.
    setp(bytes_.data(), bytes_.data() + bytes_.size());
    return ok;
}

WholeFileStream::Buffer::int_type WholeFileStream::Buffer::overflow(int_type c) {
    if (!drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

int WholeFileStream::Buffer::sync() {
    return drain() ? 0 : -1;
}

WholeFileStream::WholeFileStream(std::string path)
    : std::ostream(nullptr), writer_(std::move(path)), buffer_(writer_) {
    // The base is built before buffer_, so it starts on null; this attaches the buffer and clears
    // the badbit null had set.
    rdbuf(&buffer_);
}

bool WholeFileStream::open(std::string& error) {
    return writer_.open(error);
}

bool WholeFileStream::close(std::string& error) {
    buffer_.drain();
    // The writer remembers the first failed write; commit() names it.
    return writer_.commit(error);
}

} // namespace pf

/*
 * Collects output in a fixed buffer and writes it to descriptor 1 when the buffer is full or the
 * stream is flushed. Destruction writes nothing, so a flush must come before it.
 */
#include "roamr-data/base/standard_output_buffer.h"

#include <unistd.h>

#include <cerrno>

namespace wayfarlex::data {

StandardOutputBuffer::StandardOutputBuffer() {
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

bool StandardOutputBuffer::drain() {
  const char* at = pbase();
  while (at < pptr()) {
    const ssize_t written = ::write(STDOUT_FILENO, at, static_cast<size_t>(pptr() - at));
    if (written < 0) {
      if (errno == EINTR) continue;
      error_ = errno;
      return false;
    }
    at += written;
  }
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  return true;
}

StandardOutputBuffer::int_type StandardOutputBuffer::overflow(int_type c) {
  if (!drain()) return traits_type::eof();
  // c is the character that found no room; it fits now that drain has emptied the buffer.
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  // An eof argument carries no character, and returning it as it is would signal failure.
  return traits_type::not_eof(c);
}

int StandardOutputBuffer::sync() { return drain() ? 0 : -1; }

}  // namespace wayfarlex::data

#pragma once
// The property both targets check: whatever a reader accepts, our writer writes, our reader
// takes back, and writing that again gives the very same bytes. (The first write may narrow:
// an empty key, say, cannot be sent; after that nothing may change.)

#include <cstdlib>
#include <vector>

#include "platform/net/amf/Amf.h"

namespace amffuzz {

using platform::core::Value;
using platform::net::amf::Bytes;

template <class Reader, class Writer>
void roundTrip(const std::uint8_t* data, std::size_t size) {
  std::vector<Value> values;
  {
    Reader r(data, size);
    while (!r.atEnd()) {
      auto v = r.read();
      if (!v) {
        if (v.error().code != "amf" || v.error().offset > size) std::abort();
        break;
      }
      values.push_back(std::move(v.value()));
    }
  }
  Writer first;
  for (const auto& v : values) first.write(v);
  const Bytes once = first.take();

  Reader again(once.data(), once.size());
  Writer second;
  for (std::size_t i = 0; i < values.size(); ++i) {
    auto v = again.read();
    if (!v) std::abort();
    second.write(*v);
  }
  if (!again.atEnd() || second.take() != once) std::abort();
}

}  // namespace amffuzz

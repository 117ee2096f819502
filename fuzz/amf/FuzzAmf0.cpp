/*
 * Runs the shared round-trip check over the raw input as AMF0.
 */
#include "fuzz/amf/RoundTrip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  amffuzz::roundTrip<platform::net::amf::Amf0Reader, platform::net::amf::Amf0Writer>(data, size);
  return 0;
}

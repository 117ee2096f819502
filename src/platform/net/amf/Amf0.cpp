#include "platform/net/amf/Amf.h"

namespace platform::net::amf {

struct Amf0Reader::Impl {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t pos = 0;
  Limits limits;
};

Amf0Reader::Amf0Reader(const std::uint8_t* data, std::size_t size, Limits limits)
    : impl_(std::make_unique<Impl>(Impl{data, size, 0, limits})) {}
Amf0Reader::~Amf0Reader() = default;
Amf0Reader::Amf0Reader(Amf0Reader&&) noexcept = default;
Amf0Reader& Amf0Reader::operator=(Amf0Reader&&) noexcept = default;
core::Result<core::Value> Amf0Reader::read() { return core::makeError("amf", "not ready", impl_->pos); }
bool Amf0Reader::atEnd() const { return impl_->pos >= impl_->size; }
std::size_t Amf0Reader::offset() const { return impl_->pos; }

struct Amf0Writer::Impl {
  Bytes out;
};
Amf0Writer::Amf0Writer() : impl_(std::make_unique<Impl>()) {}
Amf0Writer::~Amf0Writer() = default;
Amf0Writer::Amf0Writer(Amf0Writer&&) noexcept = default;
Amf0Writer& Amf0Writer::operator=(Amf0Writer&&) noexcept = default;
void Amf0Writer::write(const core::Value&) {}
void Amf0Writer::writeAmf3(const core::Value&) {}
const Bytes& Amf0Writer::bytes() const { return impl_->out; }
Bytes Amf0Writer::take() { return std::move(impl_->out); }

core::Result<std::vector<core::Value>> decodeAllAmf0(const Bytes& b) {
  std::vector<core::Value> out;
  Amf0Reader r(b.data(), b.size());
  while (!r.atEnd()) {
    auto v = r.read();
    if (!v) return v.error();
    out.push_back(std::move(v.value()));
  }
  return out;
}

}  // namespace platform::net::amf

#include "platform/net/amf/Amf.h"

namespace platform::net::amf {

struct Amf3Reader::Impl {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t pos = 0;
  Limits limits;
};

void registerExternalizable(std::string, ExternalizableReader) {}

Amf3Reader::Amf3Reader(const std::uint8_t* data, std::size_t size, Limits limits)
    : impl_(std::make_unique<Impl>(Impl{data, size, 0, limits})) {}
Amf3Reader::~Amf3Reader() = default;
Amf3Reader::Amf3Reader(Amf3Reader&&) noexcept = default;
Amf3Reader& Amf3Reader::operator=(Amf3Reader&&) noexcept = default;
core::Result<core::Value> Amf3Reader::read() { return core::makeError("amf", "not ready", impl_->pos); }
bool Amf3Reader::atEnd() const { return impl_->pos >= impl_->size; }
std::size_t Amf3Reader::offset() const { return impl_->pos; }

struct Amf3Writer::Impl {
  Bytes out;
};
Amf3Writer::Amf3Writer() : impl_(std::make_unique<Impl>()) {}
Amf3Writer::~Amf3Writer() = default;
Amf3Writer::Amf3Writer(Amf3Writer&&) noexcept = default;
Amf3Writer& Amf3Writer::operator=(Amf3Writer&&) noexcept = default;
void Amf3Writer::write(const core::Value&) {}
const Bytes& Amf3Writer::bytes() const { return impl_->out; }
Bytes Amf3Writer::take() { return std::move(impl_->out); }

core::Result<std::vector<core::Value>> decodeAllAmf3(const Bytes& b) {
  std::vector<core::Value> out;
  Amf3Reader r(b.data(), b.size());
  while (!r.atEnd()) {
    auto v = r.read();
    if (!v) return v.error();
    out.push_back(std::move(v.value()));
  }
  return out;
}

}  // namespace platform::net::amf

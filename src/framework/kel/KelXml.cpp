/*
 * Parses the start-up chain's XML into shared pugixml documents and keeps them per code in a plain
 * vector, searched from the front.
 */
#include "framework/kel/KelXml.h"

namespace framework {

XmlDoc parseXml(std::string_view text) {
  auto doc = std::make_shared<pugi::xml_document>();
  // The parser works on its own copy of the buffer, so text need not outlive this call.
  pugi::xml_parse_result r = doc->load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!r || !doc->document_element()) return nullptr;
  return doc;
}

XmlDoc emptyXml(const char* rootName) {
  auto doc = std::make_shared<pugi::xml_document>();
  doc->append_child(rootName);
  return doc;
}

void XmlDocMap::set(const std::string& code, XmlDoc doc) {
  for (auto& e : entries_) {
    if (e.first == code) {
      e.second = std::move(doc);
      return;
    }
  }
  entries_.emplace_back(code, std::move(doc));
}

XmlDoc XmlDocMap::get(const std::string& code) const {
  for (const auto& e : entries_) {
    // A code stored with a null document also returns nullptr here, so has() denies it while
    // codes() and size() still count it.
    if (e.first == code) return e.second;
  }
  return nullptr;
}

std::vector<std::string> XmlDocMap::codes() const {
  std::vector<std::string> out;
  out.reserve(entries_.size());
  for (const auto& e : entries_) out.push_back(e.first);
  return out;
}

}  // namespace framework

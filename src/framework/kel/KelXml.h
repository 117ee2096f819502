#pragma once
// The documents the start-up chain loads and hands to the facade: the configuration, and one
// document per language code for the language and the dictionary archives.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <pugixml.hpp>

namespace framework {

using XmlDoc = std::shared_ptr<pugi::xml_document>;

// Parses UTF-8 XML text; nullptr when it does not parse or has no root element.
XmlDoc parseXml(std::string_view text);
// A document with an empty root element of that name.
XmlDoc emptyXml(const char* rootName);

// Language code -> document, in the order the codes first arrived (a later document of a known
// code takes the earlier one's place), so that "every language" walks have a defined order.
class XmlDocMap {
 public:
  void set(const std::string& code, XmlDoc doc);
  XmlDoc get(const std::string& code) const;  // nullptr when absent
  bool has(const std::string& code) const { return get(code) != nullptr; }
  std::vector<std::string> codes() const;
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  void clear() { entries_.clear(); }

 private:
  std::vector<std::pair<std::string, XmlDoc>> entries_;
};

}  // namespace framework

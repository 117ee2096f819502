#include "roads/view/RoadLanguage.h"

namespace roads {
namespace {

std::function<std::string()>& source() {
  static std::function<std::string()> fn;
  return fn;
}

}  // namespace

std::string currentLanguage() {
  if (const auto& fn = source()) return fn();
  // The facade's language before any is set.
  return "tw";
}

void setLanguageSource(std::function<std::string()> fn) { source() = std::move(fn); }

}  // namespace roads

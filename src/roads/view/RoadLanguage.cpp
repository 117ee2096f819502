/*
 * Answers language queries from one replaceable function kept in a function-local static, falling
 * back to Kel while that function is empty.
 */
#include "roads/view/RoadLanguage.h"

#include "framework/kel/Kel.h"

namespace roads {
namespace {

std::function<std::string()>& source() {
  static std::function<std::string()> fn;
  return fn;
}

}  // namespace

std::string currentLanguage() {
  if (const auto& fn = source()) return fn();
  return framework::Kel::getLanguage();
}

void setLanguageSource(std::function<std::string()> fn) { source() = std::move(fn); }

}  // namespace roads

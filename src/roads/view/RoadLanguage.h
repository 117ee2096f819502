#pragma once
// The language the roads draw their texts in: the big/small road picks its glyphs by it.

#include <functional>
#include <string>

namespace roads {

// The program's current language code ("tw", "cn", "us", ...), read anew at every call: the
// facade's language, unless another source was set.
std::string currentLanguage();

// Replaces where the language comes from (a test's fixed language); nullptr restores the facade.
void setLanguageSource(std::function<std::string()> source);

}  // namespace roads

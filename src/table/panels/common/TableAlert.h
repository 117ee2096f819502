#pragma once
// The alerts of the table screen: a dictionary id shown in the facade's alert box, with a close
// button and no title, closing by itself after `autoCloseMs`.

#include <cstdint>
#include <string>

#include "framework/kel/Kel.h"

namespace table {

inline void tableAlert(const std::string& id, bool modal, std::int32_t autoCloseMs) {
  framework::Kel::createAlert(framework::Kel::getDictID(id), "", framework::Close::Shown,
                              modal ? framework::Modal::Yes : framework::Modal::No, autoCloseMs);
}

}  // namespace table

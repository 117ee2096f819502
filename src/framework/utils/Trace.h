#pragma once
// The program's debug dump. Lines go to the sink given; without one they go to the debug log,
// and only when the log is at debug level, so a normal run formats nothing.
//
// Scalars print as their text, texts in double quotes, byte arrays as "ByteArray(n) : " and their
// bytes as signed decimals; objects and arrays as a tree, "(Type) #level" and then one line per
// member, indented by "---" per level. A display container is shown by handing Trace an object of
// its class name whose members are its children (each an object of that child's class, named by
// the child's name, carrying its own children), so the display layer needs nothing more here.

#include <functional>
#include <string_view>

#include "platform/core/Value.h"

namespace framework {

using LineOut = std::function<void(std::string_view)>;

// Each line reaches `lineOut` with its line break.
void Trace(const platform::core::Value& value, const LineOut& lineOut = nullptr);

}  // namespace framework

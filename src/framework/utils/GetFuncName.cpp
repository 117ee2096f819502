#include "framework/utils/GetFuncName.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace framework {
namespace {

// Drops the ABI tags, "[abi:cxx11]", that the demangler shows.
std::string withoutTags(std::string_view name) {
  std::string out;
  for (std::size_t i = 0; i < name.size();) {
    if (name.substr(i, 5) == "[abi:") {
      std::size_t end = name.find(']', i);
      if (end != std::string_view::npos) {
        i = end + 1;
        continue;
      }
    }
    out += name[i++];
  }
  return out;
}

// "ns::Class::method(int, char const*) const" -> "ns::Class::method()".
std::string withoutParameters(std::string_view raw) {
  const std::string name = withoutTags(raw);
  std::size_t close = name.rfind(')');
  if (close == std::string::npos) return name + "()";
  int level = 0;
  for (std::size_t i = close + 1; i-- > 0;) {
    if (name[i] == ')') ++level;
    else if (name[i] == '(' && --level == 0) return name.substr(0, i) + "()";
  }
  return name + "()";
}

}  // namespace

__attribute__((noinline)) std::string GetFuncName(std::int32_t depth) {
  // A stack deeper than this is taken to be shallower than asked.
  constexpr std::int32_t kMaxDepth = 1 << 16;
  if (depth < 0 || depth > kMaxDepth) return "";
  // The walk may begin with frames of its own (a sanitizer's hook, say): the caller's frame is the
  // one holding our return address, and the frames asked for count from there.
  void* const intoCaller = __builtin_return_address(0);
  constexpr int kOwnFrames = 4;
  const int wanted = depth + kOwnFrames + 1;
  std::vector<void*> frames(static_cast<std::size_t>(wanted));
  const int got = ::backtrace(frames.data(), wanted);
  if (got <= 0) return "null";
  int caller = -1;
  for (int i = 0; i < std::min(got, kOwnFrames + 1); ++i)
    if (frames[static_cast<std::size_t>(i)] == intoCaller) caller = i;
  if (caller < 0) return "null";
  const int at = caller + depth;
  if (at >= got) return "";
  // A return address; one byte back is inside the call, so a call that ends its function still
  // names the function that made it.
  const char* pc = static_cast<const char*>(frames[static_cast<std::size_t>(at)]) - 1;
  Dl_info info{};
  if (!::dladdr(pc, &info) || !info.dli_sname) return "null";
  int status = 0;
  char* demangled = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
  std::string name = withoutParameters(status == 0 && demangled ? std::string_view(demangled) : std::string_view(info.dli_sname));
  std::free(demangled);
  return name;
}

}  // namespace framework

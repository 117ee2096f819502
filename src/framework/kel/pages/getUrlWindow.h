#pragma once
// The window names a page may be opened in. Every member page opens in "_blank".

namespace framework {

class getUrlWindow {
 public:
  static constexpr const char* _self = "_self";
  static constexpr const char* _blank = "_blank";
  static constexpr const char* _parent = "_parent";
  static constexpr const char* _top = "_top";

  getUrlWindow() = delete;
};

}  // namespace framework

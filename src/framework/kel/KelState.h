#pragma once
// The facade's program-wide values and its instance: shared by the facade's source files only.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/kel/Kel.h"
#include "framework/kel/KelLocalConnection.h"
#include "framework/kel/KelSuperClass.h"
#include "framework/utils/AppRun.h"
#include "framework/utils/TimeBlock.h"

namespace framework {

struct Kel::State {
  struct Label {
    std::weak_ptr<platform::display::TextField> field;
    const platform::display::TextField* key = nullptr;  // identity only, never dereferenced
    std::string idText;                                 // as registered, blanks kept
    DictLabelFormat format;
    std::uint32_t maxLines = 1;
  };
  struct Alert {
    std::string text, title;
    Close close = Close::Shown;
    Modal modal = Modal::Yes;
    std::int32_t autoCloseMs = 0;
  };
  // Created by init, at most once.
  struct Instance {
    std::weak_ptr<KelSuperClass> container;
    XmlDoc config;
    XmlDocMap lang;
    XmlDocMap dict;
    std::uint32_t width = 0, height = 0;
    std::shared_ptr<PanelsFace> panels;
    std::unique_ptr<KelLocalConnection> localConnection;
    double frameRate = 30;
    std::string scaleMode = "showAll";
    bool ready = false;
    std::map<std::string, int> noCreate;
  };

  KelEvents bus;
  std::shared_ptr<HallBase> hall;
  std::vector<platform::core::Subscription> hallHooks;
  HallFactory hallFactory;

  std::string sid, roomId, limitId, lineType, domain, systemPath, kelUpdateVer;
  platform::core::Value parameters;
  std::map<std::string, std::string> hallCodeByHallid, hallCodeByCode;
  bool networkError = false;
  bool initialized = false;
  std::string language = "tw";
  std::string buttonLanguage = "tw";
  double panelsScale = 1;
  std::string aspectRatio;
  platform::core::Value globle = platform::core::Value::object();
  bool repeatStart = false;
  std::deque<std::function<void()>> deferred;
  std::deque<std::string> resetLangList;
  std::vector<Label> labels;

  std::unique_ptr<Instance> inst;
  // Set up by the first readiness test that passes.
  bool setUp = false;
  AppRun::Callback runStep;
  platform::core::Value fmsIp;  // undefined until set up
  std::unique_ptr<TimeBlock> alertTimer;
  std::deque<Alert> alertQueue;
};

}  // namespace framework

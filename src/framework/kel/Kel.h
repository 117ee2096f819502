#pragma once
// The facade of the platform layer: the program-wide event bus, the current lobby connection, the
// session values, the dictionary and the current language, alerts, the loading prompt, the music
// and exchange panels, and the stage upkeep done on every frame.
//
// It exists from program start as program-wide values, but most commands need the state that
// `init` creates (the start-up chain calls it once everything is loaded). A guarded command made
// before then is remembered with its arguments and replayed, oldest first, on the facade's first
// frame, just before it sends "Init" on the bus; a guarded query gives a fixed default.
//
// Everything runs on the loop's thread. Tests call resetForTests() between cases.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "framework/events/KelStatusEvent.h"
#include "framework/kel/AlertOptions.h"
#include "framework/kel/HallBase.h"
#include "framework/kel/KelXml.h"
#include "framework/kel/PanelsFace.h"
#include "framework/kel/pages/GameDetail.h"
#include "platform/core/EventDispatcher.h"
#include "platform/core/Value.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/TextField.h"

namespace framework {

class KelSuperClass;
class KelLocalConnection;

// The bus: a plain event dispatcher that lives for the whole run.
using KelEvents = platform::core::EventDispatcher;

// The format of a dictionary label: one text format, or one per language code where the key
// "dft" serves every language without an entry of its own.
using DictLabelFormat = std::variant<platform::display::TextFormat, std::map<std::string, platform::display::TextFormat>>;

class Kel {
 public:
  using HallFactory = std::function<std::shared_ptr<HallBase>(const std::string& serviceName)>;

  Kel() = delete;

  // ---- lifecycle and bus ----------------------------------------------------------------------

  // Called once by the start-up chain. A second call is ignored, as is a missing container.
  // The container must be on the stage (its stage's scale mode is read).
  static void init(const std::shared_ptr<KelSuperClass>& container, XmlDoc config, XmlDocMap lang, XmlDocMap dict,
                   std::uint32_t width, std::uint32_t height, std::shared_ptr<PanelsFace> panels);
  // True from the first run step on (set just before "Init" goes out).
  static bool initialized();
  // True once the start-up chain fell back to its empty data after its network limit.
  static bool networkError();
  static void setNetworkError(bool on);  // the start-up chain

  static KelEvents& bus();
  static platform::core::ListenerId addEventListener(const std::string& type, platform::core::Listener listener,
                                                     bool useCapture = false, int priority = 0,
                                                     bool useWeakReference = false);
  static bool removeEventListener(platform::core::ListenerId id);
  static bool dispatchEvent(platform::core::Event& e);

  // ---- lobby connection -----------------------------------------------------------------------

  // The current connection; when there is none, a new one for the service name "" is made through
  // the installed factory and hooked (nullptr when no factory is installed).
  static std::shared_ptr<HallBase> hall();
  // Takes the given connection when there is none; otherwise throws
  // std::logic_error("Error:Duplicate Kel.hall definition.").
  static void setHall(std::shared_ptr<HallBase> hall);
  // Unhooks and closes the current connection (if any), then takes and hooks the given one.
  static void renewHall(std::shared_ptr<HallBase> hall);
  // How new connections are made (the shell installs its Hall); also used by KelSuperClass::renewHall.
  static void setHallFactory(HallFactory factory);
  static std::shared_ptr<HallBase> createHall(const std::string& serviceName);

  // ---- session and platform values ------------------------------------------------------------

  static std::string getSID();
  static void setSID(const std::string& sid);
  static std::string getRoomId();
  static void setRoomId(const std::string& id);
  static std::string getLimitId();
  static void setLimitId(const std::string& id);
  static std::string getLineType();
  static void setLineType(const std::string& lineType);
  // The media-server address record (an object whose "ip0" is the address); undefined before init.
  static platform::core::Value getFmsIp();
  static void setFmsIp(const std::string& ip);
  static std::string getGameCode();
  static void setGameCode(const std::string& code = "1");
  // The member-site base: a scheme, a host and a final "/" once set.
  static std::string getDomain();
  static void setDomain(const std::string& domain);
  static std::string getSystemPath();
  static void setSystemPath(const std::string& path);  // the start-up chain
  static std::string getKelUpdateVer();
  static void setKelUpdateVer(const std::string& ver);  // the start-up chain
  // Hall id -> hall code ("" when unknown) and back.
  static std::string getHallCode(const std::string& hallId);
  static std::string getHallid(const std::string& hallCode);
  // The start-up chain: `data` (hall id -> hall code) becomes the forward table as it is; each of
  // its entries is added to the reverse table, which is never emptied.
  static void setHallCodeTable(const platform::core::Value& data);
  static XmlDoc getConfig();
  // The launch parameters (an object), undefined until the start-up chain sets them.
  static platform::core::Value getParameters();
  static void setParameters(platform::core::Value parameters);  // the start-up chain
  static std::uint32_t getWidth();
  static std::uint32_t getHeight();
  static std::string getId();  // always ""
  static std::string aspectRatio();
  static void setAspectRatio(const std::string& ratio);
  // A scratch map open to every caller (shared storage: changes made through it stay).
  static platform::core::Value globle();

  // ---- stage upkeep ---------------------------------------------------------------------------

  static void setFrameRate(std::int32_t fps);
  static void setScaleMode(const std::string& mode);  // "showAll", "noScale", "exactFit", "noBorder"
  static void setPanelsScale(double scale);
  static double getPanelsScale();
  static void setGameSize(std::int32_t w, std::int32_t h);

  // ---- forwarding to the panels ---------------------------------------------------------------

  static void openLoadingPrompt(bool withProgress = false);
  static void closeLoadingPrompt();
  static void setLoadingPromptProgress(std::int32_t percent);
  static void closeLoadingPromptProgress();
  static void muteMusic(bool mute);
  static void stopMusic();  // mutes; the music is not stopped
  static void volumeSet(std::int32_t volume);  // after Init only; before it, nothing happens
  static std::int32_t getVolume();             // after Init only; before it, 0
  static bool getMusicMute();
  static void playMusicIndex(std::int32_t index, bool forced = true);
  static void playMusic(const std::string& label, bool forced = true);
  static void playMusicList(const std::vector<std::string>& labels, bool forced = true);
  static std::int32_t getMusicPlayIndex();
  static std::string getMusicPlayLabel();
  static void musicControlPanelOpen(bool flag = false);
  static void musicControlPanelClose();
  static void openCreditExchange(const std::string& userId, double balance, double credit,
                                 const std::string& ratioList, const std::string& currentRatio = "");
  static void openBalanceExchange(double credit, double exchangedBalance, double balance);
  static void closeExchange();

  // ---- program control ------------------------------------------------------------------------

  static void unloadGame(const std::string& alias = "gameDefault");
  static void exit();
  // Calls a function the container exposes under that name; undefined when it has none or it
  // fails. `name` only labels the debug line.
  static platform::core::Value call(const std::string& name, const std::string& functionName,
                                    std::vector<platform::core::Value> args = {});
  static platform::core::Value apply(const std::string& name, const std::string& functionName,
                                     platform::core::Value argList = {});
  static void addElement(const std::shared_ptr<platform::display::DisplayObject>& obj);
  static void removeElement(const std::shared_ptr<platform::display::DisplayObject>& obj);
  static void setElementTop(const std::shared_ptr<platform::display::DisplayObject>& obj);

  // ---- dictionary, language, labels -----------------------------------------------------------

  // The current language's text of a dictionary id, else the "us" text, else the id itself; ""
  // for an id on the no-create list. Before init: the id itself.
  static std::string getDictID(const std::string& id);
  // Fills the field from the dictionary (id "" takes the field's own text as the id), fits its
  // font to its box and keeps it translated on every language change.
  static void getDictLabelToTextField(const std::shared_ptr<platform::display::TextField>& field,
                                      const std::string& id = "", std::uint32_t maxLines = 1);
  // A new field of that width, filled and kept translated the same way.
  static std::shared_ptr<platform::display::TextField> getDictLabel(const std::string& id, std::int32_t width,
                                                                    DictLabelFormat format,
                                                                    std::uint32_t maxLines = 1);
  // Fits the text to the field: one line shrinks the font until the text is narrower than the
  // box less 5; more lines (or 0) wrap, grow the box to the text and shrink until the lines fit.
  // A format without a size gets 12, in the caller's object too.
  static void txSetTextFormat(platform::display::TextField& field, platform::display::TextFormat& format,
                              std::uint32_t maxLines);
  static std::string getLanguage();
  static void setLang(const std::string& code);
  static void resetLang();
  // The codes of the member centre and of the lobby server for a language ("defaultLang": the
  // current one); a code the configuration does not translate passes unchanged.
  static std::string getLanguageRDA(const std::string& code = "defaultLang");
  static std::string getLanguageRDC(const std::string& code = "defaultLang");
  static XmlDoc getLangConfig(const std::string& code = "defaultLang");
  static std::vector<std::string> getTotalLangs();  // after Init only; before it, none
  // How many dictionary labels are kept (fields that were destroyed are not counted).
  static std::size_t dictLabelCount();

  // ---- alerts ---------------------------------------------------------------------------------

  // autoCloseMs 0: the alert stays until closed.
  static void createAlert(const std::string& text, const std::string& title, Close close = Close::Shown,
                          Modal modal = Modal::Yes, std::int32_t autoCloseMs = 0, Show show = Show::Now);
  static void closeAlert();
  static void addNoCreateAlertText(const std::string& id);
  static void removeNoCreateAlertText(const std::string& id);
  // Alerts waiting for the box to be hidden.
  static std::size_t queuedAlertCount();

  // ---- member pages (kel/pages/KelPages.cpp) --------------------------------------------------

  // Each opener is queued before init. It builds the page's address on the member-site base
  // (getDomain) or the member-centre base (getDomainRdA) with the session values, opens it in the
  // system browser while isNavigateToURL holds, and announces NAVIGATE_TO with the address. Without
  // a session id nothing happens, except for help.
  static void getBetRecord_ProbabilityGame(const std::string& gameType = "");
  static void getBetRecord_VidioGame(const std::string& gameType = "");
  static void getJackpot();
  static void getHelp(const std::string& gameType, const std::string& state = "0");
  static void getBulletin(const std::string& gameType, const std::string& gameCode);
  static void getUserAccount();
  static void getChangePassword();
  static void getBankSavings();
  static void getBankTake();
  static void getBigjpGame();
  // Any address, session or not; no window name means the browser's default.
  static void navigateTo(const std::string& url, std::optional<std::string> windowName = std::nullopt);
  static void getURL(const std::string& url, std::optional<std::string> windowName = std::nullopt);
  static void getJavaScript(const std::string& script);
  // The member-centre base of the member-site base; works before init ("" when there is none).
  static std::string getDomainRdA();
  // The configuration's `webDomain` and `sport` texts ("" before init).
  static std::string getWebDomain();
  static std::string getSportDomain();

  // ---- game catalogue (kel/pages/KelPages.cpp) ------------------------------------------------

  // The catalogue of a language ("defaultLang": the current one; a code without a language
  // document: "us"), read once and then the same object on every call; nullptr before init.
  static std::shared_ptr<GameCatalogue> getAllGameDetail(const std::string& code = "defaultLang");
  static std::shared_ptr<GameDetail> getGameDetail(const std::string& gameType, const std::string& code = "defaultLang");
  static GameList getGameGroup(const std::string& code, const std::string& hallName, const std::string& typeName);
  static GameList getVideoList(const std::string& code = "defaultLang");
  static GameList getCasinoSlotsGameList(const std::string& code = "defaultLang");
  static GameList getCasinoVideoPokerList(const std::string& code = "defaultLang");
  static GameList getCasinoBigGameMachineList(const std::string& code = "defaultLang");
  static GameList getCasinoTableGameList(const std::string& code = "defaultLang");
  static GameList getCasinoClassicSlotsList(const std::string& code = "defaultLang");
  // The link of a game of the current language's catalogue ("" for a game it lacks); the fast
  // version for a game type starting with "3" when asked for.
  static std::string getGameUrlByGameType(const std::string& gameType, bool fastVersion = false);
  static std::string getGamePathByGameType(const std::string& gameType);

  // ---- loaded-game channel (kel/channel/KelChannelOps.cpp) ------------------------------------

  // true opens the well-known channel, false closes it; queued before init.
  static void setKelNameListener(bool listen);
  // The jackpot display of a loaded game: this client has none, so these do nothing.
  static void setBigjp(const platform::core::Value& show = {}, const platform::core::Value& x = {},
                       const platform::core::Value& y = {});
  static void bigjpStart();
  static void bigjpClean();

  // When false, alerts are only announced on the bus ("ALERT"), not drawn in the alert box.
  static inline bool isAlert = true;
  // Whether member pages open (read by the page openers).
  static inline bool isNavigateToURL = true;

  // ---- internal -------------------------------------------------------------------------------

  // Set by the local channel when another copy of the program holds the well-known channel:
  // every guarded operation then empties the container and throws.
  static void setRepeatStart();
  static KelLocalConnection* localConnection();
  static std::size_t deferredCallCount();
  static std::shared_ptr<PanelsFace> panels();

  // Every program-wide value back to its start (the bus loses its listeners, the run step is
  // removed, the hall is dropped without closing it, the factories are cleared).
  static void resetForTests();

  // The language the per-language button art follows ("cn" while the language is "ug").
  static std::string buttonLanguage();

  // The facade's values (defined in the facade's sources only).
  struct State;

 private:
  static State& st();
  static bool initCheck(std::function<void()> op);
  static void run();
  static void evt_HallEvent(platform::core::Event& e);
  static void hook(const std::shared_ptr<HallBase>& hall);
  static void unhook();
  static void _createAlert(const std::string& text, const std::string& title, Close close, Modal modal,
                           std::int32_t autoCloseMs);
  static void setDictTx(platform::display::TextField& field, const std::string& idText, DictLabelFormat& format,
                        std::uint32_t maxLines);
  static void registerLabel(const std::shared_ptr<platform::display::TextField>& field, const std::string& idText,
                            DictLabelFormat format, std::uint32_t maxLines);
  static std::string getLanguageTransFromConfig(const char* key, const std::string& code);
  static pugi::xml_node lastEntry(const XmlDoc& doc, const std::string& id);
  // Steps shared by every page opener: the browser (while isNavigateToURL) and NAVIGATE_TO.
  static void showPage(const std::string& url, const std::optional<std::string>& windowName);
  static void resetPagesForTests();
};

}  // namespace framework

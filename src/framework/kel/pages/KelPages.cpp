// The facade's member pages and game catalogue.

#include <algorithm>
#include <map>

#include "framework/kel/Kel.h"
#include "framework/kel/pages/MemberPages.h"
#include "framework/kel/pages/getUrlWindow.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/device/Browser.h"

namespace framework {

using platform::core::Value;
using pages::queryValue;

namespace {

// Language code -> catalogue; built on first use, kept for the run (the documents never change
// after init).
std::map<std::string, std::shared_ptr<GameCatalogue>>& catalogues() {
  // The map holds shared pointers, so a catalogue already handed out outlives a clearing of the
  // cache.
  static std::map<std::string, std::shared_ptr<GameCatalogue>> c;
  return c;
}

// The cache buster: milliseconds since the program started.
std::string rnd() {
  // With no current runtime the value is a constant 0, and the address is still well formed.
  auto* rt = platform::core::Runtime::current();
  return std::to_string(rt ? rt->now() : 0);
}

// Returns the whole parameter with its leading "&", so an empty type leaves the key out of the
// address altogether rather than sending it without a value.
std::string gameTypeKey(const std::string& gameType) {
  return gameType.empty() ? std::string() : "&GameType=" + queryValue(gameType);
}

std::string configText(const XmlDoc& config, const char* key) {
  if (!config) return "";
  // A missing element yields "", because an absent node reads as empty text. The result is copied
  // into a string, so it does not depend on the document's lifetime.
  return config->document_element().child(key).text().get();
}

}  // namespace

// Forces the next catalogue query to read the language document again.
void Kel::resetPagesForTests() { catalogues().clear(); }

// Session ids ride in these addresses: they are never written to the log.
void Kel::showPage(const std::string& url, const std::optional<std::string>& windowName) {
  // The flag governs only the opening of the browser; the event below is sent either way.
  if (isNavigateToURL) {
    auto opened = windowName ? platform::device::Browser::open(url, *windowName) : platform::device::Browser::open(url);
    // A failed open is logged by its code alone, which keeps the address out, and does not stop
    // the event.
    if (!opened) platform::core::log::debug("Kel: a page did not open (" + opened.error().code + ")");
  }
  // Sent after the attempt to open, with the full address, session id included, so listeners must
  // take the same care with it.
  KelStatusEvent e(KelStatusEvent::NAVIGATE_TO, Value::object({{"url", Value(url)}}));
  dispatchEvent(e);
}

// ---- member pages -----------------------------------------------------------------------------

void Kel::getBetRecord_ProbabilityGame(const std::string& gameType) {
  // The pattern of the pages below: when initCheck returns false the method ends at once, having
  // handed over a closure that repeats the whole call. The closure captures its arguments by
  // value, since the caller's references may be gone by the time it runs.
  if (!initCheck([gameType] { getBetRecord_ProbabilityGame(gameType); })) return;
  const std::string sid = getSID();
  // Without a session nothing happens at all: no page and no NAVIGATE_TO event. The id is read
  // once, so the value tested is the value sent.
  if (sid.empty()) return;
  showPage(getDomain() + "app/GameBetRecord.php?GameKind=5&GameCode=1" + gameTypeKey(gameType) +
               "&sid=" + queryValue(sid) + "&lang=" + queryValue(getLanguage()) + "&rnd=" + rnd(),
           getUrlWindow::_blank);
}

void Kel::getBetRecord_VidioGame(const std::string& gameType) {
  if (!initCheck([gameType] { getBetRecord_VidioGame(gameType); })) return;
  const std::string sid = getSID();
  if (sid.empty()) return;
  // Differs from the record page above in its GameKind, 3 instead of 5, and in the "kel/" at the
  // front of its path.
  showPage(getDomain() + "kel/app/GameBetRecord.php?GameKind=3&GameCode=1" + gameTypeKey(gameType) +
               "&sid=" + queryValue(sid) + "&lang=" + queryValue(getLanguage()) + "&rnd=" + rnd(),
           getUrlWindow::_blank);
}

void Kel::getJackpot() {
  if (!initCheck([] { getJackpot(); })) return;
  const std::string sid = getSID();
  if (sid.empty()) return;
  showPage(getDomain() + "app/jackpot.php?sid=" + queryValue(sid) + "&lang=" + queryValue(getLanguage()) +
               "&rnd=" + rnd(),
           getUrlWindow::_blank);
}

void Kel::getHelp(const std::string& gameType, const std::string& state) {
  if (!initCheck([gameType, state] { getHelp(gameType, state); })) return;
  // Help is the one page open to visitors without a session.
  showPage(getDomain() + "kel/app/help.php?GameType=" + queryValue(gameType) + "&lang=" + queryValue(getLanguage()) +
               "&State=" + queryValue(state) + "&rnd=" + rnd(),
           getUrlWindow::_blank);
}

void Kel::getBulletin(const std::string& gameType, const std::string& gameCode) {
  if (!initCheck([gameType, gameCode] { getBulletin(gameType, gameCode); })) return;
  const std::string sid = getSID();
  if (sid.empty()) return;
  showPage(getDomain() + "kel/app/bulletin.php?GameType=" + queryValue(gameType) + "&GameCode=" + queryValue(gameCode) +
               "&sid=" + queryValue(sid) + "&lang=" + queryValue(getLanguage()) + "&rnd=" + rnd(),
           getUrlWindow::_blank);
}

void Kel::getUserAccount() {
  if (!initCheck([] { getUserAccount(); })) return;
  const std::string sid = getSID();
  if (sid.empty()) return;
  // The member centre pages use their own base address, language code and parameter names
  // (SESSION_ID and langx), so these parts cannot be swapped with those of the pages under
  // getDomain().
  showPage(getDomainRdA() + "cl/index.php?module=MACenterView&other=userAccount&SESSION_ID=" + queryValue(sid) +
               "&langx=" + queryValue(getLanguageRDA()) + "&rnd=" + rnd(),
           getUrlWindow::_blank);
}

void Kel::getChangePassword() {
  if (!initCheck([] { getChangePassword(); })) return;
  const std::string sid = getSID();
  if (sid.empty()) return;
  // The base address comes whole from the configuration, so neither domain is put in front, and
  // the session travels as "uid".
  showPage(configText(getConfig(), "chgPassword") + "?uid=" + queryValue(sid) + "&rnd=" + rnd(), getUrlWindow::_blank);
}

void Kel::getBankSavings() {
  if (!initCheck([] { getBankSavings(); })) return;
  const std::string sid = getSID();
  if (sid.empty()) return;
  // Unlike the account page, this address and the one for bankTake carry no "rnd" value.
  showPage(getDomainRdA() + "cl/?module=MACenterView&other=bankSavings&SESSION_ID=" + queryValue(sid) +
               "&langx=" + queryValue(getLanguageRDA()),
           getUrlWindow::_blank);
}

void Kel::getBankTake() {
  if (!initCheck([] { getBankTake(); })) return;
  const std::string sid = getSID();
  if (sid.empty()) return;
  showPage(getDomainRdA() + "cl/?module=MACenterView&other=bankTake&SESSION_ID=" + queryValue(sid) +
               "&langx=" + queryValue(getLanguageRDA()),
           getUrlWindow::_blank);
}

void Kel::getBigjpGame() {
  if (!initCheck([] { getBigjpGame(); })) return;
  const std::string sid = getSID();
  if (sid.empty()) return;
  showPage(getDomain() + "app/showjp.php?sid=" + queryValue(sid) + "&lang=" + queryValue(getLanguage()) +
               "&rnd=" + rnd(),
           getUrlWindow::_blank);
}

// Takes the address as given: no session is required and nothing is appended. An absent window
// name is passed on as absent, which selects the browser call without a target.
void Kel::navigateTo(const std::string& url, std::optional<std::string> windowName) {
  if (!initCheck([url, windowName] { navigateTo(url, windowName); })) return;
  showPage(url, windowName);
}

void Kel::getURL(const std::string& url, std::optional<std::string> windowName) {
  if (!initCheck([url, windowName] { getURL(url, windowName); })) return;
  showPage(url, windowName);
}

void Kel::getJavaScript(const std::string& script) {
  if (!initCheck([script] { getJavaScript(script); })) return;
  // The script travels as an address aimed at the current window, so it follows showPage's rules
  // too: isNavigateToURL decides whether it is opened, and the event carries its text.
  showPage("javascript:" + script, std::string(getUrlWindow::_self));
}

std::string Kel::getDomainRdA() {
  // Computed on each call from the current domain and the host rules, with the default prefix
  // passed along; nothing is cached.
  return pages::memberCentreBase(getDomain(), pages::centreHostRules(), pages::centreDefaultPrefix());
}

std::string Kel::getWebDomain() {
  // A getter has to answer now, so it passes no closure to repeat; before initialisation the
  // caller gets "" and must ask again.
  if (!initCheck(nullptr)) return "";
  return configText(getConfig(), "webDomain");
}

std::string Kel::getSportDomain() {
  if (!initCheck(nullptr)) return "";
  return configText(getConfig(), "sport");
}

// ---- game catalogue ---------------------------------------------------------------------------

std::shared_ptr<GameCatalogue> Kel::getAllGameDetail(const std::string& code) {
  // The only way this returns null; once initialised, callers get a catalogue, though perhaps an
  // empty one.
  if (!initCheck(nullptr)) return nullptr;
  std::string lang = code == "defaultLang" ? getLanguage() : code;
  const auto codes = getTotalLangs();
  // The code is settled before the cache is searched, so every unlisted code shares one entry:
  // "xx" becomes "us" and finds the catalogue "us" already has.
  if (std::find(codes.begin(), codes.end(), lang) == codes.end()) lang = "us";
  auto& cache = catalogues();
  auto it = cache.find(lang);
  if (it != cache.end()) return it->second;
  // A language without a document has an empty catalogue, kept like any other.
  XmlDoc doc = getLangConfig(lang);
  auto catalogue = std::make_shared<GameCatalogue>(pages::readGameCatalogue(doc.get()));
  cache.emplace(lang, catalogue);
  return catalogue;
}

std::shared_ptr<GameDetail> Kel::getGameDetail(const std::string& gameType, const std::string& code) {
  auto catalogue = getAllGameDetail(code);
  // Null has two meanings for the caller: not initialised yet, or no such game in that language.
  if (!catalogue) return nullptr;
  auto it = catalogue->find(gameType);
  return it == catalogue->end() ? nullptr : it->second;
}

GameList Kel::getGameGroup(const std::string& code, const std::string& hallName, const std::string& typeName) {
  auto catalogue = getAllGameDetail(code);
  // The early empty list stands for "not initialised"; past it, the local pointer keeps the
  // catalogue alive while gameGroup reads it.
  if (!catalogue) return {};
  return pages::gameGroup(*catalogue, hallName, typeName);
}

// The live and classic slots halls are asked for with an empty type name, while the casino hall is
// split by its four types.
GameList Kel::getVideoList(const std::string& code) { return getGameGroup(code, GameDetail::hall_live, ""); }

GameList Kel::getCasinoSlotsGameList(const std::string& code) {
  return getGameGroup(code, GameDetail::hall_casino, GameDetail::casinoType_slotsGame);
}

GameList Kel::getCasinoVideoPokerList(const std::string& code) {
  return getGameGroup(code, GameDetail::hall_casino, GameDetail::casinoType_videoPoker);
}

GameList Kel::getCasinoBigGameMachineList(const std::string& code) {
  return getGameGroup(code, GameDetail::hall_casino, GameDetail::casinoType_bigGameMachine);
}

GameList Kel::getCasinoTableGameList(const std::string& code) {
  return getGameGroup(code, GameDetail::hall_casino, GameDetail::casinoType_tableGame);
}

GameList Kel::getCasinoClassicSlotsList(const std::string& code) {
  return getGameGroup(code, GameDetail::hall_classicSlots, "");
}

std::string Kel::getGameUrlByGameType(const std::string& gameType, bool fastVersion) {
  auto d = getGameDetail(gameType);
  if (!d) return "";
  // Only types beginning with "3" have their link rewritten: with fastVersion set, "3001" goes
  // through fastGameLink while "5001" keeps the link as listed.
  if (fastVersion && gameType.starts_with("3")) return pages::fastGameLink(d->gameLink);
  return d->gameLink;
}

std::string Kel::getGamePathByGameType(const std::string& gameType) {
  auto d = getGameDetail(gameType);
  // An unknown type gives "", as it does for the address above, so callers can test both the same
  // way.
  return d ? pages::gamePathOf(d->gameLink) : std::string();
}

}  // namespace framework

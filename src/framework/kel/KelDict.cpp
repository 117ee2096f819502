// The facade's dictionary, language, label fitting and alerts.

#include <algorithm>
#include <cmath>
#include <optional>

#include "framework/kel/Kel.h"
#include "framework/kel/KelState.h"
#include "framework/utils/ButtonEx.h"

namespace framework {

using platform::core::Value;
namespace display = platform::display;

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Inner blanks go too: "btn ok\n" becomes "btnok". Dictionary ids are XML element names, which
// cannot hold blanks.
std::string withoutBlanks(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    if (!isBlank(c)) out += c;
  }
  return out;
}

}  // namespace

// Walks every child named id and keeps the last, so of duplicate entries the later one wins. A
// null document or an empty id gives an empty node, which tests false.
pugi::xml_node Kel::lastEntry(const XmlDoc& doc, const std::string& id) {
  pugi::xml_node found;
  if (!doc || id.empty()) return found;
  for (pugi::xml_node n : doc->document_element().children(id.c_str())) found = n;
  return found;
}

namespace {

// The text of the entry in the current language, else in "us"; nothing when neither has it.
std::optional<std::string> dictEntry(const Kel::State& s, const std::string& id,
                                     pugi::xml_node (*last)(const XmlDoc&, const std::string&)) {
  // An entry that exists but has no text still counts as found and gives "", so it does not fall
  // through to "us".
  if (auto n = last(s.inst->dict.get(s.language), id)) return std::string(n.text().get());
  if (auto n = last(s.inst->dict.get("us"), id)) return std::string(n.text().get());
  return std::nullopt;
}

}  // namespace

// Unlike setDictTx, this looks the id up exactly as given, blanks included. An id with no entry
// comes back unchanged, as does any id asked for before initCheck passes.
std::string Kel::getDictID(const std::string& id) {
  if (!initCheck(nullptr)) return id;
  State& s = st();
  auto it = s.inst->noCreate.find(id);
  // Finding the key is not enough: removeNoCreateAlertText leaves it in the map with the value 0.
  if (it != s.inst->noCreate.end() && it->second == 1) return "";
  if (auto text = dictEntry(s, id, &Kel::lastEntry)) return *text;
  return id;
}

// Measures the text already in the field, so the text must be set first. With maxLines 1 the size
// drops until the width fits; otherwise the field wraps, may grow in height, and the size drops
// until the line count fits.
void Kel::txSetTextFormat(display::TextField& field, display::TextFormat& format, std::uint32_t maxLines) {
  bool wrap = maxLines != 1;
  field.setWordWrap(wrap);
  // The default goes into the caller's format and so lasts. The shrinking below works on a copy,
  // so a later refill starts from the full size, not from the last fitted one.
  if (!format.size) format.size = 12;
  display::TextFormat copy = format;
  field.setTextFormat(copy);
  if (wrap) {
    // Taken at the full size, before any shrinking, with one font size to spare: a text 40 high at
    // size 12 needs 52. A field that is already higher keeps its height.
    double needed = field.textHeight() + *format.size;
    if (field.height() < needed) field.setHeight(needed);
    while (*copy.size > 1 && field.numLines() > static_cast<std::int64_t>(maxLines)) {
      copy.size = std::trunc(*copy.size) - 1;
      field.setTextFormat(copy);
    }
  } else {
    // Keeps a margin of 5: in a field 100 wide the text must end up narrower than 95. Truncating
    // first brings a fractional size to whole steps, so 14.5 goes to 13, then 12.
    while (*copy.size > 1 && field.textWidth() >= field.width() - 5) {
      copy.size = std::trunc(*copy.size) - 1;
      field.setTextFormat(copy);
    }
  }
}

void Kel::setDictTx(display::TextField& field, const std::string& idText, DictLabelFormat& format,
                    std::uint32_t maxLines) {
  // Blanks are dropped only to find the id; a finished text that is no id shows as it was given.
  std::string id = withoutBlanks(idText);
  std::string shown = idText;
  State& s = st();
  // Without an instance, or while repeatStart is set, the dictionaries are not asked and the given
  // text is shown. A registered label keeps its id, so a later setLang can still fill it in.
  if (s.inst && !s.repeatStart) {
    auto it = s.inst->noCreate.find(id);
    if (it != s.inst->noCreate.end() && it->second == 1) {
      shown.clear();
    } else if (auto text = dictEntry(s, id, &Kel::lastEntry)) {
      shown = *text;
    }
  }
  field.setText(shown);
  field.setSelectable(false);
  field.setMouseEnabled(false);
  if (auto* single = std::get_if<display::TextFormat>(&format)) {
    txSetTextFormat(field, *single, maxLines);
    return;
  }
  auto& byLang = std::get<std::map<std::string, display::TextFormat>>(format);
  // A format map is searched for the current language, then for "dft". The chosen entry is passed
  // by reference, so a size filled in by txSetTextFormat stays in the map.
  auto it = byLang.find(s.language);
  if (it == byLang.end()) it = byLang.find("dft");
  if (it != byLang.end()) {
    txSetTextFormat(field, it->second, maxLines);
    return;
  }
  field.setText("");
  field.setText(shown);
  // With neither entry in the map, default formatting is applied and no fitting takes place, so
  // maxLines has no effect here.
  field.setTextFormat(display::TextFormat::from(display::ResolvedTextFormat{}));
}

void Kel::registerLabel(const std::shared_ptr<display::TextField>& field, const std::string& idText,
                        DictLabelFormat format, std::uint32_t maxLines) {
  auto& labels = st().labels;
  // Dead labels go first. A new field may get the address of a destroyed one, and the key
  // comparison below would then match the old entry.
  labels.erase(std::remove_if(labels.begin(), labels.end(), [](const State::Label& l) { return l.field.expired(); }),
               labels.end());
  for (auto& l : labels) {
    // One entry per field: registering a field again replaces its id, format and line limit, so a
    // refill does not handle it twice.
    if (l.key == field.get()) {
      l.idText = idText;
      l.format = std::move(format);
      l.maxLines = maxLines;
      return;
    }
  }
  labels.push_back(State::Label{field, field.get(), idText, std::move(format), maxLines});
}

void Kel::getDictLabelToTextField(const std::shared_ptr<display::TextField>& field, const std::string& id,
                                  std::uint32_t maxLines) {
  std::weak_ptr<display::TextField> weak = field;
  // The closure holds the field weakly, so waiting does not keep it alive; a field that is gone
  // when the closure runs is skipped.
  if (!initCheck([weak, id, maxLines] {
        if (auto f = weak.lock()) getDictLabelToTextField(f, id, maxLines);
      }))
    return;
  if (!field) return;
  DictLabelFormat format = field->getTextFormat();
  // With an empty id, the text the field already shows serves as the id. It must be read before
  // setDictTx overwrites it.
  std::string idText = id.empty() ? field->text() : id;
  setDictTx(*field, idText, format, maxLines);
  registerLabel(field, idText, std::move(format), maxLines);
}

// Has no initCheck, so a label can be made at any time. The registration is weak, so the caller
// must hold the returned field or it is destroyed.
std::shared_ptr<display::TextField> Kel::getDictLabel(const std::string& id, std::int32_t width, DictLabelFormat format,
                                                      std::uint32_t maxLines) {
  auto field = display::TextField::create();
  field->setWidth(width);
  setDictTx(*field, id, format, maxLines);
  registerLabel(field, id, std::move(format), maxLines);
  return field;
}

std::size_t Kel::dictLabelCount() {
  std::size_t n = 0;
  // Expired entries stay in the list until the next registerLabel, so the size of the list could
  // be too high.
  for (const auto& l : st().labels) n += l.field.expired() ? 0 : 1;
  return n;
}

std::string Kel::getLanguage() { return st().language; }
std::string Kel::buttonLanguage() { return st().buttonLanguage; }

void Kel::setLang(const std::string& code) {
  if (!initCheck([code] { setLang(code); })) return;
  // The hall is told before the early return below, so it gets the call even when the language
  // does not change.
  if (auto h = hall()) h->setLang(getLanguageRDC(code));
  State& s = st();
  if (code == s.language) return;
  // An unknown code becomes "us". As the comparison above uses the code as given, asking again for
  // an unknown code refills the labels and dispatches the event again.
  s.language = s.inst->lang.has(code) ? code : "us";
  s.buttonLanguage = s.language == "ug" ? "cn" : s.language;
  ButtonEx::setLang(s.buttonLanguage);
  // A label's refill may register or drop labels: walk a snapshot.
  std::vector<State::Label> snapshot = s.labels;
  for (auto& l : snapshot) {
    auto field = l.field.lock();
    if (!field) continue;
    setDictTx(*field, l.idText, l.format, l.maxLines);
    for (auto& kept : st().labels) {
      if (kept.key == l.key) kept.format = l.format;  // a format given a size stays so
    }
  }
  // Sent last, so listeners find the new language set and the labels already refilled.
  KelStatusEvent e(KelStatusEvent::LANGUAGE_CHANGE);
  st().bus.dispatchEvent(e);
}

void Kel::resetLang() {
  if (!initCheck([] { resetLang(); })) return;
  State& s = st();
  for (const auto& code : s.inst->lang.codes()) s.resetLangList.push_back(code);
  // The current language goes in last, so a walk through the list in order ends on it. With codes
  // us, cn, tw and language cn, the list gets us, cn, tw, cn.
  s.resetLangList.push_back(s.language);
}

// Reads s.inst unchecked, so callers must pass initCheck first. "defaultLang" stands for the
// current language; a code with no translation under key is returned as it is.
std::string Kel::getLanguageTransFromConfig(const char* key, const std::string& code) {
  State& s = st();
  std::string c = code == "defaultLang" ? s.language : code;
  if (s.inst->config) {
    pugi::xml_node trans = s.inst->config->document_element().child(key);
    if (trans && !c.empty()) {
      if (pugi::xml_node n = trans.child(c.c_str())) return n.text().get();
    }
  }
  return c;
}

std::string Kel::getLanguageRDA(const std::string& code) {
  if (!initCheck(nullptr)) return code;
  return getLanguageTransFromConfig("rdaLangTrans", code);
}

std::string Kel::getLanguageRDC(const std::string& code) {
  if (!initCheck(nullptr)) return code;
  return getLanguageTransFromConfig("rdcLangTrans", code);
}

XmlDoc Kel::getLangConfig(const std::string& code) {
  if (!initCheck(nullptr)) return nullptr;
  State& s = st();
  // This branch has no "us" fallback: the result is whatever the map holds for the current
  // language.
  if (code == "defaultLang") return s.inst->lang.get(s.language);
  if (auto doc = s.inst->lang.get(code)) return doc;
  return s.inst->lang.get("us");
}

std::vector<std::string> Kel::getTotalLangs() {
  if (!initCheck(nullptr)) return {};
  return st().inst->lang.codes();
}

// ---- alerts -----------------------------------------------------------------------------------

void Kel::createAlert(const std::string& text, const std::string& title, Close close, Modal modal,
                      std::int32_t autoCloseMs, Show show) {
  // The closure copies every argument, the strings included, so it can outlive the caller's
  // references.
  if (!initCheck([=] { createAlert(text, title, close, modal, autoCloseMs, show); })) return;
  if (show == Show::Now) {
    _createAlert(text, title, close, modal, autoCloseMs);
  } else {
    st().alertQueue.push_back(State::Alert{text, title, close, modal, autoCloseMs});
  }
}

void Kel::_createAlert(const std::string& text, const std::string& title, Close close, Modal modal,
                       std::int32_t autoCloseMs) {
  // An empty text is dropped whole: no panel, no timer change and no event. With isAlert off or no
  // panel host, the timer is still set and the event still sent.
  if (text.empty()) return;
  State& s = st();
  if (isAlert && s.inst && s.inst->panels) s.inst->panels->createAlert(text, title, close, modal);
  // Zero or a negative time sets NEVER, which also replaces the closing time left by an earlier
  // alert.
  if (s.alertTimer) s.alertTimer->setTime(autoCloseMs > 0 ? autoCloseMs : TimeBlock::NEVER);
  KelStatusEvent e(KelStatusEvent::ALERT);
  e.alertText = text;
  e.alertTitle = title;
  st().bus.dispatchEvent(e);
}

void Kel::closeAlert() {
  if (!initCheck([] { closeAlert(); })) return;
  if (auto p = panels()) p->closeAlert();
}

void Kel::addNoCreateAlertText(const std::string& id) {
  if (!initCheck([id] { addNoCreateAlertText(id); })) return;
  // Takes effect at the next lookup or fill; a label already on show keeps its text.
  st().inst->noCreate[id] = 1;
}

void Kel::removeNoCreateAlertText(const std::string& id) {
  if (!initCheck([id] { removeNoCreateAlertText(id); })) return;
  st().inst->noCreate[id] = 0;
}

std::size_t Kel::queuedAlertCount() { return st().alertQueue.size(); }

}  // namespace framework

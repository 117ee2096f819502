/*
 * Turns JSON text into a Value tree and a Value tree back into text. Reading is recursive descent:
 * the parse methods share one cursor, expect it on the first byte of their construct and leave it
 * just past what they consumed. A failure is recorded with its offset, and false travels up the
 * calls until run turns it into an Error. Writing walks the tree and appends to one string,
 * remembering which containers are open. Both directions judge multi-byte characters with
 * utf8Length.
 */
#include "platform/core/Json.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>
#include <vector>

namespace platform::core {
namespace {

// Length of the well-formed UTF-8 sequence at s[i] (1 to 4), or 0 when it is not one:
// overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
std::size_t utf8Length(std::string_view s, std::size_t i) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  if (c < 0x80) return 1;
  std::size_t n;
  std::uint32_t cp;
  // The payload bits of the lead byte start the code point. 0xC0 and 0xC1 are left out because
  // they could only begin overlong forms.
  if (c >= 0xC2 && c <= 0xDF) n = 2, cp = c & 0x1F;
  else if (c >= 0xE0 && c <= 0xEF) n = 3, cp = c & 0x0F;
  else if (c >= 0xF0 && c <= 0xF4) n = 4, cp = c & 0x07;
  else return 0;
  // Checked before the loop, which reads the continuation bytes without testing the bounds again.
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
    // Six bits are added per continuation byte: E2 82 AC goes 0x2, 0x82, 0x20AC.
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  // The lead byte alone cannot rule these out: E0 80 80 has valid bytes but decodes to 0, and F4
  // 90 80 80 decodes to 0x110000.
  if ((n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000) || cp > 0x10FFFF) return 0;
  if (cp >= 0xD800 && cp <= 0xDFFF) return 0;
  return n;
}

// Appends cp in the shortest form that holds it: 0xE9 becomes C3 A9. It does not look for
// surrogates; parseString has paired or refused them before calling.
void appendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

class Parser {
 public:
  Parser(std::string_view text, std::size_t maxDepth) : s_(text), maxDepth_(maxDepth) {}

  // Meant to be called once per Parser, as the cursor and the error are not reset.
  Result<Value> run() {
    skipBlanks();
    Value v;
    if (!parseValue(v, 0)) return failure();
    skipBlanks();
    // A value must be the whole text: "1 2" parses the 1, then fails at offset 2.
    if (pos_ != s_.size()) {
      fail("unexpected text after the value");
      return failure();
    }
    return v;
  }

 private:
  // Returns false so that callers can fail and return in one statement. Only the first error is
  // kept, at the cursor's present place, so a caller that wants another offset moves pos_ first.
  bool fail(const char* what) {
    if (!error_) error_ = what, errorAt_ = pos_;
    return false;
  }
  // Needs an earlier fail: error_ is null until then, and a std::string cannot be made from a null
  // pointer.
  Result<Value> failure() const { return makeError("parse", error_, errorAt_); }

  bool atEnd() const { return pos_ >= s_.size(); }
  // No bounds check here, so atEnd must have been ruled out first.
  char peek() const { return s_[pos_]; }

  void skipBlanks() {
    while (!atEnd() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r')) ++pos_;
  }

  bool literal(std::string_view word) {
    // substr stops at the end of the text, so a cut-off "tr" simply compares unequal.
    if (s_.substr(pos_, word.size()) != word) return fail("invalid literal");
    pos_ += word.size();
    return true;
  }

  // Blanks must already be skipped. depth counts the containers open around this value; only
  // arrays and objects add to it. With a maxDepth of 1, "[1]" is accepted and "[[1]]" fails at the
  // inner bracket. After a failure out may hold a partial value, which run drops.
  bool parseValue(Value& out, std::size_t depth) {
    if (atEnd()) return fail("unexpected end of text");
    switch (peek()) {
      case '{': return parseObject(out, depth + 1);
      case '[': return parseArray(out, depth + 1);
      case '"': {
        std::string text;
        if (!parseString(text)) return false;
        out = Value(std::move(text));
        return true;
      }
      case 't': out = Value(true); return literal("true");
      case 'f': out = Value(false); return literal("false");
      case 'n': out = Value::null(); return literal("null");
      default:
        if (peek() == '-' || (peek() >= '0' && peek() <= '9')) return parseNumber(out);
        return fail("unexpected character");
    }
  }

  bool enter(std::size_t depth) {
    // Tested before the cursor moves, so the error points at the bracket. The limit also bounds
    // the recursion and with it the stack.
    if (depth > maxDepth_) return fail("nesting too deep");
    ++pos_;  // the opening bracket
    skipBlanks();
    return true;
  }

  bool parseArray(Value& out, std::size_t depth) {
    if (!enter(depth)) return false;
    out = Value::array();
    // The empty array is settled here because the loop below insists on a value. That is also why
    // "[1,]" is refused, at the closing bracket.
    if (!atEnd() && peek() == ']') {
      ++pos_;
      return true;
    }
    for (;;) {
      Value item;
      if (!parseValue(item, depth)) return false;
      out.push(std::move(item));
      skipBlanks();
      if (atEnd()) return fail("unexpected end of text in an array");
      if (peek() == ',') {
        ++pos_;
        skipBlanks();
        continue;
      }
      if (peek() == ']') {
        ++pos_;
        return true;
      }
      return fail("expected ',' or ']'");
    }
  }

  bool parseObject(Value& out, std::size_t depth) {
    if (!enter(depth)) return false;
    out = Value::object();
    if (!atEnd() && peek() == '}') {
      ++pos_;
      return true;
    }
    for (;;) {
      // Reached after the opening brace and after a comma alike, so a trailing comma is refused
      // here.
      if (atEnd() || peek() != '"') return fail("expected a key");
      std::string key;
      if (!parseString(key)) return false;
      skipBlanks();
      if (atEnd() || peek() != ':') return fail("expected ':'");
      ++pos_;
      skipBlanks();
      Value item;
      if (!parseValue(item, depth)) return false;
      out.set(key, std::move(item));
      skipBlanks();
      if (atEnd()) return fail("unexpected end of text in an object");
      if (peek() == ',') {
        ++pos_;
        skipBlanks();
        continue;
      }
      if (peek() == '}') {
        ++pos_;
        return true;
      }
      return fail("expected ',' or '}'");
    }
  }

  bool hex4(std::uint32_t& cp) {
    if (pos_ + 4 > s_.size()) return fail("truncated \\u escape");
    cp = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      const char c = s_[pos_ + k];
      int d;
      if (c >= '0' && c <= '9') d = c - '0';
      else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
      else {
        // Moves to the offending digit so that the error offset names it.
        pos_ += k;
        return fail("invalid \\u escape");
      }
      cp = cp * 16 + static_cast<std::uint32_t>(d);
    }
    pos_ += 4;
    return true;
  }

  // Decodes into out, which is appended to and so should come in empty. The cursor must be on the
  // opening quote.
  bool parseString(std::string& out) {
    ++pos_;  // the opening quote
    for (;;) {
      if (atEnd()) return fail("unterminated string");
      const unsigned char c = static_cast<unsigned char>(peek());
      if (c == '"') {
        ++pos_;
        return true;
      }
      if (c < 0x20) return fail("control character in a string");
      if (c != '\\') {
        // A whole sequence is checked and copied at once, so the cursor never stops inside a
        // character.
        const std::size_t n = utf8Length(s_, pos_);
        if (n == 0) return fail("invalid UTF-8 in a string");
        out.append(s_.substr(pos_, n));
        pos_ += n;
        continue;
      }
      // Remembered because the cursor moves on through the escape, while errors about it should
      // point at its backslash.
      const std::size_t escapeAt = pos_;
      ++pos_;
      if (atEnd()) return fail("unterminated string");
      const char e = peek();
      ++pos_;
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          std::uint32_t cp;
          if (!hex4(cp)) return false;
          if (cp >= 0xDC00 && cp <= 0xDFFF) {
            pos_ = escapeAt;
            return fail("unpaired low surrogate");
          }
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            std::uint32_t low = 0;
            if (s_.substr(pos_, 2) != "\\u") {
              pos_ = escapeAt;
              return fail("unpaired high surrogate");
            }
            pos_ += 2;
            if (!hex4(low)) return false;
            if (low < 0xDC00 || low > 0xDFFF) {
              pos_ = escapeAt;
              return fail("unpaired high surrogate");
            }
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          }
          appendUtf8(out, cp);
          break;
        }
        default:
          pos_ = escapeAt;
          return fail("invalid escape");
      }
    }
  }

  // The grammar is checked by hand first because from_chars is laxer than JSON: it would take "01"
  // or "1.". It then only converts a literal already known to be well formed.
  bool parseNumber(Value& out) {
    const std::size_t start = pos_;
    bool integral = true;
    if (peek() == '-') ++pos_;
    const auto digits = [&] {
      std::size_t n = 0;
      while (!atEnd() && peek() >= '0' && peek() <= '9') ++pos_, ++n;
      return n;
    };
    if (atEnd() || !(peek() >= '0' && peek() <= '9')) return fail("invalid number");
    if (peek() == '0') {
      ++pos_;
      if (!atEnd() && peek() >= '0' && peek() <= '9') return fail("leading zero in a number");
    } else {
      digits();
    }
    if (!atEnd() && peek() == '.') {
      integral = false;
      ++pos_;
      if (digits() == 0) return fail("invalid number");
    }
    if (!atEnd() && (peek() == 'e' || peek() == 'E')) {
      integral = false;
      ++pos_;
      if (!atEnd() && (peek() == '+' || peek() == '-')) ++pos_;
      if (digits() == 0) return fail("invalid number");
    }
    const std::string_view lit = s_.substr(start, pos_ - start);
    // "-0" is kept as a real so that its sign survives.
    if (integral && lit != "-0") {
      // An integer that does not fit falls through to the double below: 9223372036854775808
      // becomes a Number.
      std::int64_t i = 0;
      auto r = std::from_chars(lit.data(), lit.data() + lit.size(), i);
      if (r.ec == std::errc() && r.ptr == lit.data() + lit.size()) {
        out = Value(static_cast<long long>(i));
        return true;
      }
    }
    double d = 0;
    auto r = std::from_chars(lit.data(), lit.data() + lit.size(), d);
    if (r.ec == std::errc::result_out_of_range) {
      // Too large reads as an infinity, too small as zero (keeping the sign either way).
      const bool negative = lit[0] == '-';
      bool tiny = false;
      if (std::size_t ePos = lit.find_first_of("eE"); ePos != std::string_view::npos)
        tiny = lit.size() > ePos + 1 && lit[ePos + 1] == '-';
      const double mag = tiny ? 0.0 : std::numeric_limits<double>::infinity();
      d = negative ? -mag : mag;
    } else if (r.ec != std::errc()) {
      pos_ = start;
      return fail("invalid number");
    }
    out = Value(d);
    return true;
  }

  // A view, not a copy: the text must outlive the parser.
  std::string_view s_;
  std::size_t maxDepth_;
  // Never passes s_.size(), which keeps the substr calls from throwing.
  std::size_t pos_ = 0;
  const char* error_ = nullptr;
  std::size_t errorAt_ = 0;
};

void writeString(std::string& out, std::string_view s) {
  static const char* kHex = "0123456789abcdef";
  out += '"';
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
          if (c < 0x20 || c == 0x7F) {
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
          } else {
            out += static_cast<char>(c);
          }
      }
      ++i;
      continue;
    }
    const std::size_t n = utf8Length(s, i);
    if (n == 0) {
      out += "\xEF\xBF\xBD";  // U+FFFD for a byte that starts no UTF-8 sequence
      // Advances by one byte only, so the following bytes are judged afresh: a string ending in
      // the cut-off E2 82 gets two replacement characters.
      ++i;
    } else {
      out.append(s.substr(i, n));
      i += n;
    }
  }
  out += '"';
}

// An infinity read by parseJson, as from 1e400, therefore comes back out as null.
void writeNumber(std::string& out, double d) {
  if (std::isfinite(d)) out += numberToText(d);
  else out += "null";
}

class Writer {
 public:
  std::string out;

  void write(const Value& v) {
    switch (v.type()) {
      case Value::Type::Undefined:
      case Value::Type::Null: out += "null"; return;
      case Value::Type::Boolean: out += v.boolean() ? "true" : "false"; return;
      case Value::Type::Integer: out += std::to_string(v.integer()); return;
      case Value::Type::Number:
      case Value::Type::Date: writeNumber(out, v.number()); return;
      case Value::Type::Text:
      case Value::Type::Xml: writeString(out, v.text()); return;
      case Value::Type::Bytes: {
        out += '[';
        bool first = true;
        for (std::uint8_t b : v.byteData()) {
          if (!first) out += ',';
          first = false;
          out += std::to_string(b);
        }
        out += ']';
        return;
      }
      case Value::Type::Array:
      case Value::Type::Object: writeContainer(v); return;
    }
  }

 private:
  void writeContainer(const Value& v) {
    // Only containers on the path from the root are compared, so one that appears twice side by
    // side is written both times.
    for (const Value* open : open_) {
      if (open->sameAs(v)) {
        out += "null";
        return;
      }
    }
    open_.push_back(&v);
    bool first = true;
    // first is shared by both loops below, which puts the comma between the last index and the
    // first name. Items 10 and 20 with a named x of 1 give {"0":10,"1":20,"x":1}.
    const auto member = [&](std::string_view key, const Value& item) {
      if (!first) out += ',';
      first = false;
      writeString(out, key);
      out += ':';
      write(item);
    };
    if (v.isArray() && v.entries().empty()) {
      out += '[';
      for (const Value& item : v.items()) {
        if (!first) out += ',';
        first = false;
        write(item);
      }
      out += ']';
    } else {
      out += '{';
      for (std::size_t i = 0; i < v.size(); ++i) member(std::to_string(i), v.at(i));
      for (const auto& [key, item] : v.entries()) member(key, item);
      out += '}';
    }
    // Must match the push above; a stale entry would turn a later sibling into null and point at a
    // value that may be gone.
    open_.pop_back();
  }

  std::vector<const Value*> open_;  // the containers being written, to cut cycles
};

}  // namespace

Result<Value> parseJson(std::string_view text, std::size_t maxDepth) { return Parser(text, maxDepth).run(); }

std::string toJson(const Value& v) {
  Writer w;
  w.write(v);
  // A member is not moved implicitly on return, so the move avoids copying the text.
  return std::move(w.out);
}

}  // namespace platform::core

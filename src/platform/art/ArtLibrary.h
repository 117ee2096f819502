#pragma once
// The art library: named symbols read from our XML format (assets/art/README.md), each built on
// request as a fresh MovieClip with named children and labelled frames.
//
// Failures never crash the caller: a missing symbol gives an empty MovieClip, a broken reference
// inside a symbol (an unknown nested symbol, a missing picture, a frame that names an unknown
// child) is logged and left out, and child() gives a detached stand-in for a missing child.
//
// Ownership: the library keeps the parsed files and shares decoded pictures between the clips it
// builds; each create() returns a clip that the caller owns. Threading: the loop's thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "platform/core/Log.h"
#include "platform/core/Result.h"
#include "platform/display/Bitmap.h"
#include "platform/display/MovieClip.h"


namespace platform::art {

class ArtLibrary {
 public:
  ArtLibrary();
  ~ArtLibrary();
  ArtLibrary(const ArtLibrary&) = delete;
  ArtLibrary& operator=(const ArtLibrary&) = delete;

  // The program's own library (the one the application's screens use).
  static ArtLibrary& shared();

  // One XML file, or every *.xml file of a folder in name order. A file that cannot be read or
  // parsed is logged and reported in the result; the others still load. A symbol defined again
  // replaces the earlier one, with a warning.
  core::Result<void> load(const std::string& path);
  // Symbols from XML text; pictures are looked up in `baseDir`.
  core::Result<void> loadString(const std::string& xml, const std::string& baseDir = ".");
  void clear();

  bool has(std::string_view symbol) const;
  std::vector<std::string> symbolNames() const;

  // A new instance of the symbol (frame 1, stopped unless the symbol plays by itself). A missing
  // symbol is logged and gives an empty MovieClip named after the request.
  std::shared_ptr<display::MovieClip> create(std::string_view symbol) const;
  // Every broken reference of every symbol, one line each ("Symbol: problem"); nothing is logged.
  std::vector<std::string> check() const;

 private:
  struct Symbol {
    pugi::xml_node node;  // into one of docs_
    std::string baseDir;
    std::string file;
  };
  class Builder;
  core::Result<void> addDocument(std::unique_ptr<pugi::xml_document> doc, const std::string& baseDir,
                                 const std::string& file);
  std::shared_ptr<display::BitmapData> picture(const std::string& baseDir, const std::string& src,
                                               std::vector<std::string>& problems) const;

  std::vector<std::unique_ptr<pugi::xml_document>> docs_;
  std::map<std::string, Symbol, std::less<>> symbols_;
  mutable std::map<std::string, std::shared_ptr<display::BitmapData>> pictures_;
};

// The named child of `parent` as a T. A missing child, or one of another type, is logged as an
// error and replaced by a new detached T, so that the caller can go on safely.
template <class T>
std::shared_ptr<T> child(const display::DisplayObjectContainer& parent, std::string_view name) {
  if (auto c = std::dynamic_pointer_cast<T>(parent.getChildByName(name))) return c;
  core::log::error("art: '" + parent.name() + "' has no child '" + std::string(name) + "' of the expected kind");
  return std::make_shared<T>();
}

// PNG pictures, decoded to straight RGBA.
core::Result<std::shared_ptr<display::BitmapData>> decodePng(const std::uint8_t* data, std::size_t size);
core::Result<std::shared_ptr<display::BitmapData>> loadPng(const std::string& path);

}  // namespace platform::art

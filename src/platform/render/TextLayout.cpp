#include "platform/render/TextLayout.h"

#include <cmath>

namespace platform::render {

PangoContext* textContext() {
  static PangoContext* ctx = [] {
    PangoFontMap* map = pango_cairo_font_map_new();
    PangoContext* c = pango_font_map_create_context(map);
    g_object_unref(map);  // the context keeps the map
    // Layout in user units without hinting, so that sizes do not depend on the final scale.
    cairo_font_options_t* opts = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(opts, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(opts, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(opts, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(c, opts);
    cairo_font_options_destroy(opts);
    pango_cairo_context_set_resolution(c, 96);
    return c;
  }();
  return ctx;
}

PangoLayout* makeLayout(const std::string& text, const display::ResolvedTextFormat& format, double wrapWidth) {
  PangoLayout* layout = pango_layout_new(textContext());
  PangoFontDescription* desc = pango_font_description_new();
  pango_font_description_set_family(desc, TEXT_FACE);
  double size = format.size > 0 ? format.size : 12;
  pango_font_description_set_absolute_size(desc, size * PANGO_SCALE);
  pango_font_description_set_weight(desc, format.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(desc, format.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  pango_layout_set_font_description(layout, desc);
  pango_font_description_free(desc);
  // Plain text: set_text never interprets markup. Server texts may carry broken UTF-8, which
  // pango must never see: each bad sequence shows as U+FFFD instead.
  if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
  } else {
    gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    pango_layout_set_text(layout, valid, -1);
    g_free(valid);
  }
  if (wrapWidth > 0) {
    pango_layout_set_width(layout, static_cast<int>(std::lround(wrapWidth * PANGO_SCALE)));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  }
  switch (format.align) {
    case display::TextAlign::Center: pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER); break;
    case display::TextAlign::Right: pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT); break;
    case display::TextAlign::Justify:
      pango_layout_set_justify(layout, TRUE);
      pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT);
      break;
    case display::TextAlign::Left: pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT); break;
  }
  if (format.leading != 0) pango_layout_set_spacing(layout, static_cast<int>(std::lround(format.leading * PANGO_SCALE)));
  if (format.underline) {
    PangoAttrList* attrs = pango_attr_list_new();
    pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);
  }
  return layout;
}

display::TextMetrics layoutMetrics(PangoLayout* layout) {
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  display::TextMetrics m;
  m.width = static_cast<double>(logical.width) / PANGO_SCALE;
  m.height = static_cast<double>(logical.height) / PANGO_SCALE;
  m.numLines = pango_layout_get_line_count(layout);
  return m;
}

display::TextMetrics PangoTextMeasurer::measure(const std::string& text, const display::ResolvedTextFormat& format,
                                                double wrapWidth) {
  PangoLayout* layout = makeLayout(text, format, wrapWidth);
  display::TextMetrics m = layoutMetrics(layout);
  g_object_unref(layout);
  return m;
}

void installTextMeasurer() {
  static std::shared_ptr<PangoTextMeasurer> m = std::make_shared<PangoTextMeasurer>();
  if (display::TextMeasurer::current() != m) display::TextMeasurer::setCurrent(m);
}

}  // namespace platform::render

// Fontconfig keeps its pattern caches until the process ends; a leak checker would report them
// in every program that lays out text, so they are declared here as expected. Weak: a program
// with its own list keeps it (and should name libfontconfig.so in it when it lays out text).
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions();
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

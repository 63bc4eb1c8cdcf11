/*
 * Recognises colour, bold and italic tags in a message and either removes them or turns them into
 * ANSI escape sequences. Both public functions run the same scanner: Render stops at each '<',
 * asks TagAt whether a known tag starts there, and passes it to a callback, so the two agree on
 * what a tag is. Other text, such as "a < b", is copied unchanged. Nesting is tracked only in
 * TagsToAnsi, since the scanner does not pair opening tags with closing ones.
 */
#include "engine/log/RichText.h"

#include <array>
#include <cctype>
#include <charconv>
#include <optional>
#include <vector>

#include <spdlog/fmt/fmt.h>

namespace engine::log {
namespace {

struct Rgb {
  int r = 0;
  int g = 0;
  int b = 0;
};

struct NamedColour {
  std::string_view name;
  Rgb rgb;
};

// The names a rich-text colour tag accepts, with the values it gives them.
constexpr std::array<NamedColour, 17> kNamedColours{{
    {"aqua", {0, 255, 255}},    {"black", {0, 0, 0}},        {"blue", {0, 0, 255}},       {"brown", {165, 42, 42}},
    {"cyan", {0, 255, 255}},    {"darkblue", {0, 0, 160}},   {"fuchsia", {255, 0, 255}},  {"green", {0, 128, 0}},
    {"grey", {128, 128, 128}},  {"lightblue", {173, 216, 230}}, {"lime", {0, 255, 0}},    {"magenta", {255, 0, 255}},
    {"maroon", {128, 0, 0}},    {"orange", {255, 165, 0}},   {"red", {255, 0, 0}},        {"white", {255, 255, 255}},
    {"yellow", {255, 255, 0}},
}};

// Names are matched exactly, so "Red" is unknown and gives nullopt.
std::optional<Rgb> ParseColour(std::string_view value) {
  if (value == "gray") value = "grey";
  for (const NamedColour& named : kNamedColours)
    if (named.name == value) return named.rgb;
  // Accepts '#' with six or eight hex digits: "#ff8000" gives 255, 128, 0. The last two of eight
  // are neither used nor checked.
  if (value.size() != 7 && value.size() != 9) return std::nullopt;
  if (value.front() != '#') return std::nullopt;
  Rgb rgb;
  int* channels[] = {&rgb.r, &rgb.g, &rgb.b};
  for (int i = 0; i < 3; ++i) {
    const char* first = value.data() + 1 + 2 * i;
    // Both digits are tested first because from_chars would take "1g" as 1 and accept a minus
    // sign.
    if (!std::isxdigit(static_cast<unsigned char>(first[0])) || !std::isxdigit(static_cast<unsigned char>(first[1])))
      return std::nullopt;
    std::from_chars(first, first + 2, *channels[i], 16);
  }
  return rgb;
}

enum class TagKind { OpenColour, CloseColour, OpenBold, CloseBold, OpenItalic, CloseItalic };

struct Tag {
  TagKind kind;
  std::size_t length = 0;       // characters of the tag, brackets included
  std::optional<Rgb> colour;    // of an opening colour tag whose value is known
};

// The tag that starts at `text[at]` ('<'), if it is one of ours.
std::optional<Tag> TagAt(std::string_view text, std::size_t at) {
  const std::size_t end = text.find('>', at);
  if (end == std::string_view::npos) return std::nullopt;
  const std::string_view inside = text.substr(at + 1, end - at - 1);
  // Counts both brackets, so "<b>" has length 3 and Render can resume right after the tag.
  const std::size_t length = end - at + 1;
  if (inside == "/color") return Tag{TagKind::CloseColour, length, std::nullopt};
  if (inside == "b") return Tag{TagKind::OpenBold, length, std::nullopt};
  if (inside == "/b") return Tag{TagKind::CloseBold, length, std::nullopt};
  if (inside == "i") return Tag{TagKind::OpenItalic, length, std::nullopt};
  if (inside == "/i") return Tag{TagKind::CloseItalic, length, std::nullopt};
  constexpr std::string_view kColour = "color=";
  if (inside.substr(0, kColour.size()) != kColour) return std::nullopt;
  std::string_view value = inside.substr(kColour.size());
  // A matching pair of quotes is removed, so "red" in single or double quotes means the same as
  // bare red. The size test keeps a lone quote from counting as its own pair.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  // The nearest '>' may belong to a later tag. In "<color=red and <b>" the value would be "red and
  // <b"; refusing it lets Render copy the first '<' and still find the <b>.
  if (value.empty() || value.find_first_of(" <") != std::string_view::npos) return std::nullopt;
  // An unknown colour is still a tag: it vanishes from the text but carries no colour.
  return Tag{TagKind::OpenColour, length, ParseColour(value)};
}

std::string Foreground(const std::optional<Rgb>& colour) {
  // 38;2 sets a 24-bit text colour, and 39 returns to the terminal's default.
  return colour ? fmt::format("\x1b[38;2;{};{};{}m", colour->r, colour->g, colour->b) : std::string("\x1b[39m");
}

// Walks the message; `onTag` gets each of our tags, the text between them is copied.
template <class OnTag>
std::string Render(std::string_view message, OnTag onTag) {
  std::string out;
  out.reserve(message.size());
  std::size_t at = 0;
  while (at < message.size()) {
    const std::size_t open = message.find('<', at);
    if (open == std::string_view::npos) {
      out.append(message.substr(at));
      break;
    }
    out.append(message.substr(at, open - at));
    if (const std::optional<Tag> tag = TagAt(message, open)) {
      onTag(*tag, out);
      at = open + tag->length;
    } else {
      out.push_back('<');
      // Moves past the bracket alone, so a tag that starts later in the refused stretch is still
      // found.
      at = open + 1;
    }
  }
  return out;
}

}  // namespace

std::string StripTags(std::string_view message) {
  return Render(message, [](const Tag&, std::string&) {});
}

std::string TagsToAnsi(std::string_view message) {
  std::vector<std::optional<Rgb>> colours;  // open colour tags, innermost last
  int bold = 0;
  int italic = 0;
  std::string out = Render(message, [&](const Tag& tag, std::string& text) {
    switch (tag.kind) {
      case TagKind::OpenColour:
        // Unknown colours are pushed too, so that their closing tag removes their own entry and
        // not the enclosing colour.
        colours.push_back(tag.colour);
        text += Foreground(tag.colour);
        break;
      case TagKind::CloseColour:
        if (colours.empty()) break;
        colours.pop_back();
        // The terminal keeps no stack of colours, so the enclosing one is sent again: after a blue
        // part inside a red one closes, red is repeated. With nothing left open, the default
        // colour returns.
        text += Foreground(colours.empty() ? std::nullopt : colours.back());
        break;
      case TagKind::OpenBold:
        // Counts depth, and only the outermost pair writes codes. Code 22 ends bold altogether, so
        // sending it at an inner </b> would cut the outer one short.
        if (bold++ == 0) text += "\x1b[1m";
        break;
      case TagKind::CloseBold:
        // A closing tag with nothing open is dropped and does not take the count below zero.
        if (bold > 0 && --bold == 0) text += "\x1b[22m";
        break;
      case TagKind::OpenItalic:
        if (italic++ == 0) text += "\x1b[3m";
        break;
      case TagKind::CloseItalic:
        if (italic > 0 && --italic == 0) text += "\x1b[23m";
        break;
    }
  });
  // Tags left open would otherwise go on styling whatever the terminal prints next.
  if (!colours.empty() || bold > 0 || italic > 0) out += "\x1b[0m";
  return out;
}

}  // namespace engine::log

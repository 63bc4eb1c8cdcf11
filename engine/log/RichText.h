#pragma once
// The rich-text tags log lines may carry, as the game's and the SDK's lines are written:
// "<color=red>...</color>" (a colour name or "#RRGGBB", "#RRGGBBAA"), "<b>...</b>" and "<i>...</i>".
// The console turns them into terminal colours when stderr is a terminal; the log file gets the plain text.
// Anything else between angle brackets is text and is kept as it is.
#include <string>
#include <string_view>

namespace engine::log {

// The message without its tags.
std::string StripTags(std::string_view message);
// The message with its tags as ANSI escape sequences (24-bit colour); whatever is still open at the end is
// closed, so a line never colours the next.
std::string TagsToAnsi(std::string_view message);

}  // namespace engine::log

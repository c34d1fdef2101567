/*
 * Splits a command into words under two sets of rules and quotes a path so that it survives the
 * split. Both splitters make one pass with an index that the helpers move along: the POSIX one
 * hands over at a double quote, the Windows one at each argument after the program name. The words
 * are cleared first, so after a failure they hold just those completed before the error.
 */
#include "platform/command_line.h"

namespace plimber::platform {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The double-quoted part that starts at command[*i] ('"'), appended to
// *word; *i moves past its closing quote. A backslash escapes \ " $ and `
// there, and a line end after it is dropped.
bool TakeDoubleQuoted(std::string_view command, size_t* i, std::string* word,
                      std::string* error) {
  // The first step passes the opening quote.
  for (++*i;; ++*i) {
    if (*i >= command.size()) {
      *error = kDoubleQuoteNotClosed;
      return false;
    }
    const char d = command[*i];
    if (d == '"') break;
    // A backslash at the very end is kept as it is, and the next turn reports the open quote.
    if (d == '\\' && *i + 1 < command.size()) {
      const char next = command[*i + 1];
      if (next == '\\' || next == '"' || next == '$' || next == '`') {
        word->push_back(next);
        ++*i;
        continue;
      }
      if (next == '\n') {
        ++*i;
        continue;
      }
    }
    // Also reached by a backslash before any other character, so \e stays \e.
    word->push_back(d);
  }
  ++*i;
  return true;
}

// One argument after the program name, from command[*i] up to the blank
// that ends it; *i moves to that blank.
std::string TakeWindowsArgument(std::string_view command, size_t* i) {
  std::string word;
  bool in_quotes = false;
  while (*i < command.size()) {
    const char c = command[*i];
    if (!in_quotes && (c == ' ' || c == '\t')) break;
    if (c == '\\') {
      size_t run = 0;
      while (*i < command.size() && command[*i] == '\\') {
        ++run;
        ++*i;
      }
      // Only a quote gives the run a meaning. Two backslashes and a quote give one backslash, and
      // the quote is left for the next turn to open or close a part; three give one backslash and
      // a literal quote.
      if (*i < command.size() && command[*i] == '"') {
        word.append(run / 2, '\\');
        if (run % 2 == 1) {
          word.push_back('"');
          ++*i;
        }
      } else {
        word.append(run, '\\');
      }
    } else if (c == '"') {
      // The part stays open after a doubled quote, so "a""b" gives a"b.
      if (in_quotes && *i + 1 < command.size() && command[*i + 1] == '"') {
        word.push_back('"');
        *i += 2;
      } else {
        in_quotes = !in_quotes;
        ++*i;
      }
    } else {
      word.push_back(c);
      ++*i;
    }
  }
  return word;
}

}  // namespace

bool SplitPosixCommand(std::string_view command,
                       std::vector<std::string>* words, std::string* error) {
  words->clear();
  std::string word;
  // Kept apart from `word` so that '' still counts as a word, an empty one.
  bool in_word = false;
  size_t i = 0;
  while (i < command.size()) {
    const char c = command[i];
    if (IsBlank(c)) {
      if (in_word) words->push_back(std::move(word));
      // A moved-from string has no specified content, so it is emptied before reuse.
      word.clear();
      in_word = false;
      ++i;
      continue;
    }
    in_word = true;
    if (c == '\\') {
      if (i + 1 >= command.size()) {
        *error = kEndsWithBackslash;
        return false;
      }
      // A line end after a backslash is dropped, which joins the two lines.
      if (command[i + 1] != '\n') word.push_back(command[i + 1]);
      i += 2;
    } else if (c == '\'') {
      const size_t close = command.find('\'', i + 1);
      if (close == std::string_view::npos) {
        *error = kSingleQuoteNotClosed;
        return false;
      }
      word.append(command.substr(i + 1, close - i - 1));
      i = close + 1;
    } else if (c == '"') {
      if (!TakeDoubleQuoted(command, &i, &word, error)) return false;
    } else {
      word.push_back(c);
      ++i;
    }
  }
  if (in_word) words->push_back(std::move(word));
  return true;
}

bool SplitWindowsCommand(std::string_view command,
                         std::vector<std::string>* words, std::string*) {
  words->clear();
  size_t i = 0;
  while (i < command.size() && (command[i] == ' ' || command[i] == '\t')) ++i;
  if (i >= command.size()) return true;

  // The program name: no escapes, quotes only group.
  std::string program;
  bool quoted = false;
  // Quotes may open in the middle of the name: C:\dir\"x y" gives C:\dir\x y, the backslash before
  // the quote included.
  for (; i < command.size(); ++i) {
    const char c = command[i];
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && (c == ' ' || c == '\t')) {
      break;
    } else {
      program.push_back(c);
    }
  }
  words->push_back(std::move(program));

  for (;;) {
    while (i < command.size() && (command[i] == ' ' || command[i] == '\t')) ++i;
    if (i >= command.size()) return true;
    // Starts on a character that is not blank, so each call moves `i` on and the loop ends.
    words->push_back(TakeWindowsArgument(command, &i));
  }
}

std::string QuoteForCommand(std::string_view path) {
#ifdef _WIN32
  // Used for the program name, where quotes only group; a Windows path
  // cannot hold a double quote.
  if (path.find_first_of(" \t") == std::string_view::npos)
    return std::string(path);
  return "\"" + std::string(path) + "\"";
#else
  // These are the characters SplitPosixCommand treats specially; $ needs no quotes, as nothing is
  // expanded. An empty path is quoted, since otherwise it would give no word at all.
  if (!path.empty() &&
      path.find_first_of(" \t\r\n'\"\\") == std::string_view::npos)
    return std::string(path);
  std::string quoted = "'";
  for (const char c : path) {
    // Closes the quotes, adds an escaped quote and opens them again: it's becomes 'it'\''s'.
    if (c == '\'')
      quoted.append("'\\''");
    else
      quoted.push_back(c);
  }
  quoted.push_back('\'');
  return quoted;
#endif
}

}  // namespace plimber::platform

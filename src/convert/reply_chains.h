// Which message of a log answers which, for the In-Reply-To and References
// of MIME message files: each message's ancestors as far as the log gives
// them, each named by the message ID its message was given.
#ifndef PLIMBER_CONVERT_REPLY_CHAINS_H_
#define PLIMBER_CONVERT_REPLY_CHAINS_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace plimber {

// A message a reply refers to: its number and, when the log gave it before
// the reply, the suffix its file name and message ID got ("" or "-2",
// "-3"). A number the log did not give before is no message of the log
// (InLog false): the thread's start outside the log.
struct Ancestor {
  std::string_view Number;
  std::string_view Suffix;
  bool InLog = false;
};

class ReplyChains {
 public:
  // References hold at most this many message IDs: the thread's first
  // message and the nearest ancestors. A chain as long as a whole log would
  // make every header of a deep thread longer than the messages.
  static constexpr size_t kMaxChain = 100;

  // Forgets every message, for the next log.
  void Clear();
  // Records that the message `number`, written under `suffix`, answers
  // `reply` (empty for none). The first message of a number counts; a later
  // one with the same number changes nothing.
  void Add(std::string_view number, std::string_view suffix,
           std::string_view reply);
  // Sets *chain to the ancestors of a message that answers `reply`, oldest
  // first and `reply` last: every message recorded so far that the walk
  // from `reply` meets, and the first number it reaches that the log has
  // not given. Each number comes once. The views stay valid until the next
  // Clear.
  void Chain(std::string_view reply, std::vector<Ancestor>* chain);

 private:
  struct Message {
    std::string Suffix;
    std::string Reply;
  };
  std::unordered_map<std::string, Message> messages_;
  std::unordered_set<std::string_view> seen_;  // reused by Chain
};

}  // namespace plimber

#endif  // PLIMBER_CONVERT_REPLY_CHAINS_H_

// Which message of a log answers which, for the References of MIME message
// files: each message's ancestors as far as the log gives them.
#ifndef PLIMBER_CONVERT_REPLY_CHAINS_H_
#define PLIMBER_CONVERT_REPLY_CHAINS_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace plimber {

class ReplyChains {
 public:
  // References hold at most this many message IDs: the thread's first
  // message and the nearest ancestors. A chain as long as a whole log would
  // make every header of a deep thread longer than the messages.
  static constexpr size_t kMaxChain = 100;

  // Forgets every message, for the next log.
  void Clear();
  // Records that the message `number` answers `reply` (empty for none).
  // The first message of a number counts; a later one with the same number
  // changes nothing.
  void Add(std::string_view number, std::string_view reply);
  // Sets *chain to the ancestors of a message that answers `reply`, oldest
  // first and `reply` last: every message recorded so far that the walk
  // from `reply` meets, and the first number it reaches that the log has
  // not given (the thread's start outside the log). Each number comes once.
  // The views stay valid until the next Clear.
  void Chain(std::string_view reply, std::vector<std::string_view>* chain);

 private:
  std::unordered_map<std::string, std::string> parent_;
  std::unordered_set<std::string_view> seen_;  // reused by Chain
};

}  // namespace plimber

#endif  // PLIMBER_CONVERT_REPLY_CHAINS_H_

#include "convert/reply_chains.h"

#include <algorithm>

namespace plimber {

void ReplyChains::Clear() { messages_.clear(); }

void ReplyChains::Add(std::string_view number, std::string_view suffix,
                      std::string_view reply) {
  messages_.try_emplace(std::string(number),
                        Message{std::string(suffix), std::string(reply)});
}

void ReplyChains::Chain(std::string_view reply, std::vector<Ancestor>* chain) {
  chain->clear();
  seen_.clear();
  // Views into the map, which stay until Clear; `reply` itself may not be
  // one.
  std::string_view number = reply;
  for (;;) {
    const auto found = messages_.find(std::string(number));
    const bool in_log = found != messages_.end();
    if (in_log) number = found->first;
    if (number.empty() || !seen_.insert(number).second) break;
    if (!in_log) {
      chain->push_back({number, {}, false});
      break;
    }
    chain->push_back({number, found->second.Suffix, true});
    number = found->second.Reply;
  }
  // Nearest first so far: keep the thread's start and the nearest ones.
  if (chain->size() > kMaxChain) {
    const Ancestor start = chain->back();
    chain->resize(kMaxChain - 1);
    chain->push_back(start);
  }
  std::reverse(chain->begin(), chain->end());
}

}  // namespace plimber

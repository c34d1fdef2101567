#include "convert/reply_chains.h"

#include <algorithm>

namespace plimber {

void ReplyChains::Clear() { parent_.clear(); }

void ReplyChains::Add(std::string_view number, std::string_view reply) {
  parent_.try_emplace(std::string(number), reply);
}

void ReplyChains::Chain(std::string_view reply,
                        std::vector<std::string_view>* chain) {
  chain->clear();
  seen_.clear();
  // Views into the map's keys, which stay until Clear; `reply` itself may
  // not be one.
  std::string_view number = reply;
  for (;;) {
    const auto found = parent_.find(std::string(number));
    if (found != parent_.end()) number = found->first;
    if (number.empty() || !seen_.insert(number).second) break;
    chain->push_back(number);
    if (found == parent_.end()) break;
    number = found->second;
  }
  // Nearest first so far: keep the thread's start and the nearest ones.
  if (chain->size() > kMaxChain) {
    const std::string_view start = chain->back();
    chain->resize(kMaxChain - 1);
    chain->push_back(start);
  }
  std::reverse(chain->begin(), chain->end());
}

}  // namespace plimber

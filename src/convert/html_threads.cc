/*
 * Turns a log's message and reply numbers into reply trees, and sorts messages by date, working
 * throughout with places in the log. The trees are built in passes that depend on their order:
 * parents are looked up, rings are cut, replies are linked into lists, and the lists are walked
 * into one reading order. The walk starts from messages without a parent, so a ring left uncut
 * would drop out of the result.
 */
#include "convert/html_threads.h"

#include <algorithm>
#include <string_view>
#include <tuple>
#include <unordered_map>

namespace plimber::html {

// `replies` must be at least as long as `numbers`, as it is read at each place of `numbers`.
Threads BuildThreads(const std::vector<std::string_view>& numbers,
                     const std::vector<std::string_view>& replies) {
  const int32_t count = static_cast<int32_t>(numbers.size());
  Threads t;
  t.Parent.assign(static_cast<size_t>(count), kNoMessage);
  t.ParentMissing.assign(static_cast<size_t>(count), false);
  std::unordered_map<std::string_view, int32_t> first;
  first.reserve(static_cast<size_t>(count));
  // try_emplace keeps the entry already there, so a repeated number stays with its earliest
  // message.
  for (int32_t i = 0; i < count; ++i) first.try_emplace(numbers[i], i);
  for (int32_t i = 0; i < count; ++i) {
    const std::string_view reply = replies[static_cast<size_t>(i)];
    if (reply.empty()) continue;
    const auto it = first.find(reply);
    if (it == first.end()) {
      t.ParentMissing[static_cast<size_t>(i)] = true;
    } else if (it->second != i) {
      // A message that finds itself keeps kNoMessage and is not marked as missing its parent.
      t.Parent[static_cast<size_t>(i)] = it->second;
    }
  }
  // Rings: walking up from each message, one that meets itself again cuts
  // the ring at its first message.
  std::vector<uint8_t> state(static_cast<size_t>(count),
                             0);  // 1 on the walk, 2 done
  std::vector<int32_t> walk;
  for (int32_t i = 0; i < count; ++i) {
    walk.clear();
    int32_t m = i;
    while (m != kNoMessage && state[static_cast<size_t>(m)] == 0) {
      state[static_cast<size_t>(m)] = 1;
      walk.push_back(m);
      m = t.Parent[static_cast<size_t>(m)];
    }
    // State 1 can only come from this walk, so meeting it means a ring; state 2 leads into
    // messages already settled.
    if (m != kNoMessage && state[static_cast<size_t>(m)] == 1) {
      const auto ring = std::find(walk.begin(), walk.end(), m);
      // The walk may enter a ring from outside or midway. With parents 0→2, 1→2 and 2→1, the walk
      // is 0, 2, 1 and meets 2 again; the ring is 2, 1 and the cut falls at 1, while 0 still
      // answers 2.
      const int32_t cut = *std::min_element(ring, walk.end());
      t.Parent[static_cast<size_t>(cut)] = kNoMessage;
    }
    for (const int32_t w : walk) state[static_cast<size_t>(w)] = 2;
  }
  // The replies of each message, in log order.
  t.FirstReply.assign(static_cast<size_t>(count), kNoMessage);
  t.NextReply.assign(static_cast<size_t>(count), kNoMessage);
  std::vector<int32_t> last(static_cast<size_t>(count), kNoMessage);
  for (int32_t i = 0; i < count; ++i) {
    const int32_t p = t.Parent[static_cast<size_t>(i)];
    if (p == kNoMessage) continue;
    if (last[static_cast<size_t>(p)] == kNoMessage) {
      t.FirstReply[static_cast<size_t>(p)] = i;
    } else {
      t.NextReply[static_cast<size_t>(last[static_cast<size_t>(p)])] = i;
    }
    last[static_cast<size_t>(p)] = i;
  }
  // Thread order: each first message of a thread, then its replies, depth
  // first, without a call per level.
  t.Order.reserve(static_cast<size_t>(count));
  t.Depth.assign(static_cast<size_t>(count), 0);
  std::vector<int32_t> stack;
  for (int32_t root = 0; root < count; ++root) {
    if (t.Parent[static_cast<size_t>(root)] != kNoMessage) continue;
    stack.push_back(root);
    while (!stack.empty()) {
      const int32_t m = stack.back();
      stack.pop_back();
      t.Order.push_back(m);
      const int32_t p = t.Parent[static_cast<size_t>(m)];
      // The parent left the stack earlier, so its depth is already final.
      t.Depth[static_cast<size_t>(m)] =
          p == kNoMessage ? 0 : t.Depth[static_cast<size_t>(p)] + 1;
      // Pushed last to first, so that the first reply comes out first.
      const size_t mark = stack.size();
      for (int32_t r = t.FirstReply[static_cast<size_t>(m)]; r != kNoMessage;
           r = t.NextReply[static_cast<size_t>(r)])
        stack.push_back(r);
      // Replies 3 and 5 are pushed in that order and turned to 5, 3, so 3 is popped next.
      std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(mark),
                   stack.end());
    }
  }
  return t;
}

std::vector<int32_t> DateOrder(const std::vector<DateKey>& keys) {
  std::vector<int32_t> order(keys.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int32_t>(i);
  const auto key = [&](int32_t i) {
    const DateKey& k = keys[static_cast<size_t>(i)];
    // False sorts before true, which puts dated messages first. An hour of -1 places a message
    // without a time ahead of midnight on its day.
    return std::make_tuple(!k.Dated, k.Year, k.Month, k.Day, k.Hour, k.Minute);
  };
  std::stable_sort(order.begin(), order.end(),
                   [&](int32_t a, int32_t b) { return key(a) < key(b); });
  return order;
}

}  // namespace plimber::html

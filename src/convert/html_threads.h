// The orders of a log's messages in its HTML archive: the reply tree that
// the reply numbers give, and the order of their dates.
#ifndef PLIMBER_CONVERT_HTML_THREADS_H_
#define PLIMBER_CONVERT_HTML_THREADS_H_

#include <cstdint>
#include <string_view>
#include <vector>

namespace plimber::html {

inline constexpr int32_t kNoMessage = -1;

// The messages of a log, by their place in it (0 the first), as threads.
struct Threads {
  // The message each one answers, or kNoMessage for the first of a thread.
  std::vector<int32_t> Parent;
  // A reply whose number no message of the log has: it starts a thread.
  std::vector<bool> ParentMissing;
  // The replies of each message, in log order: the first, and the next of
  // each reply.
  std::vector<int32_t> FirstReply;
  std::vector<int32_t> NextReply;
  // Every message once, each thread after the one before it (in the order
  // their first messages come in the log), each message before its replies.
  std::vector<int32_t> Order;
  std::vector<int32_t> Depth;  // 0 for the first of a thread
};

// Threads of the messages whose numbers and reply numbers (empty for none)
// are given. A reply answers the first message of its number, as the MIME
// message files' References do. A message that answers itself, or a ring of
// messages that answer each other, starts a thread at its first message.
Threads BuildThreads(const std::vector<std::string_view>& numbers,
                     const std::vector<std::string_view>& replies);

// When a message was written, as far as the log says; messages without a
// calendar date sort after the others.
struct DateKey {
  bool Dated = false;
  int Year = 0, Month = 0, Day = 0;
  int Hour = -1, Minute = -1;  // -1 when the log gives no time of day
};

// The places of the messages, oldest first; those of one time in log order.
std::vector<int32_t> DateOrder(const std::vector<DateKey>& keys);

}  // namespace plimber::html

#endif  // PLIMBER_CONVERT_HTML_THREADS_H_
